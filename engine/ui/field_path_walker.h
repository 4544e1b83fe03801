#pragma once
// FieldPathWalker: a field walker that knows where it is. It visits every field of
// a component or asset and keeps the path of the field being visited, as load
// errors name it ("onClick[0].operation", "listOfChampionship[1].scenesName[0]");
// subclasses look at the actions (UiActionVisitor) and the text fields they pass.

#include <string>
#include <vector>

#include "engine/ui/ui_action.h"

namespace engine {

class FieldPathWalker : public UiActionVisitor {
 public:
  FieldPathWalker() { stack_.push_back({"", 0}); }

  /// Called for every text field with its path (nothing by default).
  virtual void text(const std::string& /*path*/, std::string& /*value*/) {}

  void value(const char* n, std::string& v) override { text(label(n), v); }
  void value(const char* n, bool&) override { label(n); }
  void value(const char* n, int&) override { label(n); }
  void value(const char* n, float&) override { label(n); }
  void value(const char* n, Vector2&) override { label(n); }
  void value(const char* n, Vector3&) override { label(n); }
  void value(const char* n, Quaternion&) override { label(n); }
  void value(const char* n, Color&) override { label(n); }
  void value(const char* n, LayerMask&) override { label(n); }
  void enumeration(const char* n, int&, const EnumInfo&) override { label(n); }
  void reference(const char* n, Handle&, const RefInfo&) override { label(n); }
  void template_ref(const char* n, TemplateRef&) override { label(n); }
  void asset_ref(const char* n, std::string&, Object*&, std::string_view) override { label(n); }
  bool begin_record(const char* n) override {
    stack_.push_back({label(n), 0});
    return true;
  }
  void end_record() override { stack_.pop_back(); }
  bool begin_list(const char* n, size_t&) override {
    stack_.push_back({label(n), 0});
    return true;
  }
  void end_list() override { stack_.pop_back(); }

 protected:
  /// The path of the record or list being walked ("" at the top).
  const std::string& current_path() const { return stack_.back().path; }

 private:
  struct Frame {
    std::string path;
    size_t index;
  };
  // The path of the next field (named) or list element (nullptr).
  std::string label(const char* n) {
    Frame& f = stack_.back();
    if (n) return f.path.empty() ? std::string(n) : f.path + "." + n;
    return f.path + "[" + std::to_string(f.index++) + "]";
  }

  std::vector<Frame> stack_;
};

}  // namespace engine
