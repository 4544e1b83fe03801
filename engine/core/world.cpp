/*
 * Keeps scene objects alive and drives them frame by frame. New objects and adopted trees land in
 * objects_, while their components also go into two bare-pointer lists: one drives the update
 * calls, the other holds those still waiting for on_start. Destroying only sets marks and
 * destroy_pending_; flush_destroyed later drops runners and bare pointers before the objects that
 * own the memory. Callbacks may add components or sequences at any point, so the update and
 * sequence loops go by index up to a size taken at their start.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>
#include <unordered_set>

#include "engine/data/assets.h"
#include "engine/data/remap.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"

namespace engine {

// Members are built in the header's order, so config_ is ready when the seed and paths are read.
// Physics is registered here, ahead of the systems added after construction, so its hooks run
// before theirs.
World::World(WorldConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      store_(std::make_unique<Store>(config_.store_path)),
      input_(std::make_unique<Input>()),
      assets_(std::make_unique<AssetCache>(config_.content_dir)),
      scenes_(std::make_unique<SceneManager>(*this)),
      physics_(std::make_unique<Physics>(*this)) {
  add_system(*physics_);
}

World::~World() {
  // Sequences first: their frames may hold pointers into components.
  runners_.clear();
  physics_.reset();  // before the objects: bodies and colliders then find no physics world
  components_.clear();
  unstarted_.clear();
  objects_.clear();
}

// The old store is deleted here, so references taken from store() earlier dangle. The new one must
// not be null, as store() dereferences it.
void World::set_store(std::unique_ptr<Store> store) { store_ = std::move(store); }

// Must not be called from a system's own hook: the frame loop is then iterating systems_.
void World::remove_system(System& s) { std::erase(systems_, &s); }

// ---------------------------------------------------------------- objects

GameObject& World::create_object(std::string name, GameObject* parent) {
  auto o = std::make_unique<GameObject>(std::move(name));
  // The object sits on the heap, so this reference holds when objects_ reallocates.
  GameObject& ref = *o;
  ref.world_ = this;
  objects_.push_back(std::move(o));
  if (parent) ref.set_parent(parent, false);
  return ref;
}

// Being listed is not enough for on_start: start_pending also wants created_ set and the component
// active and enabled.
void World::register_component(Component& c) {
  components_.push_back(&c);
  unstarted_.push_back(&c);
}

void World::adopt_object(std::unique_ptr<GameObject> o) {
  o->world_ = this;
  for (auto& c : o->components_) {
    components_.push_back(c.get());
    unstarted_.push_back(c.get());
  }
  objects_.push_back(std::move(o));
}

void World::adopt(ObjectTree tree) {
  // A root of the tree has no parent in it (an instance placed under a parent has one outside).
  std::unordered_set<const GameObject*> members;
  for (auto& o : tree) members.insert(o.get());
  // Roots are collected before the next loop moves the pointers out of the tree.
  std::vector<GameObject*> roots;
  for (auto& o : tree)
    if (!members.count(o->parent_)) roots.push_back(o.get());
  // clone_tree lists parents before children, so a parent's active flag is already fresh when its
  // child reads it. Creation calls wait until the whole tree is adopted, so an on_create can find
  // any part of it.
  for (auto& o : tree) {
    o->refresh_active_in_hierarchy(o->parent_ ? o->parent_->active_in_hierarchy_ : true);
    adopt_object(std::move(o));
  }
  for (GameObject* r : roots) run_creation(*r);
}

// Can be repeated on the same object: created_ limits each component to one on_create. An inactive
// object is skipped with everything below it.
void World::run_creation(GameObject& object) {
  if (!object.active_in_hierarchy_ || object.destroyed_) return;
  // Index loops: a creation call may add components or children.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (!c->created_ && !c->destroyed_) {
      // Set before the call, so a nested run_creation on this object does not call on_create
      // twice.
      c->created_ = true;
      c->on_create();
    }
    // The on_create just run may have deactivated or destroyed the object; its remaining
    // components and children are then left uncreated.
    if (!object.active_in_hierarchy_ || object.destroyed_) return;
  }
  for (size_t i = 0; i < object.children_.size(); ++i) run_creation(*object.children_[i]);
}

// Builds the copy detached from any world: links are written directly, and active_in_hierarchy_ is
// left for adopt to work out. Destroyed components and children are not copied.
GameObject* World::clone_tree(const GameObject& source, ObjectTree& tree) {
  // Copy the tree, depth first, remembering which copy stands for which original.
  std::unordered_map<const Object*, Object*> copies;
  auto copy = [&](auto& self, const GameObject& src, GameObject* new_parent) -> GameObject* {
    auto o = std::make_unique<GameObject>(src.name);
    GameObject* dst = o.get();
    dst->tag = src.tag;
    dst->layer_ = src.layer_;
    dst->active_self_ = src.active_self_;
    dst->transform.local_position_ = src.transform.local_position_;
    dst->transform.local_rotation_ = src.transform.local_rotation_;
    dst->transform.local_scale_ = src.transform.local_scale_;
    if (new_parent) {
      dst->parent_ = new_parent;
      new_parent->children_.push_back(dst);
    }
    copies[&src] = dst;
    for (auto& c : src.components_) {
      if (c->destroyed_) continue;
      auto cc = c->clone_component();
      cc->owner_ = dst;
      copies[c.get()] = cc.get();
      dst->components_.push_back(std::move(cc));
    }
    // Pushed before the children are copied, which gives the parent-first order adopt relies on.
    tree.push_back(std::move(o));
    for (GameObject* ch : src.children_)
      if (!ch->destroyed_) self(self, *ch, dst);
    return dst;
  };
  GameObject* root = copy(copy, source, nullptr);
  root->name += "(Clone)";
  // Runs after the whole copy, since a component on the root may refer to a child that is copied
  // later.
  remap_references(tree, copies);
  return root;
}

GameObject& World::instantiate(const GameObject& source, GameObject* parent) {
  ObjectTree tree;
  GameObject* root = clone_tree(source, tree);
  if (parent) {
    // Linked before adopt, which reads the parent's active flag. The parent is not a member of the
    // tree, so the copy still counts as a root.
    root->parent_ = parent;
    parent->children_.push_back(root);
  }
  adopt(std::move(tree));
  return *root;
}

GameObject& World::instantiate(const GameObject& source, const Vector3& position, const Quaternion& rotation,
                               GameObject* parent) {
  ObjectTree tree;
  GameObject* root = clone_tree(source, tree);
  if (parent) {
    root->parent_ = parent;
    parent->children_.push_back(root);
  }
  // Placed before the creation calls run, as they may read the pose.
  root->transform.set_position(position);
  root->transform.set_rotation(rotation);
  adopt(std::move(tree));
  return *root;
}

void World::destroy(GameObject& object) {
  if (object.destroyed_) return;
  // Stops sequences only; the loop below also catches delayed calls, by asking each owner whether
  // it is now destroyed.
  stop_runners_below(object);
  object.mark_destroyed();
  // Delayed calls die with the object too (deactivation leaves them running).
  for (auto& r : runners_)
    if (!r->stopped && !r->done && r->owner->is_destroyed()) r->stopped = true;
  destroy_pending_ = true;
}

// An empty name matches every runner of this component: the first call stops its sequences, the
// second its delayed calls.
void World::destroy(Component& c) {
  if (c.destroyed_) return;
  stop_runners(c, {}, false);
  stop_runners(c, {}, true);
  c.destroyed_ = true;
  destroy_pending_ = true;
}

// The flag goes on the root because clear_scene_objects tests only objects without a parent.
void World::keep_across_scenes(GameObject& object) { object.root().keep_across_scenes_ = true; }

void World::clear_scene_objects() {
  // Systems are told first, while the scene's objects are not yet marked destroyed.
  for (System* s : systems_) s->scene_unloading(*this);
  for (auto& o : objects_)
    if (!o->parent_ && !o->keep_across_scenes_) destroy(*o);
  // Inside a frame the loop, and the update or sequence that changed the scene, may still be
  // running code of the objects going away: they are deleted when the frame ends.
  if (!in_frame_) flush_destroyed();
}

void World::flush_destroyed() {
  if (!destroy_pending_) return;
  // Cleared first, so a destroy() made while things are being deleted asks for another flush.
  destroy_pending_ = false;
  // Runners go first because the test reads their owner. One that is running is kept, as its code
  // is still on the call stack.
  std::erase_if(runners_, [](const std::unique_ptr<SequenceRunner>& r) {
    return !r->running && (r->stopped || r->done || r->owner->is_destroyed());
  });
  std::erase_if(components_, [](Component* c) { return c->destroyed_; });
  std::erase_if(unstarted_, [](Component* c) { return c->destroyed_; });
  for (auto& o : objects_) {
    if (o->destroyed_) continue;
    std::erase_if(o->children_, [](GameObject* c) { return c->destroyed_; });
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  }
  // Children before parents does not matter: ownership is flat, links are cleared above.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

// Destroyed objects stay in objects_ until the flush, hence the destroyed_ test in these searches.
GameObject* World::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->destroyed_ && o->name == name) return o.get();
  return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->destroyed_ && o->tag == tag) return o.get();
  return nullptr;
}

void World::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (auto& o : objects_)
    if (o->active_in_hierarchy_ && !o->destroyed_ && o->tag == tag) out.push_back(o.get());
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<GameObject*> out;
  find_all_with_tag(tag, out);
  return out;
}

// ---------------------------------------------------------------- sequences

SequenceRunner* World::start_runner(Component& owner, std::string_view name, Sequence seq) {
  if (!seq.valid()) return nullptr;
  auto r = std::make_unique<SequenceRunner>();
  r->name = std::string(name);
  r->owner = &owner;
  r->world = this;
  // The runner takes over the coroutine handle, and the promise points back to the runner.
  auto h = seq.release();
  h.promise().runner = r.get();
  r->root = h;
  r->current = h;
  SequenceRunner* raw = r.get();
  runners_.push_back(std::move(r));
  // Runs the first stretch at once, inside the caller, so the sequence may already be finished
  // when this returns. A finished runner stays allocated until a flush.
  raw->resume();
  if (raw->done || raw->stopped) destroy_pending_ = true;
  return raw;
}

// A delayed call is a runner without a coroutine: its empty root is how stop_runners and
// has_runner tell it from a sequence.
void World::start_invoke(Component& owner, std::string_view name, int64_t delay_us) {
  auto r = std::make_unique<SequenceRunner>();
  r->name = std::string(name);
  r->owner = &owner;
  r->world = this;
  r->wait = SequenceRunner::Wait::Invoke;
  r->wait_frame = frame_index_;
  // Fires in the first frame whose clock has reached this time. A 50 ms delay set at time 0 with
  // 20 ms frames fires in the third frame, at 60 ms.
  r->until_us = time_us_ + delay_us;
  runners_.push_back(std::move(r));
}

// Only sets marks, so it may be called from a running sequence or during the resume loops; erasing
// is left to flush_destroyed.
void World::stop_runners(const Component& owner, std::string_view name, bool invokes) {
  for (auto& r : runners_) {
    if (r->owner != &owner || r->stopped || r->done) continue;
    bool is_invoke = !r->root;
    if (is_invoke != invokes) continue;
    if (!name.empty() && r->name != name) continue;
    r->stopped = true;
    destroy_pending_ = true;
  }
}

// Unlike in stop_runners, an empty name is no wildcard here: the name must match exactly.
bool World::has_runner(const Component& owner, std::string_view name, bool invokes) const {
  for (auto& r : runners_)
    if (r->owner == &owner && !r->stopped && !r->done && bool(!r->root) == invokes && r->name == name)
      return true;
  return false;
}

void World::stop_runners_below(GameObject& object) {
  for (auto& c : object.components_) stop_runners(*c, {}, false);
  for (GameObject* ch : object.children_) stop_runners_below(*ch);
}

void World::resume_sequences() {
  // Sequences started during this pass have already run their first stretch in start_runner, so
  // they are not visited.
  const size_t n = runners_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceRunner* r = runners_[i].get();
    // A delayed call made in frame 7 has wait_frame 7 and is passed over until frame 8, even with
    // no delay.
    if (r->stopped || r->done || r->running || r->wait_frame >= frame_index_) continue;
    bool go = false;
    switch (r->wait) {
      case SequenceRunner::Wait::Frame: go = true; break;
      case SequenceRunner::Wait::Seconds: go = time_us_ >= r->until_us; break;
      case SequenceRunner::Wait::Until: go = r->condition(r->condition_context); break;
      case SequenceRunner::Wait::Invoke:
        if (time_us_ >= r->until_us) {
          // Marked done before the call, so the operation can schedule itself again under the same
          // name without has_runner seeing this one.
          r->done = true;
          destroy_pending_ = true;
          r->owner->invoke_operation(r->name, OpArg{});
        }
        continue;
      // End-of-frame waits are left to resume_end_of_frame.
      case SequenceRunner::Wait::EndOfFrame:
      case SequenceRunner::Wait::None: break;
    }
    if (!go) continue;
    runners_[i]->resume();
    if (r->done || r->stopped) destroy_pending_ = true;
  }
}

void World::resume_end_of_frame() {
  // With the counter at 5, this phase serves waits up to epoch 5 and moves it to 6. A sequence
  // that waits again now records 6 and is served next frame.
  const uint64_t epoch = eof_epoch_++;
  const size_t n = runners_.size();
  for (size_t i = 0; i < n; ++i) {
    SequenceRunner* r = runners_[i].get();
    if (r->stopped || r->done || r->running || r->wait != SequenceRunner::Wait::EndOfFrame) continue;
    if (r->wait_epoch > epoch) continue;  // asked again during this phase: next frame
    r->resume();
    if (r->done || r->stopped) destroy_pending_ = true;
  }
}

// ---------------------------------------------------------------- frame loop

void World::start_pending() {
  // Only the components not started yet are looked at, in creation order (those an on_start
  // creates are appended and looked at in the same pass); the ones still waiting stay listed.
  size_t kept = 0;
  // Compacts in place: kept never passes i, so no unread entry is overwritten. If only the second
  // of three components starts, the first and third move to slots 0 and 1.
  for (size_t i = 0; i < unstarted_.size(); ++i) {
    Component* c = unstarted_[i];
    if (!c->started_ && c->created_ && c->is_active_and_enabled()) {
      c->started_ = true;
      c->on_start();
    }
    if (!c->started_) unstarted_[kept++] = c;
  }
  unstarted_.resize(kept);
}

void World::run_fixed_steps() {
  int steps = 0;
  // Time short of a full step carries over: a 50000 µs frame from an empty accumulator runs two
  // steps and leaves 10000.
  while (accumulator_us_ >= kFixedStepUs) {
    if (steps == max_steps_per_frame_) {
      // With the cap at 10, a 250000 µs frame leaves 50000 after ten steps, cut here to 10000. The
      // fixed clock does not advance for the dropped steps.
      accumulator_us_ %= kFixedStepUs;  // a long frame drops the steps past the cap
      break;
    }
    accumulator_us_ -= kFixedStepUs;
    fixed_time_us_ += kFixedStepUs;
    ++fixed_steps_;
    ++steps;
    // While set, time() and delta_time() report the fixed clock.
    in_fixed_step_ = true;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c->started_ && c->is_active_and_enabled()) c->on_fixed_update();
    }
    // Systems step after every on_fixed_update, so they work on what the components just set.
    for (System* s : systems_) s->fixed_step(*this, kFixedStepUs * 1e-6f);
    in_fixed_step_ = false;
    // Components created during this step can start before the next one, with the frame clock
    // showing again.
    start_pending();
  }
}

void World::step_frame_us(int64_t dt_us) {
  assert(dt_us >= 0);
  // Resets the flag even when a callback throws; left set, it would make clear_scene_objects put
  // off deletion outside frames too.
  struct FrameScope {
    bool& flag;
    explicit FrameScope(bool& f) : flag(f) { flag = true; }
    ~FrameScope() { flag = false; }
  } scope(in_frame_);
  // Raised before anything runs, so the first frame is 1 and delayed calls made before it, with
  // wait_frame 0, are eligible.
  ++frame_index_;
  frame_dt_us_ = dt_us;
  time_us_ += dt_us;
  accumulator_us_ += dt_us;
  input_->begin_frame();
  for (System* s : systems_) s->begin_frame(*this);

  start_pending();
  run_fixed_steps();
  // Catches components that became ready after the first pass had skipped them, even when no fixed
  // step ran.
  start_pending();

  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->is_active_and_enabled()) c->on_update();
  }
  // A second full pass, so each on_late_update sees the results of all on_update calls.
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && c->is_active_and_enabled()) c->on_late_update();
  }
  resume_sequences();
  resume_end_of_frame();
  // Ticked before the flush, so objects a scene change destroys here are deleted in this same
  // frame.
  scenes_->frame_tick();
  flush_destroyed();
  for (System* s : systems_) s->end_frame(*this);
}

// Adding 0.5 before the cut rounds to nearest for times of zero or more: 1/60 s becomes 16667 µs.
void World::step_frame(double dt_seconds) { step_frame_us(static_cast<int64_t>(dt_seconds * 1e6 + 0.5)); }

void World::run_frames(int frames, double dt_seconds) {
  const int64_t dt = static_cast<int64_t>(dt_seconds * 1e6 + 0.5);
  for (int i = 0; i < frames; ++i) step_frame_us(dt);
}

// Has no started_ test, so components still waiting for on_start are told too.
void World::set_application_paused(bool paused) {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->is_active_and_enabled()) components_[i]->on_application_pause(paused);
}

}  // namespace engine
