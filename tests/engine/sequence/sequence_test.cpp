// Timed sequences: starting, restarting and stopping by name, every kind of
// wait measured in frame-loop time, nesting, delayed calls, and what stops a
// sequence. Events are written as "what@frame".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/sequence/sequence.h"

namespace {

using engine::EndOfFrame;
using engine::GameObject;
using engine::NextFrame;
using engine::Sequence;
using engine::WaitForSeconds;
using engine::WaitUntil;
using engine::World;
using Events = std::vector<std::string>;

// Shared by all actors and worlds, so the order of entries is the order of calls across objects.
// Tests that build their own World for each case clear it themselves.
Events g_events;
int g_frames_freed = 0;  // coroutine frames destroyed (finished or stopped)

/// Lives in a coroutine frame and counts the frame's end.
struct FrameGuard {
  // Declaring the deleted copy constructor below removes the implicit default one, so it has to be
  // asked for. Copies are forbidden because each would add one to the count when it died.
  FrameGuard() = default;
  FrameGuard(const FrameGuard&) = delete;
  // Runs both when a sequence finishes and when a waiting one is stopped, since destroying a
  // coroutine frame destroys its locals. Sequences without a guard, such as Outer, Sleep and
  // I_Count, do not show up in the count.
  ~FrameGuard() { ++g_frames_freed; }
};

class SqActor : public engine::Component {
  VEXO_COMPONENT(SqActor)
 public:
  // Test knobs.
  bool log_late = false;           // note "late" every frame
  // 0 can mean never because the count is 0 before the first frame and updates run from frame 1
  // on.
  uint64_t start_sleep_at = 0;     // frame whose update starts Sleep(sleep_seconds) (0: never)
  float sleep_seconds = 0;
  uint64_t start_legs_at = 0;      // frame whose update starts TwoLegs("u")
  bool flag = false;               // what Until waits for
  int checks = 0;                  // how often Until's condition was asked
  int pings = 0;

  // Makes the two members reachable by name. Ping is a plain call and I_Count returns a Sequence,
  // so invoke can be tried on both kinds, and start_sequence with a name alone on the second.
  template <class R>
  void operations(R& r) {
    r("I_Count", &SqActor::I_Count);
    r("Ping", &SqActor::Ping);
  }

  void note(const std::string& what) {
    g_events.push_back(what + "@" + std::to_string(world().frame_count()));
  }

  // Starts sequences from inside a frame's update, where a wait must count from the current frame.
  // Tests that start them between frames do not reach this case.
  void on_update() override {
    const uint64_t f = world().frame_count();
    if (f == start_sleep_at) start_sequence("sleep", Sleep(sleep_seconds));
    if (f == start_legs_at) start_sequence("legs", TwoLegs("u"));
  }
  void on_late_update() override {
    if (log_late) note("late");
  }

  void Ping() {
    ++pings;
    note("ping");
  }

