/*
 * Turns a recorded run into one block of bytes and back, and maps a track name to its file. Saving
 * encodes the run and then writes it; loading reads the whole file and then decodes it. Writer and
 * Reader must go through the fields in the same order, since the bytes carry no field names.
 * Decoding fills a local run and hands it over after the last check, so a refused file leaves the
 * caller's run as it was.
 */
#include "game/progress/ghost_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/store/data_files.h"

namespace {

constexpr char kMark[4] = {'V', 'X', 'G', 'H'};
constexpr uint32_t kVersion = 1;
constexpr std::size_t kMaxName = 256;

// Table-driven CRC-32, one byte at a time; the table is built on the first call and kept. Empty
// input gives 0, as the start value and the final inversion cancel out.
uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

class Writer {
 public:
  void u16(uint16_t v) { raw(&v, 2); }
  void u32(uint32_t v) { raw(&v, 4); }
  void i32(int32_t v) { raw(&v, 4); }
  void f32(float v) { raw(&v, 4); }
  void text(std::string_view s) {
    // The length and the copied bytes are cut at the same limit, so a 300-byte name is stored as
    // 256 bytes and still reads back.
    u16(static_cast<uint16_t>(std::min(s.size(), kMaxName)));
    out.append(s.substr(0, kMaxName));
  }
  std::string out;

 private:
  // The game runs on little-endian machines only (x86, ARM); the bytes are the values' own.
  void raw(const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }
};

// Raw reads check what is left before copying, so a short body gives false instead of a read past
// the end.
class Reader {
 public:
  explicit Reader(std::string_view b) : bytes_(b) {}
  bool u16(uint16_t& v) { return raw(&v, 2); }
  bool u32(uint32_t& v) { return raw(&v, 4); }
  bool i32(int32_t& v) { return raw(&v, 4); }
  bool f32(float& v) { return raw(&v, 4) && std::isfinite(v); }
  bool text(std::string& s) {
    uint16_t n = 0;
    if (!u16(n) || n > kMaxName || left() < n) return false;
    s.assign(bytes_.substr(at_, n));
    at_ += n;
    return true;
  }
  std::size_t left() const { return bytes_.size() - at_; }
  std::size_t at() const { return at_; }

 private:
  bool raw(void* p, std::size_t n) {
    if (left() < n) return false;
    std::memcpy(p, bytes_.data() + at_, n);
    at_ += n;
    return true;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool Fail(std::string& problem, std::string what) {
  problem = std::move(what);
  return false;
}

}  // namespace

std::string EncodeGhost(const GhostRun& run) {
  Writer w;
  w.out.append(kMark, 4);
  w.u32(kVersion);
  w.text(run.track);
  w.text(run.car);
  w.f32(run.step);
  w.i32(run.timeMs);
  w.u32(static_cast<uint32_t>(run.splits.size()));
  for (float s : run.splits) w.f32(s);
  w.u32(static_cast<uint32_t>(run.poses.size()));
  for (const GhostPose& p : run.poses) {
    for (int i = 0; i < 3; ++i) w.f32(p.position[i]);
    w.f32(p.rotation.x);
    w.f32(p.rotation.y);
    w.f32(p.rotation.z);
    w.f32(p.rotation.w);
  }
  w.u32(Crc32(w.out));
  // The string is a member of w, so without std::move it would be copied.
  return std::move(w.out);
}

bool DecodeGhost(std::string_view bytes, GhostRun& out, std::string& problem) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), kMark, 4) != 0) return Fail(problem, "not a ghost file (no \"VXGH\" mark)");
  // Mark, version and checksum take 12 bytes, so past this test the version read cannot fail.
  if (bytes.size() < 12) return Fail(problem, "cut short (" + std::to_string(bytes.size()) + " bytes)");
  uint32_t stored_crc = 0;
  std::memcpy(&stored_crc, bytes.data() + bytes.size() - 4, 4);
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader r(body.substr(4));
  uint32_t version = 0;
  r.u32(version);
  if (version != kVersion)
    return Fail(problem, "field 'version': " + std::to_string(version) + ", this game reads version " +
                             std::to_string(kVersion));
  GhostRun run;
  if (!r.text(run.track) || !r.text(run.car)) return Fail(problem, "field 'track' or 'car': cut short or too long");
  if (!r.f32(run.step) || !(run.step > 0.0f && run.step < 1.0f))
    return Fail(problem, "field 'step': not a physics step in seconds");
  int32_t time = 0;
  if (!r.i32(time) || time <= 0) return Fail(problem, "field 'time': not a finish time");
  run.timeMs = time;
  uint32_t count = 0;
  // The count is checked against the bytes left before resize, so a damaged count cannot ask for a
  // huge block.
  if (!r.u32(count) || count > kMaxGhostSplits || r.left() < std::size_t{count} * 4)
    return Fail(problem, "field 'splits': count beyond the file");
  run.splits.resize(count);
  for (float& s : run.splits)
    if (!r.f32(s)) return Fail(problem, "field 'splits': a time that is not a number");
  // A pose is 7 floats of 4 bytes. Poses end the body, so the match must be exact: 2 poses need 56
  // bytes, and one byte more is refused.
  if (!r.u32(count) || count > kMaxGhostPoses || r.left() != std::size_t{count} * 28)
    return Fail(problem, "field 'poses': count does not match the file's length");
  run.poses.resize(count);
  for (GhostPose& p : run.poses) {
    float v[7];
    for (float& x : v)
      if (!r.f32(x)) return Fail(problem, "field 'poses': a value that is not a number");
    p.position = engine::Vector3(v[0], v[1], v[2]);
    // The file keeps w last, the constructor takes it first.
    p.rotation = engine::Quaternion(v[6], v[3], v[4], v[5]);
  }
  // Tested last, so that a bad field is reported by name rather than as general damage.
  if (Crc32(body) != stored_crc) return Fail(problem, "damaged (checksum does not match)");
  out = std::move(run);
  return true;
}

std::string GhostPath(const std::string& dataFolder, std::string_view track) {
  // A leading dot fails here and a slash fails below, so the name cannot lead out of the ghosts
  // folder.
  if (dataFolder.empty() || track.empty() || track.size() > 64 || track.front() == '.') return {};
  for (char c : track) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.';
    if (!plain) return {};
  }
  return dataFolder + "/ghosts/" + std::string(track) + ".ghost";
}

bool LoadGhost(const std::string& path, GhostRun& out, std::string& problem) {
  const std::optional<std::string> bytes = engine::read_whole_file(path, problem);
  if (!bytes) return false;
  return DecodeGhost(*bytes, out, problem);
}

bool SaveGhost(const std::string& path, const GhostRun& run, std::string& problem) {
  return engine::write_file_whole(path, EncodeGhost(run), problem);
}
