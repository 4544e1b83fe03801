/*
 * Builds object trees and asset fields from JSON, and writes live objects back as JSON. Reading a
 * tree takes two passes: TreeBuilder creates the objects and components and collects their ids,
 * then its finish() runs a Reader over the stored "fields", so a reference may name an object
 * further down the file. Assets go through the same Reader without an id table. Dumps walk the
 * same field lists with a Writer, reached through a NamingWriter. Bad input is reported by
 * throwing DataError, which abandons the whole read.
 */
#include "engine/data/object_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/data/assets.h"
#include "engine/data/data_error.h"
#include "engine/data/field_ranges.h"
#include "engine/data/json_stop.h"
#include "engine/scene/scene_manager.h"

namespace engine {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

namespace {

// Integers and other numbers get different words, so that 1.5 in an int field reads "expected an
// integer, got a number".
std::string kind_of(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "something else";
  }
}

/// A JSON integer as int64_t. nlohmann keeps integers from 2^63 on as unsigned, which
/// get<int64_t>() would wrap to negative numbers: those come back empty, as out of range.
/// Call only for is_number_integer() values.
std::optional<int64_t> whole_number(const json& j) {
  // The parser stores 5 as unsigned and -5 as signed, so ordinary positive numbers take this
  // branch. 9223372036854775808 is one more than INT64_MAX and comes back empty.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  return j.get<int64_t>();
}

/// A JSON number as a float; empty when it is not finite or beyond a float's range
/// (converting such a double to float is undefined behaviour, in practice infinity).
std::optional<float> finite_float(const json& j) {
  // The limit is compared in double, before the cast: 1e39 is a finite double but lies above the
  // largest float, about 3.4e38, and comes back empty.
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(d);
}

/// An Euler angle for a file, rounded to 1e-4 degrees in [0, 360). The angles
/// come back from a quaternion a few float steps off what was read; rounding
/// makes dumping a loaded dump give the same numbers again.
double degrees(float d) {
  // Rounding can itself reach a full turn: 359.99997 becomes 360.0, which the next line turns into
  // 0. One turn at most is taken off and negative angles stay negative, so the range holds for
  // input from 0 to 360.
  double r = std::round(static_cast<double>(d) * 1e4) / 1e4;
  if (r >= 360.0) r -= 360.0;
  return r + 0.0;  // never -0
}

/// Where in a file a reader is, for error lines.
struct Where {
  // Borrowed, not owned: the string must outlive every copy of this Where, including those kept in
  // PendingFields and Reader.
  const std::string* file = nullptr;
  std::string object;
  std::string component;

  // Joins the parts that are known, as in "a.json: object 'Car': component 'TrackLayout': field
  // 'x': what"; empty parts are left out. It throws, so callers may use a value right after the
  // check that guards it.
  [[noreturn]] void fail(const std::string& field, const std::string& what) const {
    std::string m = *file;
    if (!object.empty()) m += ": object '" + object + "'";
    if (!component.empty()) m += ": component '" + component + "'";
    if (!field.empty()) m += ": field '" + field + "'";
    m += ": " + what;
    throw DataError(m);
  }
};

using IdMap = std::unordered_map<int64_t, GameObject*>;

// A static inside the function is built on first use, so add_tree_check() can run during the
// static initialisation of another source file, whatever order those files are initialised in.
std::vector<TreeCheck>& tree_checks() {
  static std::vector<TreeCheck> checks;
  return checks;
}

// ---------------------------------------------------------------- reading fields

class Reader final : public FieldVisitor {
 public:
  // A null `ids` means that references to scene objects are refused. The root frame gets an empty
  // path, so top-level fields are named without a leading dot. `fields` is kept by pointer and
  // must outlive the reader.
  Reader(const json& fields, const Where& where, const IdMap* ids, AssetCache& assets)
      : where_(where), ids_(ids), assets_(assets) {
    if (!fields.is_object()) where_.fail("", "\"fields\" must be an object, got " + kind_of(fields));
    stack_.push_back({&fields, {}, 0, ""});
  }
  /// Fails on a field of the file that the type does not have.
  void finish() { check_unknown(stack_.back()); }

