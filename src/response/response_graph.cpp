// Not built yet.
#include "response/response.h"

namespace korvane {
void responseGraph(Console&, DesignState&) {}
}  // namespace korvane
