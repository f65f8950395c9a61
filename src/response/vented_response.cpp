// Not built yet.
#include "response/response.h"

namespace korvane {
void ventedResponse(Console&, DesignState&) {}
}  // namespace korvane
