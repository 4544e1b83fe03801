#pragma once
// Data assets: tables several scenes share (the cars of each grid slot, the
// surface grip table, difficulty handicaps…). An asset type derives from
// engine::Asset, opens with VEXO_ASSET(Type), lists its fields like a
// component, and is registered with VEXO_REGISTER_ASSET(Type). Its file:
//   { "asset": "InventoryCar", "fields": { ... } }

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/data/fields.h"

namespace engine {

class Asset : public Object {
 public:
  virtual std::string_view type_name() const = 0;
  virtual void visit_fields(FieldVisitor&) {}
  /// As Component::check_fields: false with the field and the problem for values that cannot work.
  virtual bool check_fields(std::string& /*field*/, std::string& /*problem*/) const { return true; }
};

struct AssetTypeInfo {
  std::string_view name;
  std::unique_ptr<Asset> (*create)();
};
bool register_asset_type(const AssetTypeInfo& info);
const AssetTypeInfo* find_asset_type(std::string_view name);

template <class C, class V>
void visit_asset_fields_of(C& c, V& v) {
  if constexpr (requires { c.fields(v); }) c.fields(v);
}

}  // namespace engine

#define VEXO_ASSET(Type)                                                                              \
 public:                                                                                              \
  static constexpr std::string_view kTypeName = #Type;                                                \
  std::string_view type_name() const override { return kTypeName; }                                  \
  void visit_fields(::engine::FieldVisitor& v) override { ::engine::visit_asset_fields_of(*this, v); } \
                                                                                                      \
 private:

#define VEXO_CONCAT_INNER(a, b) a##b
#define VEXO_CONCAT(a, b) VEXO_CONCAT_INNER(a, b)

#define VEXO_REGISTER_ASSET(Type)                                                             \
  static const bool VEXO_CONCAT(vexo_asset_registered_, __COUNTER__) = ::engine::register_asset_type( \
      {Type::kTypeName, []() -> std::unique_ptr<::engine::Asset> { return std::make_unique<Type>(); }});