  // When next() finds no entry, `v` is left untouched, and the member's initialiser stays as the
  // default. The other overloads treat an absent field the same way.
  void value(const char* n, bool& v) override {
    if (auto* j = next(n)) {
      if (!j->is_boolean()) fail("expected true or false, got " + kind_of(*j));
      v = j->get<bool>();
    }
  }
  // A number written with a fraction or exponent is refused even when it is whole: 2.0 gives
  // "expected an integer, got a number". 3e9 is whole but too large, so it gets the out-of-range
  // message instead, which tells the designer more.
  void value(const char* n, int& v) override {
    if (auto* j = next(n)) {
      const std::string range = "; from " + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")";
      if (j->is_number_float()) {
        // 1e30 is a whole number too, only written the way a JSON writer writes a large one.
        const double d = j->get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && (d < INT32_MIN || d > INT32_MAX))
          fail("integer out of range (" + j->dump() + range);
      }
      if (!j->is_number_integer()) fail("expected an integer, got " + kind_of(*j));
      const std::optional<int64_t> x = whole_number(*j);
      // An empty `x` is an integer beyond int64_t, so it has to be tested before the value is
      // compared.
      if (!x || *x < INT32_MIN || *x > INT32_MAX) fail("integer out of range (" + j->dump() + range);
      v = static_cast<int>(*x);
    }
  }
  void value(const char* n, float& v) override {
    if (auto* j = next(n)) v = number(*j);
  }
  void value(const char* n, std::string& v) override {
    if (auto* j = next(n)) {
      if (!j->is_string()) fail("expected a string, got " + kind_of(*j));
      v = j->get<std::string>();
    }
  }
  void value(const char* n, Vector2& v) override {
    if (auto* j = next(n)) floats(*j, &v.x, 2, 2);
  }
  void value(const char* n, Vector3& v) override {
    if (auto* j = next(n)) floats(*j, &v.x, 3, 3);
  }
  void value(const char* n, Quaternion& v) override {
    if (auto* j = next(n)) {
      Vector3 e{};
      floats(*j, &e.x, 3, 3);  // Euler degrees, like object rotations
      v = Transform::quaternion_from_euler(e);
    }
  }
  void value(const char* n, Color& v) override {
    if (auto* j = next(n)) {
      // Three numbers are enough for a colour: floats() fills as many entries as the list has, so
      // [1, 0, 0] leaves alpha at 1.
      float c[4] = {1, 1, 1, 1};
      floats(*j, c, 3, 4);
      v = {c[0], c[1], c[2], c[3]};
    }
  }
  void value(const char* n, LayerMask& v) override {
    if (auto* j = next(n)) {
      if (!j->is_array()) fail("expected a list of layer numbers, got " + kind_of(*j));
      // The mask starts from zero, so the list in the file replaces the default layers instead of
      // adding to them. [0, 3] gives 1 | 8 = 9, a repeated layer changes nothing, and an empty
      // list gives an empty mask. The range check also keeps the shift below 32, beyond which it
      // would be undefined.
      uint32_t m = 0;
      for (auto& e : *j) {
        const std::optional<int64_t> layer = e.is_number_integer() ? whole_number(e) : std::nullopt;
        if (!layer || *layer < 0 || *layer > 31) fail("layers are numbers from 0 to 31, got " + e.dump());
        m |= 1u << *layer;
      }
      v.value = m;
    }
  }
  void enumeration(const char* n, int& v, const EnumInfo& info) override {
    if (auto* j = next(n)) {
      if (!j->is_string()) fail("expected a name, got " + kind_of(*j));
      if (!info.from_name(j->get<std::string>(), v)) fail("unknown name \"" + j->get<std::string>() + "\"");
    }
  }
  // The file names a scene object by id, and find_on picks from it the object itself or the
  // component of the expected type. null clears the handle, while an absent field keeps it. The
  // lookup relies on the id table being complete, which is why TreeBuilder reads fields last.
  void reference(const char* n, Handle& h, const RefInfo& info) override {
    const json* j = next(n);
    if (!j) return;
    if (j->is_null()) {
      h = {};
      return;
    }
    if (!j->is_number_integer()) fail("expected the id of an object or null, got " + kind_of(*j));
    if (!ids_) fail("references to scene objects are not allowed here");
    const std::optional<int64_t> id = whole_number(*j);
    // An id too large for int64_t cannot be in the table, so it is treated like one that was not
    // found and gets the same message.
    auto it = id ? ids_->find(*id) : ids_->end();
    if (it == ids_->end()) fail("no object with id " + j->dump() + " in this file");
    Object* o = info.find_on(*it->second);
    if (!o) fail("object '" + it->second->name + "' has no " + std::string(info.type_name));
    h = o->handle();
  }
  void template_ref(const char* n, TemplateRef& t) override {
    const json* j = next(n);
    if (!j) return;
    if (j->is_null()) {
      t = {};
      return;
    }
    if (!j->is_string()) fail("expected a template path, got " + kind_of(*j));
    t.path = j->get<std::string>();
    try {
      t.root = &assets_.load_template(t.path);
    } catch (const DataError& e) {
      fail(e.what());  // say which field named the broken file
    }
  }
  void asset_ref(const char* n, std::string& path, Object*& asset, std::string_view type) override {
    const json* j = next(n);
    if (!j) return;
    if (j->is_null()) {
      path.clear();
      asset = nullptr;
      return;
    }
    if (!j->is_string()) fail("expected an asset path, got " + kind_of(*j));
    path = j->get<std::string>();
    try {
      asset = &assets_.load_asset(path, type);
    } catch (const DataError& e) {
      fail(e.what());
    }
  }
  bool begin_record(const char* n) override {
    const json* j = next(n);
    if (!j) return false;
    if (!j->is_object()) fail("expected an object, got " + kind_of(*j));
    // label() must run after next(): for a list element next() has already advanced the index, and
    // label() subtracts one to name the element just taken.
    stack_.push_back({j, {}, 0, label(n)});
    return true;
  }
  void end_record() override {
    // Unknown keys are looked for while the frame is still on the stack, because it holds the
    // names that were asked for and the path for the error line.
    check_unknown(stack_.back());
    stack_.pop_back();
  }
  // The size goes back to FieldVisitor, which resizes the vector and then visits that many
  // elements. A list in the file thus sets the length, and an empty one clears the vector.
  // Elements that were there by default are reused, so a record among them keeps its old value for
  // a field the file leaves out.
  bool begin_list(const char* n, size_t& size) override {
    const json* j = next(n);
    if (!j) return false;
    if (!j->is_array()) fail("expected a list, got " + kind_of(*j));
    stack_.push_back({j, {}, 0, label(n)});
    size = j->size();
    return true;
  }
  void end_list() override { stack_.pop_back(); }

