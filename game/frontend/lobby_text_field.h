#pragma once
// LobbyTextField: a one-line text box typed on the keyboard, for the online
// page's name and address. It sits on a Button (so the focus, navigation and
// pointer presses work as for any button) and takes keys only while its object
// is the working event system's selection: letters (Shift for capitals),
// digits of the row and the keypad, space, '.', ':', '-', '_', '[' and ']'
// as `characters` allows, Backspace or Delete to erase the last character.
// `text` shows the value, with a caret while the field has the focus, and
// `placeholder` while it is empty and unfocused.
//
// Keys that move the focus or press buttons (arrows, Return, Escape) are left
// to the event system; Space is typed and also "submits" the field, whose
// button does nothing when pressed.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

class LobbyTextField : public engine::Component {
  VEXO_COMPONENT(LobbyTextField)
 public:
  engine::Ref<engine::Text> text;  ///< where the value shows (required)
  std::string value;               ///< what has been typed
  int maxLength = 16;              ///< characters kept at most
  std::string characters;          ///< the accepted punctuation and space; letters and digits always are
  std::string placeholder;         ///< shown while empty and unfocused

  template <class V>
  void fields(V& v) {
    v("text", text);
    v("value", value);
    v("maxLength", maxLength);
    v("characters", characters);
    v("placeholder", placeholder);
  }

  /// A field without a text to show it in is reported once.
  void on_start() override;
  /// Takes this frame's key presses while focused, then shows the value.
  void on_update() override;

  /// Whether the field's object is the working event system's selection.
  bool focused() const;
  /// Appends `c` as a typed key would: ignored when not accepted or the field is full.
  void Type(char c);
  /// Erases the last character, if any.
  void Erase();
  /// Replaces the value (cut to the accepted characters and maxLength) and shows it.
  void SetValue(std::string_view v);
  /// Shows the value (with the caret while focused) in `text`.
  void Show();

 private:
  bool Accepts(char c) const;
  void TakeKeys();
};
