// The range tables of the track, the car and the race: every row names a
// numeric field its type really has (a misspelt row would bound nothing), and
// every type's defaults lie inside its ranges (a component written without
// the field must still load).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/asset.h"
#include "engine/data/fields.h"
#include "game/race/race_values_check.h"
#include "game/track/track_check.h"
#include "game/vehicle/car_tuning_check.h"

namespace {

/// The path of every number of an object as range rows name them ("[]" for list entries);
/// every list is given one entry so that what lies inside it is seen too.
class NumberPaths final : public engine::FieldVisitor {
 public:
  std::set<std::string> paths;

  void value(const char*, bool&) override {}
  void value(const char* n, int&) override { add(n); }
  void value(const char* n, float&) override { add(n); }
  void value(const char*, std::string&) override {}
  void value(const char* n, engine::Vector2&) override { add(n); }
  void value(const char* n, engine::Vector3&) override { add(n); }
  void value(const char*, engine::Quaternion&) override {}
  void value(const char* n, engine::Color&) override { add(n); }
  void value(const char*, engine::LayerMask&) override {}
  void enumeration(const char*, int&, const engine::EnumInfo&) override {}
  void reference(const char*, engine::Handle&, const engine::RefInfo&) override {}
  void template_ref(const char*, engine::TemplateRef&) override {}
  void asset_ref(const char*, std::string&, engine::Object*&, std::string_view) override {}
  bool begin_record(const char* n) override {
    stack_.push_back(path(n));
    return true;
  }
  void end_record() override { stack_.pop_back(); }
  bool begin_list(const char* n, size_t& size) override {
    size = 1;
    stack_.push_back(path(n));
    return true;
  }
  void end_list() override { stack_.pop_back(); }

 private:
  std::string path(const char* n) const {
    const std::string& top = stack_.empty() ? std::string() : stack_.back();
    if (!n) return top + "[]";
    return top.empty() ? n : top + "." + n;
  }
  void add(const char* n) { paths.insert(path(n)); }
  std::vector<std::string> stack_;
};

std::vector<engine::FieldRange> AllRows() {
  std::vector<engine::FieldRange> rows;
  for (const auto table : {track_field_ranges(), car_tuning_field_ranges(), race_field_ranges()})
    rows.insert(rows.end(), table.begin(), table.end());
  return rows;
}

/// A default object of the row's type, component or asset; both kinds answer visit_fields.
struct Fresh {
  std::unique_ptr<engine::Component> component;
  std::unique_ptr<engine::Asset> asset;
  template <class F>
  void visit(F&& f) {
    if (component) f(*component);
    if (asset) f(*asset);
  }
};

Fresh Make(std::string_view type) {
  Fresh f;
  if (const auto* c = engine::find_component_type(type)) f.component = c->create();
  if (const auto* a = engine::find_asset_type(type)) f.asset = a->create();
  return f;
}

TEST(DesignerRanges, EveryRowNamesANumberOfItsType) {
  for (const engine::FieldRange& row : AllRows()) {
    Fresh f = Make(row.type);
    ASSERT_TRUE(f.component || f.asset) << row.type << " is no registered component or asset type";
    NumberPaths paths;
    f.visit([&](auto& o) { o.visit_fields(paths); });
    EXPECT_TRUE(paths.paths.count(std::string(row.field))) << row.type << "." << row.field << " is no number field";
    EXPECT_LE(row.min, row.max) << row.type << "." << row.field;
    EXPECT_FALSE(row.why.empty()) << row.type << "." << row.field;
  }
}

TEST(DesignerRanges, TheDefaultsOfEveryListedTypeAreInRange) {
  std::set<std::string_view> types;
  for (const engine::FieldRange& row : AllRows()) types.insert(row.type);
  for (std::string_view type : types) {
    Fresh f = Make(type);
    f.visit([&](auto& o) {
      const auto fault = engine::check_field_ranges(o);
      EXPECT_FALSE(fault) << type << ": field '" << fault->field << "': " << fault->problem;
    });
  }
}

}  // namespace
