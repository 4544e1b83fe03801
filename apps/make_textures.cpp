// vexo_make_textures <dir>: draws every surface picture the game's scenes
// name (asphalt, grass, kerbs, the checker, barriers, …) and writes them as
// PNG files into <dir> (normally content/textures, where they are committed).
// Every picture is procedural, seeded and tileable, so running the tool again
// gives the same files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/image_file.h"
#include "make_textures.h"

namespace {

struct Entry {
  const char* file;
  make_textures::Picture (*draw)();
};

const Entry kTextures[] = {
    {"asphalt.png", make_textures::asphalt}, {"grass.png", make_textures::grass},
    {"dirt.png", make_textures::dirt},       {"sand.png", make_textures::sand},
    {"gravel.png", make_textures::gravel},   {"kerb.png", make_textures::kerb},
    {"checker.png", make_textures::checker}, {"barrier.png", make_textures::barrier},
    {"chevron.png", make_textures::chevron}, {"tyres.png", make_textures::tyres},
    {"crowd.png", make_textures::crowd},     {"foliage.png", make_textures::foliage},
    {"rock.png", make_textures::rock},       {"concrete.png", make_textures::concrete},
    {"wood.png", make_textures::wood},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir(argv[1]);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  int failed = 0;
  for (const Entry& e : kTextures) {
    const std::string path = (dir / e.file).string();
    if (!engine::write_png(path, e.draw().image())) ++failed;
  }
  std::printf("%d textures written to %s\n", static_cast<int>(std::size(kTextures)) - failed, dir.string().c_str());
  return failed ? 1 : 0;
}
