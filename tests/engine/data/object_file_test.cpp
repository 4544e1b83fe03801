// Scene, template and asset files: every kind of field loads and dumps back
// the same, and every kind of broken input gives one line naming the file,
// the object and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/data/asset.h"
#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/object_file.h"
#include "engine/scene/scene_manager.h"
#include "support/test_world.h"

namespace {

// The asset type that DfAll::table refers to. Its list lets an error inside an asset carry an
// index, as in `grips[1]`.
class DfTable : public engine::Asset {
  VEXO_ASSET(DfTable)
 public:
  int laps = 0;
  std::vector<float> grips;
  template <class V>
  void fields(V& v) {
    v("laps", laps);
    v("grips", grips);
  }
};

// Has no fields; it is there so that a well-formed asset of the wrong type can be given to a field
// that wants a DfTable.
class DfOtherTable : public engine::Asset {
  VEXO_ASSET(DfOtherTable)
};

}  // namespace

VEXO_REGISTER_ASSET(DfTable)
VEXO_REGISTER_ASSET(DfOtherTable)

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

enum class DfMode { Easy, Hard };
// Must stay the inverse of enum_from_name: a dump writes the text from here, and loading that dump
// has to read it back. A new enumerator needs both, or it would be written as "Hard".
std::string_view enum_name(DfMode m) { return m == DfMode::Easy ? "Easy" : "Hard"; }
// The match is exact, including case. For an unknown name it returns false and leaves `m`
// untouched; the "Insane" case below expects an error that quotes the name.
bool enum_from_name(std::string_view s, DfMode& m) {
  if (s == "Easy") m = DfMode::Easy;
  else if (s == "Hard") m = DfMode::Hard;
  else return false;
  return true;
}

// The initializers matter: an entry that leaves a field out keeps them, as the second point in
// kEveryField does with `speed`.
struct DfPoint {
  Vector3 at{};
  float speed = 0;
  std::vector<int> marks;
  template <class V>
  void fields(V& v) {
    v("at", at);
    v("speed", speed);
    v("marks", marks);
  }
};

// Serves as the goal of a typed component reference, and as the content of the cone template.
class DfTarget : public engine::Component {
  VEXO_COMPONENT(DfTarget)
 public:
  int number = 0;
  template <class V>
  void fields(V& v) {
    v("number", number);
  }
};
VEXO_REGISTER_COMPONENT(DfTarget)

// One field of every kind.
class DfAll : public engine::Component {
  VEXO_COMPONENT(DfAll)
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string title;
  Vector3 offset{};
  Color tint{};
  std::vector<DfPoint> points;
  std::vector<std::string> names;
  // Written in files as a list of layer numbers from 0 to 31, and held as one bit per layer.
  engine::LayerMask mask;
  DfMode mode = DfMode::Easy;
  // Both references are written as an object id. `other` resolves to the object itself, `target`
  // to the DfTarget component on that object, which must have one.
  engine::Ref<GameObject> other;
  engine::Ref<DfTarget> target;
  // Written as a path. The loaded template hangs on `root` and belongs to no World.
  engine::TemplateRef prefab;
  engine::AssetRef<DfTable> table;

  // The names given here are the keys in the files. To cover a new kind of field, add it here, to
  // kEveryField and to the checks in LoadsEveryKindOfField; the round trip test then picks it up
  // through the same text.
  template <class V>
  void fields(V& v) {
    v("flag", flag);
    v("count", count);
    v("speed", speed);
    v("title", title);
    v("offset", offset);
    v("tint", tint);
    v("points", points);
    v("names", names);
    v("mask", mask);
    v("mode", mode);
    v("other", other);
    v("target", target);
    v("prefab", prefab);
    v("table", table);
  }
};
VEXO_REGISTER_COMPONENT(DfAll)

