/*
 * Fits the heads-up groups to the camera views once the race manager has set the race up. The
 * scene placement of player 2's position panel is saved at creation, because the manager may
 * overwrite it later. Updates then wait for the manager's b_initDone, and a single Apply picks the
 * view split, sizes both groups, restores the saved placement and adjusts the position panel and
 * pause button.
 */
#include "game/race/hud_layout.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/race/cam_follow.h"
#include "game/race/game_manager.h"

VEXO_REGISTER_COMPONENT(HUD_Layout)

namespace {

engine::RectTransform* RectOf(const engine::Ref<engine::GameObject>& o) {
  return o ? o->get_component<engine::RectTransform>() : nullptr;
}

}  // namespace

// The manager found here is used only for this reading; on_start fills gManager itself.
void HUD_Layout::on_create() {
  // Taken now, before any start call: the race manager moves it while it sets the race up.
  Game_Manager* gm = gManager.get();
  if (!gm)
    if (engine::GameObject* o = world().find(Game_Manager::kObjectName)) gm = o->get_component<Game_Manager>();
  if (gm)
    if (engine::RectTransform* r = RectOf(gm->Player2PositionPart2))
      p2_part2_ = Placement{r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition};
}

void HUD_Layout::on_start() {
  if (!gManager)
    if (engine::GameObject* o = world().find(Game_Manager::kObjectName)) gManager = o->get_component<Game_Manager>();
  if (!gManager)
    engine::log::error("HUD_Layout on '" + game_object().name + "': field 'gManager': no race manager is set or named '" +
                       std::string(Game_Manager::kObjectName) + "'; the heads-up display keeps its scene layout");
  if (!RectOf(grp_P1))
    engine::log::error("HUD_Layout on '" + game_object().name +
                       "': field 'grp_P1': no heads-up group with a RectTransform is set");
}

// Runs the layout once: Apply sets b_LayoutDone, so a later change of cameras or cars is not
// followed from here.
void HUD_Layout::on_update() {
  if (b_LayoutDone || !gManager || !gManager->b_initDone) return;
  Apply();
}

// Player 2 counts as having a view only when the second camera is active and a second car is
// listed. The race manager activates that camera in InitSplitScreenPart1, so the cameras must be
// assigned before this is asked.
HUD_Layout::Views HUD_Layout::ViewsOf(const Game_Manager& gm) {
  const bool second = gm.cam_P2 && gm.cam_P2->game_object().active_in_hierarchy() && gm.list_Cars.size() > 1 &&
                      gm.list_Cars[1];
  if (!second) return Views::Single;
  return gm.splitScreenVertical ? Views::SideBySide : Views::TopAndBottom;
}

// Anchors are fractions of the parent with y pointing up, so in a top and bottom split player 0
// gets y 0.5 to 1 and the other player 0 to 0.5. A single view keeps 0 to 1 on both axes.
void HUD_Layout::FitToView(engine::RectTransform& rect, int player, Views views) {
  engine::Vector2 lo{0.0f, 0.0f}, hi{1.0f, 1.0f};
  if (views == Views::SideBySide) {
    lo.x = player == 0 ? 0.0f : 0.5f;
    hi.x = player == 0 ? 0.5f : 1.0f;
  } else if (views == Views::TopAndBottom) {
    lo.y = player == 0 ? 0.5f : 0.0f;
    hi.y = player == 0 ? 1.0f : 0.5f;
  }
  rect.anchorMin = lo;
  rect.anchorMax = hi;
  rect.pivot = {0.5f, 0.5f};
  rect.anchoredPosition = {0.0f, 0.0f};
  // With stretched anchors, a zero size delta makes the rectangle exactly as large as its anchor
  // area.
  rect.sizeDelta = {0.0f, 0.0f};
}

void HUD_Layout::FoldPositionPanel(const Game_Manager& gm) {
  // A time trial has no place in the race: the race manager hides player 1's place texts, and
  // the panel around them folds to the lap line alone instead of showing an empty box.
  engine::GameObject* pos = gm.Player1Position.get();
  engine::GameObject* lap = gm.Player1LapCounter.get();
  // The fold needs the place text switched off itself and the lap line under the same parent;
  // otherwise the panel is left as it is.
  if (!pos || pos->active_self() || !lap || lap->parent() != pos->parent() || !pos->parent()) return;
  engine::RectTransform* panel = pos->parent()->get_component<engine::RectTransform>();
  engine::RectTransform* line = lap->get_component<engine::RectTransform>();
  if (!panel || !line) return;
  panel->sizeDelta.y = line->sizeDelta.y + 16.0f;
  line->anchorMin = line->anchorMax = {0.5f, 0.5f};
  line->pivot = {0.5f, 0.5f};
  line->anchoredPosition = {0.0f, 0.0f};
}

void HUD_Layout::Apply() {
  b_LayoutDone = true;
  const Views views = gManager ? ViewsOf(*gManager) : Views::Single;
  if (engine::RectTransform* r = RectOf(grp_P1)) FitToView(*r, 0, views);
  if (grp_P2) {
    grp_P2->set_active(views != Views::Single);
    if (engine::RectTransform* r = RectOf(grp_P2)) FitToView(*r, 1, views);
  }
  // For a top and bottom split the race manager has moved this panel to a corner; the saved
  // anchors, pivot and position replace that.
  if (gManager && p2_part2_)
    if (engine::RectTransform* r = RectOf(gManager->Player2PositionPart2)) {
      r->anchorMin = p2_part2_->anchorMin;
      r->anchorMax = p2_part2_->anchorMax;
      r->pivot = p2_part2_->pivot;
      r->anchoredPosition = p2_part2_->anchoredPosition;
    }
  if (gManager) FoldPositionPanel(*gManager);
  if (engine::RectTransform* r = RectOf(btn_Pause)) {
    // Anchor and pivot share the top right corner, so the offset leaves a margin of 16 from both
    // edges.
    r->anchorMin = r->anchorMax = {1.0f, 1.0f};
    r->pivot = {1.0f, 1.0f};
    r->anchoredPosition = {-16.0f, -16.0f};
  }
}
