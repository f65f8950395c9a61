// Not built yet.
#include "response/response.h"

namespace korvane {
void sealedResponse(Console&, DesignState&, double, double) {}
}  // namespace korvane
