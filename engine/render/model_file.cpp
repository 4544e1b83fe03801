/*
 * Turns a glTF model, from disk or from memory, into a flat list of triangle corners.
 * load_model_file reads the bytes and passes them to load_model_bytes, which has tinygltf parse
 * them and then runs a Reader over the result. Reader walks the scene's nodes depth first,
 * carrying the combined transform down, and primitive() appends finished corners to the caller's
 * MeshData. A failing step writes its message into the shared error string and returns false,
 * which its callers pass straight up; load_model_bytes then empties the output, so no partial mesh
 * gets out.
 */
#include "engine/render/model_file.h"

#include <tiny_gltf.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// Our own file access for tinygltf: plain reads below the model's folder. Its default path
// expansion runs the shell's word expansion on every uri, which breaks on odd names.
bool file_exists(const std::string& path, void*) {
  // The overload taking an error code turns a file system error into false instead of an
  // exception.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}
std::string expand_path(const std::string& path, void*) { return path; }
// Replaces what `out` held but appends to `err`, which may be null, so messages already collected
// there are kept.
bool read_whole_file(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (err) *err += "cannot open '" + path + "'";
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}
bool refuse_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "writing is not allowed while reading a model";
  return false;
}
// Pictures inside a model are not used (a MeshRenderer names its own texture), so they are
// neither decoded nor allowed to fail the model.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

/// Walks one model into a triangle list; the first problem met ends the walk.
class Reader {
 public:
  // `out` has to be empty on entry: primitives append to it, and run() takes a list that is still
  // empty at the end to mean that the scene drew nothing. The model and the name are held by
  // reference and must outlive the Reader.
  Reader(const tinygltf::Model& model, const std::string& name, MeshData& out) : m_(model), name_(name), out_(out) {}

  bool run(std::string& error) {
    if (m_.scenes.empty()) return fail(error, "has no scene");
    // A negative defaultScene means the file names none, so scene 0 is used; it exists because an
    // empty scene list was refused above.
    int scene = m_.defaultScene;
    if (scene < 0) scene = 0;
    if (static_cast<std::size_t>(scene) >= m_.scenes.size())
      return fail(error, "names scene " + std::to_string(scene) + " as its scene, which does not exist");
    for (int node : m_.scenes[scene].nodes) {
      if (!walk(node, Matrix4(1.0f), error)) return false;
    }
    if (out_.vertices.empty()) return fail(error, "has no triangles in scene " + std::to_string(scene));
    return true;
  }

 private:
  // A node reached along more paths than this is a broken file (glTF forbids shared nodes).
  static constexpr std::size_t kMaxNodeVisits = 1u << 16;

  // Returns false so that a failed check can set the message and leave in one statement.
  bool fail(std::string& error, const std::string& what) {
    error = "model file '" + name_ + "' " + what;
    return false;
  }

  // Builds the node's transform relative to its parent. `part` names the node in messages, and
  // `local` is written only on success.
  bool node_matrix(const tinygltf::Node& n, const std::string& part, Matrix4& local, std::string& error) {
    auto finite = [](const std::vector<double>& v) {
      for (double d : v)
        if (!std::isfinite(d)) return false;
      return true;
    };
    // A matrix takes precedence: when one is present, translation, rotation and scale are not
    // looked at.
    if (!n.matrix.empty()) {
      if (n.matrix.size() != 16 || !finite(n.matrix)) return fail(error, part + ": matrix needs 16 numbers");
      // Both sides are indexed column first, so number 12 of the file (c = 3, r = 0) lands in
      // local[3][0], the x translation.
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) local[c][r] = static_cast<float>(n.matrix[c * 4 + r]);  // column-major
      return true;
    }
    // The defaults are the identity, so a node that gives only some of the three parts leaves the
    // others without effect.
    Vector3 t(0.0f), s(1.0f);
    Quaternion q(1.0f, 0.0f, 0.0f, 0.0f);
    if (!n.translation.empty()) {
      if (n.translation.size() != 3 || !finite(n.translation))
        return fail(error, part + ": translation needs 3 numbers");
      t = Vector3(n.translation[0], n.translation[1], n.translation[2]);
    }
    if (!n.rotation.empty()) {
      if (n.rotation.size() != 4 || !finite(n.rotation)) return fail(error, part + ": rotation needs 4 numbers");
      // glTF stores a quaternion as x, y, z, w while this constructor takes w first, hence element
      // 3 in front.
      q = Quaternion(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                     static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
      const float len = glm::length(q);
      // Written as !(len > ...) so that NaN is refused too. The division below needs a usable
      // length, and mat4_cast gives a pure rotation only for a unit quaternion.
      if (!(len > 1e-6f) || !std::isfinite(len)) return fail(error, part + ": rotation is not a rotation (zero length)");
      q /= len;
    }
    if (!n.scale.empty()) {
      if (n.scale.size() != 3 || !finite(n.scale)) return fail(error, part + ": scale needs 3 numbers");
      s = Vector3(n.scale[0], n.scale[1], n.scale[2]);
    }
    // The rightmost factor acts first: scale, then rotation, then translation. With scale 2 and
    // translation x = 3, a point at x = 1 ends at 2 * 1 + 3 = 5.
    local = glm::translate(Matrix4(1.0f), t) * glm::mat4_cast(q) * glm::scale(Matrix4(1.0f), s);
    return true;
  }