 private:
  // One open object or list of the file. `seen` serves objects, `index` serves lists, and `path`
  // is the full path from the root, empty for the root itself.
  struct Frame {
    const json* value;
    std::set<std::string> seen;
    size_t index;  // next list element
    std::string path;
  };

  // Builds paths in the form error lines use: "waypoints", then "waypoints[2]" for its third
  // element, then "waypoints[2].vergeWidth" for a field in it.
  std::string label(const char* n) const {
    const Frame& f = stack_.back();
    if (n) return f.path.empty() ? std::string(n) : f.path + "." + n;
    return f.path + "[" + std::to_string(f.index - 1) + "]";
  }

  // Takes the entry for the next visit and records its path for fail(). A named field may be
  // absent and gives null. A list element is not checked against the length, so visitors must not
  // ask for more than begin_list() reported.
  const json* next(const char* n) {
    Frame& f = stack_.back();
    if (n) {
      current_ = label(n);
      f.seen.insert(n);
      auto it = f.value->find(n);
      return it == f.value->end() ? nullptr : &*it;
    }
    size_t i = f.index++;
    current_ = f.path + "[" + std::to_string(i) + "]";
    return &(*f.value)[i];
  }

  // Compares the keys in the file with the names the type asked for. Without this a misspelt field
  // would be ignored silently and the default would stay in force.
  void check_unknown(const Frame& f) {
    if (!f.value->is_object()) return;
    for (auto& [k, v] : f.value->items())
      if (!f.seen.count(k)) where_.fail(f.path.empty() ? k : f.path + "." + k, "unknown field");
  }

