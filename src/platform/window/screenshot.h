// Screenshots of the window: the picture on show saved as SCREEN01.PNG, SCREEN02.PNG, ...
#pragma once

#include <string>

#include "console/canvas.h"

namespace korvane {

// Saves the picture as a PNG named SCREENnn.PNG in the folder (SCREENnn.PBM where libpng is not
// built in), nn the lowest number from 01 up whose name is free; an existing file is never
// replaced (the name is claimed with O_EXCL before anything is written). Returns the name used, or
// empty text with the reason in problem when nothing could be saved. Blocks only for the file
// writes; throws nothing.
std::string saveScreenshot(const Canvas& picture, const std::string& folder, std::string& problem);

}  // namespace korvane