  // Emits the node's own mesh, then recurses into its children with the combined matrix. A node
  // listed under two parents is emitted once for each of them.
  bool walk(int index, const Matrix4& parent, std::string& error) {
    const std::string part = "node " + std::to_string(index);
    if (index < 0 || static_cast<std::size_t>(index) >= m_.nodes.size()) return fail(error, part + " does not exist");
    // path_ holds only the ancestors of this node, so a cycle is caught here before the recursion
    // could run on without end.
    for (int a : path_)
      if (a == index) return fail(error, part + " is its own ancestor");
    // The counter covers the whole scene, not one node. It stops files without cycles whose paths
    // multiply: 17 nodes in a chain, each listing the next one twice, would take 2^17 - 1 = 131071
    // visits and are refused at visit 65537.
    if (++visits_ > kMaxNodeVisits) return fail(error, "reaches nodes along too many paths");
    const tinygltf::Node& n = m_.nodes[index];
    Matrix4 local(1.0f);
    if (!node_matrix(n, part, local, error)) return false;
    // The parent goes on the left, so a vertex is moved by this node first and by its ancestors
    // afterwards.
    const Matrix4 world = parent * local;
    if (n.mesh >= 0) {
      if (static_cast<std::size_t>(n.mesh) >= m_.meshes.size())
        return fail(error, part + ": mesh " + std::to_string(n.mesh) + " does not exist");
      const tinygltf::Mesh& mesh = m_.meshes[n.mesh];
      for (std::size_t p = 0; p < mesh.primitives.size(); ++p) {
        const std::string ppart = "mesh " + std::to_string(n.mesh) + " primitive " + std::to_string(p);
        if (!primitive(mesh.primitives[p], ppart, world, error)) return false;
      }
    }
    // Pushed just before the children are walked and popped after them, so that siblings do not
    // see this node as an ancestor.
    path_.push_back(index);
    for (int child : n.children) {
      if (!walk(child, world, error)) return false;
    }
    path_.pop_back();
    return true;
  }