class ObjectFile : public ::testing::Test {
 protected:
  // Gives each test a fresh content folder with the files that DfAll fields name. The faulty ones
  // do no harm by lying there, since a file is read only when something refers to it.
  void SetUp() override {
    dir_ = testing_support::make_temp_dir("object-file");
    write("templates/cone.json", R"({ "name": "Cone", "components": [ { "type": "DfTarget", "fields": { "number": 9 } } ] })");
    write("assets/table.json", R"({ "asset": "DfTable", "fields": { "laps": 3, "grips": [1.0, 0.5] } })");
    write("assets/other.json", R"({ "asset": "DfOtherTable" })");
    // The misspelled key is deliberate: the JSON is valid, but DfTable has no field of that name.
    write("assets/bad_table.json", R"({ "asset": "DfTable", "fields": { "lapz": 3 } })");
    // Fails one level down, so the error has to name both the scene that refers to it and the
    // object and field in here.
    write("templates/bad.json", R"({ "name": "BadCone", "components": [ { "type": "DfTarget", "fields": { "nope": 1 } } ] })");
    // Names itself as its prefab. The loader has to notice the cycle and report it, since
    // following the path would never end.
    write("templates/loop.json",
          R"({ "name": "Loop", "components": [ { "type": "DfAll", "fields": { "prefab": "templates/loop.json" } } ] })");
  }
  void TearDown() override {
    // The worlds go first, so that none of them outlives the folder it was configured with.
    worlds_.clear();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& path, const std::string& text) { testing_support::write_file(dir_ + "/" + path, text); }
  // Builds a new World on each call, so keep the returned reference instead of calling again. The
  // unique_ptr keeps earlier references valid when the vector grows; the round trip test holds two
  // worlds at once.
  engine::World& world() {
    worlds_.push_back(std::make_unique<engine::World>(testing_support::config_for(dir_)));
    return *worlds_.back();
  }
  // Returns the first object of that name, or null when there is none. Inactive objects and
  // children are found too: the tests look up "Other", which is inactive, and "Target", which is a
  // child.
  GameObject* find_any(engine::World& w, const std::string& name) {
    for (auto& o : w.objects())
      if (o->name == name) return o.get();
    return nullptr;
  }

  std::string dir_;
  std::vector<std::unique_ptr<engine::World>> worlds_;
};

// Covers each field of DfAll. Holder refers to object 3, which comes later in the text, so
// references can be resolved only after the objects have been read. The second point leaves out
// `speed` and `marks`, one tint has four numbers and the other three, and the second DfAll has a
// null reference.
constexpr const char* kEveryField = R"({ "scene": "All", "objects": [
  { "id": 1, "name": "Holder", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [10, 20, 30],
    "scale": [1, 2, 1],
    "components": [ { "type": "DfAll", "fields": {
        "flag": true, "count": -7, "speed": 12.5, "title": "Grand Prix", "offset": [0.5, -1, 2],
        "tint": [1, 0.5, 0.25, 0.75],
        "points": [ { "at": [1, 0, 0], "speed": 3, "marks": [1, 2] }, { "at": [0, 0, 5] } ],
        "names": ["north", "south"], "mask": [0, 3, 31], "mode": "Hard",
        "other": 3, "target": 2, "prefab": "templates/cone.json", "table": "assets/table.json" } } ],
    "children": [ { "id": 2, "name": "Target", "components": [ { "type": "DfTarget", "fields": { "number": 5 } } ] } ] },
  { "id": 3, "name": "Other", "active": false,
    "components": [ { "type": "DfAll", "enabled": false,
                      "fields": { "tint": [0, 0, 0], "table": "assets/table.json", "other": null } } ] }
] })";

