// The page manager: switching pages by number, by page and from buttons, the
// request dropped while a switch runs, the coin balance and the decorative
// models of the hub and car selection pages.
#include "game/frontend/menu_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/open_url.h"
#include "engine/ui/screen.h"
#include "game/common/pref_keys.h"

namespace {

using engine::CanvasGroup;
using engine::GameObject;

// On creation, asks the page manager for another page: a request made while a
// switch is showing the page that holds it.
class MenuTestPageOpener : public engine::Component {
  VEXO_COMPONENT(MenuTestPageOpener)
 public:
  // Written after add_component returns. That is early enough because the component sits on a
  // hidden page, so on_create runs only when the page is first shown.
  int page = 0;
  void on_create() override {
    if (Menu_Manager* m = Menu_Manager::instance.get()) m->GoToOtherPageWithHisNumber(page);
  }
};
VEXO_REGISTER_COMPONENT(MenuTestPageOpener)

class MenuManagerTest : public ::testing::Test {
 protected:
  // Pages 0…5; 1 is the hub and 2 the car selection. Only page 0 is shown.
  void SetUp() override {
    // The order gives the page numbers: Page_Hub must stay at 1 and Page_CarSelection at 2, as the
    // tests address them by index.
    const char* names[] = {"Page_Main", "Page_Hub", "Page_CarSelection", "Page_Tracks", "Page_Options", "Page_Shop"};
    for (int i = 0; i < 6; ++i) {
      GameObject& p = world_.create_object(names[i], &canvas_);
      p.set_active(i == 0);
      auto& g = p.add_component<CanvasGroup>();
      g.alpha = i == 0 ? 1.0f : 0.0f;
      // All four properties are set to agree, so shown() holds for page 0 and hidden() for the
      // others even before the first switch.
      g.interactable = g.blocksRaycasts = i == 0;
      menu_.List_GroupCanvas.push_back(&g);
    }
    // A text that no balance produces, so a later match proves that the manager wrote the label.
    coins_text_.text = "?";
    menu_.totalCoinstext = &coins_text_;
  }
  void TearDown() override {
    // The sinks and openers installed by tests capture local vectors by reference. Left in place
    // they would write into destroyed objects during a later test.
    engine::log::set_sink({});
    engine::set_url_opener({});
  }

  // Must be called before start(), which is expected to switch the models off. Tests that skip it
  // leave these fields unset, and page switches have to work all the same.
  void with_models() {
    menu_.menuCar = &world_.create_object("MenuCar");
    menu_.cyborg = &world_.create_object("Cyborg");
    for (int i = 0; i < Menu_Manager::kCars; ++i) menu_.cars[i] = &world_.create_object("Car" + std::to_string(i));
  }
  void start() { world_.step_frame(1.0 / 60.0); }
  CanvasGroup& page(int i) { return *menu_.List_GroupCanvas[i]; }
  bool shown(int i) {
    CanvasGroup& g = page(i);
    return g.game_object().active_self() && g.alpha == 1.0f && g.interactable && g.blocksRaycasts;
  }
  // Not the negation of shown(): a page with only some of its four properties changed is neither
  // shown nor hidden, so a half-done switch fails both.
  bool hidden(int i) {
    CanvasGroup& g = page(i);
    return !g.game_object().active_self() && g.alpha == 0.0f && !g.interactable && !g.blocksRaycasts;
  }
  /// The pages shown, by number.
  std::vector<int> shown_pages() {
    std::vector<int> out;
    for (int i = 0; i < 6; ++i)
      if (page(i).game_object().active_self()) out.push_back(i);
    return out;
  }
  // True only if all cars are in the wanted state. With a mixture both cars_active(true) and
  // cars_active(false) are false.
  bool cars_active(bool want) {
    for (auto& c : menu_.cars)
      if (c->active_self() != want) return false;
    return true;
  }

