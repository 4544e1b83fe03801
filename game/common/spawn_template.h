#pragma once
// SpawnTemplate: puts a copy of a template into the scene where this object
// stands. Scene files cannot hold template instances themselves; an object
// with this component stands in for one (a test ground's car, a prop).

#include "engine/core/component.h"
#include "engine/data/fields.h"

class SpawnTemplate : public engine::Component {
  VEXO_COMPONENT(SpawnTemplate)
 public:
  engine::TemplateRef Template;  ///< what to instantiate (path under the content folder)

  template <class V>
  void fields(V& v) {
    v("Template", Template);
  }

  /// Instantiates Template as a root object at this object's world position and rotation;
  /// an empty Template is reported and spawns nothing.
  void on_create() override;
};