  float number(const json& j) {
    if (!j.is_number()) fail("expected a number, got " + kind_of(j));
    const std::optional<float> f = finite_float(j);
    if (!f) fail("number out of range (" + j.dump() + ")");
    return *f;
  }

  // `out` must have room for `max` floats. Entries past the end of a shorter list keep what the
  // caller put there.
  void floats(const json& j, float* out, size_t min, size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max)
      fail(min == max ? "expected a list of " + std::to_string(min) + " numbers, got " + kind_of(j)
                      : "expected a list of " + std::to_string(min) + " to " + std::to_string(max) + " numbers");
    for (size_t i = 0; i < j.size(); ++i) out[i] = number(j[i]);
  }

  [[noreturn]] void fail(const std::string& what) { where_.fail(current_, what); }

  Where where_;
  const IdMap* ids_;
  AssetCache& assets_;
  std::vector<Frame> stack_;
  // Path of the entry next() took last. fail() names this one, so a check has to come before the
  // next entry is taken.
  std::string current_;
};

// ---------------------------------------------------------------- reading objects

struct PendingFields {
  // Work put off until all ids are known. `fields` points into the caller's JSON, which must stay
  // alive and unchanged until TreeBuilder::finish() has run.
  Component* component;
  const json* fields;
  Where where;
};

// Call object() once for each root, then finish() once, which moves the tree out. The ids are
// shared by all roots added to one builder, so they must be unique among them and references may
// cross from one root to another.
class TreeBuilder {
 public:
  TreeBuilder(const std::string& file, AssetCache& assets) : file_(file), assets_(assets) {}