  engine::World world_;
  GameObject& canvas_ = world_.create_object("Canvas_MainMenu");
  engine::Canvas& canvas_component_ = canvas_.add_component<engine::Canvas>();
  Menu_Manager& menu_ = canvas_.add_component<Menu_Manager>();
  engine::Text& coins_text_ = world_.create_object("txt_Coins", &canvas_).add_component<engine::Text>();
};

TEST_F(MenuManagerTest, SwitchByNumberHidesTheOldPageAndShowsTheNew) {
  start();
  // No frame is stepped between the call and the checks: the switch has to be complete, and its
  // running flag cleared, when the call returns.
  menu_.GoToOtherPageWithHisNumber(3);
  EXPECT_TRUE(hidden(0));
  EXPECT_TRUE(shown(3));
  EXPECT_EQ(menu_.CurrentPage, 3);
  EXPECT_FALSE(menu_.b_Coutine);
  EXPECT_EQ(shown_pages(), (std::vector<int>{3}));

  // Back to the page already shown: it stays shown.
  menu_.GoToOtherPageWithHisNumber(3);
  EXPECT_TRUE(shown(3));
  EXPECT_EQ(shown_pages(), (std::vector<int>{3}));
}

TEST_F(MenuManagerTest, RequestDuringASwitchIsDropped) {
  // Page 4 holds a component that, when page 4 is first shown, asks for page 5.
  page(4).game_object().add_component<MenuTestPageOpener>().page = 5;
  start();
  // Showing page 4 creates the opener, which asks for page 5 while this switch is still running.
  // The request is dropped, not queued, so page 4 remains.
  menu_.GoToOtherPageWithHisNumber(4);
  EXPECT_EQ(menu_.CurrentPage, 4);
  EXPECT_EQ(shown_pages(), (std::vector<int>{4}));
  EXPECT_TRUE(hidden(5));
}

TEST_F(MenuManagerTest, RequestAfterAFinishedSwitchStepIsTakenInTheSameFrame) {
  // The race end shows the congratulation page and, with no wait, the result page in one frame.
  start();
  menu_.GoToOtherPageWithHisNumber(1);
  // Accepted because the first call has already finished. Only a request made from inside a
  // running switch is refused.
  menu_.GoToOtherPageWithHisNumber(2);
  EXPECT_EQ(menu_.CurrentPage, 2);
  EXPECT_EQ(shown_pages(), (std::vector<int>{2}));
  EXPECT_TRUE(hidden(1));
}

TEST_F(MenuManagerTest, PageNumberOutsideTheListIsReportedAndIgnored) {
  std::vector<std::string> lines;
  // Installed before start(), so the count of two lines also shows that the start itself reports
  // nothing.
  engine::log::set_sink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
  start();
  // Six pages have the numbers 0 to 5, so 6 is the first past the end. Neither bad request may
  // hide the page now shown.
  menu_.GoToOtherPageWithHisNumber(6);
  menu_.GoToOtherPageWithHisNumber(-1);
  EXPECT_EQ(menu_.CurrentPage, 0);
  EXPECT_TRUE(shown(0));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Menu_Manager on 'Canvas_MainMenu': no page 6 in List_GroupCanvas (6 entries)");
}

TEST_F(MenuManagerTest, StartTakesTheFirstActivePage) {
  page(0).game_object().set_active(false);
  // Two pages are active, 4 and 5, and the lower number wins.
  page(4).game_object().set_active(true);
  page(5).game_object().set_active(true);
  start();
  EXPECT_EQ(menu_.CurrentPage, 4);
  EXPECT_EQ(Menu_Manager::instance.get(), &menu_);
}

TEST_F(MenuManagerTest, StartWithNoActivePageTakesPageZero) {
  // A leftover number that no active page backs up. The start must replace it with 0 even though
  // page 0 is switched off as well.
  menu_.CurrentPage = 3;
  page(0).game_object().set_active(false);
  start();
  EXPECT_EQ(menu_.CurrentPage, 0);
}

TEST_F(MenuManagerTest, FirstRunStoresAndShowsTenThousandCoins) {
  ASSERT_FALSE(world_.store().has_key(PrefKeys::TotalCoins));
  start();
  EXPECT_EQ(world_.store().get_int(PrefKeys::TotalCoins), 10000);
  EXPECT_EQ(menu_.totalCoins, 10000);
  EXPECT_EQ(coins_text_.text, "10000");
}

TEST_F(MenuManagerTest, StoredCoinsAreKept) {
  // A stored zero is a real balance. The starting amount goes by whether the key exists, so a
  // player who has spent everything is not given 10000 again.
  world_.store().set_int(PrefKeys::TotalCoins, 0);
  start();
  EXPECT_EQ(menu_.totalCoins, 0);
  EXPECT_EQ(coins_text_.text, "0");
  EXPECT_EQ(world_.store().get_int(PrefKeys::TotalCoins), 0);
}

TEST_F(MenuManagerTest, DecorativeModelsFollowTheHubAndCarSelectionPages) {
  with_models();
  start();
  EXPECT_FALSE(menu_.menuCar->active_self());
  EXPECT_FALSE(menu_.cyborg->active_self());
  EXPECT_TRUE(cars_active(false));

  menu_.GoToOtherPage(&page(1));  // Page_Hub
  EXPECT_TRUE(menu_.menuCar->active_self());
  EXPECT_TRUE(menu_.cyborg->active_self());
  EXPECT_TRUE(cars_active(false));
  EXPECT_EQ(menu_.CurrentPage, 1);
  EXPECT_TRUE(shown(1));

  menu_.GoToOtherPage(&page(2));  // Page_CarSelection
  EXPECT_FALSE(menu_.menuCar->active_self());
  EXPECT_FALSE(menu_.cyborg->active_self());
  EXPECT_TRUE(cars_active(true));
  EXPECT_TRUE(hidden(1));

  // Leaving the car selection through GoToOtherPage switches the cars off, in contrast to the
  // switch by number below.
  menu_.GoToOtherPage(&page(3));
  EXPECT_TRUE(cars_active(false));

  // By number the hub still shows its models, but the cars are left as they are.
  menu_.GoToOtherPage(&page(2));
  menu_.GoToOtherPageWithHisNumber(1);
  EXPECT_TRUE(menu_.menuCar->active_self());
  EXPECT_TRUE(cars_active(true));
}

TEST_F(MenuManagerTest, PageOutsideTheListIsShownButKeepsTheNumber) {
  start();
  GameObject& extra = world_.create_object("Page_Extra", &canvas_);
  extra.set_active(false);
  auto& g = extra.add_component<CanvasGroup>();
  // This group is not in List_GroupCanvas, so it has no number to store. CurrentPage stays at 0
  // although page 0 is now hidden.
  menu_.GoToOtherPage(&g);
  EXPECT_TRUE(extra.active_self());
  EXPECT_TRUE(hidden(0));
  EXPECT_EQ(menu_.CurrentPage, 0);
}

TEST_F(MenuManagerTest, ButtonsSwitchPagesByName) {
  start();
  auto& button = world_.create_object("btn_Options", &page(0).game_object()).add_component<engine::Button>();
  engine::UiAction by_number;
  by_number.target = &canvas_;
  by_number.component = "Menu_Manager";
  by_number.operation = "GoToOtherPageWithHisNumber";
  by_number.argument = engine::ActionArgument::Int;
  by_number.intArgument = 4;
  button.onClick = {by_number};
  button.press();
  EXPECT_EQ(menu_.CurrentPage, 4);

  // The copy keeps the target and the component. Only the operation and its argument change: the
  // page is now given by its object's name, and "Page_Tracks" is entry 3 of the list.
  engine::UiAction by_page = by_number;
  by_page.operation = "GoToOtherPage";
  by_page.argument = engine::ActionArgument::String;
  by_page.stringArgument = "Page_Tracks";
  // Placed on page 4, because that is the page the first button has just opened.
  auto& back = world_.create_object("btn_Tracks", &page(4).game_object()).add_component<engine::Button>();
  back.onClick = {by_page};
  back.press();
  EXPECT_EQ(menu_.CurrentPage, 3);
  EXPECT_EQ(shown_pages(), (std::vector<int>{3}));
}

TEST_F(MenuManagerTest, StorePagesOpenTheirAddresses) {
  std::vector<std::string> opened, lines;
  engine::set_url_opener([&](std::string_view a) { opened.emplace_back(a); });
  engine::log::set_sink([&](engine::log::Level, std::string_view l) { lines.emplace_back(l); });
  // Only one of the two addresses is filled in. The other call must open nothing and report its
  // field instead, which gives one opened address and one line.
  menu_.rateUsAddress = "https://store.example/vexo-racer";
  menu_.rateus();
  menu_.moreGames();
  EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/vexo-racer"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"Menu_Manager on 'Canvas_MainMenu': field 'moreGamesAddress' holds no address"}));
}

}  // namespace