TEST_F(ObjectFile, LoadsEveryKindOfField) {
  write("scenes/all.json", kEveryField);
  engine::World& w = world();
  w.scenes().load_scene_file("scenes/all.json", "All");
  GameObject* holder = find_any(w, "Holder");
  GameObject* other = find_any(w, "Other");
  // Stops here if either lookup failed, because both pointers are dereferenced below.
  ASSERT_TRUE(holder && other);
  EXPECT_EQ(holder->tag, "Player");
  EXPECT_EQ(holder->layer(), 3);
  EXPECT_EQ(holder->transform.local_position(), Vector3(1, 2, 3));
  // Only the angle gets a tolerance; position and scale have to come back exactly.
  EXPECT_NEAR(holder->transform.local_euler_angles().y, 20.0f, 1e-3f);
  EXPECT_EQ(holder->transform.local_scale(), Vector3(1, 2, 1));
  EXPECT_FALSE(other->active_self());

  auto* all = holder->get_component<DfAll>();
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->flag);
  EXPECT_EQ(all->count, -7);
  EXPECT_EQ(all->speed, 12.5f);
  EXPECT_EQ(all->title, "Grand Prix");
  EXPECT_EQ(all->offset, Vector3(0.5f, -1, 2));
  EXPECT_EQ(all->tint, (Color{1, 0.5f, 0.25f, 0.75f}));
  ASSERT_EQ(all->points.size(), 2u);
  EXPECT_EQ(all->points[0].at, Vector3(1, 0, 0));
  EXPECT_EQ(all->points[0].speed, 3.0f);
  EXPECT_EQ(all->points[0].marks, (std::vector<int>{1, 2}));
  EXPECT_EQ(all->points[1].at, Vector3(0, 0, 5));
  EXPECT_EQ(all->points[1].speed, 0.0f) << "a field left out keeps its default";
  EXPECT_EQ(all->names, (std::vector<std::string>{"north", "south"}));
  // Layers 0, 3 and 31 give 1 + 8 + 2^31 = 2147483657. The shifts are unsigned because 2^31 does
  // not fit an int.
  EXPECT_EQ(all->mask.value, (1u << 0) | (1u << 3) | (1u << 31));
  EXPECT_EQ(all->mode, DfMode::Hard);
  EXPECT_EQ(all->other.get(), other);
  // The file gives the id of the object, 2, but the reference holds that object's component.
  EXPECT_EQ(all->target.get(), find_any(w, "Target")->get_component<DfTarget>());
  ASSERT_TRUE(all->prefab);
  EXPECT_EQ(all->prefab.path, "templates/cone.json");
  EXPECT_EQ(all->prefab.root->name, "Cone");
  EXPECT_EQ(all->prefab.root->get_component<DfTarget>()->number, 9);
  EXPECT_EQ(all->prefab.root->world(), nullptr) << "a template is not in the World";
  ASSERT_TRUE(all->table);
  EXPECT_EQ(all->table->laps, 3);
  EXPECT_EQ(all->table->grips, (std::vector<float>{1.0f, 0.5f}));

  auto* second = other->get_component<DfAll>();
  EXPECT_FALSE(second->enabled());
  EXPECT_EQ(second->tint, (Color{0, 0, 0, 1})) << "alpha may be left out";
  EXPECT_EQ(second->table.get(), all->table.get()) << "an asset is loaded once";
  EXPECT_FALSE(second->other);
  // Compares addresses: asking the cache for the path directly has to give the very object the
  // field received, not a second copy.
  EXPECT_EQ(&w.assets().load_template("templates/cone.json"), all->prefab.root);
}

// Loads a scene, dumps it, loads the dump into a second World and dumps again. A field that is
// lost or changed on the way in or out shows as a difference between the two dumps, while the
// checks in between pin the written form of masks, enums, references and paths.
TEST_F(ObjectFile, DumpLoadsBackToTheSameDump) {
  write("scenes/all.json", kEveryField);
  engine::World& first = world();
  first.scenes().load_scene_file("scenes/all.json", "All");
  const nlohmann::ordered_json dump = engine::dump_world(first);
  EXPECT_EQ(dump["scene"], "All");
  const auto& fields = dump["objects"][0]["components"][0]["fields"];
  EXPECT_EQ(fields["mask"], nlohmann::ordered_json::parse("[0, 3, 31]"));
  EXPECT_EQ(fields["mode"], "Hard");
  // Compared with the id in the dump and not with 3, so the check holds even if a dump numbers the
  // objects anew.
  EXPECT_EQ(fields["other"], dump["objects"][1]["id"]) << "references are written as ids";
  EXPECT_EQ(fields["target"], dump["objects"][0]["children"][0]["id"]);
  EXPECT_EQ(fields["prefab"], "templates/cone.json");
  EXPECT_EQ(fields["table"], "assets/table.json");
  // An empty reference is written as an explicit null, not left out.
  EXPECT_EQ(dump["objects"][1]["components"][0]["fields"]["other"], nullptr);

  // Only the two keys a scene file is known to accept are copied; an unknown key at the top is
  // refused, as the "extra" case below shows.
  nlohmann::ordered_json scene;
  scene["scene"] = "All";
  scene["objects"] = dump["objects"];
  write("scenes/dump.json", scene.dump(2));
  engine::World& second = world();
  second.scenes().load_scene_file("scenes/dump.json", "All");
  const nlohmann::ordered_json again = engine::dump_world(second);
  // The comparison includes the ids, so they too have to survive the second load. Both dumps are
  // printed on failure, because the bare mismatch would be hard to read.
  EXPECT_EQ(again["objects"], dump["objects"]) << again["objects"].dump(1) << "\nwas\n" << dump["objects"].dump(1);
}

