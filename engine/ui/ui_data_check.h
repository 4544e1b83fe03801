#pragma once
// The load-time check of interface data. It registers itself as a tree check
// of the loader (add_tree_check in engine/data/object_file.h), which runs it on
// every scene and template it reads, after the fields are read and before the
// objects join the World, so a broken file changes nothing.
//
// It refuses, with a DataError of one line naming the file, the object, the
// component and the field:
// - an action (ui_action.h) anywhere in any component's fields whose target
//   object, component type on that target, or operation does not exist
//   ("…: field 'onClick[0].operation': Menu_Manager of object 'Canvas' has no
//   operation 'GoToPage'");
// - widget values out of range: Image fillAmount outside 0…1 or fillOrigin
//   outside 0…3; Slider minValue above maxValue, value outside the range or
//   not whole with wholeNumbers; Dropdown value not an option index (0 with no
//   options); Canvas scaleFactor or referenceResolution not positive,
//   matchWidthOrHeight outside 0…1; CanvasGroup alpha outside 0…1; Text
//   fontSize below 1; EventSystem inputActionsPerSecond not positive or
//   repeatDelay negative.

#include <string>

#include "engine/core/world.h"

namespace engine {

/// Throws DataError for the first broken binding or out-of-range widget value of `tree`.
void check_ui_data(const ObjectTree& tree, const std::string& file);

}  // namespace engine
