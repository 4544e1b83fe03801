#include "engine/data/field_ranges.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/asset.h"
#include "engine/data/fields.h"

namespace engine {

namespace {

/// Rows by type name. A function-local static: tables register from other files' static
/// initialisers, in no known order.
std::map<std::string, std::vector<const FieldRange*>, std::less<>>& ranges_by_type() {
  static std::map<std::string, std::vector<const FieldRange*>, std::less<>> rows;
  return rows;
}

/// A bound or a value as a designer writes it: whole numbers without a fraction.
std::string number_text(double d) {
  if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

constexpr const char* kAxes[] = {"x", "y", "z"};
constexpr const char* kChannels[] = {"r", "g", "b", "a"};

/// Walks the fields of one object and stops at the first number outside its row's range.
class RangeVisitor final : public FieldVisitor {
 public:
  explicit RangeVisitor(const std::vector<const FieldRange*>& rows) : rows_(rows) { frames_.push_back({}); }

  std::optional<RangeFault> fault;

  void value(const char* n, bool&) override { at(n); }
  void value(const char* n, int& v) override { number(n, v); }
  void value(const char* n, float& v) override { number(n, v); }
  void value(const char* n, std::string&) override { at(n); }
  void value(const char* n, Vector2& v) override {
    const float c[] = {v.x, v.y};
    numbers(n, c, 2, kAxes);
  }
  void value(const char* n, Vector3& v) override {
    const float c[] = {v.x, v.y, v.z};
    numbers(n, c, 3, kAxes);
  }
  void value(const char* n, Quaternion&) override { at(n); }
  void value(const char* n, Color& v) override {
    const float c[] = {v.r, v.g, v.b, v.a};
    numbers(n, c, 4, kChannels);
  }
  void value(const char* n, LayerMask&) override { at(n); }
  void enumeration(const char* n, int&, const EnumInfo&) override { at(n); }
  void reference(const char* n, Handle&, const RefInfo&) override { at(n); }
  void template_ref(const char* n, TemplateRef&) override { at(n); }
  void asset_ref(const char* n, std::string&, Object*&, std::string_view) override { at(n); }

  bool begin_record(const char* n) override { return enter(n); }
  void end_record() override { frames_.pop_back(); }
  bool begin_list(const char* n, size_t&) override { return enter(n); }
  void end_list() override { frames_.pop_back(); }

 private:
  struct Frame {
    std::string pattern;  ///< "waypoints[]"
    std::string path;     ///< "waypoints[3]"
    size_t next = 0;      ///< next entry, inside a list
  };
  struct Place {
    std::string pattern;
    std::string path;
  };

  /// Where field `n` (nullptr: the next list entry) lies.
  Place at(const char* n) {
    Frame& f = frames_.back();
    if (!n) return {f.pattern + "[]", f.path + "[" + std::to_string(f.next++) + "]"};
    const std::string sep = f.pattern.empty() ? "" : ".";
    return {f.pattern + sep + n, f.path + sep + n};
  }

  /// Enters a record or list only when some row lies inside it (and no fault is found yet).
  bool enter(const char* n) {
    Place p = at(n);
    if (fault) return false;
    const std::string prefix = p.pattern;
    bool wanted = false;
    for (const FieldRange* r : rows_)
      if (r->field.size() > prefix.size() && r->field.starts_with(prefix) &&
          (r->field[prefix.size()] == '.' || r->field[prefix.size()] == '['))
        wanted = true;
    if (!wanted) return false;
    frames_.push_back({std::move(p.pattern), std::move(p.path), 0});
    return true;
  }

  const FieldRange* row_for(const std::string& pattern) const {
    for (const FieldRange* r : rows_)
      if (r->field == pattern) return r;
    return nullptr;
  }

  void check(const Place& p, const FieldRange& r, double v, const std::string& shown) {
    if (fault || (v >= r.min && v <= r.max)) return;
    fault = RangeFault{p.path, shown + " is outside the allowed range " + number_text(r.min) + " to " +
                                   number_text(r.max) + " (" + std::string(r.why) + ")"};
  }

  template <class T>
  void number(const char* n, T v) {
    const Place p = at(n);
    if (const FieldRange* r = row_for(p.pattern)) check(p, *r, static_cast<double>(v), number_text(v));
  }

  /// Each coordinate of a vector or channel of a colour against the field's one row.
  void numbers(const char* n, const float* v, int count, const char* const* names) {
    const Place p = at(n);
    const FieldRange* r = row_for(p.pattern);
    if (!r) return;
    for (int i = 0; i < count; ++i) check(p, *r, v[i], std::string(names[i]) + " = " + number_text(v[i]));
  }

  const std::vector<const FieldRange*>& rows_;
  std::vector<Frame> frames_;
};

template <class T>
std::optional<RangeFault> check_object(std::string_view type, T& object) {
  const auto& all = ranges_by_type();
  const auto it = all.find(type);
  if (it == all.end()) return std::nullopt;
  RangeVisitor v(it->second);
  object.visit_fields(v);
  return v.fault;
}

}  // namespace

bool add_field_ranges(std::span<const FieldRange> table) {
  for (const FieldRange& r : table) ranges_by_type()[std::string(r.type)].push_back(&r);
  return true;
}

std::optional<RangeFault> check_field_ranges(Component& c) { return check_object(c.type_name(), c); }
std::optional<RangeFault> check_field_ranges(Asset& a) { return check_object(a.type_name(), a); }

}  // namespace engine