  // The tag is taken by value, so it is copied into the coroutine frame. A reference to a
  // temporary string would dangle after the first wait.
  Sequence TwoLegs(std::string tag) {
    FrameGuard g;
    note(tag + ":a");
    co_await NextFrame{};
    note(tag + ":b");
  }
  Sequence NoWait(std::string tag) {
    FrameGuard g;
    note(tag + ":only");
    // Makes the function a coroutine although it never waits; without a co_ keyword it would be an
    // ordinary function with no Sequence to return.
    co_return;
  }
  // Has no end of its own, so its guard is counted only when something stops it or the World goes
  // away.
  Sequence Loop(std::string tag) {
    FrameGuard g;
    for (;;) {
      note(tag);
      co_await NextFrame{};
    }
  }
  Sequence Sleep(float seconds) {
    co_await WaitForSeconds{seconds};
    note("woke");
  }
  Sequence EofLoop(std::string tag) {
    for (;;) {
      // Waits before it notes, so starting this sequence leaves no event in the starting frame.
      co_await EndOfFrame{};
      note(tag + ":eof");
    }
  }
  Sequence Until() {
    note("wait");
    co_await WaitUntil{[this] {
      // Counted inside the condition, so checks shows how often the engine asked, whatever the
      // answer was.
      ++checks;
      return flag;
    }};
    note("go");
  }
  // Carries no guard of its own, so the freed counts in its tests come from the inner sequences.
  // The mix of an inner sequence without a wait and two with one shows where frames pass.
  Sequence Outer() {
    note("out1");
    co_await NoWait("z");
    co_await TwoLegs("x");
    note("out2");
    co_await TwoLegs("y");
    note("out3");
  }
  Sequence I_Count() {
    for (int i = 1; i <= 3; ++i) {
      note("count" + std::to_string(i));
      // The wait after the third note keeps the sequence running until the next frame, so it is
      // still listed as running right after "count3".
      co_await NextFrame{};
    }
  }
  // The value of how picks the way to stop: 0 by name, 1 all, 2 by destroying the object, 3 by
  // deactivating it. The name "self" must match the one the test starts it under.
  Sequence SelfStop(int how) {
    FrameGuard g;
    note("s1");
    co_await NextFrame{};
    note("s2");
    // A coroutine cannot be torn down while it is executing, so each of these takes effect at the
    // next wait: "s3" is still noted and "s4" never is.
    if (how == 0) stop_sequence("self");
    if (how == 1) stop_all_sequences();
    if (how == 2) world().destroy(game_object());
    if (how == 3) game_object().set_active(false);
    note("s3");  // the current leg always finishes
    co_await NextFrame{};
    note("s4");
  }
  Sequence SelfRestart(int gen, bool at_once) {
    FrameGuard g;
    note("gen" + std::to_string(gen));
    if (!at_once) co_await NextFrame{};
    // Starts its own replacement under the same name while still running. The new generation's
    // first leg runs inside this call, so "gen1" is noted before "after0". Generation 3 starts no
    // other, which ends the chain.
    if (gen < 3) start_sequence("self", SelfRestart(gen + 1, at_once));
    note("after" + std::to_string(gen));
    co_await NextFrame{};
    note("end" + std::to_string(gen));
  }
};

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    g_frames_freed = 0;
  }
  SqActor& actor(const std::string& name = "Actor", GameObject* parent = nullptr) {
    return world_.create_object(name, parent).add_component<SqActor>();
  }
  // Hands over the events and leaves the list empty, so each check sees just what happened since
  // the previous one.
  static Events take() { return std::exchange(g_events, {}); }

  World world_;
};

TEST_F(Sequences, StartRunsAtOnceUpToTheFirstWait) {
  SqActor& a = actor();
  EXPECT_TRUE(a.start_sequence("legs", a.TwoLegs("t")));
  EXPECT_EQ(take(), (Events{"t:a@0"}));
  EXPECT_TRUE(a.is_sequence_running("legs"));
  world_.step_frame(0.02);
  EXPECT_EQ(take(), (Events{"t:b@1"}));
  EXPECT_FALSE(a.is_sequence_running("legs"));
  // The frame is freed as soon as the sequence finishes, not when the name is used again or the
  // actor dies.
  EXPECT_EQ(g_frames_freed, 1);

  // Without a wait it is over when the start call returns.
  EXPECT_TRUE(a.start_sequence("quick", a.NoWait("n")));
  EXPECT_EQ(take(), (Events{"n:only@1"}));
  EXPECT_FALSE(a.is_sequence_running("quick"));

  // Started during a frame's update: the first leg at once, the next in the next frame.
  a.start_legs_at = 3;
  world_.run_frames(4, 0.02);
  EXPECT_EQ(take(), (Events{"u:a@3", "u:b@4"}));
}

TEST_F(Sequences, StartingByNameAgainRestartsIt) {
  SqActor& a = actor();
  a.start_sequence("loop", a.Loop("first"));
  world_.step_frame(0.02);
  a.start_sequence("loop", a.Loop("second"));
  EXPECT_TRUE(a.is_sequence_running("loop"));
  world_.run_frames(2, 0.02);
  // The restart happens between frames, when the count is still 1, so both "first@1" and
  // "second@1" appear. The old copy adds nothing after that.
  EXPECT_EQ(take(), (Events{"first@0", "first@1", "second@1", "second@2", "second@3"}));
  EXPECT_EQ(g_frames_freed, 1) << "the first copy is gone";
}

TEST_F(Sequences, StopByNameAndStopAll) {
  SqActor& a = actor();
  a.start_sequence("a", a.Loop("a"));
  a.start_sequence("b", a.Loop("b"));
  a.start_sequence("c", a.Loop("c"));
  a.stop_sequence("a");
  // Stopping a name that is not running must leave the others alone and raise no error.
  a.stop_sequence("nothing by that name");
  world_.step_frame(0.02);
  EXPECT_EQ(take(), (Events{"a@0", "b@0", "c@0", "b@1", "c@1"}));
  EXPECT_FALSE(a.is_sequence_running("a"));
  EXPECT_TRUE(a.is_sequence_running("b"));

  a.stop_all_sequences();
  world_.run_frames(3, 0.02);
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(a.is_sequence_running("b"));
  EXPECT_FALSE(a.is_sequence_running("c"));
  // One guard from stopping "a" by name and two from stopping the rest.
  EXPECT_EQ(g_frames_freed, 3);
}

