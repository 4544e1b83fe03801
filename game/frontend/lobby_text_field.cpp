#include "game/frontend/lobby_text_field.h"

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/key_code.h"
#include "engine/ui/event_system.h"

VEXO_REGISTER_COMPONENT(LobbyTextField)

namespace {

using engine::KeyCode;

KeyCode Offset(KeyCode first, int n) {
  return static_cast<KeyCode>(static_cast<std::uint16_t>(first) + static_cast<std::uint16_t>(n));
}

struct Punctuation {
  KeyCode key;
  char plain;
  char shifted;  ///< 0: the same as plain
};

// Keys of a US layout; SDL reports the unshifted key, so Shift picks the character.
constexpr Punctuation kPunctuation[] = {
    {KeyCode::Space, ' ', 0},          {KeyCode::Period, '.', 0},       {KeyCode::KeypadPeriod, '.', 0},
    {KeyCode::Minus, '-', '_'},        {KeyCode::KeypadMinus, '-', 0},  {KeyCode::Underscore, '_', 0},
    {KeyCode::Semicolon, 0, ':'},      {KeyCode::Colon, ':', 0},        {KeyCode::LeftBracket, '[', 0},
    {KeyCode::RightBracket, ']', 0},
};

}  // namespace

void LobbyTextField::on_start() {
  if (!text)
    engine::log::error("LobbyTextField on '" + game_object().name + "': field 'text' is not set; the typed " +
                       "value cannot be seen");
  SetValue(value);
}

void LobbyTextField::on_update() {
  if (focused()) TakeKeys();
  Show();
}

bool LobbyTextField::focused() const {
  const engine::EventSystem* events = engine::EventSystem::current(world());
  return events && events->currentSelectedGameObject() == &game_object();
}

bool LobbyTextField::Accepts(char c) const {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && characters.find(c) != std::string::npos;
}

void LobbyTextField::Type(char c) {
  if (!Accepts(c) || static_cast<int>(value.size()) >= maxLength) return;
  value.push_back(c);
}

void LobbyTextField::Erase() {
  if (!value.empty()) value.pop_back();
}

void LobbyTextField::SetValue(std::string_view v) {
  const std::string typed(v);  // `v` may be the value itself
  value.clear();
  for (char c : typed) Type(c);
  Show();
}

void LobbyTextField::Show() {
  engine::Text* t = text.get();
  if (!t) return;
  if (focused())
    t->text = value + "_";
  else
    t->text = value.empty() ? placeholder : value;
}

void LobbyTextField::TakeKeys() {
  const engine::Input& in = world().input();
  const bool shift = in.get_key(KeyCode::LeftShift) || in.get_key(KeyCode::RightShift);
  if (in.get_key_down(KeyCode::Backspace) || in.get_key_down(KeyCode::Delete)) Erase();
  for (int i = 0; i < 26; ++i)
    if (in.get_key_down(Offset(KeyCode::A, i))) Type(static_cast<char>((shift ? 'A' : 'a') + i));
  for (int i = 0; i < 10; ++i)
    if (in.get_key_down(Offset(KeyCode::Alpha0, i)) || in.get_key_down(Offset(KeyCode::Keypad0, i)))
      Type(static_cast<char>('0' + i));
  for (const Punctuation& p : kPunctuation)
    if (in.get_key_down(p.key)) Type(shift && p.shifted ? p.shifted : p.plain);
}
