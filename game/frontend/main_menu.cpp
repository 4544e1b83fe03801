#include "game/frontend/main_menu.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/image.h"
#include "game/common/pref_keys.h"
#include "game/progress/leaderboard_system.h"
#include "game/race/stored_prefs.h"

VEXO_REGISTER_COMPONENT(MainMenu)

namespace {

constexpr float kBackgroundScale = 0.7f;

std::string Indexed(const char* field, size_t i) { return std::string(field) + "[" + std::to_string(i) + "]"; }

}  // namespace

bool MainMenu::check_fields(std::string& field, std::string& problem) const {
  const size_t n = SceneName.size();
  const std::string tracks = std::to_string(n) + " track(s) (the entries of SceneName)";
  // Every track needs one entry in each of these; the menu reads them at the shown track.
  const std::pair<const char*, size_t> perTrack[] = {{"TableName", TableName.size()},
                                                     {"UnlockOrLock", UnlockOrLock.size()},
                                                     {"TableSpriteList", TableSpriteList.size()},
                                                     {"TableBackgroundSpriteList", TableBackgroundSpriteList.size()}};
  for (const auto& [name, size] : perTrack)
    if (size != n) {
      field = name;
      problem = "has " + std::to_string(size) + " entries for " + tracks + "; every track needs one";
      return false;
    }
  for (size_t i = 0; i < n; ++i) {
    if (SceneName[i].empty()) {
      field = Indexed("SceneName", i);
      problem = "a track needs a scene name (its scene and the prefix of its stored keys)";
      return false;
    }
    if (TableBackgroundSpriteList[i].empty()) {
      field = Indexed("TableBackgroundSpriteList", i);
      problem = "every track needs a background picture";
      return false;
    }
  }
  if (LeadName.size() > n) {
    field = "LeadName";
    problem = "has " + std::to_string(LeadName.size()) + " default tables for " + tracks;
    return false;
  }
  for (size_t i = 0; i < LeadName.size(); ++i) {
    const _LeadName& lead = LeadName[i];
    if (lead.Names.size() != lead.Score.size()) {
      field = Indexed("LeadName", i) + ".Score";
      problem = "has " + std::to_string(lead.Score.size()) + " scores for " + std::to_string(lead.Names.size()) +
                " names; each default entry needs both";
      return false;
    }
    for (size_t j = 0; j < lead.Names.size(); ++j)
      if (lead.Names[j].find(',') != std::string::npos) {
        field = Indexed("LeadName", i) + "." + Indexed("Names", j);
        problem = "\",\" separates the stored best-times fields and cannot be part of a name";
        return false;
      }
  }
  return true;
}

bool MainMenu::IsUnlocked(int i) const {
  if (i < 0 || i >= TrackCount()) return false;
  return RacePrefs::GetString(*this, PrefKeys::SceneLock(SceneName[i])) == PrefKeys::Unlocked;
}

void MainMenu::on_start() {
  const std::string where = "MainMenu on '" + game_object().name + "': ";
  engine::Store& store = world().store();
  const int n = TrackCount();

  // The authored default best-times table of track i.
  auto defaultTable = [&](size_t i) {
    const _LeadName& lead = LeadName[i];
    if (lead.Names.size() != lead.Score.size())
      engine::log::error(where + "field '" + Indexed("LeadName", i) + ".Score': " + std::to_string(lead.Score.size()) +
                         " scores for " + std::to_string(lead.Names.size()) + " names; only complete entries are stored");
    std::string table;
    for (size_t j = 0; j < std::min(lead.Names.size(), lead.Score.size()); ++j)
      table += LeaderboardSystem::Record(lead.Names[j], lead.Score[j]);
    return table;
  };
  const size_t leadTracks = std::min(LeadName.size(), SceneName.size());

  if (!store.has_key(PrefKeys::LastTableLoaded)) {
    engine::log::debug("Start for the first Time");
    // All tables and then the marker, in one transaction: a first run cut short leaves no
    // marker, so the next start writes them all again.
    store.transaction([&] {
      for (size_t i = 0; i < leadTracks; ++i) store.set_string(PrefKeys::SceneLead(SceneName[i]), defaultTable(i));
      store.set_int(PrefKeys::LastTableLoaded, 0);
    });
    CurrentScene = 0;
  } else {
    // A marker without some tables (a first run cut short before the writes were grouped,
    // a track added since): the missing tables get their defaults, stored ones are kept.
    std::vector<std::string> filled;
    store.transaction([&] {
      for (size_t i = 0; i < leadTracks; ++i) {
        const std::string key = PrefKeys::SceneLead(SceneName[i]);
        if (store.has_key(key)) continue;
        store.set_string(key, defaultTable(i));
        filled.push_back(key);
      }
    });
    if (!filled.empty())
      engine::log::warning(where + "'" + std::string(PrefKeys::LastTableLoaded) + "' is stored but " +
                           std::to_string(filled.size()) + " best-times table(s) were missing (first '" +
                           filled.front() + "'); they get their default tables");
    CurrentScene = RacePrefs::GetInt(*this, PrefKeys::LastTableLoaded);
    if (n > 0 && (CurrentScene < 0 || CurrentScene >= n)) {
      engine::log::warning(where + "stored 'LastTableLoaded' " + std::to_string(CurrentScene) + " is outside the " +
                           std::to_string(n) + " tracks; track 0 is shown and stored");
      CurrentScene = 0;
      store.set_int(PrefKeys::LastTableLoaded, 0);
    }
  }

  store.transaction([&] {
    for (size_t i = 0; i < UnlockOrLock.size() && i < SceneName.size(); ++i)
      if (UnlockOrLock[i]) store.set_string(PrefKeys::SceneLock(SceneName[i]), PrefKeys::Unlocked);
  });

  if (n == 0) {
    engine::log::error(where + "field 'SceneName': the track table is empty; no track is shown");
    return;
  }
  const size_t cur = static_cast<size_t>(CurrentScene);
  // Lists shorter than the table are refused when a scene loads; a table built in code is
  // checked here, entry by entry.
  auto entry = [&](const std::vector<std::string>& list, const char* field) -> const std::string* {
    if (cur < list.size()) return &list[cur];
    engine::log::error(where + "field '" + field + "' has no entry for track " + std::to_string(cur));
    return nullptr;
  };

  if (engine::GameObject* lock = ButtonLock.get()) lock->set_active(!IsUnlocked(CurrentScene));
  if (engine::Text* title = TextTableName.get())
    if (const std::string* name = entry(TableName, "TableName")) title->text = *name;

  if (engine::GameObject* background = S_CurrentBackground.get()) {
    if (auto* image = background->get_component<engine::Image>()) {
      if (const std::string* sprite = entry(TableBackgroundSpriteList, "TableBackgroundSpriteList")) image->sprite = *sprite;
    } else {
      engine::log::error(where + "field 'S_CurrentBackground': '" + background->name +
                         "' has no Image; the background picture is not shown");
    }
    background->transform.set_local_scale({kBackgroundScale, kBackgroundScale, 1.0f});
  } else {
    engine::log::error(where + "field 'S_CurrentBackground': no background object is set; the background is not shown");
  }

  if (engine::GameObject* preview = S_CurrentScene.get()) {
    if (auto* image = preview->get_component<engine::Image>()) {
      if (const std::string* sprite = entry(TableSpriteList, "TableSpriteList")) image->sprite = *sprite;
    } else {
      engine::log::error(where + "field 'S_CurrentScene': '" + preview->name + "' has no Image; the track picture is not shown");
    }
  }
}
