/*
 * Moves RGBA pictures between memory and disk through stb, whose code is built in here. Files of
 * any channel count are widened to four channels on reading, and writing takes that same tightly
 * packed layout. write_png() logs its own failures, while read_image() hands the reason back for
 * the caller to report.
 */
#include "engine/render/image_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// The image reader is compiled into this file only, with internal linkage.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_FAILURE_USERMSG
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNM
#include <stb/stb_image.h>

#include "engine/core/log.h"

namespace engine {

void flip_rows(RgbaImage& image) {
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  // Swaps rows from both ends inward; the middle row of an odd height stays put, and a height of 0
  // never enters the loop.
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(image.pixels.begin() + top * row, image.pixels.begin() + (top + 1) * row,
                     image.pixels.begin() + bottom * row);
}

bool write_png(const std::string& path, const RgbaImage& image) {
  // The size must match exactly, as the writer reads width × height × 4 bytes without knowing the
  // vector's length.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    log::error(path + ": cannot write an empty picture");
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    log::error(path + ": cannot write the picture");
    return false;
  }
  return true;
}

bool read_image(const std::string& path, RgbaImage& image, std::string& error) {
  std::error_code ec;
  // With the error code, a file system failure counts as not found instead of throwing.
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
    error = "not found";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    error = stbi_failure_reason();
    return false;
  }
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::memcpy(image.pixels.data(), data, image.pixels.size());
  stbi_image_free(data);
  return true;
}

}  // namespace engine
