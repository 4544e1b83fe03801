#pragma once
// AdsSettings: the advertising settings of the application, kept as content
// rather than code so a build for another store account changes a file, not
// the game:
//
//   content/assets/ads_settings.json
//   { "asset": "AdsSettings", "fields": { "appKey": "0a1b2c3d" } }
//
// appKey is the application's key for the advertising service: exactly 8
// lowercase hexadecimal characters. The environment variable VEXO_ADS_APP_KEY,
// when set, replaces the file's value (a test account on one machine).

#include <string>
#include <string_view>

#include "engine/data/asset.h"

namespace engine {
class AssetCache;
}

class AdsSettings : public engine::Asset {
  VEXO_ASSET(AdsSettings)
 public:
  /// The settings file, relative to the content folder.
  static constexpr std::string_view kFile = "assets/ads_settings.json";
  /// The environment variable that overrides the file's key.
  static constexpr std::string_view kEnvironmentKey = "VEXO_ADS_APP_KEY";

  std::string appKey;

  template <class V>
  void fields(V& v) {
    v("appKey", appKey);
  }
  /// A key that is not 8 lowercase hexadecimal characters is refused (`vexo validate` names it).
  bool check_fields(std::string& field, std::string& problem) const override;

  /// Exactly 8 characters, each 0-9 or a-f.
  static bool IsValidAppKey(std::string_view key);
  /// Why `key` is not a valid key (empty when it is).
  static std::string KeyProblem(std::string_view key);

  /// The application's key: `override_value` when given (the environment's), else the
  /// settings file's. A missing file, a bad file or a bad key gives one warning naming the
  /// file (or variable) and the field, and an empty result: advertising then stays off.
  static std::string ReadAppKey(engine::AssetCache& assets, const char* override_value);
  /// ReadAppKey with the environment variable's value.
  static std::string ReadAppKey(engine::AssetCache& assets);
};