TEST_F(Sequences, WaitForSecondsResumesOnTheExactFrame) {
  struct Case {
    float seconds;
    double frame_time;
    uint64_t started_in;  // 0: before the first frame
    uint64_t wakes_in;
  };
  // A wait wakes in the first frame in which the full time has passed: 0.05 s at 0.02 s per frame
  // is 2.5 frames, so frame 3. A wait of 0 still takes one frame. Started in frame 10, 0.1 s is
  // five frames, so frame 15. The even divisions also guard against rounding, since 0.1f is
  // slightly more than 0.1 and must not cost an extra frame.
  const Case cases[] = {
      {1.0f, 0.02, 0, 50},  {1.0f, 1.0 / 60, 0, 60},  {0.05f, 0.02, 0, 3}, {0.0f, 0.02, 0, 1},
      {0.1f, 0.02, 10, 15}, {0.5f, 0.1, 0, 5},        {0.3f, 0.25, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.seconds << " s at " << c.frame_time << " s frames from frame "
                                      << c.started_in);
    World world;
    SqActor& a = world.create_object("A").add_component<SqActor>();
    if (c.started_in == 0) {
      a.start_sequence("sleep", a.Sleep(c.seconds));
    } else {
      a.start_sleep_at = c.started_in;
      a.sleep_seconds = c.seconds;
    }
    g_events.clear();
    // Five frames more than needed, so that waking late or twice would show in the event list.
    world.run_frames(static_cast<int>(c.wakes_in) + 5, c.frame_time);
    EXPECT_EQ(g_events, (Events{"woke@" + std::to_string(c.wakes_in)}));
  }
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
  SqActor& a = actor();
  a.start_sequence("loop", a.Loop("x"));
  world_.run_frames(3, 0.05);  // frames with several physics steps
  world_.run_frames(2, 0.001);  // and frames with none
  // Six notes for five frames: one at the start and one per frame, however many physics steps a
  // frame holds.
  EXPECT_EQ(take(), (Events{"x@0", "x@1", "x@2", "x@3", "x@4", "x@5"}));
}

TEST_F(Sequences, EndOfFrameRunsAfterTheFramesCallsAndSequences) {
  SqActor& a = actor("A");
  SqActor& b = actor("B");
  a.log_late = true;
  a.start_sequence("eof", a.EofLoop("a"));
  b.start_sequence("loop", b.Loop("b"));
  world_.run_frames(2, 0.02);
  // The end-of-frame sequence was started first and still comes last, after the late update and
  // the ordinary sequences of its frame. It has no entry at frame 0 because it waits before it
  // notes.
  EXPECT_EQ(take(), (Events{"b@0", "late@1", "b@1", "a:eof@1", "late@2", "b@2", "a:eof@2"}));
}

TEST_F(Sequences, WaitUntilIsAskedOncePerFrameFromTheNextFrameOn) {
  SqActor& a = actor();
  a.start_sequence("until", a.Until());
  world_.run_frames(3, 0.02);
  // Asked in frames 1, 2 and 3 but not by the start call itself, which would make it 4.
  EXPECT_EQ(a.checks, 3);
  a.flag = true;
  world_.run_frames(3, 0.02);
  EXPECT_EQ(take(), (Events{"wait@0", "go@4"}));
  // The fourth question, in frame 4, gets true. The two frames after it ask no more.
  EXPECT_EQ(a.checks, 4);

  // Already true: still a wait until the next frame.
  a.start_sequence("until", a.Until());
  EXPECT_EQ(take(), (Events{"wait@6"}));
  world_.step_frame(0.02);
  EXPECT_EQ(take(), (Events{"go@7"}));
}

TEST_F(Sequences, AwaitedSequenceRunsToItsEndFirst) {
  SqActor& a = actor();
  a.start_sequence("outer", a.Outer());
  // An awaited sequence without a wait costs no frame: "z" runs to its end and "x" begins within
  // the start call.
  EXPECT_EQ(take(), (Events{"out1@0", "z:only@0", "x:a@0"}));
  world_.step_frame(0.02);
  // When the inner sequence ends, the outer one goes on in the same frame and starts the next
  // inner one there too.
  EXPECT_EQ(take(), (Events{"x:b@1", "out2@1", "y:a@1"}));
  EXPECT_TRUE(a.is_sequence_running("outer"));
  world_.step_frame(0.02);
  EXPECT_EQ(take(), (Events{"y:b@2", "out3@2"}));
  EXPECT_FALSE(a.is_sequence_running("outer"));
  // These are "z", "x" and "y"; Outer has no guard.
  EXPECT_EQ(g_frames_freed, 3);

  // Stopping the outer one while the inner one waits frees both.
  a.start_sequence("outer", a.Outer());
  a.stop_sequence("outer");
  world_.step_frame(0.02);
  EXPECT_EQ(take(), (Events{"out1@2", "z:only@2", "x:a@2"}));
  // Two more than before: "z", which had finished, and "x", which was freed while waiting. "y"
  // never began.
  EXPECT_EQ(g_frames_freed, 5);
}

