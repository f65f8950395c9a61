// Menu item 4: not built yet, returns to the menu at once.
#include "design/design.h"

namespace korvane {
void sealedDesign(Console&, DesignState&) {}
}  // namespace korvane
