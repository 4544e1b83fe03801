#pragma once
// Scene objects: a name, a tag, a physics layer, an active flag, a place in a
// parent/child tree, a transform and a list of components. Objects are owned
// by the World they live in (or, for templates, by the asset cache); game code
// never deletes one, it asks the World to destroy it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class World;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{*this};

  /// Physics layer, 0…31.
  int layer() const { return layer_; }
  void set_layer(int layer);

  /// The object's own flag.
  bool active_self() const { return active_self_; }
  /// Active and every parent active: only such objects are found, updated and simulated.
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Activating runs the creation call of components that never had it;
  /// deactivating stops the timed sequences of every component below.
  void set_active(bool active);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  /// Re-parents the object (nullptr: a root). With keep_world_pose the world
  /// position and rotation stay; otherwise the local values stay.
  void set_parent(GameObject* parent, bool keep_world_pose = true);
  /// A direct child by name, or a path "a/b/c" of children; nullptr if none.
  GameObject* find_child(std::string_view path) const;
  GameObject& root();

  /// The World the object lives in; nullptr for a template.
  World* world() const { return world_; }
  bool is_destroyed() const { return destroyed_; }
  /// Kept when the next scene replaces this one (applies to the object's root).
  bool keeps_across_scenes() const;

  // --- components
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// Adds a component; in a World its creation call runs at once when the object is active.
  template <class T, class... A>
  T& add_component(A&&... args) {
    return static_cast<T&>(add_component_ptr(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component& add_component_ptr(std::unique_ptr<Component> c);

  /// The first component of type T on this object (destroyed ones excluded).
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (!c->is_destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  /// On this object or below, depth first; inactive objects only if asked.
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (GameObject* ch : children_)
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  /// Every component of type T on this object or below, depth first.
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (!c->is_destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (GameObject* ch : children_) ch->get_components_in_children(out, include_inactive);
  }
  /// On this object or above.
  template <class T>
  T* get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }

 private:
  friend class World;
  void refresh_active_in_hierarchy(bool parent_active);
  void mark_destroyed();

  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroyed_ = false;
  bool keep_across_scenes_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  World* world_ = nullptr;
};

template <class T>
RefInfo ref_info_for() {
  if constexpr (std::is_same_v<T, GameObject>) {
    return {"GameObject", [](GameObject& g) -> Object* { return &g; },
            [](Object* o) -> GameObject* { return static_cast<GameObject*>(o); }};
  } else {
    return {T::kTypeName, [](GameObject& g) -> Object* { return g.get_component<T>(); },
            [](Object* o) -> GameObject* { return &static_cast<Component*>(o)->game_object(); }};
  }
}

}  // namespace engine
