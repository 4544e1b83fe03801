/*
 * Keeps the window size in two process-wide integers; a width or height below 1 trips the assert,
 * or with asserts disabled leaves both values unchanged.
 */
#include "engine/ui/screen.h"

#include <cassert>

namespace engine {
namespace {
int g_width = Screen::kDefaultWidth;
int g_height = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }

void Screen::set_size(int width, int height) {
  assert(width >= 1 && height >= 1 && "a window has at least one pixel");
  if (width < 1 || height < 1) return;
  g_width = width;
  g_height = height;
}

}  // namespace engine
