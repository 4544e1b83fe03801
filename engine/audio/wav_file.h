#pragma once
// WAV files of 16-bit PCM samples, mono or stereo: the game's sound clips and
// the recordings the sound device can make of its mix. Plain RIFF files and
// the extensible variant (format tag 0xFFFE with a PCM sub-format) are read;
// plain RIFF files are written. Any other layout is refused with a one-line
// error that names the file.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace engine {

/// The samples of one WAV file.
struct WavData {
  int sample_rate = 0;           ///< frames per second
  int channels = 0;              ///< 1 mono, 2 stereo
  std::vector<int16_t> samples;  ///< interleaved: frame after frame, one value per channel

  /// Number of frames (samples per channel).
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
  /// Length in seconds.
  double seconds() const { return sample_rate > 0 ? static_cast<double>(frames()) / sample_rate : 0.0; }
};

/// Reads a 16-bit PCM WAV file; throws DataError ("<file>: <what is wrong>") when it cannot.
WavData read_wav(const std::string& path);
/// Writes `wav` as a plain 16-bit PCM WAV file (overwriting); throws DataError naming the file.
void write_wav(const std::string& path, const WavData& wav);

/// A WAV file written piece by piece (a recording): the header is completed by close().
class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  /// Closes the file if it is still open.
  ~WavWriter();

  /// Creates (or overwrites) `path`; throws DataError naming the file when it cannot.
  void open(const std::string& path, int sample_rate, int channels);
  /// Appends `frames` interleaved frames; false once a write has failed.
  bool append(const int16_t* samples, size_t frames);
  /// Writes the final sizes into the header and closes; false when the file is incomplete.
  bool close();
  bool is_open() const { return out_.is_open(); }
  const std::string& path() const { return path_; }
  /// Frames appended so far.
  uint64_t frames() const { return frames_; }

 private:
  std::ofstream out_;
  std::string path_;
  int channels_ = 0;
  uint64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace engine
