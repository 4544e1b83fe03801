// vexo_make_pictures: draws the menu's pictures in software (no window, no
// graphics card needed) and writes them as PNG files under the output folder:
//   pictures/tracks/<Scene>.png   a top view of every track in the build list
//                                 (each scene whose file holds a TrackLayout),
//                                 made from the track as its scene builds it
//   pictures/menu/background.png, track_background.png, lock.png, coin.png
//   pictures/menu/championship_01.png … _03.png   the championships' badges
//   pictures/menu/medal.png, stamp.png            results-page decorations
//   pictures/hud/arrow_left.png, arrow_right.png, pedal.png, brake.png, respawn.png, pause.png
//                                 the touch controls' and pause button's icons
// The output is the same on every run; the files are committed with the content.
//
//   vexo_make_pictures [--content DIR] [--out DIR]     (out defaults to the content folder)

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include <CLI/CLI.hpp>

#include "apps/make_pictures_menu.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/image_file.h"
#include "engine/scene/scene_manager.h"
#include "game/track/track_picture.h"

namespace {

namespace fs = std::filesystem;

/// Writes one picture, making its folder; prints the path and size. False when it cannot be written.
bool Save(const fs::path& out, const std::string& relative, const engine::RgbaImage& image) {
  const fs::path path = out / relative;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (!engine::write_png(path.string(), image)) return false;
  std::cout << path.string() << ": " << image.width << "x" << image.height << ", " << fs::file_size(path, ec)
            << " bytes\n";
  return true;
}

/// The preview of one track scene, loaded headless so its TrackBuilder builds the road.
bool MakeTrackPicture(const std::string& content, const std::string& scene, const fs::path& out) {
  engine::WorldConfig config;
  config.content_dir = content;
  engine::World world(config);
  world.scenes().load_build_list();
  world.scenes().load_scene(scene);
  const TrackDrawing drawing = GatherTrackDrawing(world);
  if (drawing.empty()) {
    std::cerr << "vexo_make_pictures: scene '" << scene << "' built no track; no picture written\n";
    return false;
  }
  return Save(out, TrackPicturePath(scene), DrawTrackPicture(drawing));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Draws the menu's track previews and menu pictures as PNG files"};
  std::string content = VEXO_SOURCE_CONTENT;
  std::string out;
  app.add_option("--content", content, "Folder the project and scenes are read from")->check(CLI::ExistingDirectory);
  app.add_option("--out", out, "Folder the pictures are written below (default: the content folder)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  if (out.empty()) out = content;
  engine::log::set_level(engine::log::Level::Warning);  // the scenes' own start-up chatter is not news here

  bool ok = true;
  try {
    for (const std::string& scene : TrackSceneNames(content)) ok = MakeTrackPicture(content, scene, out) && ok;
    ok = Save(out, "pictures/menu/background.png", menu_art::Background(1280, 720, false)) && ok;
    ok = Save(out, "pictures/menu/track_background.png", menu_art::Background(1280, 720, true)) && ok;
    ok = Save(out, "pictures/menu/lock.png", menu_art::Lock(128)) && ok;
    ok = Save(out, "pictures/menu/coin.png", menu_art::Coin(64)) && ok;
    for (int tier = 0; tier < 3; ++tier)
      ok = Save(out, "pictures/menu/championship_0" + std::to_string(tier + 1) + ".png",
                menu_art::ChampionshipBadge(256, tier)) && ok;
    ok = Save(out, "pictures/menu/medal.png", menu_art::Medal(256)) && ok;
    ok = Save(out, "pictures/menu/stamp.png", menu_art::StampPlate(512, 256)) && ok;
    using menu_art::TouchIcon;
    for (const auto& [name, icon] : {std::pair{"arrow_left", TouchIcon::Left}, std::pair{"arrow_right", TouchIcon::Right},
                                     std::pair{"pedal", TouchIcon::Accelerate}, std::pair{"brake", TouchIcon::Brake},
                                     std::pair{"respawn", TouchIcon::Respawn}, std::pair{"pause", TouchIcon::Pause}})
      ok = Save(out, std::string("pictures/hud/") + name + ".png", menu_art::TouchButtonIcon(128, icon)) && ok;
  } catch (const std::exception& e) {
    std::cerr << "vexo_make_pictures: error: " << e.what() << "\n";
    return 1;
  }
  return ok ? 0 : 1;
}