  // Bytes per component. Signed types have a size here but are still refused by the type test in
  // read_accessor; 0 marks an unknown type.
  static int component_size(int type) {
    switch (type) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
      case TINYGLTF_COMPONENT_TYPE_SHORT:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
      default: return 0;
    }
  }
  // Numbers per element. Matrix types fall to 0, which is below each caller's min_components and
  // is therefore refused as a wrong element type.
  static int component_count(int type) {
    switch (type) {
      case TINYGLTF_TYPE_SCALAR: return 1;
      case TINYGLTF_TYPE_VEC2: return 2;
      case TINYGLTF_TYPE_VEC3: return 3;
      case TINYGLTF_TYPE_VEC4: return 4;
      default: return 0;
    }
  }

  /// What an attribute may hold: element sizes allowed, and whether integers must be normalised.
  struct Want {
    // Used in messages only; the other fields decide what is accepted.
    const char* role;
    int min_components;
    int max_components;
    bool allow_float;
    bool allow_normalized;  ///< unsigned byte/short read as 0…1
    bool allow_integer;     ///< unsigned byte/short/int read as they are (indices)
  };

  /// Reads accessor `index` as `count` rows of up to four numbers (missing ones stay 0,
  /// a missing fourth colour channel is 1 as the format says).
  bool read_accessor(int index, const Want& want, const std::string& part, std::vector<glm::vec4>& rows,
                     std::string& error) {
    // The checks below run in dependency order: accessor, types, buffer view, buffer, then byte
    // ranges. Each one makes the lookups and the arithmetic after it valid, so keep the order when
    // adding a check.
    const std::string apart = part + ": accessor " + std::to_string(index) + " (" + want.role + ")";
    if (index < 0 || static_cast<std::size_t>(index) >= m_.accessors.size()) return fail(error, apart + " does not exist");
    const tinygltf::Accessor& a = m_.accessors[index];
    if (a.sparse.isSparse) return fail(error, apart + " is sparse, which is not supported");
    const int comps = component_count(a.type);
    if (comps < want.min_components || comps > want.max_components)
      return fail(error, apart + " has the wrong element type");
    const int csize = component_size(a.componentType);
    const bool is_float = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    const bool small_unsigned = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    // Normalised and plain integers exclude each other: colours and texture coordinates stored as
    // integers must carry the normalized flag, and indices must not.
    const bool ok_type = (is_float && want.allow_float) ||
                         (want.allow_normalized && small_unsigned && a.normalized) ||
                         (want.allow_integer && !a.normalized &&
                          (small_unsigned || a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT));
    if (csize == 0 || !ok_type) return fail(error, apart + " has the wrong component type");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m_.bufferViews.size())
      return fail(error, apart + " names no existing buffer view");
    const tinygltf::BufferView& view = m_.bufferViews[a.bufferView];
    const std::string vpart = apart + ": buffer view " + std::to_string(a.bufferView);
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= m_.buffers.size())
      return fail(error, vpart + " names no existing buffer");
    const std::vector<unsigned char>& data = m_.buffers[view.buffer].data;
    // Compared by subtraction rather than by adding offset and length, because a sum of two huge
    // values from the file could wrap round and pass.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
      return fail(error, vpart + " reaches past the end of buffer " + std::to_string(view.buffer));
    const std::size_t elem = static_cast<std::size_t>(csize) * comps;
    // A stride of 0 means tightly packed elements. In an interleaved view the stride is larger:
    // position and normal side by side give elem 12 and stride 24.
    const std::size_t stride = view.byteStride == 0 ? elem : view.byteStride;
    if (stride < elem) return fail(error, vpart + " has a stride shorter than one element");
    // Has to come before the range test, where a.count - 1 would wrap round for a count of 0.
    if (a.count == 0) return fail(error, apart + " holds nothing");
    // The division comes first so that the product in the last test cannot overflow. The last
    // element needs only its own bytes, not a full stride. With 36 bytes and stride 12, 3 elements
    // need 2 * 12 + 12 = 36 and fit, while 4 need 48 and are refused.
    if (a.byteOffset > view.byteLength || (a.count - 1) > (view.byteLength - a.byteOffset) / stride ||
        (a.count - 1) * stride + elem > view.byteLength - a.byteOffset)
      return fail(error, apart + " reaches past the end of its buffer view");
    if (static_cast<std::size_t>(a.byteOffset + view.byteOffset) % static_cast<std::size_t>(csize) != 0)
      return fail(error, apart + " is not aligned to its component size");

    // Columns the file does not supply keep these values: an RGB colour gets opacity 1, and a
    // two-part texture coordinate gets z = 0.
    rows.assign(a.count, glm::vec4(0.0f, 0.0f, 0.0f, comps < 4 ? 1.0f : 0.0f));
    const unsigned char* base = data.data() + view.byteOffset + a.byteOffset;
    for (std::size_t i = 0; i < a.count; ++i) {
      const unsigned char* e = base + i * stride;
      for (int c = 0; c < comps; ++c) {
        const unsigned char* p = e + static_cast<std::size_t>(c) * csize;
        float v = 0.0f;
        switch (a.componentType) {
          case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
          // A normalised byte maps 0 to 0 and 255 to exactly 1; an index byte keeps its value.
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *p / 255.0f : *p; break;
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            // Copying the bytes avoids reading through a cast pointer, which the aliasing rules do
            // not allow.
            std::memcpy(&s, p, 2);
            v = a.normalized ? s / 65535.0f : s;
            break;
          }
          case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p, 4);
            v = static_cast<float>(u);
            // Indices past 2^24 lose precision as floats; no model of this game comes near.
            if (u > (1u << 24)) return fail(error, apart + " holds an index too large for a model");
            break;
          }
          default: break;
        }
        // Only float components can fail here; it keeps NaN and infinity out of positions,
        // normals, colours and texture coordinates.
        if (!std::isfinite(v)) return fail(error, apart + " holds a value that is not a number");
        rows[i][c] = v;
      }
    }
    return true;
  }

  // Works in stages: read the attributes, resolve the indices to vertex numbers, cut those into
  // triangles, then transform and append the corners. The stages before the last leave out_
  // untouched.
  bool primitive(const tinygltf::Primitive& prim, const std::string& part, const Matrix4& world, std::string& error) {
    // A negative mode means that the file gave none, and glTF's default is a triangle list.
    const int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN)
      return fail(error, part + " draws points or lines (mode " + std::to_string(mode) + "); only triangles are read");
    auto attribute = [&](const char* key) {
      auto it = prim.attributes.find(key);
      return it == prim.attributes.end() ? -1 : it->second;
    };
    const int pos_index = attribute("POSITION");
    if (pos_index < 0) return fail(error, part + " has no POSITION");
    std::vector<glm::vec4> pos, nrm, uv, col, idx;
    if (!read_accessor(pos_index, {"POSITION", 3, 3, true, false, false}, part, pos, error)) return false;
    // At least 1, since read_accessor refuses an empty accessor.
    const std::size_t nv = pos.size();
    // One vertex number later addresses all the attribute arrays, so each must be as long as the
    // positions.
    auto same_count = [&](const std::vector<glm::vec4>& rows, const char* role) {
      if (rows.size() == nv) return true;
      return fail(error, part + ": " + role + " has " + std::to_string(rows.size()) + " values for " +
                             std::to_string(nv) + " positions");
    };
    if (const int i = attribute("NORMAL"); i >= 0) {
      if (!read_accessor(i, {"NORMAL", 3, 3, true, false, false}, part, nrm, error) || !same_count(nrm, "NORMAL"))
        return false;
    }
    if (const int i = attribute("TEXCOORD_0"); i >= 0) {
      if (!read_accessor(i, {"TEXCOORD_0", 2, 2, true, true, false}, part, uv, error) ||
          !same_count(uv, "TEXCOORD_0"))
        return false;
    }
    if (const int i = attribute("COLOR_0"); i >= 0) {
      if (!read_accessor(i, {"COLOR_0", 3, 4, true, true, false}, part, col, error) || !same_count(col, "COLOR_0"))
        return false;
    }
    std::vector<uint32_t> order;
    if (prim.indices >= 0) {
      if (!read_accessor(prim.indices, {"indices", 1, 1, false, false, true}, part, idx, error)) return false;
      order.reserve(idx.size());
      for (std::size_t k = 0; k < idx.size(); ++k) {
        // Exact, because read_accessor refuses indices above 2^24, up to which a float holds every
        // whole number.
        const auto v = static_cast<uint32_t>(idx[k].x);
        // This bound, together with same_count, is what keeps the lookups by corner further down
        // inside their arrays.
        if (v >= nv)
          return fail(error, part + ": index " + std::to_string(v) + " (entry " + std::to_string(k) +
                                 ") is past the last of its " + std::to_string(nv) + " vertices");
        order.push_back(v);
      }
    } else {
      // Without indices the vertices are used in file order.
      order.resize(nv);
      for (std::size_t k = 0; k < nv; ++k) order[k] = static_cast<uint32_t>(k);
    }

    glm::vec4 base(1.0f);
    if (prim.material >= 0) {
      if (static_cast<std::size_t>(prim.material) >= m_.materials.size())
        return fail(error, part + ": material " + std::to_string(prim.material) + " does not exist");
      const auto& f = m_.materials[prim.material].pbrMetallicRoughness.baseColorFactor;
      if (f.size() != 4) return fail(error, part + ": material " + std::to_string(prim.material) +
                                                " baseColorFactor needs 4 numbers");
      for (int c = 0; c < 4; ++c) {
        if (!std::isfinite(f[c])) return fail(error, part + ": material baseColorFactor is not a number");
        base[c] = static_cast<float>(f[c]);
      }
    }

    // Corners of each triangle, as lists, strips and fans number them.
    std::vector<std::array<uint32_t, 3>> tris;
    const std::size_t n = order.size();
    if (mode == TINYGLTF_MODE_TRIANGLES) {
      // Only lists have this rule. A strip or fan with fewer than 3 corners gives no triangles and
      // is not an error in itself.
      if (n % 3 != 0) return fail(error, part + " has " + std::to_string(n) + " corners, not a multiple of 3");
      for (std::size_t k = 0; k + 2 < n; k += 3) tris.push_back({order[k], order[k + 1], order[k + 2]});
    } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      for (std::size_t k = 0; k + 2 < n; ++k) {
        // Each strip triangle reuses the last two corners, which flips its direction every time,
        // so odd ones swap their first two. Corners 0 1 2 3 4 give (0,1,2), (2,1,3), (2,3,4).
        if (k % 2 == 0) tris.push_back({order[k], order[k + 1], order[k + 2]});
        else tris.push_back({order[k + 1], order[k], order[k + 2]});
      }
    } else {
      // Fan triangles share corner 0: corners 0 1 2 3 give (0,1,2) and (0,2,3).
      for (std::size_t k = 1; k + 1 < n; ++k) tris.push_back({order[0], order[k], order[k + 1]});
    }

    // Normals need the inverse transpose to stay perpendicular under uneven scale: stretching x by
    // 2 multiplies a normal's x by 0.5.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(world)));
    // A negative determinant means an odd number of mirrored axes; scale (-1, 1, 1) gives -1,
    // while two mirrored axes cancel out.
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0.0f;
    for (auto t : tris) {
      if (mirrored) std::swap(t[1], t[2]);  // keep the winding facing out through a mirroring scale
      MeshVertex v[3];
      for (int c = 0; c < 3; ++c) {
        v[c].position = Vector3(world * glm::vec4(Vector3(pos[t[c]]), 1.0f));
        if (!uv.empty()) v[c].uv = Vector2(uv[t[c]]);
        // File colour and material colour multiply, opacity included; a missing one counts as
        // white.
        const glm::vec4 colour = (col.empty() ? glm::vec4(1.0f) : col[t[c]]) * base;
        v[c].color = pack_color(Color{colour.x, colour.y, colour.z, colour.w});
      }
      // Taken from the transformed positions after the swap above, so it agrees with the final
      // winding. A triangle without area has no direction and gets straight up instead.
      Vector3 flat = glm::cross(v[1].position - v[0].position, v[2].position - v[0].position);
      const float flat_len = glm::length(flat);
      flat = flat_len > 1e-12f && std::isfinite(flat_len) ? flat / flat_len : Vector3(0.0f, 1.0f, 0.0f);
      for (int c = 0; c < 3; ++c) {
        Vector3 nn = flat;
        if (!nrm.empty()) {
          const Vector3 given = normal_matrix * Vector3(nrm[t[c]]);
          // A given normal of zero length, or one spoiled by a matrix without an inverse (a scale
          // of 0), falls back to the flat normal for this corner alone.
          const float len = glm::length(given);
          if (len > 1e-12f && std::isfinite(len)) nn = given / len;
        }
        v[c].normal = nn;
        // Corners are not shared between triangles, so the list grows by three for each one.
        out_.vertices.push_back(v[c]);
      }
    }
    return true;
  }

  const tinygltf::Model& m_;
  const std::string& name_;
  MeshData& out_;
  // Node indices from the scene's root down to the parent of the node being walked.
  std::vector<int> path_;
  std::size_t visits_ = 0;
};

