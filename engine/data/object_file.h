#pragma once
// Scene, template and asset files (JSON).
//
// A scene:    { "scene": "Menu", "objects": [ object, … ] }
// A template: one object (with its children) at the top level.
// An object:  { "id": 7, "name": "Game_Manager", "tag": "Untagged", "layer": 0,
//               "active": true, "position": [x, y, z], "rotation": [pitch, yaw, roll],
//               "scale": [1, 1, 1],
//               "components": [ { "type": "Countdown", "enabled": true,
//                                 "fields": { "TimeBetweenStep": 1.0, … } } ],
//               "children": [ object, … ] }
// Only "name" is required; the rest has the defaults shown. Position, rotation
// (Euler degrees) and scale are local to the parent.
// Field values: numbers, booleans, strings; vectors and colours as arrays
// ([x, y, z], [r, g, b, a]); lists as arrays; records as objects; references
// to objects of the same file by their "id" (null for none); templates and
// data assets by path under the content folder; layer masks as lists of layer
// numbers; enumerations by name.
// An unknown component type or field is an error, and so is a number outside
// the range its subsystem registered for it (field_ranges.h). Every error is
// one line: file, object, component, field, and what was wrong.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"

namespace engine {

class AssetCache;
class Asset;

/// A check of a whole loaded tree that one component cannot make alone (a button bound to an
/// operation of another object). Throws DataError naming the file, object and field.
using TreeCheck = void (*)(const ObjectTree& tree, const std::string& file);
/// Runs `check` on every scene and template read from now on; returns true for static registration.
bool add_tree_check(TreeCheck check);

/// Parses JSON text; a syntax error becomes a DataError with the file, line and column.
nlohmann::json parse_json(const std::string& text, const std::string& file);

/// Builds detached objects from a list of object descriptions (a scene's "objects").
ObjectTree read_objects(const nlohmann::json& objects, const std::string& file, AssetCache& assets);
/// Builds one object tree (a template file); the root comes first.
ObjectTree read_object_tree(const nlohmann::json& object, const std::string& file, AssetCache& assets);
/// Reads the fields of a data asset file into `asset`.
void read_asset_fields(Asset& asset, const nlohmann::json& fields, const std::string& file, AssetCache& assets);

/// Every object of the World with every component field, in the file format above
/// (plus "scene", "frame" and "time"), for dumps. Fields keep their declared order.
nlohmann::ordered_json dump_world(const World& world);
/// One component's fields as JSON (references as object ids, or names when no id is known).
nlohmann::ordered_json dump_fields(Component& component);

}  // namespace engine