TEST_F(Sequences, InvokeCallsAnOperationByNameAfterADelay) {
  SqActor& a = actor();
  a.invoke("Ping", 1.0f);
  EXPECT_TRUE(a.is_invoking("Ping"));
  world_.run_frames(60, 0.02);
  // 1 s at 0.02 s per frame is due in frame 50. Sixty frames are run, so a repeated call would
  // show.
  EXPECT_EQ(take(), (Events{"ping@50"}));
  EXPECT_FALSE(a.is_invoking("Ping"));

  // Cancelled before it is due: never called.
  a.invoke("Ping", 0.1f);
  // Called in frame 60 and due in frame 65; it is cancelled after frame 62, and the ten frames
  // that follow run past the due time.
  world_.run_frames(2, 0.02);
  a.cancel_invoke("Ping");
  EXPECT_FALSE(a.is_invoking("Ping"));
  world_.run_frames(10, 0.02);
  EXPECT_EQ(a.pings, 1);

  // A sequence operation is started by its name; an unknown name does nothing.
  a.invoke("I_Count", 0.04f);
  a.invoke("NoSuchOperation", 0.02f);
  world_.run_frames(4, 0.02);
  // The delay starts at frame 72, and 0.04 s is two frames, so the sequence begins in frame 74 and
  // then goes on by one count per frame.
  EXPECT_EQ(take(), (Events{"count1@74", "count2@75", "count3@76"}));
}

// Destroys `target`'s object in its update (it updates before the target).
class SqKiller : public engine::Component {
  VEXO_COMPONENT(SqKiller)
 public:
  uint64_t at_frame = 0;
  GameObject* target = nullptr;
  void on_update() override {
    if (target && world().frame_count() == at_frame) world().destroy(*target);
  }
};

TEST_F(Sequences, DelayedCallDiesWithItsObject) {
  auto& killer = world_.create_object("Killer").add_component<SqKiller>();
  SqActor& a = actor();
  a.invoke("Ping", 0.1f);  // due in frame 5
  killer.target = &a.game_object();
  killer.at_frame = 5;     // destroyed earlier in that same frame
  // Runs three frames past the due one, so a call that was merely put off would be seen as well.
  world_.run_frames(8, 0.02);
  EXPECT_TRUE(take().empty());
}