// The binary form starts with these four characters; the size test keeps memcmp inside shorter
// input.
bool is_binary(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

}  // namespace

bool load_model_bytes(std::span<const uint8_t> bytes, const std::string& name, const std::string& base_dir,
                      MeshData& out, std::string& error) {
  out.clear();
  error.clear();
  if (bytes.empty()) {
    error = "model file '" + name + "' is empty";
    return false;
  }
  // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the cast
  // below.
  if (bytes.size() > 0xffffffffu) {
    error = "model file '" + name + "' is too large";
    return false;
  }
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks({&file_exists, &expand_path, &read_whole_file, &refuse_write, nullptr});
  loader.SetImageLoader(&skip_image, nullptr);
  tinygltf::Model model;
  std::string err, warn;
  bool ok = false;
  // An exception thrown while parsing becomes an ordinary error message, so callers have only the
  // return value to check.
  try {
    const auto length = static_cast<unsigned int>(bytes.size());
    if (is_binary(bytes)) {
      ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), length, base_dir);
    } else {
      ok = loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()), length,
                                      base_dir);
    }
  } catch (const std::exception& e) {
    ok = false;
    err = e.what();
  }
  // Trailing line ends are stripped because the text goes into a single message.
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    error = "model file '" + name + "' is not a glTF 2.0 model: " + (err.empty() ? std::string("unreadable") : err);
    return false;
  }
  Reader reader(model, name, out);
  if (!reader.run(error)) {
    // Primitives read before the failure have already been appended, so they are dropped here.
    out.clear();
    return false;
  }
  return true;
}

bool load_model_file(const std::string& file_path, MeshData& out, std::string& error) {
  out.clear();
  std::ifstream in(file_path, std::ios::binary);
  std::error_code ec;
  // The second test is needed because on some systems a folder can be opened as a stream.
  if (!in || !std::filesystem::is_regular_file(file_path, ec)) {
    error = "model file '" + file_path + "' not found";
    return false;
  }
  // The extra parentheses round the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Buffers with relative names are looked up here: "models/car_01.gltf" gives "models", and a
  // bare file name gives ".".
  const std::string dir = std::filesystem::path(file_path).parent_path().string();
  return load_model_bytes(bytes, file_path, dir.empty() ? std::string(".") : dir, out, error);
}

}  // namespace engine
