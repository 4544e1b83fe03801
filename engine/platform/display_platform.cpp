#include "engine/platform/display_platform.h"

#include "engine/core/log.h"
#include "engine/render/quality.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

/// No display: the screen is Screen's size, no resolutions to choose, the level kept in memory.
class HeadlessDisplay final : public DisplayPlatform {
 public:
  DisplayMode current_resolution() const override { return {Screen::width(), Screen::height(), 0}; }
  std::vector<DisplayMode> resolutions() const override { return {}; }
  void set_resolution(int, int, bool) override {}
  int quality_level() const override { return level_; }
  void set_quality_level(int level) override { level_ = level; }

 private:
  int level_ = kDefaultQualityLevel;
};

HeadlessDisplay& headless() {
  // Built on first use and kept until exit, so its level survives while another platform is
  // installed.
  static HeadlessDisplay display;
  return display;
}

// Not owned: nothing here deletes it.
DisplayPlatform* installed = nullptr;

}  // namespace

DisplayPlatform& display_platform() { return installed ? *installed : headless(); }

void set_display_platform(DisplayPlatform* platform) { installed = platform; }

int Quality::level() { return display_platform().quality_level(); }

bool Quality::set_level(int level, const std::string& who) {
  if (!valid_quality_level(level)) {
    log::warning(who + ": quality level " + std::to_string(level) + " does not exist (0 to " +
                 std::to_string(quality_level_count() - 1) + "); the level stays " + name(Quality::level()));
    return false;
  }
  display_platform().set_quality_level(level);
  return true;
}

int Quality::count() { return quality_level_count(); }

std::string Quality::name(int level) {
  // The check must come before the cast, since -1 would become a huge index.
  return valid_quality_level(level) ? quality_levels()[static_cast<std::size_t>(level)].name : std::string("?");
}

}  // namespace engine
