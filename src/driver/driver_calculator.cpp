// Menu item 1: not built yet, returns to the menu at once.
#include "driver/driver.h"

namespace korvane {
void driverCalculator(Console&, DesignState&) {}
}  // namespace korvane
