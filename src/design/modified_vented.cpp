// Menu item 3: not built yet, returns to the menu at once.
#include "design/design.h"

namespace korvane {
void modifiedVentedDesign(Console&, DesignState&) {}
}  // namespace korvane
