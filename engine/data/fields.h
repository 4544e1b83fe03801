#pragma once
// Designer fields. A component (or data asset, or plain record) lists its
// fields once, in one member template:
//
//   template <class V> void fields(V& v) {
//     v("MaxSpeed", MaxSpeed);          // the member's initialiser is the default
//     v("curveRotation", curveRotation); // records, lists, references, curves…
//   }
//
// Every tool that needs the list walks it with a FieldVisitor: the scene-file
// reader, the dump writer, the reference remapper used by instantiation and the
// field inspector. Adding a field to the list is all it takes to load, dump,
// copy and inspect it.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;

/// A reference to a template file (a car, an interface page, an effect), by
/// path under the content folder. `root` is the loaded template, owned by the
/// asset cache for the whole run.
struct TemplateRef {
  std::string path;
  const GameObject* root = nullptr;
  explicit operator bool() const { return root != nullptr; }
};

/// A reference to a data asset file of type T (a table several scenes share).
template <class T>
struct AssetRef {
  std::string path;
  T* asset = nullptr;
  T* get() const { return asset; }
  T* operator->() const { return asset; }
  explicit operator bool() const { return asset != nullptr; }
};

/// A set of the 32 physics layers, stored in files as a list of layer numbers.
struct LayerMask {
  uint32_t value = 0;
  bool contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

/// What a reference field may point at: the expected type's name and how to
/// take it from a scene object.
struct RefInfo {
  std::string_view type_name;
  Object* (*find_on)(GameObject&);  ///< the object itself or its component of the type, or nullptr
  GameObject* (*owner_of)(Object*); ///< the scene object behind a referenced object
};

/// Names of an enumeration, for enums that offer `enum_name(E)` and `enum_from_name(sv, E&)`.
struct EnumInfo {
  std::string_view (*to_name)(int);
  bool (*from_name)(std::string_view, int&);
};

template <class T>
RefInfo ref_info_for();  // defined in engine/core/game_object.h

template <class T>
concept Record = requires(T& t, class FieldVisitor& v) { t.fields(v); };

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e, std::string_view s) {
  { enum_name(e) } -> std::convertible_to<std::string_view>;
  { enum_from_name(s, e) } -> std::same_as<bool>;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  /// Visits one field (name) or, inside a list, the next element (name == nullptr).
  template <class T>
  void operator()(const char* name, T& v);

  virtual void value(const char* name, bool& v) = 0;
  virtual void value(const char* name, int& v) = 0;
  virtual void value(const char* name, float& v) = 0;
  virtual void value(const char* name, std::string& v) = 0;
  virtual void value(const char* name, Vector2& v) = 0;
  virtual void value(const char* name, Vector3& v) = 0;
  virtual void value(const char* name, Quaternion& v) = 0;
  virtual void value(const char* name, Color& v) = 0;
  virtual void value(const char* name, LayerMask& v) = 0;
  virtual void enumeration(const char* name, int& v, const EnumInfo& info) = 0;
  virtual void reference(const char* name, Handle& h, const RefInfo& info) = 0;
  virtual void template_ref(const char* name, TemplateRef& t) = 0;
  virtual void asset_ref(const char* name, std::string& path, Object*& asset, std::string_view type_name) = 0;

  /// Enters a record field; false skips it (for a reader: the field is absent).
  virtual bool begin_record(const char* name) = 0;
  virtual void end_record() = 0;
  /// Enters a list field; `size` is the current length and comes back as the
  /// length to visit (the caller resizes). False skips the field.
  virtual bool begin_list(const char* name, size_t& size) = 0;
  virtual void end_list() = 0;
};

template <class T>
void FieldVisitor::operator()(const char* name, T& v) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, int> || std::is_same_v<U, float> ||
                std::is_same_v<U, std::string> || std::is_same_v<U, Vector2> ||
                std::is_same_v<U, Vector3> || std::is_same_v<U, Quaternion> ||
                std::is_same_v<U, Color> || std::is_same_v<U, LayerMask>) {
    value(name, v);
  } else if constexpr (NamedEnum<U>) {
    static const EnumInfo info{
        [](int i) -> std::string_view { return enum_name(static_cast<U>(i)); },
        [](std::string_view s, int& out) {
          U e{};
          if (!enum_from_name(s, e)) return false;
          out = static_cast<int>(e);
          return true;
        }};
    int i = static_cast<int>(v);
    enumeration(name, i, info);
    v = static_cast<U>(i);
  } else if constexpr (std::is_same_v<U, std::vector<bool>>) {
    size_t n = v.size();
    if (!begin_list(name, n)) return;
    v.resize(n);
    for (size_t i = 0; i < n; ++i) {
      bool b = v[i];
      value(nullptr, b);
      v[i] = b;
    }
    end_list();
  } else if constexpr (requires { typename U::value_type; requires std::is_same_v<U, std::vector<typename U::value_type>>; }) {
    size_t n = v.size();
    if (!begin_list(name, n)) return;
    v.resize(n);
    for (auto& e : v) (*this)(nullptr, e);
    end_list();
  } else if constexpr (requires(U& r) { r.handle(); r.set_handle(Handle{}); r.get(); }) {
    using Target = std::remove_pointer_t<decltype(v.get())>;
    static const RefInfo info = ref_info_for<Target>();
    Handle h = v.handle();
    reference(name, h, info);
    v.set_handle(h);
  } else if constexpr (std::is_same_v<U, TemplateRef>) {
    template_ref(name, v);
  } else if constexpr (requires(U& r) { r.asset; r.path; }) {
    using Target = std::remove_pointer_t<decltype(v.asset)>;
    Object* o = v.asset;
    asset_ref(name, v.path, o, Target::kTypeName);
    v.asset = static_cast<Target*>(o);
  } else if constexpr (Record<U>) {
    if (!begin_record(name)) return;
    v.fields(*this);
    end_record();
  } else {
    static_assert(sizeof(U) == 0, "unsupported field type: give it a fields() list");
  }
}

}  // namespace engine
