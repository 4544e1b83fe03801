// The content check behind `vexo validate`: the shipped content passes, and
// each kind of authoring fault in a copy of it is reported with one line that
// names the file, the object and the field.
#include "game/tools/content_validator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/tools/log_capture.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Joins the faults into one text, a newline after each, so that a search for part of a line covers
// the whole list and a failed check can print it. With no faults the result is empty.
std::string all_lines(const content_check::ValidationResult& r) {
  std::string s;
  for (const std::string& line : r.faults) s += line + "\n";
  return s;
}

/// A copy of the game's content folder to break one thing in.
class ContentCopy {
 public:
  // The copy goes into a folder "content" below `dir`. `create_directories` has to come first: the
  // recursive copy makes the target folder itself but not the parents above it.
  explicit ContentCopy(const std::string& dir) : root_(dir + "/content") {
    fs::create_directories(dir);
    fs::copy(testing_support::content_dir(), root_, fs::copy_options::recursive);
  }
  const std::string& root() const { return root_; }

  json read(const std::string& file) const { return json::parse(std::ifstream(root_ + "/" + file)); }
  void write(const std::string& file, const json& j) const { testing_support::write_file(root_ + "/" + file, j.dump(1)); }
  // Reads, changes and stores one file. `change` gets the tree by reference; if it throws, as the
  // lookup helpers below do for a missing object, `write` is not reached and the file stays as it
  // was.
  void edit(const std::string& file, const std::function<void(json&)>& change) const {
    json j = read(file);
    change(j);
    write(file, j);
  }
  void remove(const std::string& file) const { fs::remove(root_ + "/" + file); }

 private:
  std::string root_;
};

/// The object named `name` anywhere in a list of object descriptions (children included).
json* find_object(json& objects, const std::string& name) {
  // Depth first: an object is compared before its children, and a whole subtree is searched before
  // the next sibling, so with a repeated name the first in that order wins. The pointer leads into
  // the caller's tree and is good only until the list holding the object changes.
  for (json& o : objects) {
    if (o.value("name", "") == name) return &o;
    if (o.contains("children"))
      if (json* found = find_object(o["children"], name)) return found;
  }
  return nullptr;
}

// Turns a failed lookup into an exception that carries the name, so that a case whose object has
// left the shipped scene says so instead of editing nothing. The reference points into `scene`.
json& object(json& scene, const std::string& name) {
  json* o = find_object(scene["objects"], name);
  if (!o) throw std::runtime_error("the test scene has no object " + name);
  return *o;
}

json& fields_of(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c["type"] == type) return c["fields"];
  throw std::runtime_error("object " + object["name"].get<std::string>() + " has no " + type);
}

// Looks at the top level only, unlike `object`, and takes the object out together with its
// children.
void remove_object(json& scene, const std::string& name) {
  json& objects = scene["objects"];
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if ((*it)["name"] == name) {
      // `erase` makes `it` invalid, so the loop must not go on after it.
      objects.erase(it);
      return;
    }
  throw std::runtime_error("the test scene has no top-level object " + name);
}

const std::string kTrack = "scenes/track_01.json";
const std::string kMenu = "scenes/menu.json";

void edit_menu_table(const ContentCopy& c, const std::function<void(json&)>& change) {
  c.edit(kMenu, [&](json& s) { change(fields_of(object(s, "ScrollMenu_Manager"), "MainMenu")); });
}

class ContentValidator : public ::testing::Test {
 protected:
  // Each test gets a folder of its own; the numbered copies of the broken-content test all lie
  // below it, so the one `remove_all` in `TearDown` clears them, also after a failed check.
  void SetUp() override { dir_ = testing_support::make_temp_dir("validate"); }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
};

TEST_F(ContentValidator, ShippedContentHasNoFault) {
  const content_check::ValidationResult r = content_check::validate_content(testing_support::content_dir());
  EXPECT_TRUE(r.faults.empty()) << all_lines(r);
  // The lower bounds keep the test from passing on a run that found nothing to check, and leave
  // room for more content.
  EXPECT_GE(r.scenes, 5);
  EXPECT_GE(r.templates, 5);
  EXPECT_GE(r.assets, 3);
}

