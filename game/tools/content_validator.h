#pragma once
// The content check behind `vexo validate`: opens every scene of the build
// list the way the game does (its creation calls run, no frame is stepped),
// reads every template under templates/ and every data asset under assets/,
// and collects each authoring fault the game would otherwise meet at run
// time, one line each naming the file, the object and the field:
//   * whatever the loader refuses (unknown types and fields, bad values,
//     numbers outside their ranges (engine/data/field_ranges.h), track scenes
//     without what their race needs (race_load_check.h), references to
//     objects, templates or assets that do not exist);
//   * warnings and errors the game writes while a scene opens;
//   * pictures and sounds that are missing or unreadable (content_references.h);
//   * scene names that are not in the build list, or not tracks where a track
//     is needed (the menu's track table, championships);
//   * what a track scene, the menu scene, the race configuration, the car
//     templates and the championships need (race_scene_check.h,
//     menu_scene_check.h, race_config_check.h, car_template_check.h,
//     championship_check.h).
// A file the loader refuses is reported with the loader's one line and not
// looked at further, as the game would not get further either.

#include <string>
#include <vector>

namespace content_check {

struct ValidationResult {
  std::vector<std::string> faults;  ///< one line each, in the order found
  int scenes = 0;                   ///< scenes of the build list
  int templates = 0;                ///< template files under templates/
  int assets = 0;                   ///< data asset files under assets/
};

/// Checks the content folder `content_dir`. Never throws for bad content.
ValidationResult validate_content(const std::string& content_dir);

}  // namespace content_check
