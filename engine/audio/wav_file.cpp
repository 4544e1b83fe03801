/*
 * Loads a WAV file whole and walks its chunks, and writes one by laying down a header with zero
 * sizes, appending samples and patching the sizes at the end. write_wav takes the same open,
 * append, close path as a piecewise recording, so both give the same layout. Header values pass
 * through byte-wise helpers, which keeps them little-endian on any host. Reading and opening throw
 * DataError on trouble, while append and close return false and leave the reaction to the caller.
 */
#include "engine/audio/wav_file.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <iterator>
#include <limits>

#include "engine/data/data_error.h"

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
/// Bytes of a plain header: "RIFF", size, "WAVE", a 16-byte "fmt " chunk, the "data" chunk head.
constexpr uint32_t kHeaderBytes = 44;

[[noreturn]] void fail(const std::string& path, const std::string& problem) {
  throw DataError(path + ": " + problem);
}

uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would land in the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

/// The 44-byte header of a plain PCM file holding `data_bytes` of samples.
std::string header(int sample_rate, int channels, uint32_t data_bytes) {
  std::string h;
  h.reserve(kHeaderBytes);
  h += "RIFF";
  // The RIFF size leaves out its own tag and size field, the first 8 bytes: 36 for a file without
  // samples.
  put32(h, data_bytes + kHeaderBytes - 8);
  h += "WAVEfmt ";
  put32(h, 16);
  put16(h, kFormatPcm);
  put16(h, static_cast<uint16_t>(channels));
  put32(h, static_cast<uint32_t>(sample_rate));
  // Bytes per second, at 2 bytes a sample: 44100 Hz stereo gives 176400.
  put32(h, static_cast<uint32_t>(sample_rate * channels * 2));
  put16(h, static_cast<uint16_t>(channels * 2));
  put16(h, 16);
  h += "data";
  put32(h, data_bytes);
  return h;
}

/// Writes samples as little-endian 16-bit values.
bool write_samples(std::ofstream& out, const int16_t* samples, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    out.write(reinterpret_cast<const char*>(samples), static_cast<std::streamsize>(count * 2));
  } else {
    std::string bytes;
    bytes.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) put16(bytes, static_cast<uint16_t>(samples[i]));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return static_cast<bool>(out);
}

}  // namespace

WavData read_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path, "cannot open the sound file");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  // The length test comes first, so the tag comparisons stay inside the buffer.
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0)
    fail(path, "not a WAV file (no RIFF/WAVE header)");

  WavData wav;
  bool have_format = false;
  size_t at = 12;
  // A full 8-byte chunk head must remain, which also keeps `left` from wrapping below zero. Chunks
  // of other kinds are stepped over; one that claims to run past the end simply ends the loop.
  while (at + 8 <= size) {
    const unsigned char* chunk = p + at;
    const uint32_t chunk_size = u32(chunk + 4);
    const size_t body = at + 8;
    const size_t left = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunk_size < 16 || chunk_size > left) fail(path, "broken 'fmt ' chunk");
      // Offsets count from the chunk head, so the body's first field is at 8 and the bit depth, 14
      // bytes into the body, at 22.
      uint16_t format = u16(chunk + 8);
      const uint16_t channels = u16(chunk + 10);
      const uint32_t rate = u32(chunk + 12);
      const uint16_t bits = u16(chunk + 22);
      if (format == kFormatExtensible) {
        // The sub-format GUID starts with the plain format tag.
        if (chunk_size < 40) fail(path, "broken 'fmt ' chunk");
        format = u16(chunk + 8 + 24);
      }
      if (format != kFormatPcm || bits != 16)
        fail(path, "unsupported sample format (format " + std::to_string(format) + ", " + std::to_string(bits) +
                       " bits; only 16-bit PCM is read)");
      if (channels != 1 && channels != 2)
        fail(path, std::to_string(channels) + " channels (only mono and stereo are read)");
      if (rate == 0 || rate > 384000) fail(path, "sample rate " + std::to_string(rate) + " is out of range");
      wav.channels = channels;
      wav.sample_rate = static_cast<int>(rate);
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) fail(path, "the 'data' chunk comes before the 'fmt ' chunk");
      if (chunk_size > left) fail(path, "the sound data is cut short");
      const size_t frame_bytes = static_cast<size_t>(wav.channels) * 2;
      // Dividing before multiplying drops an incomplete last frame: 10 bytes of stereo make 2
      // frames, hence 4 samples.
      const size_t count = chunk_size / frame_bytes * static_cast<size_t>(wav.channels);
      wav.samples.resize(count);
      for (size_t i = 0; i < count; ++i) wav.samples[i] = static_cast<int16_t>(u16(p + body + 2 * i));
      return wav;
    }
    // Chunks are padded to an even size.
    at = body + chunk_size + (chunk_size & 1u);
  }
  fail(path, have_format ? "no 'data' chunk" : "no 'fmt ' chunk");
}

void write_wav(const std::string& path, const WavData& wav) {
  WavWriter writer;
  writer.open(path, wav.sample_rate, wav.channels);
  // A failed append skips the explicit close; the writer's destructor then closes the stream while
  // the exception unwinds.
  if (!writer.append(wav.samples.data(), wav.frames()) || !writer.close()) fail(path, "cannot write the sound file");
}

WavWriter::~WavWriter() {
  if (out_.is_open()) close();
}

void WavWriter::open(const std::string& path, int sample_rate, int channels) {
  assert(sample_rate > 0 && (channels == 1 || channels == 2) && "a WAV file is mono or stereo at a positive rate");
  // Reusing an open writer first completes the earlier file's header, before the frame count is
  // reset.
  if (out_.is_open()) close();
  path_ = path;
  channels_ = channels;
  frames_ = 0;
  failed_ = false;
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) fail(path, "cannot create the sound file");
  // The sizes stay zero until close(), since the length is not known yet.
  const std::string h = header(sample_rate, channels, 0);
  out_.write(h.data(), static_cast<std::streamsize>(h.size()));
  if (!out_) fail(path, "cannot write the sound file");
}

bool WavWriter::append(const int16_t* samples, size_t frames) {
  // A failed write is remembered, so later appends are refused and close() leaves the sizes
  // unpatched.
  if (!out_.is_open() || failed_) return false;
  if (frames == 0) return true;
  if (!write_samples(out_, samples, frames * static_cast<size_t>(channels_))) {
    failed_ = true;
    return false;
  }
  frames_ += frames;
  return true;
}

bool WavWriter::close() {
  if (!out_.is_open()) return false;
  const uint64_t data_bytes = frames_ * static_cast<uint64_t>(channels_) * 2;
  // The RIFF size is the data plus 36 and must fit in 32 bits. The count is held in 64 bits so
  // that a too long recording is noticed here instead of wrapping.
  bool ok = !failed_ && data_bytes <= std::numeric_limits<uint32_t>::max() - kHeaderBytes;
  if (ok) {
    std::string sizes;
    put32(sizes, static_cast<uint32_t>(data_bytes) + kHeaderBytes - 8);
    // Byte 4 holds the RIFF size and byte 40, the last field of the header, the data size.
    out_.seekp(4);
    out_.write(sizes.data(), 4);
    sizes.clear();
    put32(sizes, static_cast<uint32_t>(data_bytes));
    out_.seekp(kHeaderBytes - 4);
    out_.write(sizes.data(), 4);
    ok = static_cast<bool>(out_);
  }
  out_.close();
  // Closing flushes what is still buffered and can itself fail, so the stream is checked again
  // afterwards.
  return ok && !out_.fail();
}

}  // namespace engine
