#include "engine/ads/ads.h"

#include "engine/core/log.h"

namespace engine {

namespace {

Ads* installed = nullptr;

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
  return "?";
}

void line(std::string_view what) { log::debug(std::string("Ads: ") + std::string(what)); }

}  // namespace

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

void AdEvents::fire(const std::vector<Handler>& list) {
  for (const auto& h : list)
    if (h) h();
}

void AdEvents::fire(const std::vector<ErrorHandler>& list, const std::string& error) {
  for (const auto& h : list)
    if (h) h(error);
}

Ads& Ads::current() { return installed ? *installed : process_logging_backend(); }

void Ads::install(Ads* backend) { installed = backend; }

void LoggingAds::init(const std::string& app_key) { line("init with app key " + app_key); }
void LoggingAds::enable_client_side_callbacks(bool enabled) {
  line(enabled ? "client-side callbacks on" : "client-side callbacks off");
}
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

}  // namespace engine
