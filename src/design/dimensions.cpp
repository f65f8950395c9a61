// Menu item 5: not built yet, returns to the menu at once.
#include "design/design.h"

namespace korvane {
void enclosureDimensions(Console&, DesignState&) {}
}  // namespace korvane
