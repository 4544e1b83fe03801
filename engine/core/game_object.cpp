/*
 * Keeps the object tree, the active flags and the component lists in step, and tells the World
 * when a subtree switches on or off. Each link is held twice, in parent_ and in the parent's
 * children_, and set_parent changes both. active_in_hierarchy_ is a cached result, so set_active
 * and set_parent refresh the whole subtree before they call the World.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/world.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() = default;

void GameObject::set_layer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer;
}

void GameObject::set_active(bool active) {
  if (active == active_self_) return;
  active_self_ = active;
  refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
  if (!world_ || destroyed_) return;
  if (active_in_hierarchy_)
    world_->run_creation(*this);
  else
    world_->stop_runners_below(*this);
}

void GameObject::refresh_active_in_hierarchy(bool parent_active) {
  active_in_hierarchy_ = parent_active && active_self_;
  for (GameObject* c : children_) c->refresh_active_in_hierarchy(active_in_hierarchy_);
}

void GameObject::set_parent(GameObject* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  // Meeting this object on the way up would close a cycle, and the recursive refresh and the walk
  // in root() would never end.
  for (GameObject* p = parent; p; p = p->parent_) assert(p != this && "parenting would make a loop");
  // Read before relinking, because the world pose is computed through the current parent_. Scale
  // is not compensated, so lossy_scale() can change.
  Vector3 pos = transform.position();
  Quaternion rot = transform.rotation();
  bool was_active = active_in_hierarchy_;
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world_pose) {
    transform.set_position(pos);
    transform.set_rotation(rot);
  }
  refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
  if (world_ && !destroyed_ && was_active != active_in_hierarchy_) {
    if (active_in_hierarchy_)
      world_->run_creation(*this);
    else
      world_->stop_runners_below(*this);
  }
}

GameObject* GameObject::find_child(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (!c->destroyed_ && c->name == part) { next = c; break; }
    if (!next) return nullptr;
    at = next;
    // For "a/b" the first pass matches "a" and leaves "b"; the last part leaves an empty path,
    // which ends the loop.
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

bool GameObject::keeps_across_scenes() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->keep_across_scenes_;
}

Component& GameObject::add_component_ptr(std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.owner_ = this;
  components_.push_back(std::move(c));
  if (world_) {
    world_->register_component(ref);
    if (active_in_hierarchy_ && !destroyed_) {
      // Set before the call, so code reached from on_create already sees the component as created.
      ref.created_ = true;
      ref.on_create();
    }
  }
  return ref;
}

void GameObject::mark_destroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  for (auto& c : components_) c->destroyed_ = true;
  for (GameObject* ch : children_) ch->mark_destroyed();
}

}  // namespace engine
