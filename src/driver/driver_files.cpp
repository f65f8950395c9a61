// Menu items 7 and 8: not built yet, return to the menu at once.
#include "driver/driver.h"

namespace korvane {
void loadDriverFile(Console&, DesignState&) {}
void saveDriverFile(Console&, DesignState&) {}
}  // namespace korvane
