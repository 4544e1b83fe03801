/*
 * Converts lobby and race messages to bytes and back. A message is one type byte followed by its
 * fields: numbers lowest byte first, strings as a length byte and then their bytes. encode picks
 * the encode_one for the message held, which adjusts unsuitable values instead of reporting them;
 * decode runs Reader and read_body and rejects the whole message on the first bad field. Nothing
 * in the bytes names a field, so both directions must keep the same fields in the same order.
 */
#include "game/online/online_messages.h"

#include <algorithm>
#include <type_traits>

namespace online {

namespace {

/// Length of the UTF-8 character at s[i] when it is well formed (no overlong forms, no
/// surrogates, at most U+10FFFF) and not a control character; 0 otherwise.
size_t printable_char_length(std::string_view s, size_t i) {
  // char may be signed, in which case 0xC3 would compare as a negative number without this cast.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = byte(i);
  if (c < 0x80) return c >= 0x20 && c != 0x7f ? 1 : 0;
  size_t n = 0;
  uint32_t cp = 0;
  // The high bits of the first byte give the length: 110 starts two bytes, 1110 three and 11110
  // four. A stray continuation byte, or 0xf8 and above, falls to the last branch.
  if ((c & 0xe0) == 0xc0) {
    n = 2;
    cp = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    n = 3;
    cp = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to s[i + n - 1].
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    // Each continuation byte adds six bits: for C3 A9, cp starts as 0x03 and becomes (0x03 << 6) |
    // 0x29 = 0xE9.
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  // Holds the smallest code point that needs n bytes, indexed by n. C0 AF decodes to 0x2F, which
  // is below 0x80 and so refused.
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
  if (cp >= 0x80 && cp < 0xa0) return 0;  // the C1 control characters
  return n;
}

// An empty string passes; valid_name tests for that separately.
bool printable_utf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = printable_char_length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

bool printable_ascii(std::string_view s) {
  // Works whether char is signed or not: a byte from 0x80 up is either negative and fails the
  // first test, or too large and fails the second.
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

/// `s` cut to at most `limit` bytes without splitting a character (s is well-formed UTF-8).
std::string cut_utf8(std::string_view s, size_t limit) {
  size_t end = 0;
  for (size_t i = 0; i < s.size();) {
    // A malformed byte has length 0; counting it as 1 keeps the loop moving instead of spinning
    // forever.
    const size_t n = std::max<size_t>(1, printable_char_length(s, i));
    if (i + n > limit) break;
    i += n;
    // The end moves only past whole characters that fit: "a" followed by a two-byte character,
    // with a limit of 2, keeps just "a".
    end = i;
  }
  return std::string(s.substr(0, end));
}

// Builds the bytes of one message, beginning with its type. take() moves the buffer out, so it has
// to be the last call.
class Writer {
 public:
  explicit Writer(MessageType type) { out_.push_back(static_cast<uint8_t>(type)); }
  // Out-of-range values are clamped, not wrapped: 300 is written as 255 and -1 as 0.
  void u8(int v) { out_.push_back(static_cast<uint8_t>(std::clamp(v, 0, 255))); }
  void flag(bool v) { out_.push_back(v ? 1 : 0); }
  void u16(uint16_t v) {
    for (int k = 0; k < 2; ++k) out_.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  void u32(uint32_t v) {
    for (int k = 0; k < 4; ++k) out_.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  void u64(uint64_t v) {
    for (int k = 0; k < 8; ++k) out_.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  // The length is taken after cutting and must fit one byte, so limit may not exceed 255; beyond
  // that the written length would no longer match the bytes.
  void str(std::string_view s, size_t limit) {
    const std::string cut = cut_utf8(s, limit);
    u8(static_cast<int>(cut.size()));
    out_.insert(out_.end(), cut.begin(), cut.end());
  }
  std::vector<uint8_t> take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

/// Reads from the bytes of one message; the first failure sticks and names the field.
class Reader {
 public:
  // Reading starts after the type byte, which decode has already examined. The span must not be
  // empty, or the unsigned in_.size() - pos_ would wrap.
  explicit Reader(std::span<const uint8_t> bytes) : in_(bytes), pos_(1) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  void fail(const std::string& what) {
    if (error_.empty()) error_ = what;
  }

  // After a failure this returns 0 and does not advance, so read_body can go through its fields
  // without checking each one and leave the verdict to decode.
  uint64_t raw(int bytes, const char* field) {
    if (!ok()) return 0;
    if (in_.size() - pos_ < static_cast<size_t>(bytes)) {
      fail(std::string(field) + ": message ends early");
      return 0;
    }
    uint64_t v = 0;
    // The byte is widened to 64 bits before the shift, because shifting a 32-bit int by 32 or more
    // is undefined.
    for (int k = 0; k < bytes; ++k) v |= static_cast<uint64_t>(in_[pos_ + k]) << (8 * k);
    pos_ += bytes;
    return v;
  }
  // A value out of range is still returned after the failure is recorded, so a caller that uses it
  // as a count must check ok() too.
  int u8(const char* field, int low, int high) {
    const int v = static_cast<int>(raw(1, field));
    if (ok() && (v < low || v > high))
      fail(std::string(field) + " " + std::to_string(v) + " not in " + std::to_string(low) + " … " +
           std::to_string(high));
    return v;
  }
  bool flag(const char* field) { return u8(field, 0, 1) == 1; }
  uint16_t u16(const char* field) { return static_cast<uint16_t>(raw(2, field)); }
  uint32_t u32(const char* field) { return static_cast<uint32_t>(raw(4, field)); }
  uint64_t u64(const char* field) { return raw(8, field); }
  std::string str(const char* field, size_t low, size_t high) {
    // The length byte is itself checked against low and high, so an overlong string fails before
    // its bytes are copied.
    const int n = u8(field, static_cast<int>(low), static_cast<int>(high));
    if (!ok()) return {};
    if (in_.size() - pos_ < static_cast<size_t>(n)) {
      fail(std::string(field) + ": message ends early");
      return {};
    }
    std::string s(reinterpret_cast<const char*>(in_.data() + pos_), static_cast<size_t>(n));
    pos_ += n;
    return s;
  }
  std::string name(const char* field) {
    std::string s = str(field, 1, kMaxNameBytes);
    if (ok() && !valid_name(s)) fail(std::string(field) + ": not printable UTF-8");
    return s;
  }
  std::string track(const char* field) {
    std::string s = str(field, 1, kMaxTrackBytes);
    if (ok() && !valid_track(s)) fail(std::string(field) + ": not a track name");
    return s;
  }
  std::string text(const char* field, size_t limit) {
    std::string s = str(field, 0, limit);
    if (ok() && !printable_utf8(s)) fail(std::string(field) + ": not printable UTF-8");
    return s;
  }
  // Leftover bytes are an error too, which catches a sender whose message has more fields than
  // this reader knows.
  void finish() {
    if (ok() && pos_ != in_.size()) fail(std::to_string(in_.size() - pos_) + " bytes after the message");
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_;
  std::string error_;
};

// The car gets only the byte clamp of u8 here; the StartRaceMsg encoder brings it into the car
// range beforehand.
void write_player(Writer& w, const RacePlayer& p) {
  w.str(clean_name(p.name), kMaxNameBytes);
  w.u8(p.car);
  w.flag(p.autopilot);
}

RacePlayer read_player(Reader& r, int car_limit) {
  RacePlayer p;
  p.name = r.name("player name");
  p.car = r.u8("player car", 0, car_limit - 1);
  p.autopilot = r.flag("player autopilot");
  return p;
}

std::vector<uint8_t> encode_one(const HelloMsg& m) {
  Writer w(MessageType::Hello);
  w.u16(m.protocol);
  std::string version = m.game_version;
  // An unprintable version goes out empty, which read_body accepts because its lower limit for
  // that field is 0.
  if (!printable_ascii(version)) version.clear();
  w.str(version, kMaxVersionBytes);
  w.u64(m.content_hash);
  w.str(clean_name(m.name), kMaxNameBytes);
  w.u8(std::clamp(m.car, 0, kDefaultCarLimit - 1));
  w.flag(m.autopilot);
  return w.take();
}
std::vector<uint8_t> encode_one(const WelcomeMsg& m) {
  Writer w(MessageType::Welcome);
  w.u8(std::clamp(m.slot, 0, kMaxPlayers - 1));
  return w.take();
}
std::vector<uint8_t> encode_one(const RefuseMsg& m) {
  Writer w(MessageType::Refuse);
  // Reader::text would reject the whole message over an unprintable reason, so a fixed sentence
  // takes its place.
  w.str(printable_utf8(m.reason) ? m.reason : "Refused.", kMaxReasonBytes);
  return w.take();
}
std::vector<uint8_t> encode_one(const LobbyMsg& m) {
  Writer w(MessageType::Lobby);
  // An absent slot costs a single 0 byte. It is still written, so the players after it keep their
  // slot numbers.
  for (const LobbySlot& s : m.players) {
    w.flag(s.present);
    if (!s.present) continue;
    w.str(clean_name(s.name), kMaxNameBytes);
    w.u8(std::clamp(s.car, 0, kDefaultCarLimit - 1));
    w.flag(s.ready);
    w.flag(s.autopilot);
  }
  // The reader refuses an empty or malformed track name, so a well-formed one is sent in its
  // place.
  w.str(valid_track(m.track) ? m.track : "Track_01", kMaxTrackBytes);
  w.u8(std::clamp(m.laps, 1, 9));
  return w.take();
}
std::vector<uint8_t> encode_one(const PlayerUpdateMsg& m) {
  Writer w(MessageType::PlayerUpdate);
  w.u8(std::clamp(m.car, 0, kDefaultCarLimit - 1));
  w.flag(m.ready);
  return w.take();
}
std::vector<uint8_t> encode_one(const StartRaceMsg& m) {
  Writer w(MessageType::StartRace);
  w.str(valid_track(m.track) ? m.track : "Track_01", kMaxTrackBytes);
  w.u8(std::clamp(m.laps, 1, 9));
  w.u64(m.seed);
  w.u8(std::clamp(m.input_delay, 0, kMaxInputDelay));
  // Players beyond kMaxPlayers are dropped, and the count written is that of the players kept.
  // With fewer than two the message still encodes, but decode refuses it.
  const size_t n = std::min<size_t>(m.players.size(), kMaxPlayers);
  w.u8(static_cast<int>(n));
  for (size_t k = 0; k < n; ++k) {
    RacePlayer p = m.players[k];
    p.car = std::clamp(p.car, 0, kDefaultCarLimit - 1);
    write_player(w, p);
  }
  // With no players the upper bound is -1; the outer max then gives 0, whereas std::clamp with its
  // bounds reversed would be undefined.
  w.u8(std::max(0, std::min(m.your_slot, static_cast<int>(n) - 1)));
  return w.take();
}
std::vector<uint8_t> encode_one(const LoadedMsg&) { return Writer(MessageType::Loaded).take(); }
std::vector<uint8_t> encode_one(const GoMsg&) { return Writer(MessageType::Go).take(); }
std::vector<uint8_t> encode_one(const InputMsg& m) {
  Writer w(MessageType::Input);
  w.u32(m.next_needed);
  w.u32(m.first_frame);
  const size_t n = std::min<size_t>(m.bits.size(), kMaxFramesPerMessage);
  w.u8(static_cast<int>(n));
  // Unknown bits are masked off, since the reader fails on a value above InputBits::All.
  for (size_t k = 0; k < n; ++k) w.u8(m.bits[k] & InputBits::All);
  return w.take();
}
std::vector<uint8_t> encode_one(const FramesMsg& m) {
  Writer w(MessageType::Frames);
  w.u32(m.first_frame);
  // An empty list is written with a count of 0, which decode refuses for this message: it wants at
  // least one frame.
  const size_t n = std::min<size_t>(m.frames.size(), kMaxFramesPerMessage);
  w.u8(static_cast<int>(n));
  for (size_t k = 0; k < n; ++k) {
    for (uint8_t b : m.frames[k].bits) w.u8(b & InputBits::All);
    w.u8(m.frames[k].computer_mask & ((1 << kMaxPlayers) - 1));
  }
  return w.take();
}
std::vector<uint8_t> encode_one(const StateHashMsg& m) {
  Writer w(MessageType::StateHash);
  w.u32(m.frame);
  w.u64(m.hash);
  return w.take();
}
std::vector<uint8_t> encode_one(const StopMsg& m) {
  Writer w(MessageType::Stop);
  w.str(printable_utf8(m.reason) ? m.reason : "The race was stopped.", kMaxReasonBytes);
  return w.take();
}
std::vector<uint8_t> encode_one(const LeaveMsg&) { return Writer(MessageType::Leave).take(); }
std::vector<uint8_t> encode_one(const BackToLobbyMsg&) { return Writer(MessageType::BackToLobby).take(); }
std::vector<uint8_t> encode_one(const PingMsg& m) {
  Writer w(MessageType::Ping);
  w.u32(m.id);
  return w.take();
}
std::vector<uint8_t> encode_one(const PongMsg& m) {
  Writer w(MessageType::Pong);
  w.u32(m.id);
  return w.take();
}

// Each case reads its fields in the order the matching encode_one writes them. A message is
// returned even after a failure, with zeros or empty strings in the fields not read, so the result
// means nothing until r.ok() has been checked.
Message read_body(MessageType type, Reader& r, int car_limit) {
  switch (type) {
    case MessageType::Hello: {
      HelloMsg m;
      m.protocol = r.u16("protocol");
      m.game_version = r.str("game version", 0, kMaxVersionBytes);
      if (r.ok() && !printable_ascii(m.game_version)) r.fail("game version: not printable");
      m.content_hash = r.u64("content hash");
      m.name = r.name("name");
      m.car = r.u8("car", 0, car_limit - 1);
      m.autopilot = r.flag("autopilot");
      return m;
    }
    case MessageType::Welcome:
      return WelcomeMsg{r.u8("slot", 0, kMaxPlayers - 1)};
    case MessageType::Refuse:
      return RefuseMsg{r.text("reason", kMaxReasonBytes)};
    case MessageType::Lobby: {
      LobbyMsg m;
      for (LobbySlot& s : m.players) {
        s.present = r.flag("present");
        if (!s.present) continue;
        s.name = r.name("name");
        s.car = r.u8("car", 0, car_limit - 1);
        s.ready = r.flag("ready");
        s.autopilot = r.flag("autopilot");
      }
      m.track = r.track("track");
      m.laps = r.u8("laps", 1, 9);
      return m;
    }
    case MessageType::PlayerUpdate: {
      PlayerUpdateMsg m;
      m.car = r.u8("car", 0, car_limit - 1);
      m.ready = r.flag("ready");
      return m;
    }
    case MessageType::StartRace: {
      StartRaceMsg m;
      m.track = r.track("track");
      m.laps = r.u8("laps", 1, 9);
      m.seed = r.u64("seed");
      m.input_delay = r.u8("input delay", 0, kMaxInputDelay);
      const int n = r.u8("players", 2, kMaxPlayers);
      for (int k = 0; k < n && r.ok(); ++k) m.players.push_back(read_player(r, car_limit));
      // If the player count was bad, n - 1 may be no usable bound, but then the reader has already
      // failed and u8 skips its range check.
      m.your_slot = r.u8("your slot", 0, n - 1);
      return m;
    }
    case MessageType::Loaded:
      return LoadedMsg{};
    case MessageType::Go:
      return GoMsg{};
    case MessageType::Input: {
      InputMsg m;
      m.next_needed = r.u32("next needed frame");
      m.first_frame = r.u32("first frame");
      // Zero inputs are allowed here, as the message still carries next_needed.
      const int n = r.u8("input count", 0, kMaxFramesPerMessage);
      // The sum is formed in 64 bits because 32 would wrap: first_frame 4294967290 with 10 inputs
      // gives 4294967300, above 4294967295, and fails.
      if (r.ok() && static_cast<uint64_t>(m.first_frame) + n > UINT32_MAX) r.fail("first frame: past the last frame");
      for (int k = 0; k < n && r.ok(); ++k) m.bits.push_back(static_cast<uint8_t>(r.u8("input", 0, InputBits::All)));
      return m;
    }
    case MessageType::Frames: {
      FramesMsg m;
      m.first_frame = r.u32("first frame");
      const int n = r.u8("frame count", 1, kMaxFramesPerMessage);
      if (r.ok() && static_cast<uint64_t>(m.first_frame) + n > UINT32_MAX) r.fail("first frame: past the last frame");
      for (int k = 0; k < n && r.ok(); ++k) {
        FrameInputs f;
        for (uint8_t& b : f.bits) b = static_cast<uint8_t>(r.u8("input", 0, InputBits::All));
        f.computer_mask = static_cast<uint8_t>(r.u8("computer mask", 0, (1 << kMaxPlayers) - 1));
        m.frames.push_back(f);
      }
      return m;
    }
    case MessageType::StateHash: {
      StateHashMsg m;
      m.frame = r.u32("frame");
      m.hash = r.u64("hash");
      return m;
    }
    case MessageType::Stop:
      return StopMsg{r.text("reason", kMaxReasonBytes)};
    case MessageType::Leave:
      return LeaveMsg{};
    case MessageType::BackToLobby:
      return BackToLobbyMsg{};
    case MessageType::Ping:
      return PingMsg{r.u32("ping id")};
    case MessageType::Pong:
      return PongMsg{r.u32("pong id")};
  }
  // Reached only when no case matched; decode has already turned away values below Hello or above
  // Pong.
  r.fail("unknown message type");
  return LeaveMsg{};
}

}  // namespace

bool valid_name(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameBytes && printable_utf8(name);
}

bool valid_track(std::string_view track) {
  if (track.empty() || track.size() > kMaxTrackBytes) return false;
  // Spelling out the ranges keeps the result independent of the locale. Dots, slashes and spaces
  // are refused.
  return std::all_of(track.begin(), track.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Unprintable bytes are dropped one at a time, so "A", a line feed and "B" become "AB". The
// fallback is only cut to length, not filtered, so it should be printable and not empty.
std::string clean_name(std::string_view name, std::string_view fallback) {
  std::string kept;
  for (size_t i = 0; i < name.size();) {
    const size_t n = printable_char_length(name, i);
    if (n == 0) {
      ++i;
      continue;
    }
    // Stops at the first character that does not fit, so a shorter one further on is not pulled
    // forward into the gap.
    if (kept.size() + n > kMaxNameBytes) break;
    kept.append(name.substr(i, n));
    i += n;
  }
  if (kept.empty()) kept = cut_utf8(fallback, kMaxNameBytes);
  return kept;
}

std::vector<uint8_t> encode(const Message& message) {
  // A type added to Message needs its own encode_one overload, or this call does not compile.
  return std::visit([](const auto& m) { return encode_one(m); }, message);
}

Decoded decode(std::span<const uint8_t> bytes, int car_limit) {
  Decoded out;
  if (bytes.empty()) {
    out.error = "empty message";
    return out;
  }
  const uint8_t type = bytes[0];
  // Relies on Hello having the lowest value and Pong the highest; a new type outside that span
  // would be refused here.
  if (type < static_cast<uint8_t>(MessageType::Hello) || type > static_cast<uint8_t>(MessageType::Pong)) {
    out.error = "unknown message type " + std::to_string(type);
    return out;
  }
  // A limit of at least 1 keeps the upper bound car_limit - 1 from going below 0.
  car_limit = std::clamp(car_limit, 1, kDefaultCarLimit);
  Reader r(bytes);
  Message m = read_body(static_cast<MessageType>(type), r, car_limit);
  // Has to run after the body is read and before ok() is tested, or trailing bytes would go
  // unnoticed. On failure only the error is filled in.
  r.finish();
  if (!r.ok()) {
    out.error = r.error();
    return out;
  }
  out.message = std::move(m);
  return out;
}

}  // namespace online
