// The advertising interface: event lists and the logging service that runs
// the game when no advertising service is installed.
#include "engine/ads/ads.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Ads, LoggingServiceNeverHasAnAdvertAndSaysWhyARewardedShowFails) {
  engine::LoggingAds ads;
  std::vector<std::string> heard;
  // Failure and reward handlers write to the same list, so the single comparison at the end also
  // proves that no reward was given.
  ads.events().rewarded_show_failed.push_back([&](const std::string& e) { heard.push_back(e); });
  ads.events().rewarded_reward.push_back([&](const std::string& p) { heard.push_back("reward " + p); });
  // Both kinds are requested first, to show that loading does not make an advert ready.
  ads.load_interstitial();
  ads.load_rewarded();
  EXPECT_FALSE(ads.is_interstitial_ready());
  EXPECT_FALSE(ads.is_rewarded_ready());
  ads.show_rewarded("Track_04");
  EXPECT_EQ(heard, (std::vector<std::string>{"no rewarded advert ready"}));
}

TEST(Ads, AHandlerThatAddsAHandlerIsSafeAndTheNewOneWaitsForTheNextEvent) {
  engine::AdEvents e;
  int calls = 0;
  e.interstitial_closed.push_back([&] {
    ++calls;
    // This many additions would make a vector move its storage while the handler stored in it is
    // still running.
    for (int i = 0; i < 64; ++i) e.interstitial_closed.push_back([&] { calls += 100; });
  });
  engine::AdEvents::fire(e.interstitial_closed);
  EXPECT_EQ(calls, 1);
  engine::AdEvents::fire(e.interstitial_closed);
  // The first handler brings the count to 2 and one added handler is enough to pass 100, so at
  // least one of them must have run.
  EXPECT_GT(calls, 100);
}

TEST(Ads, CurrentIsTheInstalledServiceElseTheLoggingOne) {
  engine::LoggingAds mine;
  engine::Ads& fallback = engine::Ads::current();
  engine::Ads::install(&mine);
  EXPECT_EQ(&engine::Ads::current(), &mine);
  // Uninstalling also keeps the global pointer from outliving the local service.
  engine::Ads::install(nullptr);
  EXPECT_EQ(&engine::Ads::current(), &fallback);
}

}  // namespace