  // Creates one object with its components and then, by recursion, its children; `parent` is null
  // for a root. Component fields are queued here, not read.
  void object(const json& j, GameObject* parent) {
    Where w{&file_, "", ""};
    if (!j.is_object()) w.fail("", "an object description must be a JSON object, got " + kind_of(j));
    auto name_it = j.find("name");
    if (name_it == j.end() || !name_it->is_string()) w.fail("name", "every object needs a \"name\" string");
    auto o = std::make_unique<GameObject>(name_it->get<std::string>());
    GameObject* g = o.get();
    w.object = g->name;
    static const std::set<std::string> known = {"id", "name", "tag", "layer", "active", "position",
                                                "rotation", "scale", "components", "children"};
    for (auto& [k, v] : j.items())
      if (!known.count(k)) w.fail(k, "unknown object field");
    if (auto it = j.find("id"); it != j.end()) {
      if (!it->is_number_integer()) w.fail("id", "expected an integer, got " + kind_of(*it));
      const std::optional<int64_t> id = whole_number(*it);
      if (!id) w.fail("id", "id " + it->dump() + " is out of range (at most " + std::to_string(INT64_MAX) + ")");
      // emplace() leaves an existing entry alone and reports false, which is how a duplicate id is
      // caught. The id is optional, but an object without one cannot be the target of a reference.
      if (!ids_.emplace(*id, g).second) w.fail("id", "id " + it->dump() + " is used twice");
    }
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) w.fail("tag", "expected a string, got " + kind_of(*it));
      g->tag = it->get<std::string>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
      const std::optional<int64_t> layer = it->is_number_integer() ? whole_number(*it) : std::nullopt;
      if (!layer || *layer < 0 || *layer > 31) w.fail("layer", "expected a layer number from 0 to 31, got " + it->dump());
      g->set_layer(static_cast<int>(*layer));
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) w.fail("active", "expected true or false, got " + kind_of(*it));
      g->set_active(it->get<bool>());
    }
    // Finite is not enough for a place or a size: from about a million units out a float
    // keeps no centimetres, and the physics and the cameras fall apart long before infinity.
    constexpr double kMaxCoordinate = 1e6;
    // Gives `def` when the key is absent. The coordinate limit applies to position and scale; a
    // rotation has to be finite but may be any size, so 2000000 is refused as a position and
    // accepted as an angle.
    auto vec = [&](const char* key, Vector3 def, bool bounded) {
      auto it = j.find(key);
      if (it == j.end()) return def;
      if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
          !(*it)[2].is_number())
        w.fail(key, "expected a list of 3 numbers");
      float xyz[3];
      for (size_t i = 0; i < 3; ++i) {
        const std::optional<float> f = finite_float((*it)[i]);
        if (!f) w.fail(key, "number out of range (" + (*it)[i].dump() + ")");
        if (bounded && std::fabs(*f) > kMaxCoordinate)
          w.fail(key, (*it)[i].dump() + " is outside the allowed range -1000000 to 1000000 (floats lose the "
                                        "precision the physics needs this far out)");
        xyz[i] = *f;
      }
      return Vector3(xyz[0], xyz[1], xyz[2]);
    };
    g->transform.set_local_position(vec("position", {0, 0, 0}, true));
    g->transform.set_local_euler_angles(vec("rotation", {0, 0, 0}, false));
    g->transform.set_local_scale(vec("scale", {1, 1, 1}, true));
    if (parent) g->set_parent(parent, false);
    // The list owns the objects, and `g` stays valid because moving a unique_ptr does not move
    // what it points to. Adding the object before its children puts parents first: A with children
    // B and D, where B has a child C, gives A, B, C, D.
    tree_.push_back(std::move(o));

    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) w.fail("components", "expected a list, got " + kind_of(*it));
      for (auto& cj : *it) component(cj, *g, w);
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) w.fail("children", "expected a list, got " + kind_of(*it));
      for (auto& ch : *it) object(ch, g);
    }
  }

  // `w` is a copy, so the component name set here does not show up in later error lines of the
  // object or its children.
  void component(const json& cj, GameObject& g, Where w) {
    if (!cj.is_object()) w.fail("components", "each component must be an object, got " + kind_of(cj));
    auto t = cj.find("type");
    if (t == cj.end() || !t->is_string()) w.fail("components", "a component needs a \"type\" string");
    w.component = t->get<std::string>();
    const ComponentTypeInfo* info = find_component_type(w.component);
    if (!info) w.fail("", "unknown component type");
    for (auto& [k, v] : cj.items())
      if (k != "type" && k != "enabled" && k != "fields") w.fail(k, "unknown component entry (fields go in \"fields\")");
    // The component is attached now, ahead of its fields, so that a reference from any other
    // component can find it during finish().
    Component& c = g.add_component_ptr(info->create());
    if (auto e = cj.find("enabled"); e != cj.end()) {
      if (!e->is_boolean()) w.fail("enabled", "expected true or false, got " + kind_of(*e));
      c.set_enabled(e->get<bool>());
    }
    // A component without "fields" is not queued: it keeps its defaults, and finish() runs no
    // field checks on it.
    if (auto f = cj.find("fields"); f != cj.end()) pending_.push_back({&c, &*f, w});
  }

  // Fills the queued components in file order, each one read and checked before the next. A
  // component's check_fields() may therefore see others whose fields are not read yet; rules that
  // span several components belong in a tree check, which runs after all of them.
  ObjectTree finish() {
    for (auto& p : pending_) {
      Reader r(*p.fields, p.where, &ids_, assets_);
      p.component->visit_fields(r);
      r.finish();
      // Ranges first: a component's own check may rely on its numbers being sensible.
      if (const std::optional<RangeFault> out = check_field_ranges(*p.component)) p.where.fail(out->field, out->problem);
      std::string field, problem;
      if (!p.component->check_fields(field, problem)) p.where.fail(field, problem);
    }
    for (TreeCheck check : tree_checks()) check(tree_, file_);
    // The tree is a member, so without std::move the return would try to copy a list of unique
    // owners.
    return std::move(tree_);
  }

 private:
  const std::string& file_;
  AssetCache& assets_;
  ObjectTree tree_;
  IdMap ids_;
  std::vector<PendingFields> pending_;
};

