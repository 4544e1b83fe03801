#pragma once
// Pictures in memory and on disk: 8-bit RGBA pixels, top row first, as a
// screenshot is saved.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  ///< width × height × 4 bytes, top row first

  /// The pixel at column x, row y counted from the top (both in range).
  const uint8_t* at(int x, int y) const { return &pixels[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

/// Turns rows read from OpenGL (bottom row first) into an image (top row first), in place.
void flip_rows(RgbaImage& image);
/// Writes `image` as a PNG file. False (and one logged line naming the file) when it cannot be written.
bool write_png(const std::string& path, const RgbaImage& image);
/// Reads a PNG, JPEG, BMP, TGA or PNM file as RGBA, top row first. False with `error` (why it
/// cannot be read) for a missing, unreadable or damaged file; `image` is then left as it was.
bool read_image(const std::string& path, RgbaImage& image, std::string& error);

}  // namespace engine