// Wraps the text of a "fields" object in an otherwise valid scene, so that the fault can only lie
// in those fields. The single object has id 1 and no DfTarget: `"target": 1` therefore finds an
// object but not the component, while `"other": 99` finds no object at all.
std::string car(const std::string& fields) {
  return R"({ "objects": [ { "id": 1, "name": "Car", "components": [ { "type": "DfAll", "fields": )" + fields +
         " } ] } ] }";
}

TEST_F(ObjectFile, BrokenInputGivesOneLineNamingFileObjectAndField) {
  const std::string f = "scenes/broken.json";
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      // syntax
      {"{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}", {f + ":3:18:", "broken JSON"}},
      {"{ \"objects\": [", {f + ":1:", "broken JSON"}},
      // objects
      {R"({ "objects": [ { "name": "Car", "postion": [0, 0, 0] } ] })",
       {f, "object 'Car'", "field 'postion'", "unknown object field"}},
      {R"({ "objects": [ { "id": 4 } ] })", {f, "field 'name'"}},
      {R"({ "objects": [ { "id": 1, "name": "Car" }, { "id": 1, "name": "Twin" } ] })",
       {f, "object 'Twin'", "field 'id'", "twice"}},
      {R"({ "objects": [ { "name": "Car", "position": [1, 2] } ] })", {f, "object 'Car'", "field 'position'"}},
      {R"({ "objects": [ { "name": "Car", "layer": 40 } ] })", {f, "object 'Car'", "field 'layer'"}},
      {R"({ "objects": [ { "name": "Car", "components": [ { "type": "Rocket" } ] } ] })",
       {f, "object 'Car'", "component 'Rocket'", "unknown component type"}},
      {R"({ "objects": [ { "name": "Car", "components": [ { "type": "DfAll", "feilds": {} } ] } ] })",
       {f, "object 'Car'", "component 'DfAll'", "field 'feilds'"}},
      {R"({ "objects": { "name": "Car" } })", {f, "\"objects\""}},
      {R"({ "scene": "X", "objects": [], "extra": 1 })", {f, "field 'extra'"}},
      // fields
      {car(R"({ "speeed": 1 })"), {f, "object 'Car'", "component 'DfAll'", "field 'speeed'", "unknown field"}},
      {car(R"({ "points": [ {}, { "sped": 1 } ] })"), {f, "object 'Car'", "field 'points[1].sped'"}},
      {car(R"({ "count": "three" })"),
       {f, "object 'Car'", "component 'DfAll'", "field 'count'", "expected an integer, got a string"}},
      {car(R"({ "count": 2.5 })"), {f, "object 'Car'", "field 'count'", "integer"}},
      {car(R"({ "count": 3.0 })"), {f, "object 'Car'", "field 'count'", "expected an integer, got a number"}},
      {car(R"({ "count": 3000000000 })"), {f, "object 'Car'", "field 'count'", "out of range"}},
      {car(R"({ "flag": 1 })"), {f, "object 'Car'", "field 'flag'"}},
      {car(R"({ "speed": "fast" })"), {f, "object 'Car'", "field 'speed'", "number"}},
      {car(R"({ "offset": [1, 2] })"), {f, "object 'Car'", "field 'offset'", "3 numbers"}},
      {car(R"({ "tint": [1, 2, 3, 4, 5] })"), {f, "object 'Car'", "field 'tint'"}},
      {car(R"({ "points": [ { "at": [1, 2, "x"] } ] })"), {f, "object 'Car'", "field 'points[0].at'"}},
      {car(R"({ "names": [ "a", 2 ] })"), {f, "object 'Car'", "field 'names[1]'"}},
      {car(R"({ "mask": [3, 32] })"), {f, "object 'Car'", "field 'mask'", "0 to 31"}},
      {car(R"({ "mode": "Insane" })"), {f, "object 'Car'", "field 'mode'", "Insane"}},
      {car(R"({ "other": 99 })"), {f, "object 'Car'", "field 'other'", "no object with id 99"}},
      {car(R"({ "other": "Car" })"), {f, "object 'Car'", "field 'other'"}},
      {car(R"({ "target": 1 })"), {f, "object 'Car'", "field 'target'", "has no DfTarget"}},
      // files named by a field
      {car(R"({ "prefab": "templates/none.json" })"),
       {f, "object 'Car'", "field 'prefab'", "templates/none.json", "cannot read"}},
      {car(R"({ "prefab": "templates/bad.json" })"),
       {f, "object 'Car'", "field 'prefab'", "templates/bad.json", "object 'BadCone'", "field 'nope'"}},
      {car(R"({ "prefab": "templates/loop.json" })"), {f, "object 'Car'", "templates/loop.json", "itself"}},
      {car(R"({ "table": "assets/none.json" })"),
       {f, "object 'Car'", "field 'table'", "assets/none.json", "cannot read"}},
      {car(R"({ "table": "assets/other.json" })"),
       {f, "object 'Car'", "field 'table'", "assets/other.json", "DfOtherTable"}},
      {car(R"({ "table": "assets/bad_table.json" })"),
       {f, "object 'Car'", "field 'table'", "assets/bad_table.json", "field 'lapz'"}},
      {car(R"({ "prefab": "../outside.json" })"), {f, "object 'Car'", "field 'prefab'", "content folder"}},
  };
  // One World serves all the cases, which works only because a failed load leaves it empty; the
  // check at the end of the loop keeps that true for the next case.
  engine::World& w = world();
  for (const auto& [text, mentions] : cases) {
    SCOPED_TRACE(text);
    // Overwrites the same path each time, so the loader has to read the scene file anew on each
    // load.
    write(f, text);
    try {
      w.scenes().load_scene_file(f, "Broken");
      // Does not end the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::DataError& e) {
      const std::string message = e.what();
      // An error passed up from an inner file must be joined into the same line, not added below
      // it.
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      for (const std::string& m : mentions) EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
    }
    // Matters most for faults found late, such as an unknown id, when the objects themselves have
    // already been read without error.
    EXPECT_TRUE(w.objects().empty()) << "nothing of a broken file enters the World";
  }
}