// ---------------------------------------------------------------- writing

class Writer final : public FieldVisitor {
 public:
  // `ids` may be null, in which case references are written as object names. The stack starts with
  // the root object, so it holds one more entry than names_; take() moves that root out and is to
  // be called once, after the visit.
  explicit Writer(const std::unordered_map<const GameObject*, int>* ids) : ids_(ids) {
    stack_.push_back(ojson::object());
  }
  ojson take() { return std::move(stack_.back()); }

  void value(const char* n, bool& v) override { put(n, v); }
  void value(const char* n, int& v) override { put(n, v); }
  void value(const char* n, float& v) override { put(n, finite(v)); }
  void value(const char* n, std::string& v) override { put(n, v); }
  void value(const char* n, Vector2& v) override { put(n, ojson::array({finite(v.x), finite(v.y)})); }
  void value(const char* n, Vector3& v) override {
    put(n, ojson::array({finite(v.x), finite(v.y), finite(v.z)}));
  }
  void value(const char* n, Quaternion& v) override {
    Vector3 e = Transform::euler_from_quaternion(v);
    put(n, ojson::array({degrees(e.x), degrees(e.y), degrees(e.z)}));
  }
  void value(const char* n, Color& v) override { put(n, ojson::array({v.r, v.g, v.b, v.a})); }
  void value(const char* n, LayerMask& v) override {
    ojson a = ojson::array();
    // Layers come out in ascending order whatever order the file had: a mask of 9 is written as
    // [0, 3].
    for (int i = 0; i < 32; ++i)
      if (v.contains(i)) a.push_back(i);
    put(n, a);
  }
  void enumeration(const char* n, int& v, const EnumInfo& info) override { put(n, std::string(info.to_name(v))); }
  // A handle that no longer resolves is written as null. A reference to a component is written as
  // the id of its owner; the Reader finds the component again from the field's type.
  void reference(const char* n, Handle& h, const RefInfo& info) override {
    Object* o = Object::resolve(h);
    if (!o) return put(n, nullptr);
    GameObject* g = info.owner_of(o);
    if (ids_) {
      auto it = ids_->find(g);
      if (it != ids_->end()) return put(n, it->second);
    }
    put(n, g->name);  // outside the dumped set: the name says enough
  }
  void template_ref(const char* n, TemplateRef& t) override {
    put(n, t.root ? ojson(t.path) : ojson(nullptr));
  }
  void asset_ref(const char* n, std::string& path, Object*& asset, std::string_view) override {
    put(n, asset ? ojson(path) : ojson(nullptr));
  }
  // The new value is built apart on the stack and joins its parent in close(). The name has to be
  // remembered in names_, because pending_name_ is overwritten by any record or list opened inside
  // this one.
  bool begin_record(const char*) override {
    stack_.push_back(ojson::object());
    names_.push_back(pending_name_);
    return true;
  }
  void end_record() override { close(); }
  bool begin_list(const char*, size_t&) override {
    stack_.push_back(ojson::array());
    names_.push_back(pending_name_);
    return true;
  }
  void end_list() override { close(); }

  // The name of the record or list being opened (visitors get it in begin_*).
  std::string pending_name_;

 private:
  // JSON has no way to write NaN or infinity, so these become null.
  static ojson finite(float f) { return std::isfinite(f) ? ojson(f) : ojson(nullptr); }
  // `n` is null for list elements, so it is used as a key solely when the open value is an object.
  void put(const char* n, ojson v) {
    ojson& top = stack_.back();
    if (top.is_array())
      top.push_back(std::move(v));
    else
      top[n] = std::move(v);
  }
  // The finished value is moved out and popped before the parent is looked up, since the parent is
  // the entry below it on the stack.
  void close() {
    ojson v = std::move(stack_.back());
    stack_.pop_back();
    std::string n = names_.back();
    names_.pop_back();
    ojson& top = stack_.back();
    if (top.is_array())
      top.push_back(std::move(v));
    else
      top[n] = std::move(v);
  }