TEST_F(Sequences, DestroyAndDeactivationStopSequencesButDisablingDoesNot) {
  enum class Act { DestroyObject, DestroyParent, Deactivate, DeactivateParent, DestroyComponent, Disable };
  struct Case {
    const char* what;
    Act act;
    bool keeps_running;
  };
  const Case cases[] = {{"destroy the object", Act::DestroyObject, false},
                        {"destroy the parent", Act::DestroyParent, false},
                        {"deactivate the object", Act::Deactivate, false},
                        {"deactivate the parent", Act::DeactivateParent, false},
                        {"destroy the component", Act::DestroyComponent, false},
                        {"disable the component", Act::Disable, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    GameObject& parent = world.create_object("Parent");
    GameObject& obj = world.create_object("Obj", &parent);
    SqActor& a = obj.add_component<SqActor>();
    a.start_sequence("loop", a.Loop("x"));
    world.step_frame(0.02);
    // The events and the freed count start from zero once the loop is running, so what is checked
    // below comes from the action alone.
    g_events.clear();
    g_frames_freed = 0;
    switch (c.act) {
      case Act::DestroyObject: world.destroy(obj); break;
      case Act::DestroyParent: world.destroy(parent); break;
      case Act::Deactivate: obj.set_active(false); break;
      case Act::DeactivateParent: parent.set_active(false); break;
      case Act::DestroyComponent: world.destroy(a); break;
      case Act::Disable: a.set_enabled(false); break;
    }
    world.run_frames(3, 0.02);
    // Three frames give a loop that still runs three notes. Counting the freed frames as well
    // tells a sequence that was really destroyed from one that is just no longer resumed.
    EXPECT_EQ(g_events.size(), c.keeps_running ? 3u : 0u);
    EXPECT_EQ(g_frames_freed, c.keeps_running ? 0 : 1);
    // In these two cases the actor still exists, so it can be asked further questions. After the
    // destroy cases the reference must not be used again.
    if (c.act == Act::Deactivate || c.act == Act::DeactivateParent) {
      EXPECT_FALSE(a.is_sequence_running("loop"));
      EXPECT_FALSE(a.start_sequence("loop", a.Loop("y"))) << "an inactive object starts nothing";
      // Both are activated because either may have been switched off, and the object counts as
      // active only when its parent is too. The empty event list also shows that the refused "y"
      // did not run its first leg.
      obj.set_active(true);
      parent.set_active(true);
      world.run_frames(2, 0.02);
      EXPECT_TRUE(g_events.empty()) << "reactivation does not bring it back";
    }
  }
}

TEST_F(Sequences, SequenceStoppingItselfFinishesItsLegAndEnds) {
  const char* ways[] = {"stop by name", "stop all", "destroy own object", "deactivate own object"};
  for (int how = 0; how < 4; ++how) {
    SCOPED_TRACE(ways[how]);
    World world;
    SqActor& a = world.create_object("A").add_component<SqActor>();
    g_events.clear();
    g_frames_freed = 0;
    a.start_sequence("self", a.SelfStop(how));
    world.run_frames(3, 0.02);
    // All four ways must give the same events: the leg in progress reaches "s3" and nothing
    // follows, even when the object was destroyed in the middle of it.
    EXPECT_EQ(g_events, (Events{"s1@0", "s2@1", "s3@1"}));
    EXPECT_EQ(g_frames_freed, 1);
  }
}

TEST_F(Sequences, SequenceRestartingItselfLeavesOnlyTheNewestRunning) {
  SqActor& a = actor();
  a.start_sequence("self", a.SelfRestart(0, false));
  world_.run_frames(6, 0.02);
  // Each older generation finishes its current leg and ends at its next wait, so "end" appears for
  // generation 3 alone.
  EXPECT_EQ(take(), (Events{"gen0@0", "gen1@1", "after0@1", "gen2@2", "after1@2", "gen3@3", "after2@3", "after3@4",
                            "end3@5"}));
  // Generations 0 to 2 were replaced and generation 3 ran to its end; none was leaked or freed
  // twice.
  EXPECT_EQ(g_frames_freed, 4);

  // Restarting inside the very first leg, before any wait.
  g_frames_freed = 0;
  a.start_sequence("self", a.SelfRestart(0, true));
  // The start calls are nested here, so the "gen" notes go up and the "after" notes come back in
  // reverse as the calls return. Although generation 0 is the last to reach its wait, generation 3
  // must stay the one that is registered as "self".
  EXPECT_EQ(take(), (Events{"gen0@6", "gen1@6", "gen2@6", "gen3@6", "after3@6", "after2@6", "after1@6", "after0@6"}));
  EXPECT_TRUE(a.is_sequence_running("self"));
  world_.run_frames(2, 0.02);
  EXPECT_EQ(take(), (Events{"end3@7"}));
  EXPECT_EQ(g_frames_freed, 4);
}

TEST_F(Sequences, StartByOperationName) {
  SqActor& a = actor();
  EXPECT_TRUE(a.has_operation("I_Count"));
  EXPECT_TRUE(a.start_sequence("I_Count"));
  EXPECT_TRUE(a.is_sequence_running("I_Count"));
  world_.step_frame(0.02);
  EXPECT_TRUE(a.start_sequence("I_Count")) << "restarts it";
  world_.run_frames(4, 0.02);
  // The restart comes between frames while the count is 1, so "count2" of the old copy and
  // "count1" of the new one share that number. The new copy then counts from the beginning.
  EXPECT_EQ(take(), (Events{"count1@0", "count2@1", "count1@1", "count2@2", "count3@3"}));
  EXPECT_FALSE(a.is_sequence_running("I_Count"));
  EXPECT_FALSE(a.start_sequence("NoSuchSequence"));
  EXPECT_FALSE(a.has_operation("NoSuchSequence"));
}

TEST_F(Sequences, WorldGoingAwayFreesRunningSequences) {
  {
    World world;
    SqActor& a = world.create_object("A").add_component<SqActor>();
    a.start_sequence("loop", a.Loop("x"));
    a.start_sequence("outer", a.Outer());
    world.step_frame(0.02);
    // Clears the guards of "z" and "x", which have already finished by frame 1. What is left
    // waiting is the loop and "y" inside Outer, and leaving the scope destroys the World with both
    // still suspended.
    g_frames_freed = 0;
  }
  EXPECT_EQ(g_frames_freed, 2) << "the loop and the awaited inner sequence";
}

}  // namespace