// nlohmann keeps integers from 2^63 on as unsigned and stops at 1e999 with an error of its own;
// neither may wrap around, load as infinity or lose the file's name.
TEST_F(ObjectFile, NumbersBeyondTheirRangeAreRefusedNamingTheField) {
  const std::string f = "scenes/numbers.json";
  // 18446744073709551615 is 2^64 - 1, which turns into -1 when forced into a signed 64-bit
  // integer.
  write("assets/huge_laps.json", R"({ "asset": "DfTable", "fields": { "laps": 18446744073709551615 } })");
  write("templates/huge.json", "{ \"name\": \"Huge\",\n  \"scale\": [1, 1e999, 1] }");
  // The values sit just past the limits of different types. 9223372036854775808 is 2^63, one above
  // the signed 64-bit maximum, and 4294967296 is 2^32, which would wrap to 0 in 32 bits. 1e39 fits
  // a double but not a float, whose maximum is about 3.4e38, so the field can still be named.
  // 1e999 does not even fit a double, so parsing itself fails and the error gives a position
  // instead of an object.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {car(R"({ "count": 18446744073709551615 })"),
       {f, "object 'Car'", "component 'DfAll'", "field 'count'", "out of range", "18446744073709551615"}},
      {car(R"({ "count": 9223372036854775808 })"), {f, "object 'Car'", "field 'count'", "9223372036854775808"}},
      {car(R"({ "count": -9223372036854775809 })"), {f, "object 'Car'", "field 'count'", "out of range"}},
      {car(R"({ "count": 1e30 })"), {f, "object 'Car'", "component 'DfAll'", "field 'count'", "out of range"}},
      {car(R"({ "points": [ { "marks": [1, 4294967296] } ] })"), {f, "field 'points[0].marks[1]'", "out of range"}},
      {car(R"({ "speed": 1e39 })"), {f, "object 'Car'", "field 'speed'", "out of range"}},
      {car(R"({ "offset": [0, -1e39, 0] })"), {f, "object 'Car'", "field 'offset'", "out of range"}},
      {car(R"({ "mask": [18446744073709551615] })"), {f, "object 'Car'", "field 'mask'", "0 to 31"}},
      {car(R"({ "other": 18446744073709551615 })"),
       {f, "object 'Car'", "field 'other'", "no object with id 18446744073709551615"}},
      {car(R"({ "speed": 1e999 })"), {f + ":1:", "out of range", "1e999"}},
      {"{ \"objects\": [\n  { \"name\": \"Car\", \"position\": [0, 1E400, 0] } ] }", {f + ":2:36:", "1E400"}},
      {R"({ "objects": [ { "name": "Car", "position": [1e39, 0, 0] } ] })",
       {f, "object 'Car'", "field 'position'", "out of range"}},
      {R"({ "objects": [ { "name": "Car", "layer": 18446744073709551615 } ] })", {f, "object 'Car'", "field 'layer'"}},
      // Both ids were the same once the larger wrapped around to -1.
      {R"({ "objects": [ { "id": -1, "name": "Low" }, { "id": 18446744073709551615, "name": "High" } ] })",
       {f, "object 'High'", "field 'id'", "out of range"}},
      {car(R"({ "table": "assets/huge_laps.json" })"),
       {f, "field 'table'", "assets/huge_laps.json", "component 'DfTable'", "field 'laps'", "out of range"}},
      {car(R"({ "prefab": "templates/huge.json" })"), {f, "field 'prefab'", "templates/huge.json:2:16:", "1e999"}},
  };
  engine::World& w = world();
  for (const auto& [text, mentions] : cases) {
    SCOPED_TRACE(text);
    write(f, text);
    try {
      w.scenes().load_scene_file(f, "Numbers");
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::DataError& e) {
      // Reached when the loader turned the failure into its own error type, which callers can
      // report with the file name.
      const std::string message = e.what();
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      for (const std::string& m : mentions) EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
    } catch (const std::exception& e) {
      // Catches what was not converted, such as an exception of the JSON library itself. Handlers
      // are tried in order, so this general one has to stay behind the one for DataError.
      ADD_FAILURE() << "not a data error: " << e.what();
    }
    EXPECT_TRUE(w.objects().empty());
  }
}