  const std::unordered_map<const GameObject*, int>* ids_;
  std::vector<ojson> stack_;
  std::vector<std::string> names_;
};

// The writer needs the name of a record or list when it opens; wrap it.
class NamingWriter final : public FieldVisitor {
 public:
  explicit NamingWriter(Writer& w) : w_(w) {}
  void value(const char* n, bool& v) override { w_.value(n, v); }
  void value(const char* n, int& v) override { w_.value(n, v); }
  void value(const char* n, float& v) override { w_.value(n, v); }
  void value(const char* n, std::string& v) override { w_.value(n, v); }
  void value(const char* n, Vector2& v) override { w_.value(n, v); }
  void value(const char* n, Vector3& v) override { w_.value(n, v); }
  void value(const char* n, Quaternion& v) override { w_.value(n, v); }
  void value(const char* n, Color& v) override { w_.value(n, v); }
  void value(const char* n, LayerMask& v) override { w_.value(n, v); }
  void enumeration(const char* n, int& v, const EnumInfo& i) override { w_.enumeration(n, v, i); }
  void reference(const char* n, Handle& h, const RefInfo& i) override { w_.reference(n, h, i); }
  void template_ref(const char* n, TemplateRef& t) override { w_.template_ref(n, t); }
  void asset_ref(const char* n, std::string& p, Object*& a, std::string_view t) override { w_.asset_ref(n, p, a, t); }
  bool begin_record(const char* n) override {
    // List elements come without a name, and a std::string cannot be built from null. The empty
    // name does no harm, because close() ignores it when the parent is a list.
    w_.pending_name_ = n ? n : "";
    return w_.begin_record(n);
  }
  void end_record() override { w_.end_record(); }
  bool begin_list(const char* n, size_t& s) override {
    w_.pending_name_ = n ? n : "";
    return w_.begin_list(n, s);
  }
  void end_list() override { w_.end_list(); }

 private:
  Writer& w_;
};

ojson fields_json(Component& c, const std::unordered_map<const GameObject*, int>* ids) {
  Writer w(ids);
  NamingWriter nw(w);
  c.visit_fields(nw);
  return w.take();
}

// Writes the object and its subtree. `ids` must hold this object and every descendant that is not
// destroyed, as at() throws for a missing one; dump_world() numbers them all beforehand.
ojson object_json(const GameObject& o, const std::unordered_map<const GameObject*, int>& ids) {
  ojson j;
  j["id"] = ids.at(&o);
  j["name"] = o.name;
  j["tag"] = o.tag;
  j["layer"] = o.layer();
  j["active"] = o.active_self();
  Vector3 p = o.transform.local_position(), r = o.transform.local_euler_angles(), s = o.transform.local_scale();
  j["position"] = {p.x, p.y, p.z};
  j["rotation"] = {degrees(r.x), degrees(r.y), degrees(r.z)};
  j["scale"] = {s.x, s.y, s.z};
  ojson comps = ojson::array();
  for (auto& c : o.components()) {
    if (c->is_destroyed()) continue;
    ojson entry = {{"type", std::string(c->type_name())}, {"enabled", c->enabled()}, {"fields", fields_json(*c, &ids)}};
    // Runtime state is collected with a second writer, so it stays apart from the designer fields,
    // and "state" is left out when the component lists none.
    Writer w(&ids);
    NamingWriter nw(w);
    c->visit_state(nw);
    ojson state = w.take();
    if (!state.empty()) entry["state"] = std::move(state);
    comps.push_back(std::move(entry));
  }
  j["components"] = std::move(comps);
  ojson kids = ojson::array();
  for (GameObject* ch : o.children())
    if (!ch->is_destroyed()) kids.push_back(object_json(*ch, ids));
  j["children"] = std::move(kids);
  return j;
}

}  // namespace

