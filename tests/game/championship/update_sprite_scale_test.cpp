// The standings' track preview: the track raced next, the first track after
// the final standings, a track without a picture, and bad positions.
#include "game/championship/update_sprite_scale.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/championship/championship_state.h"
#include "tests/game/championship/championship_test_world.h"

namespace {

using championship_test::ChampionshipTest;

class UpdateSpriteScaleTest : public ChampionshipTest {
 protected:
  // The base fixture supplies the world, the inventory and the log. The preview is then wired by
  // hand to one image and two texts, which Shown reads back as a single string.
  void SetUp() override {
    ChampionshipTest::SetUp();
    manager = &AddManager();
    engine::GameObject& o = world->create_object("TrackPreview");
    preview = &o.add_component<UpdateSpriteScale>();
    preview->trackSprite = &world->create_object("Picture", &o).add_component<engine::Image>();
    preview->trackName = &world->create_object("Name", &o).add_component<engine::Text>();
    preview->trackPositionInList = &world->create_object("Position", &o).add_component<engine::Text>();
  }
  /// Picture, name and position texts, joined by "|".
  std::string Shown() const {
    return preview->trackSprite->sprite + "|" + preview->trackName->text + "|" + preview->trackPositionInList->text;
  }

  championshipM* manager = nullptr;
  UpdateSpriteScale* preview = nullptr;
};

TEST_F(UpdateSpriteScaleTest, ShowsTheTrackRacedNextAndTheFirstAfterTheLast) {
  // List indices start at 0 and the shown position at 1, so index 1 reads "Track 2/4".
  manager->currentTrackInTheList = 1;  // advanced by the standings of race 1
  preview->Vexo_UpdateNextTrackSprite();
  EXPECT_EQ(Shown(), "pictures/tracks/B.png|Track B|Track 2/4");
  // Index 4 is one past the last of four tracks. This operation then shows the first track, while
  // Vexo_UpdateNextTrackSprite treats the same index as an error.
  manager->currentTrackInTheList = 4;
  preview->Vexo_UpdateTrackSprite();
  EXPECT_EQ(Shown(), "pictures/tracks/A.png|Track A|Track 1/4");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(UpdateSpriteScaleTest, ATrackWithoutAPictureLeavesThePreview) {
  inventory.listOfChampionship[0].scenesSprite[2].clear();
  // A valid track goes first so the preview has known content. Showing index 2, whose picture was
  // cleared, must leave the name and position unchanged as well as the picture, without a log
  // line.
  preview->ShowTrack(1);
  preview->ShowTrack(2);
  EXPECT_EQ(Shown(), "pictures/tracks/B.png|Track B|Track 2/4");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(UpdateSpriteScaleTest, BadPositionsAreOneErrorLineEach) {
  // Fills the preview with a valid track, so that any partial update by a bad position would
  // differ from `before`.
  preview->ShowTrack(0);
  const std::string before = Shown();
  struct Case {
    int championship;
    int track;
    bool removeManager;
    const char* line;
  };
  // The case that removes the manager must stay last: the loop writes through `manager` at the
  // start of each round, and the object is gone after it.
  const Case cases[] = {
      {0, 4, false, "track 4 is outside championship 0"},
      {0, -1, false, "track -1 is outside championship 0"},
      {5, 0, false, "field 'currentSelectedChampionship': 5"},
      {0, 0, true, "no object 'championshipManager'"},
  };
  for (const Case& c : cases) {
    log.clear();
    manager->currentSelectedChampionship = c.championship;
    manager->currentTrackInTheList = c.track;
    if (c.removeManager) world->destroy(manager->game_object());
    preview->Vexo_UpdateNextTrackSprite();
    EXPECT_EQ(Shown(), before) << c.line;
    EXPECT_EQ(static_cast<int>(log.lines.size()), 1) << c.line;
    EXPECT_EQ(log.count(c.line), 1) << c.line;
  }
}

}  // namespace
