/*
 * Draws a window of kSlots neighbouring championships and keeps its position in currentstartValue.
 * on_start derives that position from the manager's selection; NextChamp and LastChamp move it and
 * refill through InitChampionship. Both fill paths end in FillSlot, which falls back to HideSlot
 * for an index outside the inventory. A slot press adds the slot number to the window position to
 * get the championship, then writes it to the manager if it is unlocked. Lookups of the manager,
 * inventory and slot entries go through helpers that return nullptr and log through ReportOnce.
 */
#include "game/championship/v2_championship.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"

VEXO_REGISTER_COMPONENT(v2_Championship)

namespace {

// An empty reference is skipped without a report, unlike the entries fetched through SlotEntry.
void SetActiveIfSet(const engine::Ref<engine::GameObject>& o, bool active) {
  if (engine::GameObject* g = o.get()) g->set_active(active);
}

bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->active_self(); }

}  // namespace

std::string v2_Championship::Where() const { return "v2_Championship on '" + game_object().name + "': "; }

// The key, not the text, decides whether a line is a repeat, so a message whose numbers change is
// still logged once. The first text given for a key is the one that appears.
void v2_Championship::ReportOnce(const std::string& key, const std::string& line) {
  if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
  reported_.push_back(key);
  engine::log::error(Where() + line);
}

template <class T>
T* v2_Championship::SlotEntry(const std::vector<engine::Ref<T>>& list, const char* field, int slot) {
  // A short list has one key for the whole list, while an empty entry has a key per slot. A list
  // with one entry therefore logs one line, although slots 1 and 2 are both missing.
  if (slot < 0 || slot >= static_cast<int>(list.size())) {
    ReportOnce(std::string(field) + "#size", "field '" + std::string(field) + "' holds " + std::to_string(list.size()) +
                                                 " entries, one per slot is needed (" + std::to_string(kSlots) +
                                                 "); the missing slots are left out");
    return nullptr;
  }
  T* entry = list[static_cast<size_t>(slot)].get();
  if (!entry)
    ReportOnce(std::string(field) + "#" + std::to_string(slot),
               "field '" + std::string(field) + "[" + std::to_string(slot) + "]' is empty; that slot part is left out");
  return entry;
}

championshipM* v2_Championship::Manager() {
  // The lookup runs again on each call while the reference is empty, so a manager that turns up
  // later is still found. Once found, it is kept in champManager.
  if (!champManager)
    if (engine::GameObject* o = world().find(championshipM::kObjectName)) champManager = o->get_component<championshipM>();
  if (!champManager)
    ReportOnce("champManager", "field 'champManager' is empty and no active \"" +
                                   std::string(championshipM::kObjectName) +
                                   "\" object holds a championshipM; every championship reads as locked");
  return champManager.get();
}

const championshipInventory* v2_Championship::Inventory() {
  // The page's own inventory wins over the manager's. The two reports further down share one key,
  // so only the first of them is logged.
  if (_championshipInventory) return _championshipInventory.get();
  championshipM* m = Manager();
  if (m && m->champInventory) {
    ReportOnce("_championshipInventory",
               "field '_championshipInventory' is not set; the manager's inventory '" + m->champInventory.path +
                   "' is shown");
    return m->champInventory.get();
  }
  ReportOnce("_championshipInventory", "field '_championshipInventory' is not set and the manager has none; "
                                       "no championship is shown");
  return nullptr;
}

int v2_Championship::ChampionshipCount() {
  const championshipInventory* inv = Inventory();
  return inv ? static_cast<int>(inv->listOfChampionship.size()) : 0;
}

bool v2_Championship::Unlocked(int championship) {
  championshipM* m = Manager();
  if (!m) return false;
  const auto& flags = m->listChampionshipState;
  // The flags list can be shorter than the inventory. With 5 championships and 3 flags,
  // championships 3 and 4 read as locked and are reported under separate keys.
  if (championship < 0 || championship >= static_cast<int>(flags.size())) {
    ReportOnce("listChampionshipState#" + std::to_string(championship),
               "the manager has no unlocked flag for championship " + std::to_string(championship) + " (" +
                   std::to_string(flags.size()) + " flags); it reads as locked");
    return false;
  }
  return flags[static_cast<size_t>(championship)];
}

// A hidden target keeps the focus where it is: a keyboard or pad player must never end up on
// nothing they can see (the page's own focus keeper picks up from a hidden selection).
void v2_Championship::Focus(engine::GameObject* target) {
  // This test comes before the event system is looked at, so a missing event system is reported
  // only when there was a visible target to focus.
  if (!target || !target->active_in_hierarchy()) return;
  engine::EventSystem* es = eventSystem.get();
  if (!es) {
    ReportOnce("eventSystem", "field 'eventSystem' is empty; the keyboard and pad focus is not moved");
    return;
  }
  es->SetSelectedGameObject(target);
}

