/*
 * Finds a component by its registered type name and reaches a bool on it by field name, going
 * through the component's own field visit instead of its C++ type. BoolField serves both
 * directions: ReadBoolField hands it no value to write, WriteBoolField hands it one.
 */
#include "game/vehicle/partner_fields.h"

#include <cassert>
#include <cstring>

namespace {

/// Reads or writes one top-level bool field by name; every other field is passed over.
class BoolField final : public engine::FieldVisitor {
 public:
  // Both pointers are kept without copying what they point to, so the name and the value must
  // outlive the visit. A null write makes the visitor read only.
  BoolField(const char* name, const bool* write) : name_(name), write_(write) {}
  bool found = false;
  bool read = false;

  void value(const char* n, bool& v) override {
    if (!n || std::strcmp(n, name_) != 0) return;
    found = true;
    if (write_) v = *write_;
    read = v;
  }
  void value(const char*, int&) override {}
  void value(const char*, float&) override {}
  void value(const char*, std::string&) override {}
  void value(const char*, engine::Vector2&) override {}
  void value(const char*, engine::Vector3&) override {}
  void value(const char*, engine::Quaternion&) override {}
  void value(const char*, engine::Color&) override {}
  void value(const char*, engine::LayerMask&) override {}
  void enumeration(const char*, int&, const engine::EnumInfo&) override {}
  void reference(const char*, engine::Handle&, const engine::RefInfo&) override {}
  void template_ref(const char*, engine::TemplateRef&) override {}
  void asset_ref(const char*, std::string&, engine::Object*&, std::string_view) override {}
  // Declining records and lists keeps the match to top-level fields.
  bool begin_record(const char*) override { return false; }
  void end_record() override {}
  bool begin_list(const char*, size_t&) override { return false; }
  void end_list() override {}

 private:
  const char* name_;
  const bool* write_;
};

}  // namespace

engine::Component* FindComponentNamed(const engine::GameObject& object, std::string_view type_name) {
  for (const auto& c : object.components())
    if (!c->is_destroyed() && c->type_name() == type_name) return c.get();
  return nullptr;
}

bool ReadBoolField(engine::Component& component, const char* field, bool& out) {
  BoolField f(field, nullptr);
  component.visit_fields(f);
  // Without a match out keeps the caller's value, which is why CarAIImpact starts from false.
  if (f.found) out = f.read;
  return f.found;
}

void WriteBoolField(engine::Component& component, const char* field, bool value) {
  BoolField f(field, &value);
  component.visit_fields(f);
  // With NDEBUG defined the assert disappears, and writing to a missing field then changes
  // nothing.
  assert(f.found && "the partner lists no such bool field");
}
