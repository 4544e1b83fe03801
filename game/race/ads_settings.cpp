/*
 * Yields the advertising key, or an empty string when no usable one is found. KeyProblem holds the
 * format rule; check_fields applies it on behalf of the asset loader, and ReadAppKey applies it to
 * the source it picked. A bad key or a DataError ends in a warning and an empty result, so a
 * caller tests only for empty.
 */
#include "game/race/ads_settings.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/data/assets.h"
#include "engine/data/data_error.h"

VEXO_REGISTER_ASSET(AdsSettings)

bool AdsSettings::IsValidAppKey(std::string_view key) { return KeyProblem(key).empty(); }

std::string AdsSettings::KeyProblem(std::string_view key) {
  if (key.empty()) return "no key is set (8 lowercase hexadecimal characters expected)";
  if (key.size() != 8)
    return "\"" + std::string(key) + "\" has " + std::to_string(key.size()) +
           " characters, 8 lowercase hexadecimal characters expected";
  // The ranges leave out capitals: "0A1b2c3d" has the right length but fails at 'A'.
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return "\"" + std::string(key) + "\" is not 8 lowercase hexadecimal characters";
  return {};
}

bool AdsSettings::check_fields(std::string& field, std::string& problem) const {
  problem = KeyProblem(appKey);
  if (problem.empty()) return true;
  field = "appKey";
  return false;
}

std::string AdsSettings::ReadAppKey(engine::AssetCache& assets, const char* override_value) {
  // A non-null override decides alone: an empty or malformed one yields an empty result without
  // falling back to the file.
  if (override_value) {
    const std::string key = override_value;
    if (const std::string problem = KeyProblem(key); !problem.empty()) {
      engine::log::warning("environment variable " + std::string(kEnvironmentKey) + " (appKey): " + problem +
                           "; advertising stays off");
      return {};
    }
    return key;
  }
  const std::string file(kFile);
  try {
    const auto& settings = static_cast<AdsSettings&>(assets.load_asset(file, kTypeName));
    if (const std::string problem = KeyProblem(settings.appKey); !problem.empty()) {
      engine::log::warning(file + ": field 'appKey': " + problem + "; advertising stays off");
      return {};
    }
    return settings.appKey;
  } catch (const engine::DataError& e) {
    // The loader's message names the file and the field (a bad key is refused by check_fields).
    engine::log::warning(std::string(e.what()) + "; advertising stays off (field 'appKey')");
    return {};
  }
}

std::string AdsSettings::ReadAppKey(engine::AssetCache& assets) {
  // getenv returns null for an unset variable, which selects the file.
  return ReadAppKey(assets, std::getenv(std::string(kEnvironmentKey).c_str()));
}
