/*
 * Walks every component field of a copied object tree and redirects references from originals to
 * their copies. The visitor leaves the callbacks for plain values, templates and assets empty, so
 * object handles are the one thing it rewrites. It borrows the map of copies, which therefore has
 * to outlive the walk.
 */
#include "engine/data/remap.h"

namespace engine {
namespace {

class Remapper final : public FieldVisitor {
 public:
  explicit Remapper(const std::unordered_map<const Object*, Object*>& c) : copies_(c) {}
  void value(const char*, bool&) override {}
  void value(const char*, int&) override {}
  void value(const char*, float&) override {}
  void value(const char*, std::string&) override {}
  void value(const char*, Vector2&) override {}
  void value(const char*, Vector3&) override {}
  void value(const char*, Quaternion&) override {}
  void value(const char*, Color&) override {}
  void value(const char*, LayerMask&) override {}
  void enumeration(const char*, int&, const EnumInfo&) override {}
  void reference(const char*, Handle& h, const RefInfo&) override {
    // A handle that resolves to no object, or to an object missing from the map, stays as it is,
    // so a link out of the copied tree still names its old target.
    if (Object* o = Object::resolve(h)) {
      auto it = copies_.find(o);
      if (it != copies_.end()) h = it->second->handle();
    }
  }
  void template_ref(const char*, TemplateRef&) override {}
  void asset_ref(const char*, std::string&, Object*&, std::string_view) override {}
  bool begin_record(const char*) override { return true; }
  void end_record() override {}
  bool begin_list(const char*, size_t&) override { return true; }
  void end_list() override {}

 private:
  const std::unordered_map<const Object*, Object*>& copies_;
};

}  // namespace

void remap_references(ObjectTree& tree, const std::unordered_map<const Object*, Object*>& copies) {
  Remapper r(copies);
  for (auto& o : tree)
    for (auto& c : o->components()) c->visit_fields(r);
}

}  // namespace engine
