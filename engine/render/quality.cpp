/*
 * Keeps the graphics levels in one static table whose row order is the level number, so moving
 * rows changes what kDefaultQualityLevel picks; the count and range check follow its size.
 */
#include "engine/render/quality.h"

#include <array>

namespace engine {
namespace {

const std::array<QualityLevel, 4> kLevels = {{
    {"Low", 0.5f, 0, false, 0, 0.5f, 0.0f, false},
    {"Medium", 0.75f, 0, true, 0, 0.75f, 0.5f, true},
    {"High", 1.0f, 0, true, 256, 1.0f, 1.0f, true},
    {"Ultra", 1.0f, 4, true, 512, 1.0f, 1.0f, true},
}};

}  // namespace

std::span<const QualityLevel> quality_levels() { return kLevels; }

int quality_level_count() { return static_cast<int>(kLevels.size()); }

bool valid_quality_level(int level) { return level >= 0 && level < quality_level_count(); }

}  // namespace engine
