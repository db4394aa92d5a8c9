#pragma once
#include <string>

#include "platform/render/image.h"

namespace kart {

// Writes an RGBA picture as a PNG file; false (with the reason logged) if it cannot.
bool writePng(const std::string& path, const Image& image);

}  // namespace kart
