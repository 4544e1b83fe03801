#pragma once
// Global switches for testing. Only entry 0 is read; it must exist wherever a
// race manager references the asset.

#include <vector>

#include "engine/data/asset.h"

struct ItemGlobalPrefs {
  /// Race with the cars already placed in the scene instead of the stored choices.
  bool b_TestMode = false;
  /// Authored with the asset; nothing reads it at run time.
  std::vector<engine::TemplateRef> list_Cars;
  /// Authored with the asset; nothing reads it at run time.
  std::vector<bool> list_playerType;
  /// In test mode, instantiated once when the race manager is created.
  engine::TemplateRef Canvas_TestMode;

  template <class V>
  void fields(V& v) {
    v("b_TestMode", b_TestMode);
    v("list_Cars", list_Cars);
    v("list_playerType", list_playerType);
    v("Canvas_TestMode", Canvas_TestMode);
  }
};

class InventoryGlobalPrefs : public engine::Asset {
  VEXO_ASSET(InventoryGlobalPrefs)
 public:
  std::vector<ItemGlobalPrefs> inventoryItem;

  template <class V>
  void fields(V& v) {
    v("inventoryItem", inventoryItem);
  }
};
