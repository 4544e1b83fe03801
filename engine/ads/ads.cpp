#include "engine/ads/ads.h"

#include "engine/core/log.h"

namespace engine {

namespace {

// Not owned: nothing here deletes it, so a backend must outlive its installation. Null selects the
// logging backend.
Ads* installed = nullptr;

// Built on the first call and kept until the process ends, so references to it stay valid across
// install calls.
LoggingAds& process_logging_backend() {
  static LoggingAds logging;
  return logging;
}

const char* size_name(BannerSize s) {
  switch (s) {
    case BannerSize::Standard: return "standard";
    case BannerSize::Large: return "large";
    case BannerSize::Rectangle: return "rectangle";
    case BannerSize::Smart: return "smart";
  }
  // Reached only by a value outside the four named sizes.
  return "?";
}

void line(std::string_view what) { log::debug(std::string("Ads: ") + std::string(what)); }

}  // namespace

// Appends without looking at what is there, so a second call adds a second set. The handlers do
// nothing when fired.
void AdEvents::add_empty_banner_handlers() {
  banner_loaded.push_back([] {});
  banner_load_failed.push_back([](const std::string&) {});
  banner_clicked.push_back([] {});
  banner_screen_presented.push_back([] {});
  banner_screen_dismissed.push_back([] {});
  banner_left_application.push_back([] {});
}

void AdEvents::add_empty_interstitial_handlers() {
  interstitial_ready.push_back([] {});
  interstitial_load_failed.push_back([](const std::string&) {});
  interstitial_show_succeeded.push_back([] {});
  interstitial_show_failed.push_back([](const std::string&) {});
  interstitial_clicked.push_back([] {});
  interstitial_opened.push_back([] {});
  interstitial_closed.push_back([] {});
}

// By index over the count at the start: a handler that adds a handler would otherwise
// invalidate the walk.
void AdEvents::fire(const std::vector<Handler>& list) {
  const size_t n = list.size();
  // The second bound covers handlers that shrink the list: if the first of three clears it, the
  // size is 0 and the walk ends. Each handler is copied before its call, so it survives a change
  // to the list while it runs, and empty ones are skipped.
  for (size_t i = 0; i < n && i < list.size(); ++i)
    if (const Handler h = list[i]) h();
}

// Walks the list under the same rules as the overload above, handing the same text to each
// handler.
void AdEvents::fire(const std::vector<ErrorHandler>& list, const std::string& text) {
  const size_t n = list.size();
  for (size_t i = 0; i < n && i < list.size(); ++i)
    if (const ErrorHandler h = list[i]) h(text);
}

Ads& Ads::current() { return installed ? *installed : process_logging_backend(); }

// Passing null brings the logging backend back.
void Ads::install(Ads* backend) { installed = backend; }

// Default for backends without rewarded adverts: the failure event fires before this returns, so a
// caller waiting for an outcome still gets one.
void Ads::show_rewarded(const std::string&) { AdEvents::fire(events().rewarded_show_failed, "no rewarded advert ready"); }

void LoggingAds::init(const std::string& app_key) { line("init with app key " + app_key); }
void LoggingAds::enable_client_side_callbacks(bool enabled) {
  line(enabled ? "client-side callbacks on" : "client-side callbacks off");
}
// The empty result means that there is no id.
std::string LoggingAds::advertiser_id() {
  line("advertiser id requested (none)");
  return {};
}
void LoggingAds::validate_integration() { line("validate integration"); }
void LoggingAds::on_application_pause(bool paused) { line(paused ? "application paused" : "application resumed"); }
void LoggingAds::load_banner(BannerSize size, BannerPosition position) {
  line(std::string("load ") + size_name(size) + " banner at the " + (position == BannerPosition::Bottom ? "bottom" : "top"));
}
void LoggingAds::display_banner() { line("display banner"); }
void LoggingAds::hide_banner() { line("hide banner"); }
void LoggingAds::load_interstitial() { line("load interstitial"); }
bool LoggingAds::is_interstitial_ready() {
  line("interstitial ready? no");
  return false;
}
void LoggingAds::show_interstitial() { line("show interstitial (none ready)"); }
void LoggingAds::load_rewarded() { line("load rewarded"); }
bool LoggingAds::is_rewarded_ready() {
  line("rewarded ready? no");
  return false;
}
// Handlers of the failure event run inside this call, after the log line.
void LoggingAds::show_rewarded(const std::string& placement) {
  line("show rewarded for " + placement + " (none ready)");
  AdEvents::fire(events().rewarded_show_failed, "no rewarded advert ready");
}

}  // namespace engine
