/*
 * Turns letters picked from a carousel and a stored finish time into a record of a comma-separated
 * table, and turns such tables back into sorted text columns. The carousel methods share cmpt,
 * which Display_Letter draws from and AddLetter selects with. InitPlayerScore has to run before
 * each name entry, because it re-arms the flag that lets Validate store one result. Validate
 * passes the old table through RepairTable and writes it back with the new Record, while both
 * display methods end in ShowTable; reading and writing share ParseTable, so they agree on what a
 * record is.
 */
#include "game/progress/leaderboard_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/store.h"
#include "game/common/pref_keys.h"
#include "game/frontend/main_menu.h"
#include "game/race/stored_prefs.h"

VEXO_REGISTER_COMPONENT(LeaderboardSystem)

namespace {

constexpr std::string_view kEmptyName = "-";
// Plain char pointers, because ShowTable joins these to a std::string with +. The line break sits
// inside the closing piece, so every value added ends its own line.
constexpr const char* kLineOpen = "<color=#FFFFFFFF>";
constexpr const char* kLineClose = "\n</color>";

/// a mod len in 0…len − 1, for negative a too.
size_t Wrap(long long a, size_t len) {
  // The length must become signed first: mixed with an unsigned length, a negative a would turn
  // into a huge positive number. For a = -1 and len = 5 the remainder is -1, adding 5 gives 4, and
  // the second % leaves 4. A len of 0 would divide by zero, so callers check for an empty set.
  const long long n = static_cast<long long>(len);
  return static_cast<size_t>(((a % n) + n) % n);
}

/// Whether `text` is a decimal integer that fits an int; the value goes to `out`.
bool ParseInt(std::string_view text, int& out) {
  int v = 0;
  // from_chars takes no leading space or plus sign and reports overflow through ec; comparing end
  // with the end of the text also refuses trailing characters, as in "12x". On failure out keeps
  // its old value, which ShowTable relies on.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

/// Characters (UTF-8 code points) in `s`.
size_t CharacterCount(std::string_view s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
  // once.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

/// `s` without its last character (a whole UTF-8 sequence).
void RemoveLastCharacter(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    // Continuation bytes come off first; the loop stops once the lead byte, or a plain ASCII byte,
    // has been removed.
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

// ---------------------------------------------------------------- formats

std::string LeaderboardSystem::F_Timer(float value) {
  // Each part is rounded down, and minutes are not folded into hours. For 90.5 the parts are 1, 30
  // and 500, giving "01:30:500"; 3600 gives "60:00:000".
  const int minutes = static_cast<int>(std::floor(value / 60.0f));
  const int seconds = static_cast<int>(std::floor(std::fmod(value, 60.0f)));
  const int millis = static_cast<int>(std::floor(std::fmod(value * 1000.0f, 1000.0f)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%03d", minutes, seconds, millis);
  return buf;
}

std::string LeaderboardSystem::SafeName(std::string_view name) {
  std::string s(name);
  for (char& c : s)
    if (c == ',') c = ' ';
  return s;
}

// Record("ANA", 90500) gives "ANA,90500,,90500,". The final comma closes the record, so tables
// grow by plain concatenation and ParseTable finds four fields per record.
std::string LeaderboardSystem::Record(std::string_view name, int ms) {
  const std::string score = std::to_string(ms);
  return SafeName(name) + "," + score + ",," + score + ",";
}

std::vector<LeaderboardSystem::PlayerScoreCompare> LeaderboardSystem::ParseTable(std::string_view stored,
                                                                                  std::vector<std::string>* problems) {
  std::vector<std::string> f;
  size_t start = 0;
  // The loop runs one step past the last character so that the end of the text closes the final
  // piece too. An empty text yields one empty piece, which is dropped below, so it gives no
  // entries and no problems.
  for (size_t i = 0; i <= stored.size(); ++i)
    if (i == stored.size() || stored[i] == ',') {
      f.emplace_back(stored.substr(start, i - start));
      start = i + 1;
    }
  // The piece after the last comma is the empty tail of a well-formed table.
  if (!f.empty() && f.back().empty()) f.pop_back();

  std::vector<PlayerScoreCompare> out;
  // Writing the bound as i + 3 avoids the unsigned wrap-around that size() - 3 would have with
  // fewer than four fields. A rejected record still advances i by four, so the next one starts at
  // its own name.
  for (size_t i = 0; i + 3 < f.size(); i += 4) {
    const std::string& ms = f[i + 3];
    int total = 0, score = 0;
    // The fourth field decides whether a record is kept, because it becomes the total used for
    // sorting. A bad second field is only reported, and its text is kept.
    if (!ParseInt(ms, total)) {
      if (problems) problems->push_back("record " + std::to_string(i / 4) + " ('" + f[i] + "'): time '" + ms +
                                        "' is not a whole number of milliseconds; the record is left out");
      continue;
    }
    if (!ParseInt(f[i + 1], score) && problems)
      problems->push_back("record " + std::to_string(i / 4) + " ('" + f[i] + "'): score '" + f[i + 1] +
                          "' is not a whole number of milliseconds; its time is shown instead");
    out.emplace_back(f[i], f[i + 1], f[i + 2], total);
  }
  // Six fields, for example, give one record and a report about the last two.
  if (f.size() % 4 != 0 && problems)
    problems->push_back("the last " + std::to_string(f.size() % 4) + " field(s) make no whole record");
  return out;
}

void LeaderboardSystem::SortByTime(std::vector<PlayerScoreCompare>& entries) {
  // Stable: equal times keep the order they were stored in. A damaged store can hold a table of
  // any length, so the sort must not be quadratic.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const PlayerScoreCompare& a, const PlayerScoreCompare& b) { return a.CompareTo(&b) < 0; });
}

// ---------------------------------------------------------------- checks and set-up

bool LeaderboardSystem::check_fields(std::string& field, std::string& problem) const {
  // Stops at the first offending entry, and fills field and problem only when it returns false.
  for (size_t i = 0; i < arrChara.size(); ++i)
    if (arrChara[i].find(',') != std::string::npos) {
      field = "arrChara[" + std::to_string(i) + "]";
      problem = "\",\" separates the stored best-times fields and cannot be a name character";
      return false;
    }
  return true;
}

void LeaderboardSystem::Report(const std::string& field, const std::string& what) const {
  engine::log::error("LeaderboardSystem on '" + game_object().name + "': field '" + field + "': " + what);
}

void LeaderboardSystem::on_start() {
  if (engine::GameObject* es = world().find("EventSystem")) {
    eventSystem = es->get_component<engine::EventSystem>();
    standaloneInputModule = eventSystem;
  } else {
    engine::log::debug("Info : An EventSystem is needed");
  }

  if (!txt_Center.empty() && arrChara.empty()) Report("arrChara", "the character set is empty; the carousel shows nothing");
  for (size_t i = 0; i < txt_Center.size() && !arrChara.empty(); ++i) {
    // With five characters and StartChara = -1, cmpt becomes 4: the first widget shows entry 4 and
    // the second wraps round to entry 0.
    cmpt = StartChara < 0 ? static_cast<int>(arrChara.size()) - 1 : StartChara;
    if (txt_Center[i]) txt_Center[i]->text = arrChara[Wrap(static_cast<long long>(i) + cmpt, arrChara.size())];
  }

  if (txt_PlayerName) {
    engine::Store& store = world().store();
    txt_PlayerName->text = store.has_key(PrefKeys::LastTimeTrialPlayer)
                               ? RacePrefs::GetString(*this, PrefKeys::LastTimeTrialPlayer)
                               : std::string(kEmptyName);
  }
}

// ---------------------------------------------------------------- name entry

int LeaderboardSystem::PlayerScore() const { return RacePrefs::GetInt(*this, PrefKeys::CurrentScore); }

std::string LeaderboardSystem::PlayerName() const { return txt_PlayerName ? txt_PlayerName->text : std::string(); }

void LeaderboardSystem::InitPlayerScore() {
  // Without this reset Validate would treat the new finish as already stored. The time shown here
  // is display only; Validate reads the stored score again.
  validated_ = false;
  if (txt_Leaderboard_Score) txt_Leaderboard_Score->text = F_Timer(static_cast<float>(PlayerScore()) * 0.001f);
}

void LeaderboardSystem::Display_Letter() {
  if (arrChara.empty()) return;
  const size_t len = arrChara.size();
  for (size_t i = 0; i < txt_Center.size(); ++i)
    if (txt_Center[i]) txt_Center[i]->text = arrChara[Wrap(static_cast<long long>(i) + cmpt, len)];
}

void LeaderboardSystem::Display_Next_Letter() {
  if (arrChara.empty()) return;
  // Wraps from the last entry to the first: with five characters, 4 becomes 0.
  cmpt = (cmpt + 1) % static_cast<int>(arrChara.size());
  Display_Letter();
}

void LeaderboardSystem::Display_Last_Letter() {
  if (arrChara.empty()) return;
  cmpt = cmpt - 1;
  if (cmpt < 0) cmpt = static_cast<int>(arrChara.size()) - 1;
  Display_Letter();
}

// The set must not be empty; AddLetter checks that first. The index formula matches
// Display_Letter's, so the result is what the widget at OffsetLetter shows: offset 4 and cmpt 3 in
// a set of five select entry 2.
const std::string& LeaderboardSystem::SelectedCharacter() const {
  return arrChara[Wrap(static_cast<long long>(OffsetLetter) + cmpt, arrChara.size())];
}

void LeaderboardSystem::AddLetter() {
  if (!txt_PlayerName) return Report("txt_PlayerName", "no name widget is set; the letter is dropped");
  if (arrChara.empty()) return Report("arrChara", "the character set is empty; the letter is dropped");
  std::string& name = txt_PlayerName->text;
  // A negative MaxLetter is raised to 0 before the cast, which would otherwise turn it into an
  // enormous limit.
  if (CharacterCount(name) >= static_cast<size_t>(std::max(MaxLetter, 0))) return;
  if (name == kEmptyName) name.clear();
  const std::string& c = SelectedCharacter();
  name += c.empty() ? std::string(" ") : c;
}

void LeaderboardSystem::SupprLetter() {
  if (!txt_PlayerName) return Report("txt_PlayerName", "no name widget is set");
  std::string& name = txt_PlayerName->text;
  // Covers an empty name, a single letter and the placeholder itself, so repeated presses go "AB",
  // "A", "-" and then stay at "-".
  if (CharacterCount(name) < 2)
    name = kEmptyName;
  else
    RemoveLastCharacter(name);
}

void LeaderboardSystem::Validate() {
  if (validated_) {
    engine::log::debug("LeaderboardSystem on '" + game_object().name + "': this finish is stored already");
    return;
  }
  if (!txt_PlayerName) return Report("txt_PlayerName", "no name widget is set; the result is not stored");
  // Set only after the widget check, so a press that could not read a name does not use up this
  // finish.
  validated_ = true;
  const std::string name = SafeName(txt_PlayerName->text);
  if (name != txt_PlayerName->text)
    engine::log::warning("LeaderboardSystem on '" + game_object().name + "': the name '" + txt_PlayerName->text +
                         "' holds \",\", stored as '" + name + "'");
  engine::Store& store = world().store();
  const std::string scene = world().scenes().active_scene_name();
  const std::string key = PrefKeys::SceneLead(scene);
  const std::string stored = RacePrefs::GetString(*this, key);
  const TableRepair repaired = RepairTable(stored);
  // The table, its backup and the name belong together: all of them are stored or none.
  store.transaction([&] {
    if (!repaired.damaged.empty()) {
      const std::string backup = PrefKeys::SceneLeadDamaged(scene);
      // The damaged text is appended to any earlier backup, so a second damaged table does not
      // overwrite the first.
      store.set_string(backup, RacePrefs::GetString(*this, backup) + stored);
      engine::log::error("LeaderboardSystem on '" + game_object().name + "': stored table '" + key + "' holds " +
                         std::to_string(repaired.damaged.size()) + " unreadable piece(s) (first: " +
                         repaired.damaged.front() + "); the stored text is kept under '" + backup + "', the " +
                         std::to_string(repaired.records) + " readable record(s) stay in the table");
    }
    // Writing the repaired table back also means the next Validate does not back up the same
    // damage again.
    store.set_string(key, repaired.table + Record(name, PlayerScore()));
    store.set_string(PrefKeys::LastTimeTrialPlayer, name);
  });
}

LeaderboardSystem::TableRepair LeaderboardSystem::RepairTable(std::string_view stored) {
  TableRepair out;
  // A table that lost its final comma (a hand edit, another writer) still reads; appending
  // to it must add the separator, or the next name would be glued onto the last time.
  std::string whole(stored);
  // An empty table stays empty, since a lone comma would be reported as a leftover field on the
  // first result. "ANA,90500,,90500,BOB,x" gains a comma and splits into six fields: ANA's record
  // is kept and the last two fields are listed as damage.
  if (!whole.empty() && whole.back() != ',') whole += ',';
  const std::vector<PlayerScoreCompare> entries = ParseTable(whole, &out.damaged);
  for (const PlayerScoreCompare& e : entries)
    out.table += e.name + "," + e.score + "," + e._loop + "," + std::to_string(e.total) + ",";
  out.records = static_cast<int>(entries.size());
  // Only pieces that were left out count as damage; a readable record with an odd score
  // field is kept as it is.
  if (out.table == whole) {
    out.damaged.clear();
  } else if (out.damaged.empty()) {
    // A time such as "007" parses without complaint but is rebuilt as "7". Validate decides on the
    // backup by whether this list has entries, so a changed text must leave at least one.
    out.damaged.push_back("text that makes no record");
  }
  return out;
}

// ---------------------------------------------------------------- the table

void LeaderboardSystem::UpdateLeaderboard() {
  engine::GameObject* holder = world().find(MainMenu::kObjectName);
  const MainMenu* menu = holder ? holder->get_component<MainMenu>() : nullptr;
  if (!menu) return Report("UpdateLeaderboard", "no object 'ScrollMenu_Manager' with a MainMenu; no table shown");

  const int i = menu->CurrentScene;
  // Checked before CurrentScene is used as an index and cast to an unsigned type.
  if (i < 0 || i >= menu->TrackCount()) {
    engine::log::error("LeaderboardSystem on '" + game_object().name + "': MainMenu's CurrentScene " +
                       std::to_string(i) + " is outside its " + std::to_string(menu->TrackCount()) +
                       " scenes (field 'SceneName'); no table shown");
    return;
  }
  const size_t at = static_cast<size_t>(i);
  // A track beyond the end of TableName is titled with its scene name.
  ShowTable(menu->SceneName[at], at < menu->TableName.size() ? menu->TableName[at] : menu->SceneName[at]);
}

void LeaderboardSystem::ShowThisTrackTable() { ShowTable(world().scenes().active_scene_name(), ""); }

void LeaderboardSystem::ShowTable(const std::string& sceneName, const std::string& displayName) {
  const std::string key = PrefKeys::SceneLead(sceneName);
  std::vector<std::string> problems;
  std::vector<PlayerScoreCompare> entries = ParseTable(RacePrefs::GetString(*this, key), &problems);
  for (const std::string& p : problems)
    engine::log::error("LeaderboardSystem on '" + game_object().name + "': stored table '" + key + "': " + p);
  // Only this local copy is sorted; the store keeps the order in which results were added.
  SortByTime(entries);

  if (txt_OnLeaderboard_LCD_Name && !displayName.empty()) txt_OnLeaderboard_LCD_Name->text = displayName;
  // The columns are emptied before the rows are appended, so a track without records shows blank
  // columns instead of the previous table.
  for (const auto* column : {&txt_OnLeaderboard_Name, &txt_OnLeaderboard_Position, &txt_OnLeaderboard_Score,
                             &txt_OnLeaderboard_Loop})
    if (*column) (*column)->text.clear();

  auto add = [](const engine::Ref<engine::Text>& column, const std::string& value) {
    if (column) column->text += kLineOpen + value + kLineClose;
  };
  // Comparing as int makes a negative MaxScoreDisplay show no rows.
  for (size_t r = 0; r < entries.size() && static_cast<int>(r) < MaxScoreDisplay; ++r) {
    const PlayerScoreCompare& e = entries[r];
    int ms = e.total;
    // The score field is what gets displayed; if it does not parse, ms keeps the total. A score
    // "x" with total 90500 shows "01:30:500".
    ParseInt(e.score, ms);
    add(txt_OnLeaderboard_Position, std::to_string(r + 1));
    add(txt_OnLeaderboard_Name, e.name);
    add(txt_OnLeaderboard_Score, F_Timer(static_cast<float>(ms) * 0.001f));
    add(txt_OnLeaderboard_Loop, e._loop);
  }
}