std::string v2_Championship::TrackCountText(int count) const {
  return std::to_string(count) + " " + (count <= 1 ? onlyOneTrack : moreThanOneTrack);
}

void v2_Championship::FillSlot(int slot, int championship) {
  const championshipInventory* inv = Inventory();
  // Callers may pass positions past the end of the inventory. With 2 championships and the window
  // at 0, slot 2 asks for championship 2 and is hidden.
  if (!inv || championship < 0 || championship >= static_cast<int>(inv->listOfChampionship.size()))
    return HideSlot(slot);
  const championshipInventory::_Championship& ch = inv->listOfChampionship[static_cast<size_t>(championship)];

  if (engine::GameObject* o = SlotEntry(slot_01, "slot_01", slot)) {
    // HideSlot may have switched this object off earlier, so a slot that is filled again has to be
    // switched back on.
    if (!o->active_self()) o->set_active(true);
    o->transform.set_local_scale({ch.championshipIconSize.x, ch.championshipIconSize.y, 1.0f});
    if (engine::Image* image = o->get_component<engine::Image>())
      image->sprite = ch.championshipIconOn;
    else
      ReportOnce("slot_01#image" + std::to_string(slot),
                 "field 'slot_01[" + std::to_string(slot) + "]': object '" + o->name +
                     "' has no Image for the championship picture");
  }
  if (engine::Text* t = SlotEntry(_Text, "_Text", slot)) t->text = ch.championshipName;
  if (engine::Text* t = SlotEntry(listTextTrackNumberInTheChamp, "listTextTrackNumberInTheChamp", slot))
    t->text = TrackCountText(static_cast<int>(ch.TracksName.size()));
  // The flag is read again at each fill, so a championship unlocked in the meantime loses its
  // padlock at the next refill.
  if (engine::GameObject* lock = SlotEntry(listPadlock, "listPadlock", slot)) lock->set_active(!Unlocked(championship));
}

void v2_Championship::HideSlot(int slot) {
  // The texts and the padlock are references of their own, so each is reset separately instead of
  // relying on the slot object being hidden.
  if (engine::Text* t = SlotEntry(_Text, "_Text", slot)) t->text.clear();
  if (engine::Text* t = SlotEntry(listTextTrackNumberInTheChamp, "listTextTrackNumberInTheChamp", slot)) t->text.clear();
  if (engine::GameObject* o = SlotEntry(slot_01, "slot_01", slot)) o->set_active(false);
  if (engine::GameObject* lock = SlotEntry(listPadlock, "listPadlock", slot)) lock->set_active(false);
}

int v2_Championship::OpeningSelection(bool report) {
  // The shared instance is preferred here; the page's own reference is the fallback.
  championshipM* m = championshipM::instance.get();
  if (!m) m = Manager();
  const int count = ChampionshipCount();
  const int sel = m ? m->currentSelectedChampionship : 0;
  // This return must stay ahead of the clamp: with a count of 0 the upper bound would be -1, below
  // the lower bound, which std::clamp does not allow.
  if (count == 0) return 0;
  // A selection the inventory does not hold (a shorter inventory than the one played) opens on
  // the nearest championship that exists, so the page never shows an empty window.
  const int nearest = std::clamp(sel, 0, count - 1);
  if (report && nearest != sel)
    engine::log::warning(Where() + "the manager's currentSelectedChampionship " + std::to_string(sel) +
                         " is outside the inventory's " + std::to_string(count) + " championships; the page opens on " +
                         std::to_string(nearest));
  return nearest;
}

void v2_Championship::on_start() {
  Manager();
  const int count = ChampionshipCount();
  const int sel = OpeningSelection(true);
  // Selections 0 to 2 keep the window at 0 and focus their own slot. A later one is placed in the
  // last slot: selection 5 gives focus slot 2 and window start 3, showing 3, 4 and 5.
  const int focusSlot = sel <= 2 ? sel : 2;
  currentstartValue = sel <= 2 ? 0 : sel - 2;
  InitChampionshipWhenScenStart(sel);
  // The slots must be filled first, because filling activates the slot object and Focus ignores a
  // hidden target.
  Focus(SlotEntry(slot_01, "slot_01", focusSlot));
  if (engine::GameObject* frame = SlotEntry(objSelector, "objSelector", focusSlot)) frame->set_active(true);

  // The arrows follow the window at once: one that could only refresh the window is never shown.
  if (Shown(lastChampionship) && currentstartValue == 0) lastChampionship->set_active(false);
  // The window has reached the end when no championship follows its last slot: start 2 with 5
  // championships gives 2 + 3 >= 5, so the arrow goes.
  if (Shown(nextChampionship) && currentstartValue + kSlots >= count) nextChampionship->set_active(false);
}

