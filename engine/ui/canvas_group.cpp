#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

VEXO_REGISTER_COMPONENT(CanvasGroup)

namespace {

// Calls f(group) for every enabled group at and above `object`, stopping after one
// that ignores its parents or when f returns false.
template <class F>
void walk_groups(const GameObject& object, F f) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (auto& c : o->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || g->is_destroyed() || !g->enabled()) continue;
      if (!f(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

float CanvasGroup::effective_alpha(const GameObject& object) {
  float a = 1.0f;
  walk_groups(object, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::allows_interaction(const GameObject& object) {
  bool ok = true;
  walk_groups(object, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::blocks_raycasts(const GameObject& object) {
  bool ok = true;
  walk_groups(object, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
