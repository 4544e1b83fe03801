// The online messages: every one survives its trip through bytes, and every kind of
// damaged or hostile message is refused with a reason instead of being trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/online_messages.h"

namespace {

using namespace online;

// Checks the byte format of the online messages from both sides. The samples built here, several
// with fields at their limits, go through encode and decode and must come back as the same bytes;
// cut short or lengthened, they must be refused. Hand-written byte arrays then cover values out of
// range, such as flags, counts and broken text, and each refusal must carry an error text. The
// last tests cover the receiver's car limit and the rules for names and tracks.
std::vector<Message> every_message() {
  HelloMsg hello;
  hello.game_version = "0.1";
  hello.content_hash = 0x0123456789abcdefULL;
  hello.name = "Zoë";
  hello.car = 5;
  hello.autopilot = true;
  LobbyMsg lobby;
  lobby.players[0] = LobbySlot{true, "Host", 1, true, false};
  // Slots 1 and 3 stay absent, so the sample has gaps between its players. Car 63 and 9 laps are
  // the largest values accepted: the malformed cases refuse 64 and 10.
  lobby.players[2] = LobbySlot{true, "Ana", 63, false, true};
  lobby.track = "Track_07";
  lobby.laps = 9;
  StartRaceMsg start;
  start.track = "Track_01";
  start.laps = 1;
  start.seed = 0xfedcba9876543210ULL;
  // The largest delay accepted, as 13 is refused below.
  start.input_delay = 12;
  start.players = {RacePlayer{"Host", 0, false}, RacePlayer{"B", 2, true}, RacePlayer{"C", 3, false}};
  start.your_slot = 2;
  InputMsg input;
  input.next_needed = 70000;
  // Three inputs from here cover frames 69998, 69999 and 70000, numbers too large for two bytes.
  input.first_frame = 69998;
  input.bits = {0, InputBits::All, InputBits::Accelerate | InputBits::Left};
  FramesMsg frames;
  frames.first_frame = 4000000000u;
  for (int k = 0; k < kMaxFramesPerMessage; ++k) {
    FrameInputs f;
    // The remainders keep the values within what decode accepts, since input bits of 32 and a mask
    // of 16 are refused. Frame 5 gets 5 in both, which the round-trip test reads back.
    f.bits = {static_cast<uint8_t>(k % 32), 1, 2, 31};
    f.computer_mask = static_cast<uint8_t>(k % 16);
    frames.frames.push_back(f);
  }
  // The round-trip test picks samples by position, 0 for Hello, 3 for the lobby, 5 for the start
  // and 10 for the frames, so a new message belongs at the end. The default InputMsg shows that a
  // message without inputs is valid, unlike a FramesMsg without frames.
  return {hello,
          WelcomeMsg{3},
          RefuseMsg{"Refused: the lobby is full."},
          lobby,
          PlayerUpdateMsg{7, true},
          start,
          LoadedMsg{},
          GoMsg{},
          input,
          InputMsg{},
          frames,
          StateHashMsg{150, 0xffffffffffffffffULL},
          StopMsg{"The host left the race."},
          LeaveMsg{},
          BackToLobbyMsg{},
          PingMsg{0xdeadbeef},
          PongMsg{42}};
}

// Equality by bytes: a message that decodes to the same bytes it came from lost nothing,
// and a field-by-field check of the trickiest ones catches a decoder that mixes fields up.
TEST(OnlineMessages, EveryMessageSurvivesARoundTrip) {
  for (const Message& m : every_message()) {
    const std::vector<uint8_t> bytes = encode(m);
    const Decoded d = decode(bytes);
    // ASSERT, because the next lines dereference the message.
    ASSERT_TRUE(d.message) << "type " << int(bytes[0]) << ": " << d.error;
    EXPECT_EQ(d.message->index(), m.index());
    EXPECT_EQ(encode(*d.message), bytes) << "type " << int(bytes[0]);
  }
  // std::get throws if the sample at this position has another type. The decoded temporary lasts
  // until the end of the statement, so the message is copied out in time.
  const auto hello = std::get<HelloMsg>(*decode(encode(every_message()[0])).message);
  EXPECT_EQ(hello.name, "Zoë");
  EXPECT_EQ(hello.content_hash, 0x0123456789abcdefULL);
  EXPECT_EQ(hello.car, 5);
  EXPECT_TRUE(hello.autopilot);
  const auto start = std::get<StartRaceMsg>(*decode(encode(every_message()[5])).message);
  ASSERT_EQ(start.players.size(), 3u);
  EXPECT_EQ(start.players[1].name, "B");
  EXPECT_TRUE(start.players[1].autopilot);
  EXPECT_EQ(start.seed, 0xfedcba9876543210ULL);
  EXPECT_EQ(start.your_slot, 2);
  const auto frames = std::get<FramesMsg>(*decode(encode(every_message()[10])).message);
  EXPECT_EQ(frames.first_frame, 4000000000u);
  EXPECT_EQ(frames.frames[5].bits[0], 5);
  EXPECT_EQ(frames.frames[5].computer_mask, 5);
  const auto lobby = std::get<LobbyMsg>(*decode(encode(every_message()[3])).message);
  EXPECT_FALSE(lobby.players[1].present);
  EXPECT_EQ(lobby.players[2].name, "Ana");
  EXPECT_EQ(lobby.players[2].car, 63);
}

TEST(OnlineMessages, NumbersAreLittleEndianWhateverTheMachine) {
  const std::vector<uint8_t> bytes = encode(StateHashMsg{0x01020304u, 0x1122334455667788ULL});
  // Type byte 11, then the 32-bit number and the 64-bit hash, each lowest byte first: 13 bytes.
  const std::vector<uint8_t> expected = {11, 4, 3, 2, 1, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(bytes, expected);
}

// A message cut anywhere short of its end is refused, and so is one with a byte too many.
TEST(OnlineMessages, CutOrPaddedMessagesAreRefused) {
  for (const Message& m : every_message()) {
    const std::vector<uint8_t> bytes = encode(m);
    // Starts at 0, the empty message, and stops one byte short of the full length, so each shorter
    // prefix is tried.
    for (size_t n = 0; n < bytes.size(); ++n) {
      const Decoded d = decode(std::span<const uint8_t>(bytes.data(), n));
      EXPECT_FALSE(d.message) << "type " << int(bytes[0]) << " cut to " << n << " bytes";
      EXPECT_FALSE(d.error.empty());
    }
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    const Decoded d = decode(longer);
    EXPECT_FALSE(d.message) << "type " << int(bytes[0]) << " with a trailing byte";
    // The text is checked too, so that the refusal is for the extra byte and not for another
    // reason.
    EXPECT_NE(d.error.find("after the message"), std::string::npos) << d.error;
  }
}

struct Malformed {
  const char* what;
  std::vector<uint8_t> bytes;
};

/// A Hello with the given name bytes (length byte included by the helper).
std::vector<uint8_t> hello_named(const std::string& name, uint8_t car = 0) {
  // Type 1, the bytes 1 and 0, the version as its length 3 and its text, then eight zero bytes of
  // content hash. The name with its length, the car and the autopilot flag follow in that order.
  std::vector<uint8_t> b = {1, 1, 0, 3, '0', '.', '1', 0, 0, 0, 0, 0, 0, 0, 0};
  b.push_back(static_cast<uint8_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  b.push_back(car);
  b.push_back(0);
  return b;
}

TEST(OnlineMessages, HostileFieldsAreRefused) {
  // Sanity: the helper makes a valid Hello, so each case below fails for its own reason.
  ASSERT_TRUE(decode(hello_named("Ana")).message) << decode(hello_named("Ana")).error;
  // C0 AF spells a slash in two bytes where UTF-8 demands one, and ED A0 80 would be U+D800, half
  // of a UTF-16 pair. Two inputs from frame 0xffffffff would put the second past what 32 bits can
  // hold. An absent lobby slot is a single 0, hence the four zeros before the track.
  const std::vector<Malformed> cases = {
      {"empty", {}},
      {"unknown type 0", {0}},
      {"unknown type 200", {200, 1, 2, 3}},
      {"empty name", hello_named("")},
      {"17-byte name", hello_named("ABCDEFGHIJKLMNOPQ")},
      {"newline in name", hello_named("A\nB")},
      {"escape in name", hello_named("\x1b[2J")},
      {"DEL in name", hello_named("A\x7f")},
      {"C1 control in name", hello_named("A\xc2\x85")},
      {"broken UTF-8 in name", hello_named("A\xc3")},
      {"overlong UTF-8 in name", hello_named("\xc0\xaf")},
      {"surrogate in name", hello_named("\xed\xa0\x80")},
      {"car 64", hello_named("Ana", 64)},
      {"welcome slot 4", {2, 4}},
      {"laps 0", {4, 0, 0, 0, 0, 1, 'T', 0}},
      {"laps 10", {4, 0, 0, 0, 0, 1, 'T', 10}},
      {"track with a slash", {4, 0, 0, 0, 0, 3, '.', '.', '/', 3}},
      {"empty track", {4, 0, 0, 0, 0, 0, 3}},
      {"present flag 2", {4, 2, 0, 0, 0, 1, 'T', 3}},
      {"ready flag 7", {5, 0, 7}},
      {"start with one player", {6, 1, 'T', 3, 1, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 'A', 0, 0, 0}},
      {"start with five players", {6, 1, 'T', 3, 1, 0, 0, 0, 0, 0, 0, 0, 2, 5}},
      {"input delay 13", {6, 1, 'T', 3, 1, 0, 0, 0, 0, 0, 0, 0, 13, 2, 1, 'A', 0, 0, 1, 'B', 0, 0, 0}},
      {"your slot past the players", {6, 1, 'T', 3, 1, 0, 0, 0, 0, 0, 0, 0, 2, 2, 1, 'A', 0, 0, 1, 'B', 0, 0, 2}},
      {"33 inputs", [] {
         // The 33 input bytes really follow, so the message is not short; the count itself is over
         // the limit.
         std::vector<uint8_t> b = {9, 0, 0, 0, 0, 0, 0, 0, 0, 33};
         b.resize(b.size() + 33, 0);
         return b;
       }()},
      {"input bits 32", {9, 0, 0, 0, 0, 0, 0, 0, 0, 1, 32}},
      {"inputs past the last frame", {9, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 2, 0, 0}},
      {"no frames", {10, 0, 0, 0, 0, 0}},
      {"33 frames", [] {
         // Five bytes per frame, four inputs and the computer mask, so again the length fits the
         // count.
         std::vector<uint8_t> b = {10, 0, 0, 0, 0, 33};
         b.resize(b.size() + 33 * 5, 0);
         return b;
       }()},
      {"computer mask 16", {10, 0, 0, 0, 0, 1, 0, 0, 0, 0, 16}},
      {"control character in a stop reason", {12, 2, 'A', 0}},
      {"a reason longer than its bytes", {3, 10, 'A'}},
  };
  for (const Malformed& c : cases) {
    const Decoded d = decode(c.bytes);
    EXPECT_FALSE(d.message) << c.what;
    EXPECT_FALSE(d.error.empty()) << c.what;
  }
}

TEST(OnlineMessages, TheReceiverCanNarrowTheCarIndices) {
  const std::vector<uint8_t> bytes = encode(PlayerUpdateMsg{5, false});
  // The second argument is a count of cars: car 5 passes with 6 cars, indices 0 to 5, and fails
  // with 5.
  EXPECT_TRUE(decode(bytes, 6).message);
  EXPECT_FALSE(decode(bytes, 5).message);
}

TEST(OnlineMessages, NamesAreCleanedBeforeTheyAreSent) {
  // Control characters are dropped and the letters around them close up. A name with nothing left
  // becomes Player, since decode refuses an empty one.
  EXPECT_EQ(clean_name("Ann\tie\n"), "Annie");
  EXPECT_EQ(clean_name("\x01\x02"), "Player");
  // Cut to 16 bytes on a character boundary: eight two-byte letters, the ninth dropped.
  EXPECT_EQ(clean_name("ééééééééé"), "éééééééé");
  // 26 letters are more than the 16 bytes a name may have, so cleaning must shorten them before
  // valid_name accepts the result.
  EXPECT_TRUE(valid_name(clean_name("ABCDEFGHIJKLMNOPQRSTUVWXYZ")));
  EXPECT_TRUE(valid_track("Track_01"));
  EXPECT_FALSE(valid_track("Track 01"));
  EXPECT_FALSE(valid_track(std::string(33, 'a')));
}

}  // namespace
