// Menu item 6: not built yet, returns to the menu at once.
#include "design/design.h"

namespace korvane {
void ventLengthCalculator(Console&, DesignState&) {}
}  // namespace korvane