// `startValue` is the selected championship here, not the one in slot 0. For 5, the slots 2, 1 and
// 0 receive 5, 4 and 3. The selection is worked out again without reporting, since on_start has
// already logged any correction.
void v2_Championship::InitChampionshipWhenScenStart(int startValue) {
  const int sel = OpeningSelection(false);
  for (int s = kSlots - 1; s >= 0; --s) FillSlot(s, sel <= 2 ? s : startValue + s - 2);
}

// The arrows are set from currentstartValue but the slots from `startValue`, so the two must
// agree. NextChamp and LastChamp ensure this by updating the field before passing it.
void v2_Championship::InitChampionship(int startValue) {
  const int count = ChampionshipCount();
  if (currentstartValue + kSlots < count) {
    SetActiveIfSet(nextChampionship, true);
  } else {
    SetActiveIfSet(nextChampionship, false);
    // Moves the focus off the arrow that was just hidden. If the whole inventory fits in the
    // window, the back arrow's target is focused after this one.
    Focus(focusWhenNextArrowHides.get());
  }
  if (currentstartValue != 0) {
    SetActiveIfSet(lastChampionship, true);
  } else {
    SetActiveIfSet(lastChampionship, false);
    Focus(focusWhenBackArrowHides.get());
  }
  // The manager is looked up afresh even when champManager is set, and before the slots are
  // filled, so the padlocks use the flags of the one found.
  if (engine::GameObject* o = world().find(championshipM::kObjectName))
    if (championshipM* m = o->get_component<championshipM>()) champManager = m;
  for (int s = 0; s < kSlots; ++s) FillSlot(s, startValue + s);
}

void v2_Championship::NextChamp() {
  // The step stops while the last slot still shows a championship: with 5 championships the
  // highest start is 2. The refill runs even when no step was taken.
  if (currentstartValue + kSlots < ChampionshipCount()) ++currentstartValue;
  InitChampionship(currentstartValue);
}

void v2_Championship::LastChamp() {
  if (currentstartValue >= 1) --currentstartValue;
  InitChampionship(currentstartValue);
}

void v2_Championship::SelectANewChampionship(int slotValue) {
  const int count = ChampionshipCount();
  // With the window at 2, slot 1 means championship 3. The range test below also refuses a slot
  // that is hidden because the inventory is short.
  const int championship = currentstartValue + slotValue;
  if (slotValue < 0 || slotValue >= kSlots || championship < 0 || championship >= count) {
    engine::log::error(Where() + "slot " + std::to_string(slotValue) + " of the window at " +
                       std::to_string(currentstartValue) + " shows no championship (" + std::to_string(count) +
                       " in the inventory); nothing is selected");
    return;
  }
  // This field records the press even when the championship turns out to be locked; the manager's
  // selection and the remembered slot change only for an unlocked one.
  currentSelectedChampionship = championship;
  championshipM* m = Manager();
  engine::log::debug(std::to_string(currentSelectedChampionship));

  if (m && Unlocked(championship)) {
    m->currentSelectedChampionship = championship;
    lastSelectedChampionship = slotValue;
    // The group is shown before the focus moves, because Focus ignores a button that is not yet
    // visible.
    SetActiveIfSet(Grp_YesNo_Start, true);
    Focus(btn_Validate.get());
    if (engine::AudioSource* a = audioClick.get()) a->play();
    engine::log::debug("Championship can be played");
  } else {
    engine::log::debug("Championship can't be played");
    if (engine::AudioSource* a = audioWrong.get()) a->play();
  }
}

void v2_Championship::Vexo_LoadFirstChampionshipTrack() {
  if (championshipM* m = Manager()) m->StartAsynchronousLoad();
}

// The value is stored unchecked; Vexo_SelectLastChampionship tests its range when it is used.
void v2_Championship::Vexo_RememberChampionship(int value) { lastSelectedChampionship = value; }

void v2_Championship::Vexo_SelectLastChampionship() {
  if (lastSelectedChampionship < 0 || lastSelectedChampionship >= kSlots) {
    engine::log::error(Where() + "field 'lastSelectedChampionship': " + std::to_string(lastSelectedChampionship) +
                       " is not a slot (0 to 2); the focus is not moved");
    return;
  }
  Focus(SlotEntry(slot_01, "slot_01", lastSelectedChampionship));
}
