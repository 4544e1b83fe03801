// vexo_make_models <dir>: writes the game's car and wheel models as glTF 2.0 files
// (car_01.gltf … car_04.gltf, wheel_<style>.gltf) into <dir>, normally content/models.
// Run by hand after a change to apps/models/; the files are committed. The output is the
// same byte for byte on every run, so a diff shows only real changes.

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/models/model_builder.h"

namespace vexo_models {

bool write_all_models(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = true;
  auto emit = [&](const std::string& file, const std::string& name, void (*build)(ModelBuilder&)) {
    ModelBuilder b;
    build(b);
    const std::string path = (std::filesystem::path(dir) / file).string();
    if (!b.write(path, name)) {
      ok = false;
      return;
    }
    std::printf("%s: %zu triangles\n", file.c_str(), b.triangle_count());
  };
  emit("car_01.gltf", "Car_01", &build_car_01);
  emit("car_02.gltf", "Car_02", &build_car_02);
  emit("car_03.gltf", "Car_03", &build_car_03);
  emit("car_04.gltf", "Car_04", &build_car_04);
  for (const WheelStyle& style : wheel_styles()) {
    ModelBuilder b;
    build_wheel(b, style);
    const std::string file = "wheel_" + style.name + ".gltf";
    if (!b.write((std::filesystem::path(dir) / file).string(), "Wheel_" + style.name)) {
      ok = false;
      continue;
    }
    std::printf("%s: %zu triangles\n", file.c_str(), b.triangle_count());
  }
  return ok;
}

}  // namespace vexo_models

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: vexo_make_models <dir>   (writes the car and wheel models, e.g. into content/models)\n");
    return argc == 2 ? 0 : 2;
  }
  return vexo_models::write_all_models(argv[1]) ? 0 : 1;
}
