#pragma once
// Menu_Manager: the page stack of an interface (the menu scene's and each
// track scene's). Every page is a panel group (CanvasGroup) of
// List_GroupCanvas and is addressed by its index there; exactly one page is
// visible at a time. A switch hides the old page (not interactable, lets
// pointers through, transparent, deactivated) and shows the new one
// (activated, blocks pointers, opaque, interactable) in the first step of the
// switching sequence "MoveToPosition", which then waits one frame. A request
// made while that step runs (from a creation call on the page being shown,
// say) is dropped, not queued; once the step is over the next request is
// taken, in the same frame too.
//
// The menu scene's manager also keeps the coin balance ("TotalCoins", 10000 on
// the first run) that car and track purchases spend through `instance`, shows
// the decorative models `menuCar` and `cyborg` only on the page "Page_Hub" and
// the eight `cars` only on "Page_CarSelection", and opens the two store pages.
//
// Buttons call it by name: "GoToOtherPageWithHisNumber" (int page),
// "GoToOtherPage" (string: the name of a page object of the list), "rateus",
// "moreGames".

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/sequence/sequence.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

class Menu_Manager : public engine::Component {
  VEXO_COMPONENT(Menu_Manager)
 public:
  /// Number of decorative cars of the car selection page.
  static constexpr int kCars = 8;

  bool b_Coutine = false;                                   ///< true while a page switch runs
  std::vector<engine::Ref<engine::CanvasGroup>> List_GroupCanvas;  ///< the pages, by number
  std::vector<bool> b_MoreOptions;                          ///< authoring only
  int CurrentPage = 0;                                      ///< index of the visible page
  bool b_DesktopOrMobile = true;                            ///< authoring only
  /// The page manager that started last (the menu's, in the menu scene).
  static engine::Ref<Menu_Manager> instance;
  engine::Ref<engine::Text> totalCoinstext;                 ///< shows the coin balance
  int totalCoins = 0;                                       ///< coin balance, loaded on start
  engine::Ref<engine::GameObject> menuCar;                  ///< hub page decoration
  engine::Ref<engine::GameObject> cyborg;                   ///< hub page decoration
  std::vector<engine::Ref<engine::GameObject>> cars = std::vector<engine::Ref<engine::GameObject>>(kCars);
  std::string rateUsAddress;     ///< the game's store page, opened by rateus()
  std::string moreGamesAddress;  ///< the maker's store page, opened by moreGames()

  template <class V>
  void fields(V& v) {
    v("b_Coutine", b_Coutine);
    v("List_GroupCanvas", List_GroupCanvas);
    v("b_MoreOptions", b_MoreOptions);
    v("CurrentPage", CurrentPage);
    v("b_DesktopOrMobile", b_DesktopOrMobile);
    v("totalCoinstext", totalCoinstext);
    v("totalCoins", totalCoins);
    v("menuCar", menuCar);
    v("cyborg", cyborg);
    v("cars", cars);
    v("rateUsAddress", rateUsAddress);
    v("moreGamesAddress", moreGamesAddress);
  }
  template <class R>
  void operations(R& r) {
    r("GoToOtherPageWithHisNumber", &Menu_Manager::GoToOtherPageWithHisNumber);
    r("GoToOtherPage", &Menu_Manager::GoToOtherPageByName);
    r("rateus", &Menu_Manager::rateus);
    r("moreGames", &Menu_Manager::moreGames);
  }

  /// CurrentPage = the first active page; sets `instance`; loads the coin balance (storing
  /// 10000 on the first run) and shows it; hides the decorative models.
  void on_start() override;

  /// Switches to page `newCanvasNumber`; ignored while a switch runs. A number that names no
  /// page of the list is reported in the log and ignored.
  void GoToOtherPageWithHisNumber(int newCanvasNumber);
  /// Shows the decorative models of `newCanvas`, then switches to it unless a switch runs;
  /// CurrentPage becomes its index when it is in the list (otherwise CurrentPage stays).
  void GoToOtherPage(engine::CanvasGroup* newCanvas);
  /// GoToOtherPage for the page of the list whose object is named `pageName` (for buttons).
  void GoToOtherPageByName(const std::string& pageName);
  /// The switching sequence: hides `from`, shows `to`, waits one frame.
  engine::Sequence MoveToPosition(engine::Ref<engine::CanvasGroup> from, engine::Ref<engine::CanvasGroup> to);
  /// Opens the game's store page (rateUsAddress).
  void rateus();
  /// Opens the maker's store page (moreGamesAddress).
  void moreGames();

  /// The page with number `index`, or nullptr when there is none.
  engine::CanvasGroup* page(int index) const;

 private:
  int index_of(const engine::CanvasGroup* page) const;
  void start_switch(engine::CanvasGroup* from, engine::CanvasGroup* to);
  void open_store_page(const std::string& address, const char* field);
};
