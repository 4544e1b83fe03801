// vexo_make_sounds: synthesises the game's sounds into a folder as WAV files
// (the content folder's "sounds/"). The output is the same on every run. The
// game only reads these files: run this after changing a sound and commit them.
//
//   vexo_make_sounds content/sounds

#include <filesystem>
#include <iostream>
#include <string>

#include "engine/audio/synth.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]).starts_with("-")) {
    std::cerr << "usage: vexo_make_sounds FOLDER\n"
                 "Writes the game's synthesised sounds (16-bit mono, "
              << engine::synth::kSampleRate << " Hz) into FOLDER, overwriting.\n";
    return 2;
  }
  const std::string folder = argv[1];
  try {
    const uint64_t bytes = engine::synth::write_sounds(folder);
    for (const engine::synth::Sound& s : engine::synth::game_sounds())
      std::cout << (std::filesystem::path(folder) / s.file_name).string() << ": "
                << static_cast<double>(s.samples.size()) / engine::synth::kSampleRate << " s"
                << (s.loops ? ", loops" : "") << "\n";
    std::cout << bytes << " bytes in all\n";
  } catch (const std::exception& e) {
    std::cerr << "vexo_make_sounds: error: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