// Checks run in the order they were added, once per tree, at the end of TreeBuilder::finish(). The
// constant result lets a static variable's initialiser do the registering.
bool add_tree_check(TreeCheck check) {
  tree_checks().push_back(check);
  return true;
}

namespace {

/// "line:column" of a byte offset of `text`, both counted from 1.
std::string line_and_column(const std::string& text, size_t byte) {
  // Columns count bytes, so a two-byte UTF-8 character counts as two. For "a\nbc" and byte 3 the
  // loop passes 'a', the line break and 'b', giving 2:2, the place of 'c'. An offset past the end
  // stops at the end of the text.
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return std::to_string(line) + ":" + std::to_string(col);
}


}  // namespace

json parse_json(const std::string& text, const std::string& file) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    // The search for "parse error" with a space skips the bracketed prefix, which has an
    // underscore, and the next ": " ends the position part. If the message has another form, it is
    // used whole.
    std::string what = e.what();
    // nlohmann's message: "[json.exception.parse_error.101] parse error at line L, column C: <reason>"
    auto colon = what.find(": ", what.find("parse error"));
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    // The library counts bytes from 1 and uses 0 for an unknown place, so 0 is kept as it is;
    // subtracting one from it would wrap to a huge offset.
    throw DataError(file + ":" + line_and_column(text, e.byte == 0 ? 0 : e.byte - 1) + ": broken JSON: " + reason);
  } catch (const json::exception&) {
    // A number beyond a double's range (1e999) stops the parser with an out_of_range error
    // that names neither the file nor the place.
    const JsonStop where = find_json_stop(text);
    throw DataError(file + ":" + line_and_column(text, where.byte) + ": number out of range: " + where.token);
  }
}

ObjectTree read_objects(const json& objects, const std::string& file, AssetCache& assets) {
  if (!objects.is_array()) throw DataError(file + ": \"objects\" must be a list, got " + kind_of(objects));
  TreeBuilder b(file, assets);
  for (auto& o : objects) b.object(o, nullptr);
  return b.finish();
}

ObjectTree read_object_tree(const json& object, const std::string& file, AssetCache& assets) {
  TreeBuilder b(file, assets);
  b.object(object, nullptr);
  return b.finish();
}

// Follows the same order as TreeBuilder::finish(): fields, unknown names, ranges, then the asset's
// own check. The null id table makes the Reader refuse object ids, and error lines show the
// asset's type name in the place of the component.
void read_asset_fields(Asset& asset, const json& fields, const std::string& file, AssetCache& assets) {
  Where w{&file, "", std::string(asset.type_name())};
  Reader r(fields, w, nullptr, assets);
  asset.visit_fields(r);
  r.finish();
  if (const std::optional<RangeFault> out = check_field_ranges(asset)) w.fail(out->field, out->problem);
  std::string field, problem;
  if (!asset.check_fields(field, problem)) w.fail(field, problem);
}

ojson dump_fields(Component& c) { return fields_json(c, nullptr); }

ojson dump_world(const World& world) {
  // Numbering is a pass of its own, because a reference may point to an object that is written
  // later. Ids start at 1 in the world's order and are unrelated to the ids of the file the
  // objects came from.
  std::unordered_map<const GameObject*, int> ids;
  int next = 1;
  for (auto& o : world.objects())
    if (!o->is_destroyed()) ids[o.get()] = next++;
  // Roots alone are added here; object_json() nests the children inside them, so listing every
  // object would write children twice.
  ojson objects = ojson::array();
  for (auto& o : world.objects())
    if (!o->is_destroyed() && !o->parent()) objects.push_back(object_json(*o, ids));
  ojson j;
  j["scene"] = const_cast<World&>(world).scenes().active_scene_name();
  j["frame"] = world.frame_count();
  // Microseconds to seconds: 2500000 is written as 2.5.
  j["time"] = world.time_us() * 1e-6;
  j["objects"] = std::move(objects);
  return j;
}

}  // namespace engine
