/*
 * Refuses a picture without a positive size, then has stb_image_write encode the RGBA bytes,
 * logging either failure.
 */
#include "platform/window/png_writer.h"

#include <stb_image_write.h>

#include "platform/core/log.h"

namespace kart {

bool writePng(const std::string& path, const Image& image) {
  if (image.width <= 0 || image.height <= 0) {
    logLine(LogLevel::Error, "screenshot", "there is no frame to write");
    return false;
  }
  // The last argument is bytes per row: 1280 pixels make 5120.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    logLine(LogLevel::Error, "screenshot", "cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace kart
