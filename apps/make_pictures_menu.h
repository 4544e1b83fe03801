#pragma once
// The menu's own pictures, drawn in software by vexo_make_pictures. Each is
// the same on every run (fixed seeds, no clock).

#include "engine/render/image_file.h"

namespace menu_art {

/// The menu's backdrop: a dark blue-to-purple gradient with soft diagonal speed streaks, no text.
/// `darker` gives the quieter variant that sits behind a track preview.
engine::RgbaImage Background(int width, int height, bool darker);
/// A padlock on a transparent ground (locked cars and tracks).
engine::RgbaImage Lock(int size);
/// A gold coin with a rim and a star on a transparent ground (prices, the player's coins).
engine::RgbaImage Coin(int size);

}  // namespace menu_art
