#pragma once
// Reading glTF 2.0 model files (the JSON form with its buffers embedded or
// beside it, and the binary .glb form) into a triangle list.
//
// What is read: every triangle primitive (lists, strips and fans, with or
// without indices) of every node of the default scene (the first scene when
// none is named), through the nodes' transforms (translation/rotation/scale or
// a matrix), into the model's own frame. Per vertex: POSITION, NORMAL (flat
// normals per triangle where a primitive has none), TEXCOORD_0 and COLOR_0,
// the colour multiplied by the material's base colour. Textures, skins,
// morph targets and animations are not read; a textured model shows its
// colours (the MeshRenderer's `texture` paints it instead).
//
// Anything else — points or lines, a missing or malformed accessor, an index
// past the last vertex, a buffer shorter than its views — refuses the whole
// file with one message naming the file and the part (node, mesh, primitive,
// accessor), so an artist sees what to fix. Garbage and truncated files are
// refused the same way.

#include <cstdint>
#include <span>
#include <string>

#include "engine/render/mesh_data.h"

namespace engine {

/// Reads the model at `file_path` into `out` (replacing what it held). False, `out` empty and
/// one line in `error` (naming the file) when the file cannot be read or is not a model
/// this game can draw.
bool load_model_file(const std::string& file_path, MeshData& out, std::string& error);

/// The same from the bytes of a file already in memory: `name` is the file named in messages
/// and `base_dir` the folder buffers named by relative uri are read from.
bool load_model_bytes(std::span<const uint8_t> bytes, const std::string& name, const std::string& base_dir,
                      MeshData& out, std::string& error);

}  // namespace engine
