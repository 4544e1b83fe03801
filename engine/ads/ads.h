#pragma once
// Advertising: banner, interstitial and rewarded advertisements from an ad
// mediation service. The game talks to the service only through this
// interface, by role: initialise with the application's key, forward the
// application's pause state, load / show / hide a banner, load an interstitial
// or a rewarded advert, ask whether one is ready and show it. What the service
// reports back arrives through the event lists of `events()`; a rewarded
// advert pays out only through `rewarded_reward`, which fires when the player
// watched it to the end (closing it early gives nothing).
//
// The backend is process-wide, like the service it stands for: install one
// with Ads::install and keep it alive while it is installed. Without one, the
// logging backend serves: every call writes one debug line and no
// interstitial is ever ready, so the game runs the same with no service.
//
//   engine::Ads& ads = engine::Ads::current();
//   ads.load_banner(engine::BannerSize::Standard, engine::BannerPosition::Bottom);
//   if (ads.is_interstitial_ready()) { ads.show_interstitial(); ads.load_interstitial(); }
//   ads.events().rewarded_reward.push_back([](const std::string& placement) { /* unlock */ });
//   if (ads.is_rewarded_ready()) ads.show_rewarded("Track_04");

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BannerSize { Standard, Large, Rectangle, Smart };
enum class BannerPosition { Top, Bottom };

/// Handlers for what the service reports. Handlers are added, never removed;
/// a backend calls every handler of a list, in the order they were added.
struct AdEvents {
  using Handler = std::function<void()>;
  using ErrorHandler = std::function<void(const std::string& error)>;
  /// Receives the placement the rewarded advert was shown for (see Ads::show_rewarded).
  using RewardHandler = std::function<void(const std::string& placement)>;

  std::vector<Handler> banner_loaded;
  std::vector<ErrorHandler> banner_load_failed;
  std::vector<Handler> banner_clicked;
  std::vector<Handler> banner_screen_presented;
  std::vector<Handler> banner_screen_dismissed;
  std::vector<Handler> banner_left_application;

  std::vector<Handler> interstitial_ready;
  std::vector<ErrorHandler> interstitial_load_failed;
  std::vector<Handler> interstitial_show_succeeded;
  std::vector<ErrorHandler> interstitial_show_failed;
  std::vector<Handler> interstitial_clicked;
  std::vector<Handler> interstitial_opened;
  std::vector<Handler> interstitial_closed;

  std::vector<Handler> rewarded_ready;
  std::vector<ErrorHandler> rewarded_load_failed;
  std::vector<Handler> rewarded_opened;
  std::vector<ErrorHandler> rewarded_show_failed;
  std::vector<Handler> rewarded_closed;
  /// The player watched a rewarded advert to the end: grant the reward. Fires before rewarded_closed.
  std::vector<RewardHandler> rewarded_reward;

  /// Calls every handler of `list`. Handlers may add handlers while they run; those wait
  /// for the next event.
  static void fire(const std::vector<Handler>& list);
  /// Calls every handler of `list` with `text` (an error, or a reward's placement).
  static void fire(const std::vector<ErrorHandler>& list, const std::string& text);

  /// Adds a handler with an empty body to each banner event (a listener that only registers).
  void add_empty_banner_handlers();
  /// Adds a handler with an empty body to each interstitial event.
  void add_empty_interstitial_handlers();
};

class Ads {
 public:
  virtual ~Ads() = default;

  // --- start-up
  /// Starts the service with the application's key.
  virtual void init(const std::string& app_key) = 0;
  /// Lets the service report its events on the client side.
  virtual void enable_client_side_callbacks(bool enabled) = 0;
  /// The device's advertiser identifier (empty when the service has none).
  virtual std::string advertiser_id() = 0;
  /// Checks that the service is integrated correctly (results go to the service's own log).
  virtual void validate_integration() = 0;
  /// Forwards the application's pause state (true paused, false resumed).
  virtual void on_application_pause(bool paused) = 0;

  // --- banner
  /// Requests a banner; it stays hidden until display_banner().
  virtual void load_banner(BannerSize size, BannerPosition position) = 0;
  virtual void display_banner() = 0;
  virtual void hide_banner() = 0;

  // --- interstitial
  /// Requests the next full-screen advertisement.
  virtual void load_interstitial() = 0;
  /// Whether a requested interstitial can be shown now.
  virtual bool is_interstitial_ready() = 0;
  /// Shows the ready interstitial (nothing when none is ready).
  virtual void show_interstitial() = 0;

  // --- rewarded (a service without rewarded adverts keeps these: never ready)
  /// Requests the next rewarded advert.
  virtual void load_rewarded() {}
  /// Whether a requested rewarded advert can be shown now.
  virtual bool is_rewarded_ready() { return false; }
  /// Shows the ready rewarded advert for `placement` (what the reward is for, e.g. a track's
  /// scene name; handed back to rewarded_reward). When none is ready: rewarded_show_failed.
  virtual void show_rewarded(const std::string& placement);

  /// Where the game adds its handlers.
  AdEvents& events() { return events_; }

  /// The installed backend, or the process's logging backend when none is installed.
  static Ads& current();
  /// Makes `backend` the current one (nullptr: back to the logging backend).
  static void install(Ads* backend);

 private:
  AdEvents events_;
};

/// The backend used when no service is installed: one debug log line per call,
/// an empty advertiser id, and never an interstitial or rewarded advert ready.
class LoggingAds : public Ads {
 public:
  void init(const std::string& app_key) override;
  void enable_client_side_callbacks(bool enabled) override;
  std::string advertiser_id() override;
  void validate_integration() override;
  void on_application_pause(bool paused) override;
  void load_banner(BannerSize size, BannerPosition position) override;
  void display_banner() override;
  void hide_banner() override;
  void load_interstitial() override;
  bool is_interstitial_ready() override;
  void show_interstitial() override;
  void load_rewarded() override;
  bool is_rewarded_ready() override;
  void show_rewarded(const std::string& placement) override;
};

}  // namespace engine
