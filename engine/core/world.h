#pragma once
// The World: every live scene object, the frame loop and its clock, the timed
// sequence scheduler, and the services components reach through world():
// the persistent store, the seeded random numbers, input, the content files
// and the scene list.
//
// One frame, in order:
//   1. the clock advances by the frame time     5. every component's on_update, then on_late_update
//   2. input is read (systems' begin_frame)     6. timed sequences resume
//   3. on_start for components that need it     7. end-of-frame waits resume
//   4. fixed 0.02 s steps owed by the clock:    8. objects destroyed this frame are deleted
//      on_fixed_update, then the systems'       9. systems' end_frame
//      fixed_step (physics, contacts)
// The clock counts integer microseconds, so 600 frames of 1/60 s make exactly
// 500 physics steps.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/system.h"
#include "engine/sequence/sequence.h"

namespace engine {

class AssetCache;
class SceneManager;
class Store;
class Input;
class Physics;

/// Detached objects (a template, a scene being loaded): owned here until a World adopts them.
using ObjectTree = std::vector<std::unique_ptr<GameObject>>;

struct WorldConfig {
  std::string content_dir;  ///< where scenes, templates and assets are read from
  uint64_t seed = 1;
  std::string store_path = ":memory:";  ///< the persistent store's file; ":memory:" keeps nothing
};

class World {
 public:
  static constexpr int64_t kFixedStepUs = 20000;

  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects
  /// A new, empty, active object.
  GameObject& create_object(std::string name, GameObject* parent = nullptr);
  /// Deep copy of `source` and everything below it, with components and field values.
  /// References inside the copied tree point into the copy. The copy's name gets the suffix
  /// "(Clone)". Creation calls run at once, in tree order.
  GameObject& instantiate(const GameObject& source, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& source, const Vector3& position, const Quaternion& rotation,
                          GameObject* parent = nullptr);
  /// Takes in detached objects (a loaded scene or template copy) and runs their creation calls.
  void adopt(ObjectTree tree);
  /// Destroys the object and everything below it at the end of the frame. From now on it is
  /// never found, updated or simulated, and its sequences have stopped.
  void destroy(GameObject& object);
  /// Destroys one component at the end of the frame.
  void destroy(Component& component);
  /// The object's root survives scene changes.
  void keep_across_scenes(GameObject& object);
  /// Deletes what was destroyed (the frame loop does this at the end of each frame).
  void flush_destroyed();

  /// The first active object with this name, in creation order.
  GameObject* find(std::string_view name) const;
  /// The first active object with this tag, in creation order.
  GameObject* find_with_tag(std::string_view tag) const;
  /// Every active object with this tag, in creation order (appended to `out`).
  void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
  std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
  /// The first component of type T on an active object, in creation order.
  template <class T>
  T* find_component() const {
    for (auto& o : objects_)
      if (o->active_in_hierarchy() && !o->is_destroyed())
        if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  /// Every object, active or not, in creation order.
  const ObjectTree& objects() const { return objects_; }

  // --- frame loop
  /// Runs one frame of `dt_us` microseconds.
  void step_frame_us(int64_t dt_us);
  /// Runs one frame; the time is rounded to whole microseconds.
  void step_frame(double dt_seconds);
  /// Runs `frames` frames of `dt_seconds` each.
  void run_frames(int frames, double dt_seconds);
  /// Seconds of the current frame, or 0.02 inside a physics step.
  float delta_time() const { return in_fixed_step_ ? kFixedStepUs * 1e-6f : frame_dt_us_ * 1e-6f; }
  float fixed_delta_time() const { return kFixedStepUs * 1e-6f; }
  /// Seconds since the World began (the fixed time inside a physics step).
  float time() const { return static_cast<float>((in_fixed_step_ ? fixed_time_us_ : time_us_) * 1e-6); }
  int64_t time_us() const { return time_us_; }
  uint64_t frame_count() const { return frame_index_; }
  uint64_t fixed_step_count() const { return fixed_steps_; }
  bool in_fixed_step() const { return in_fixed_step_; }
  /// Most physics steps one frame may run; the rest of a long frame is dropped.
  void set_max_steps_per_frame(int n) { max_steps_per_frame_ = n; }
  /// Tells every active component that the application was paused or resumed.
  void set_application_paused(bool paused);

  // --- services
  Random& random() { return random_; }
  Store& store() { return *store_; }
  /// Replaces the persistent store (the command line points it at the player's data folder).
  void set_store(std::unique_ptr<Store> store);
  Input& input() { return *input_; }
  AssetCache& assets() { return *assets_; }
  SceneManager& scenes() { return *scenes_; }
  Physics& physics() { return *physics_; }
  const std::string& content_dir() const { return config_.content_dir; }
  void add_system(System& s) { systems_.push_back(&s); }
  void remove_system(System& s);

  // --- used by components and the scene manager
  void register_component(Component& c);
  SequenceRunner* start_runner(Component& owner, std::string_view name, Sequence seq);
  void start_invoke(Component& owner, std::string_view name, int64_t delay_us);
  void stop_runners(const Component& owner, std::string_view name, bool invokes);
  bool has_runner(const Component& owner, std::string_view name, bool invokes) const;
  void stop_runners_below(GameObject& object);
  /// Destroys every object that does not survive scene changes (scene replacement). They are
  /// deleted at once outside a frame, at the end of the frame inside one.
  void clear_scene_objects();
  uint64_t eof_epoch() const { return eof_epoch_; }
  uint64_t frame_index() const { return frame_index_; }
  /// Creation calls for the object and its children (active ones only).
  void run_creation(GameObject& object);

 private:
  void start_pending();
  void run_fixed_steps();
  void resume_sequences();
  void resume_end_of_frame();
  void adopt_object(std::unique_ptr<GameObject> o);
  GameObject* clone_tree(const GameObject& source, ObjectTree& tree);

  WorldConfig config_;
  ObjectTree objects_;
  std::vector<Component*> components_;  // creation order
  std::vector<Component*> unstarted_;   // the ones not started yet, creation order
  std::vector<std::unique_ptr<SequenceRunner>> runners_;
  std::vector<System*> systems_;
  bool destroy_pending_ = false;

  int64_t time_us_ = 0;
  int64_t frame_dt_us_ = 0;
  int64_t accumulator_us_ = 0;
  int64_t fixed_time_us_ = 0;
  uint64_t frame_index_ = 0;
  uint64_t fixed_steps_ = 0;
  uint64_t eof_epoch_ = 0;
  int max_steps_per_frame_ = 10;
  bool in_fixed_step_ = false;
  bool in_frame_ = false;  // inside step_frame_us: deleting objects waits for the frame's end

  Random random_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<AssetCache> assets_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Physics> physics_;
};

}  // namespace engine
