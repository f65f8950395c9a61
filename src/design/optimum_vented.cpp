// Menu item 2: not built yet, returns to the menu at once.
#include "design/design.h"

namespace korvane {
void optimumVentedDesign(Console&, DesignState&) {}
}  // namespace korvane
