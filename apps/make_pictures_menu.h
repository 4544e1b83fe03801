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

/// The championships' badges: a trophy cup on a round shield under `tier` + 1 stars, in
/// bronze (tier 0, Rookie Cup), silver (1, Pro Series) or gold (2, Masters); no text.
engine::RgbaImage ChampionshipBadge(int size, int tier);
/// A gold medal on a ribbon (shown when the next championship unlocks).
engine::RgbaImage Medal(int size);
/// A plate for the results stamp: a rounded rectangle with a double rim over a slight star
/// burst, near-white so that the Image colour tints it and a text on top reads well.
engine::RgbaImage StampPlate(int width, int height);

/// The touch controls' and pause button's icons: a white sign on a round plate with a light rim.
enum class TouchIcon { Left, Right, Accelerate, Brake, Respawn, Pause };
/// One icon, `size` pixels square, transparent around the plate.
engine::RgbaImage TouchButtonIcon(int size, TouchIcon icon);

}  // namespace menu_art
