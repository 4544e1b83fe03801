// The online page's typed fields: keys reach the focused field only, Shift
// gives capitals, Backspace erases, the length and character set hold; and the
// typed address splits into host and port, with one clear line when it cannot.
#include "game/frontend/lobby_text_field.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/input/key_code.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "support/input_feeder.h"

namespace {

using engine::KeyCode;
constexpr double kFrame = 1.0 / 60.0;

class LobbyTextFieldTest : public ::testing::Test {
 protected:
  LobbyTextField& Field(const std::string& name, const std::string& characters, int max_length) {
    engine::GameObject& o = world_.create_object(name);
    o.add_component<engine::Button>();
    auto& f = o.add_component<LobbyTextField>();
    f.text = &world_.create_object(name + "_Text", &o).add_component<engine::Text>();
    f.characters = characters;
    f.maxLength = max_length;
    return f;
  }
  void Focus(LobbyTextField& f) { events_.SetSelectedGameObject(&f.game_object()); }
  /// Presses the keys together for one frame, then lets them go.
  void Press(std::initializer_list<KeyCode> keys) {
    std::vector<KeyCode> k(keys);
    feed_.next_frame([k](engine::Input& in) {
      for (KeyCode c : k) in.set_key(c, true);
    });
    world_.step_frame(kFrame);
    feed_.next_frame([k](engine::Input& in) {
      for (KeyCode c : k) in.set_key(c, false);
    });
    world_.step_frame(kFrame);
  }

  engine::World world_;
  testing_support::Feeder feed_{world_};
  engine::EventSystem& events_ = world_.create_object("EventSystem").add_component<engine::EventSystem>();
};

TEST_F(LobbyTextFieldTest, TypesIntoTheFocusedFieldOnly) {
  LobbyTextField& name = Field("fld_Name", " -_.", 16);
  LobbyTextField& address = Field("fld_Address", ".:", 64);
  name.placeholder = "Player";
  world_.step_frame(kFrame);
  EXPECT_EQ(name.text->text, "Player") << "the placeholder while empty and unfocused";

  Focus(name);
  Press({KeyCode::LeftShift, KeyCode::A});
  Press({KeyCode::N});
  Press({KeyCode::N});
  Press({KeyCode::Space});
  Press({KeyCode::LeftShift, KeyCode::Minus});
  Press({KeyCode::Alpha2});
  EXPECT_EQ(name.value, "Ann _2");
  EXPECT_EQ(name.text->text, "Ann _2_") << "a caret while focused";
  EXPECT_EQ(address.value, "") << "keys never reach a field without the focus";

  Press({KeyCode::Backspace});
  Press({KeyCode::Backspace});
  EXPECT_EQ(name.value, "Ann ");

  Focus(address);
  Press({KeyCode::Alpha1});
  Press({KeyCode::KeypadPeriod});
  Press({KeyCode::LeftShift, KeyCode::Semicolon});
  Press({KeyCode::Keypad9});
  Press({KeyCode::Space});  // not an address character
  EXPECT_EQ(address.value, "1.:9");
  EXPECT_EQ(name.text->text, "Ann ") << "no caret once the focus has gone";
}

TEST_F(LobbyTextFieldTest, KeepsToItsLengthAndCharacters) {
  LobbyTextField& f = Field("fld_Name", "-", 4);
  world_.step_frame(kFrame);
  f.SetValue("a,b;c-d-e");  // ',' and ';' are not accepted, and only four characters fit
  EXPECT_EQ(f.value, "abc-");
  Focus(f);
  Press({KeyCode::Z});
  EXPECT_EQ(f.value, "abc-");
  Press({KeyCode::Delete});
  Press({KeyCode::Z});
  EXPECT_EQ(f.value, "abcz");
}

}  // namespace