// Every case breaks its own full copy and looks for its `expected` text anywhere in the joined
// faults. Further faults that follow from the same break do not matter, and a case pins only as
// much of the line as it writes down.
TEST_F(ContentValidator, EachBrokenCopyIsReportedWithFileObjectAndField) {
  struct Case {
    const char* what;
    std::function<void(const ContentCopy&)> breakIt;
    std::string expected;  // part of one fault line
  };
  const Case cases[] = {
      {"a missing start position",
       [](const ContentCopy& c) { c.edit(kTrack, [](json& s) { remove_object(s, "Start_Position_02"); }); },
       "scenes/track_01.json: object 'Game_Manager': component 'Game_Manager': field 'howManyCarsInRace': 4 grid "
       "slots need the start position 'Start_Position_02'"},
      {"a missing target",
       [](const ContentCopy& c) { c.edit(kTrack, [](json& s) { remove_object(s, "P3_Target"); }); },
       "scenes/track_01.json: object 'Game_Manager': component 'Game_Manager': field 'howManyCarsInRace': car 3 "
       "needs the target 'P3_Target'"},
      {"a missing steering target",
       [](const ContentCopy& c) { c.edit(kTrack, [](json& s) { object(s, "P2_Target").erase("children"); }); },
       "field 'howManyCarsInRace': car 2 needs the steering target 'P2_Target_Part2'"},
      {"a difficulty list shorter than the opponents",
       [](const ContentCopy& c) {
         // Two values go into the second entry (index 1), while the 4 grid slots leave 3 opponents
         // beside the player, so one value is missing.
         c.edit(kTrack, [](json& s) {
           fields_of(object(s, "Game_Manager"), "DifficultyManager")["difficulties"][1]["speedOffset"] = {1.0, 2.0};
         });
       },
       "scenes/track_01.json: object 'Game_Manager': component 'DifficultyManager': field "
       "'difficulties[1].speedOffset': needs one value per opponent (3), has 2"},
      {"a track laid out with one waypoint",
       [](const ContentCopy& c) {
         // The layout keeps one waypoint, yet the fault is expected at the `WaypointCircuit` of
         // the same object and with 0 waypoints: a single point gives the circuit no items.
         c.edit(kTrack, [](json& s) {
           json& waypoints = fields_of(object(s, "Track_Path"), "TrackLayout")["waypoints"];
           // `json::array` is needed around the single element: plain braces with one value could
           // be taken as a copy of that value instead of a list.
           waypoints = json::array({waypoints[0]});
         });
       },
       "scenes/track_01.json: object 'Track_Path': component 'WaypointCircuit': field 'waypointList.items': has 0 "
       "waypoint(s); a circuit needs at least two"},
      {"a circuit given one waypoint by hand",
       [](const ContentCopy& c) {
         c.edit(kTrack, [](json& s) {
           json& path = object(s, "Track_Path");
           // The list of components is replaced whole, so no track layout is left beside the
           // circuit, and the one item written here is what the fault counts.
           path["components"] = json::array(
               {{{"type", "WaypointCircuit"}, {"fields", {{"waypointList", {{"items", json::array({90001})}}}}}}});
           // The child with the same id makes the reference resolve, so the circuit really has 1
           // waypoint and not an unknown id.
           path["children"] = json::array({{{"id", 90001}, {"name", "Waypoint_0"}}});
         });
       },
       "scenes/track_01.json: object 'Track_Path': component 'WaypointCircuit': field 'waypointList.items': has 1 "
       "waypoint(s); a circuit needs at least two"},
      {"a checkpoint not named by a number",
       [](const ContentCopy& c) {
         c.edit(kTrack, [](json& s) { s["objects"].push_back({{"name", "abc"}, {"tag", "Checkpoint"}}); });
       },
       "scenes/track_01.json: object 'abc': field 'name': a checkpoint (tag \"Checkpoint\") is named by its number"},
      {"a track without its respawn queue",
       [](const ContentCopy& c) { c.edit(kTrack, [](json& s) { remove_object(s, "RespawnOrderList"); }); },
       "scenes/track_01.json: object 'RespawnOrderList': missing"},
      {"a warning written while the track opens",
       [](const ContentCopy& c) {
         // This fault starts as a log message: the expected line has the file in front of the
         // message's own `TrackBuilder on ...` and not the usual `object ...: component ...` form.
         c.edit(kTrack, [](json& s) {
           fields_of(object(s, "Track_Path"), "TrackBuilder")["aiZones"] = json::array({{{"waypoint", 999}}});
         });
       },
       "scenes/track_01.json: TrackBuilder on 'Track_Path': field 'aiZones[0].waypoint': 999 is past the last waypoint"},
      {"track-table lists of unequal length",
       [](const ContentCopy& c) { edit_menu_table(c, [](json& f) { f["TableName"].push_back("Second"); }); },
       // One name more than the table has tracks, whatever their number.
       "scenes/menu.json: object 'ScrollMenu_Manager': component 'MainMenu': field 'TableName': has "},
      {"a track scene name not in the build list",
       [](const ContentCopy& c) { edit_menu_table(c, [](json& f) { f["SceneName"][0] = "Track_99"; }); },
       "scenes/menu.json: object 'ScrollMenu_Manager': component 'MainMenu': field 'SceneName[0]': the scene "
       "\"Track_99\" is not in the build list"},
      {"a track scene name that is no track",
       [](const ContentCopy& c) { edit_menu_table(c, [](json& f) { f["SceneName"][0] = "Sample"; }); },
       "field 'SceneName[0]': the scene \"Sample\" is not a track"},
      {"a missing track picture",
       [](const ContentCopy& c) { c.remove("pictures/menu/track_background.png"); },
       "scenes/menu.json: object 'ScrollMenu_Manager': component 'MainMenu': field 'TableBackgroundSpriteList[0]': no "
       "picture file 'pictures/menu/track_background.png' in the content folder"},
      {"an unreadable picture",
       [](const ContentCopy& c) { testing_support::write_file(c.root() + "/pictures/menu/coin.png", "not a picture"); },
       "component 'Image': field 'sprite': picture 'pictures/menu/coin.png' cannot be read"},
      {"a missing sound",
       [](const ContentCopy& c) { c.remove("sounds/skid_loop.wav"); },
       "templates/cars/car_01.json: object 'a_Skid': component 'AudioSource': field 'clip': no sound file "
       "'sounds/skid_loop.wav' in the content folder"},
      {"a reference id that names no object",
       [](const ContentCopy& c) {
         c.edit(kTrack, [](json& s) { fields_of(object(s, "Game_Manager"), "Game_Manager")["cam_P1"] = 99999; });
       },
       "scenes/track_01.json: object 'Game_Manager': component 'Game_Manager': field 'cam_P1': no object with id 99999"},
      {"a template path that does not exist",
       [](const ContentCopy& c) {
         c.edit("assets/inventory_car.json",
                [](json& a) { a["fields"]["inventoryItem"][0]["Cars"][0] = "templates/cars/car_99.json"; });
       },
       "assets/inventory_car.json: component 'InventoryCar': field 'inventoryItem[0].Cars[0]': "
       "templates/cars/car_99.json: cannot read the file"},
      {"a grid slot without cars",
       [](const ContentCopy& c) {
         c.edit("assets/inventory_car.json", [](json& a) { a["fields"]["inventoryItem"][2]["Cars"] = json::array(); });
       },
       "assets/inventory_car.json: component 'InventoryCar': field 'inventoryItem[2].Cars': is empty"},
      {"a car template not tagged Car",
       [](const ContentCopy& c) { c.edit("templates/cars/car_02.json", [](json& t) { t["tag"] = "Untagged"; }); },
       "templates/cars/car_02.json: object 'Car_02': field 'tag': a car template's root is tagged \"Car\""},
      {"championship lists of unequal length",
       [](const ContentCopy& c) {
         const json one = {{"scenesName", {"Track_01", "Track_01"}},
                           {"scenesSprite", {"pictures/tracks/Track_01.png", "pictures/tracks/Track_01.png"}},
                           {"TracksName", {"Green Valley"}},
                           {"AI_Difficulty", {0, 1}}};
         // Three equal entries replace the whole asset, so the result does not depend on the
         // championships that ship; the first of them, index 0, is the one looked for.
         c.write("assets/championships.json",
                 {{"asset", "championshipInventory"}, {"fields", {{"listOfChampionship", {one, one, one}}}}});
       },
       "assets/championships.json: component 'championshipInventory': field 'listOfChampionship[0].TracksName': has 1 "
       "entries for the 2 tracks of scenesName"},
      {"a championship track not in the build list",
       [](const ContentCopy& c) {
         // All four lists have length one here, so no length fault gets in the way and the unknown
         // scene name is what is wrong. The expected line is that of index 1, which shows that the
         // check goes on past the first entry.
         const json one = {{"scenesName", {"Track_77"}},
                           {"scenesSprite", {"pictures/tracks/Track_01.png"}},
                           {"TracksName", {"Nowhere"}},
                           {"AI_Difficulty", {2}}};
         c.write("assets/championships.json",
                 {{"asset", "championshipInventory"}, {"fields", {{"listOfChampionship", {one, one, one}}}}});
       },
       "assets/championships.json: component 'championshipInventory': field 'listOfChampionship[1].scenesName[0]': "
       "the scene \"Track_77\" is not in the build list"},
      {"a button loading a scene not in the build list",
       [](const ContentCopy& c) {
         c.edit(kTrack, [](json& s) {
           // The loader's real id is read from the scene, so the button's target resolves and the
           // scene name is the broken part.
           const int loader = object(s, "LoadAScene")["id"];
           fields_of(object(s, "btn_MainMenu"), "Button")["onClick"] =
               json::array({{{"target", loader}, {"component", "LoadAScene"}, {"operation", "Vexo_LoadAScene"},
                             {"argument", "String"}, {"stringArgument", "Nowhere"}}});
         });
       },
       "scenes/track_01.json: object 'btn_MainMenu': component 'Button': field 'onClick[0].stringArgument': the scene "
       "\"Nowhere\" is not in the build list"},
      {"the menu not at build index 1",
       [](const ContentCopy& c) {
         c.edit("project.json", [](json& p) { std::swap(p["scenes"][1], p["scenes"][2]); });
       },
       "project.json: field 'scenes[1]': the start page opens build index 1"},
      {"a scene file that is not JSON",
       [](const ContentCopy& c) { testing_support::write_file(c.root() + "/scenes/start.json", "{ \"objects\": [ }"); },
       "scenes/start.json:1:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The address of `c` less the start of the array is the case's index: the first copy goes to
    // "/0", the second to "/1". This needs `c` to be a reference, not a copy.
    const std::string dir = dir_ + "/" + std::to_string(&c - cases);
    const ContentCopy copy(dir);
    c.breakIt(copy);
    const content_check::ValidationResult r = content_check::validate_content(copy.root());
    EXPECT_NE(all_lines(r).find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot:\n"
                                                                 << all_lines(r);
  }
}

// Captures nest: the newest one takes the warnings and errors until its scope ends, then the one
// before it goes on. So "second" is missing from the outer list, and the info line is in neither.
TEST(LogCapture, TheInnermostCaptureGetsTheLinesAndTheOuterOneResumes) {
  content_check::LogCapture outer;
  engine::log::warning("first");
  {
    content_check::LogCapture inner;
    engine::log::error("second");
    engine::log::info("chatter");
    EXPECT_EQ(inner.lines(), std::vector<std::string>{"second"});
  }
  engine::log::warning("third");
  EXPECT_EQ(outer.lines(), (std::vector<std::string>{"first", "third"}));
}

}  // namespace