// Loads assets directly through the cache, without a scene or component around them, so the
// asset's own path has to come from the asset loader. The cases are a missing type, an
// unregistered type, an unknown key beside "fields" and a bad list entry.
TEST_F(ObjectFile, BrokenAssetFilesAreNamed) {
  // The World may exist before the files do, because assets are read when they are asked for.
  engine::World& w = world();
  write("assets/no_type.json", R"({ "fields": {} })");
  write("assets/unknown_type.json", R"({ "asset": "NoSuchTable" })");
  write("assets/extra.json", R"({ "asset": "DfTable", "rows": [] })");
  write("assets/wrong_kind.json", R"({ "asset": "DfTable", "fields": { "grips": [1, "x"] } })");
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"assets/no_type.json", {"assets/no_type.json", "\"asset\""}},
      {"assets/unknown_type.json", {"assets/unknown_type.json", "NoSuchTable"}},
      {"assets/extra.json", {"assets/extra.json", "field 'rows'"}},
      {"assets/wrong_kind.json", {"assets/wrong_kind.json", "field 'grips[1]'"}},
  };
  for (const auto& [path, mentions] : cases) {
    SCOPED_TRACE(path);
    try {
      // The second argument is the type the caller expects, the same check that an
      // AssetRef<DfTable> field needs.
      w.assets().load_asset(path, "DfTable");
      ADD_FAILURE() << "loaded without an error";
    } catch (const engine::DataError& e) {
      const std::string message = e.what();
      for (const std::string& m : mentions) EXPECT_NE(message.find(m), std::string::npos) << m << " in: " << message;
    }
  }
  // A failed load is not cached: fixing the file fixes the next load.
  write("assets/wrong_kind.json", R"({ "asset": "DfTable", "fields": { "grips": [1, 2] } })");
  // The cast fits because the load was asked for a DfTable. The size of 2 shows that the new text
  // was read in full, including the entry that failed before.
  EXPECT_EQ(static_cast<DfTable&>(w.assets().load_asset("assets/wrong_kind.json", "DfTable")).grips.size(), 2u);
}

}  // namespace
