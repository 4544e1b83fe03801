#pragma once
// The files and scenes a component or data asset names in its fields:
// pictures (Image.sprite, the menu's track pictures, championship pictures,
// any field holding a .png, .jpg… path), sounds (AudioSource.clip, any .wav
// path), fonts (Text.font), and the scenes interface buttons load
// (LoadAScene and MainMenuManageChooses operations with a fixed argument).
// Each picture and sound must be in the content folder and readable; each
// scene name is noted in the context and settled against the build list at
// the end; a build index must be inside the list.

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/data/asset.h"
#include "game/tools/content_context.h"

namespace content_check {

/// Checks the references of one component; `where` names its file and object.
void check_references(engine::Component& component, const FaultPlace& where, ContentContext& context);
/// Checks the references of one data asset; `where` names its file.
void check_references(engine::Asset& asset, const FaultPlace& where, ContentContext& context);
/// Checks every component of a detached tree (a scene or template as read from `file`).
void check_references(const engine::ObjectTree& tree, const std::string& file, ContentContext& context);

}  // namespace content_check
