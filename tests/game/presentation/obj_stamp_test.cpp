// objStamp: the badge that slams onto the results page, booms and shrinks
// back to its scale; the results page waits for b_AnimationEnded.
#include "game/presentation/obj_stamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

namespace {

using engine::Vector3;

constexpr int64_t kQuarterSecond = 250'000;

class ObjStampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::set_sink([this](engine::log::Level level, std::string_view line) {
      // The stamp's own lines only (the source has no sound files to find here).
      if (level >= engine::log::Level::Warning && line.starts_with("objStamp")) warnings_.emplace_back(line);
    });
    image_.set_enabled(false);  // the badge is hidden until it lands
    stamp_.a_Boom = "sounds/impact.wav";
    stamp_._Source = &source_;
    world_.step_frame_us(kQuarterSecond);  // a frame has run, as on a results page
  }
  void TearDown() override { engine::log::set_sink({}); }

  float DistanceToStart() const { return glm::length(badge_.transform.local_scale() - stamp_.startScale); }

  engine::World world_;
  engine::GameObject& badge_ = world_.create_object("Stamp_Result");
  engine::Image& image_ = badge_.add_component<engine::Image>();
  engine::AudioSource& source_ = world_.create_object("Sounds").add_component<engine::AudioSource>();
  objStamp& stamp_ = badge_.add_component<objStamp>();
  std::vector<std::string> warnings_;
};

TEST_F(ObjStampTest, AlreadyAtTheBlownUpScaleEndsRightAfterTheBoom) {
  badge_.transform.set_local_scale({5.0f, 5.0f, 1.0f});
  stamp_.AP_LogoAnimation();
  EXPECT_EQ(stamp_.startScale, Vector3(5.0f, 5.0f, 1.0f));
  EXPECT_TRUE(image_.enabled());
  EXPECT_EQ(source_.clip, "sounds/impact.wav");
  EXPECT_TRUE(source_.is_playing());
  EXPECT_TRUE(stamp_.b_AnimationEnded);
  EXPECT_TRUE(stamp_.Vexo_CheckIfAnimationEnded());
  EXPECT_EQ(badge_.transform.local_scale(), Vector3(5.0f, 5.0f, 1.0f));
  world_.run_frames(3, 0.25);
  EXPECT_EQ(badge_.transform.local_scale(), Vector3(5.0f, 5.0f, 1.0f));
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(ObjStampTest, ShrinksBackToItsScaleAtItsSpeedThenEnds) {
  badge_.transform.set_local_scale({1.0f, 1.0f, 1.0f});
  stamp_.speed = 4.0f;  // one scale unit per quarter-second frame
  stamp_.t = 3.0f;
  stamp_.AP_LogoAnimation();
  EXPECT_EQ(stamp_.t, 0.0f);
  EXPECT_TRUE(image_.enabled());
  const float blownUp = std::sqrt(32.0f);  // from (5, 5, 1) down to (1, 1, 1)
  EXPECT_NEAR(DistanceToStart(), blownUp - 1.0f, 1e-4f);  // the first step comes with the boom
  for (int frame = 1; frame <= 5; ++frame) {
    world_.step_frame_us(kQuarterSecond);
    EXPECT_NEAR(DistanceToStart(), std::fmax(blownUp - 1.0f - frame, 0.0f), 1e-4f) << "frame " << frame;
    const Vector3 s = badge_.transform.local_scale();
    EXPECT_FLOAT_EQ(s.x, s.y);  // straight down the line in scale space
    EXPECT_FALSE(stamp_.b_AnimationEnded) << "frame " << frame;
  }
  EXPECT_EQ(badge_.transform.local_scale(), Vector3(1.0f, 1.0f, 1.0f));  // landed exactly
  world_.step_frame_us(kQuarterSecond);
  EXPECT_TRUE(stamp_.b_AnimationEnded);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(ObjStampTest, ASpeedThatIsNotPositiveLandsAtOnceWithAWarning) {
  for (float speed : {0.0f, -2.0f, NAN}) {
    SCOPED_TRACE(speed);
    warnings_.clear();
    stamp_.b_AnimationEnded = false;
    badge_.transform.set_local_scale({0.8f, 0.8f, 1.0f});
    stamp_.speed = speed;
    stamp_.AP_LogoAnimation();
    EXPECT_EQ(badge_.transform.local_scale(), Vector3(0.8f, 0.8f, 1.0f));
    EXPECT_TRUE(stamp_.b_AnimationEnded);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find("'Stamp_Result'"), std::string::npos) << warnings_[0];
    EXPECT_NE(warnings_[0].find("'speed'"), std::string::npos) << warnings_[0];
  }
}

TEST_F(ObjStampTest, WaitingVariantPausesBeforeTheBoomAndAfterLanding) {
  badge_.transform.set_local_scale({1.0f, 1.0f, 1.0f});
  stamp_.b_WaitBeforMoving = true;
  stamp_.speed = 1000.0f;  // lands in one step
  stamp_.AP_LogoAnimation();
  world_.run_frames(4, 0.05);  // 0.2 s: still waiting
  EXPECT_FALSE(image_.enabled());
  EXPECT_FALSE(source_.is_playing());
  EXPECT_EQ(badge_.transform.local_scale(), Vector3(1.0f, 1.0f, 1.0f));
  world_.run_frames(2, 0.05);  // 0.3 s: boomed and landed
  EXPECT_TRUE(image_.enabled());
  EXPECT_TRUE(source_.is_playing());
  EXPECT_EQ(badge_.transform.local_scale(), Vector3(1.0f, 1.0f, 1.0f));
  world_.run_frames(18, 0.05);  // 0.9 s after landing: the closing wait still runs
  EXPECT_FALSE(stamp_.b_AnimationEnded);
  world_.run_frames(4, 0.05);
  EXPECT_TRUE(stamp_.b_AnimationEnded);
}

TEST_F(ObjStampTest, WithoutImageOrSoundStillLandsAndSaysWhatIsMissing) {
  engine::GameObject& bare = world_.create_object("Stamp_Bare");
  auto& stamp = bare.add_component<objStamp>();
  stamp.speed = 100.0f;
  stamp.AP_LogoAnimation();
  world_.run_frames(2, 0.25);
  EXPECT_TRUE(stamp.b_AnimationEnded);
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("'Stamp_Bare'"), std::string::npos);
  EXPECT_NE(warnings_[0].find("Image"), std::string::npos);
}

}  // namespace
