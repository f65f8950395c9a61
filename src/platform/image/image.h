// Placeholder until the image writers land.
#pragma once
#include <string>

#include "console/canvas.h"
namespace korvane {
bool writeImage(const Canvas& canvas, const std::string& path);
}
