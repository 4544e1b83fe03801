/*
 * Checks the reading and writing of 16-bit sound files from both sides. Small helpers build byte
 * strings, first little-endian fields, then chunks, then the RIFF wrapper, and these go to disk as
 * they are, so the reader meets layouts and faults without help from the writer. The writer in
 * turn is tested by reading its files back. The fixture sets up a temporary folder for a test and
 * removes it afterwards, and a failing read is turned into its message text so that it can be
 * compared.
 */
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/data_error.h"
#include "support/test_world.h"

namespace engine {
namespace {

class WavFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_dir("wav"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write_bytes(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before read_wav opens the file. Binary mode keeps newline bytes unchanged.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  /// The error read_wav gives for a file, or "" when it reads.
  static std::string error_of(const std::string& file) {
    try {
      read_wav(file);
    } catch (const DataError& e) {
      return e.what();
    }
    return "";
  }

  std::string dir_;
};

// The low byte comes first, and bits above the lowest 16 are dropped, so -2 becomes FE FF. The
// braces make a two-character string, zero bytes included.
std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(uint32_t v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16)); }

/// A "fmt " chunk; `extensible` gives the 40-byte form whose sub-format carries the format tag.
std::string fmt_chunk(int format, int channels, int rate, int bits, bool extensible = false) {
  const int block = channels * bits / 8;
  // This part is 16 bytes long. For 2 channels of 16 bits at 44100, block is 4 and the byte rate
  // 176400.
  std::string body = le16(extensible ? 0xFFFE : format) + le16(channels) + le32(static_cast<uint32_t>(rate)) +
                     le32(static_cast<uint32_t>(rate * block)) + le16(block) + le16(bits);
  // The extension adds 24 bytes, which makes 40; its leading 22 counts those after itself. The
  // literal needs its length of 14, as it starts with a zero byte.
  if (extensible)
    body += le16(22) + le16(bits) + le32(3) + le16(format) + std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  return "fmt " + le32(static_cast<uint32_t>(body.size())) + body;
}

std::string riff(const std::string& chunks) { return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks; }

// A nonzero claimed_bytes goes into the header in place of the true size, which makes a file that
// ends too early.
std::string data_chunk(const std::vector<int16_t>& samples, uint32_t claimed_bytes = 0) {
  std::string body;
  for (int16_t s : samples) body += le16(s);
  return "data" + le32(claimed_bytes ? claimed_bytes : static_cast<uint32_t>(body.size())) + body;
}

TEST_F(WavFileTest, WrittenFilesReadBackSampleForSample) {
  const std::vector<WavData> cases = {
      {22050, 1, {0, 1, -1, 32767, -32768, 1234}},
      {44100, 2, {10, -10, 20, -20, 30000, -30000}},
      {8000, 1, {}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const std::string file = path("case" + std::to_string(i) + ".wav");
    write_wav(file, cases[i]);
    const WavData back = read_wav(file);
    EXPECT_EQ(back.sample_rate, cases[i].sample_rate) << file;
    EXPECT_EQ(back.channels, cases[i].channels) << file;
    EXPECT_EQ(back.samples, cases[i].samples) << file;
    // 44 is 12 bytes of RIFF header, 24 of 'fmt ' chunk and 8 of 'data' header; six samples make
    // 56.
    EXPECT_EQ(std::filesystem::file_size(file), 44 + 2 * cases[i].samples.size()) << file;
  }
}

TEST_F(WavFileTest, ReadsExtensibleHeadersAndSkipsUnknownChunks) {
  // The layout OpenAL Soft's wave writer produces, with a LIST chunk of odd size in front of the data.
  const std::string list = "LIST" + le32(3) + "abc" + std::string(1, '\0');
  // The LIST size says 3, but a pad byte follows; a reader that skipped just 3 bytes would look
  // for the data chunk one byte early.
  write_bytes("ext.wav", riff(fmt_chunk(1, 2, 44100, 16, true) + list + data_chunk({1, 2, 3, 4})));
  const WavData wav = read_wav(path("ext.wav"));
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.sample_rate, 44100);
  EXPECT_EQ(wav.samples, (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(wav.frames(), 2u);
}

TEST_F(WavFileTest, BadFilesGiveOneLineNamingTheFile) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;
  };
  // float_ext has 16 bits, so it is the sub-format 3 that must cause the refusal; cut claims 400
  // bytes and holds 4.
  const std::vector<Case> cases = {
      {"text.wav", "this is not a sound", "not a WAV file"},
      {"empty.wav", "", "not a WAV file"},
      {"eight_bit.wav", riff(fmt_chunk(1, 1, 22050, 8) + data_chunk({0})), "only 16-bit PCM"},
      {"float.wav", riff(fmt_chunk(3, 1, 22050, 32) + data_chunk({0, 0})), "only 16-bit PCM"},
      {"float_ext.wav", riff(fmt_chunk(3, 2, 22050, 16, true) + data_chunk({0, 0})), "only 16-bit PCM"},
      {"surround.wav", riff(fmt_chunk(1, 6, 22050, 16) + data_chunk({0, 0, 0, 0, 0, 0})), "6 channels"},
      {"no_rate.wav", riff(fmt_chunk(1, 1, 0, 16) + data_chunk({0})), "sample rate 0"},
      {"cut.wav", riff(fmt_chunk(1, 1, 22050, 16) + data_chunk({1, 2}, 400)), "cut short"},
      {"no_data.wav", riff(fmt_chunk(1, 1, 22050, 16)), "no 'data' chunk"},
      {"data_first.wav", riff(data_chunk({1}) + fmt_chunk(1, 1, 22050, 16)), "before the 'fmt ' chunk"},
      {"short_fmt.wav", riff("fmt " + le32(8) + std::string(8, '\0')), "broken 'fmt ' chunk"},
  };
  for (const Case& c : cases) {
    write_bytes(c.name, c.bytes);
    const std::string error = error_of(path(c.name));
    // rfind from position 0 can match at the start alone, so this tests for a prefix; the empty
    // string of a file that reads fails it.
    EXPECT_EQ(error.rfind(path(c.name) + ": ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
  }
  const std::string missing = error_of(path("missing.wav"));
  EXPECT_EQ(missing, path("missing.wav") + ": cannot open the sound file");
}

TEST_F(WavFileTest, WriterCompletesTheHeaderOnClose) {
  WavWriter writer;
  writer.open(path("rec.wav"), 44100, 2);
  const std::vector<int16_t> chunk = {1, -1, 2, -2, 3, -3};
  // append counts frames, so 3 stereo frames take 6 values from chunk, and the next call takes its
  // first 4 again.
  ASSERT_TRUE(writer.append(chunk.data(), 3));
  ASSERT_TRUE(writer.append(chunk.data(), 2));
  EXPECT_EQ(writer.frames(), 5u);
  ASSERT_TRUE(writer.close());
  const WavData wav = read_wav(path("rec.wav"));
  EXPECT_EQ(wav.frames(), 5u);
  EXPECT_EQ(wav.samples, (std::vector<int16_t>{1, -1, 2, -2, 3, -3, 1, -1, 2, -2}));
}

TEST_F(WavFileTest, UnwritableFileIsReportedByName) {
  const std::string file = path("no_such_folder/out.wav");
  try {
    write_wav(file, {22050, 1, {0}});
    FAIL() << "writing into a missing folder succeeded";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), file + ": cannot create the sound file");
  }
}

}  // namespace
}  // namespace engine
