/*
 * Turns simple shapes into flat-shaded triangles and packs them into one self-contained glTF text.
 * The shape methods only compute corner points; they pass through quad or polygon into triangle,
 * which applies the current frame and appends to the chosen material's lists. Those lists and the
 * public frame are the state the calls share, so a material index must be obtained and the frame
 * set before a shape is added. Output comes last: gltf reads the lists without changing them, and
 * write stores its text on disk.
 */
#include "apps/models/model_builder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

namespace vexo_models {
namespace {

// Each group of three bytes becomes 24 bits, read out as four 6-bit indices. Missing bytes count
// as zero and their characters become '=': the single byte 0x4D gives indices 19 and 16, so
// "TQ==".
std::string base64(const std::vector<uint8_t>& bytes) {
  static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = static_cast<uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Going through a float[3] keeps the data at exactly 12 bytes per vector, which is the spacing the
// accessors in gltf rely on.
void append(std::vector<uint8_t>& bytes, const std::vector<Vector3>& values) {
  const std::size_t at = bytes.size();
  bytes.resize(at + values.size() * sizeof(float) * 3);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float v[3] = {values[i].x, values[i].y, values[i].z};
    std::memcpy(bytes.data() + at + i * sizeof v, v, sizeof v);
  }
}

// Six decimals are far below a millimetre of the game's cars and keep the files stable.
double tidy(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

}  // namespace

// The name alone is the key: a repeated name returns the first index, and the new colour and glow
// are ignored. Materials are only ever appended, so an index handed out stays valid.
int ModelBuilder::material(const std::string& name, const Color& color, bool glows) {
  for (std::size_t i = 0; i < materials_.size(); ++i)
    if (materials_[i].name == name) return static_cast<int>(i);
  materials_.push_back(Material{name, color, glows, {}, {}});
  return static_cast<int>(materials_.size()) - 1;
}

void ModelBuilder::triangle(int mat, const Vector3& a0, const Vector3& b0, const Vector3& c0, const Vector3& inside0) {
  const Vector3 a = Vector3(frame * glm::vec4(a0, 1.0f));
  Vector3 b = Vector3(frame * glm::vec4(b0, 1.0f));
  Vector3 c = Vector3(frame * glm::vec4(c0, 1.0f));
  // The inside point goes through the same frame as the corners, so the outward test below still
  // holds if the frame mirrors the shape.
  const Vector3 inside = Vector3(frame * glm::vec4(inside0, 1.0f));
  Vector3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // The length is twice the triangle's area. Writing the test as a negation also drops NaN
  // corners, and returning here avoids dividing by zero.
  if (!(len > 1e-10f)) return;  // a corner of a loft closing to a point
  n /= len;
  // A negative dot product means the normal points towards the inside. Swapping two corners
  // reverses the winding along with the normal, so both keep telling the same front side.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
    std::swap(b, c);
    n = -n;
  }
  // A negative or unknown index throws here instead of writing out of bounds.
  Material& m = materials_.at(static_cast<std::size_t>(mat));
  for (const Vector3& p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
  }
}

void ModelBuilder::quad(int mat, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                        const Vector3& inside) {
  // The corners must run around the outline, in either direction. Each half gets its own normal,
  // so a quad that isn't planar shows a crease along a–c.
  triangle(mat, a, b, c, inside);
  triangle(mat, a, c, d, inside);
}

void ModelBuilder::polygon(int mat, const std::vector<Vector3>& corners, const Vector3& inside) {
  for (std::size_t i = 1; i + 1 < corners.size(); ++i) triangle(mat, corners[0], corners[i], corners[i + 1], inside);
}

void ModelBuilder::box(int mat, const Vector3& c, const Vector3& size) {
  const Vector3 h = size * 0.5f;
  auto p = [&](float sx, float sy, float sz) { return c + Vector3(sx * h.x, sy * h.y, sz * h.z); };
  quad(mat, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), c);
  quad(mat, p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), c);
  quad(mat, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), c);
  quad(mat, p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1), c);
  quad(mat, p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), c);
  quad(mat, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), c);
}

void ModelBuilder::cylinder_x(int mat, float x0, float x1, float y, float z, float radius, int sides) {
  std::vector<Vector3> a, b;
  for (int i = 0; i < sides; ++i) {
    // The half step puts a flat face, not an edge, towards +y. The radius reaches the corners;
    // with 8 sides the flats lie at about 0.92 of it.
    const float t = 2.0f * engine::kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    a.emplace_back(x0, y + radius * std::cos(t), z + radius * std::sin(t));
    b.emplace_back(x1, y + radius * std::cos(t), z + radius * std::sin(t));
  }
  const Vector3 inside((x0 + x1) * 0.5f, y, z);
  for (int i = 0; i < sides; ++i) {
    const int j = (i + 1) % sides;
    quad(mat, a[i], a[j], b[j], b[i], inside);
  }
  polygon(mat, a, inside);
  polygon(mat, b, inside);
}

void ModelBuilder::ellipsoid(int mat, const Vector3& c, const Vector3& r, int rings, int segments) {
  auto at = [&](int ring, int seg) {
    const float th = engine::kPi * static_cast<float>(ring) / static_cast<float>(rings);
    const float ph = 2.0f * engine::kPi * static_cast<float>(seg) / static_cast<float>(segments);
    return c + Vector3(r.x * std::sin(th) * std::cos(ph), r.y * std::cos(th), r.z * std::sin(th) * std::sin(ph));
  };
  // Rings run from the +y pole to the −y pole. At the first ring two corners of each quad
  // coincide, so one of its triangles has no area and is dropped in triangle.
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j)
      quad(mat, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), c);
}

void ModelBuilder::loft(const std::vector<Ring>& rings, const std::function<int(int, int)>& side, int first_cap,
                        int last_cap) {
  auto centre = [](const Ring& r) {
    Vector2 s(0.0f);
    for (const Vector2& p : r.points) s += p;
    s /= static_cast<float>(r.points.size());
    return Vector3(s.x, s.y, r.z);
  };
  for (std::size_t k = 0; k + 1 < rings.size(); ++k) {
    const Ring& a = rings[k];
    const Ring& b = rings[k + 1];
    // Every face of a span is oriented from this one point, so it has to lie within the body
    // between both rings.
    const Vector3 inside = (centre(a) + centre(b)) * 0.5f;
    const std::size_t n = a.points.size();
    for (std::size_t e = 0; e < n; ++e) {
      // The last edge wraps to point 0. The count comes from ring a, so ring b needs at least as
      // many points.
      const std::size_t f = (e + 1) % n;
      const int mat = side(static_cast<int>(k), static_cast<int>(e));
      if (mat < 0) continue;
      quad(mat, Vector3(a.points[e], a.z), Vector3(a.points[f], a.z), Vector3(b.points[f], b.z),
           Vector3(b.points[e], b.z), inside);
    }
  }
  auto cap = [&](const Ring& r, const Ring& next, int mat) {
    if (mat < 0) return;
    std::vector<Vector3> corners;
    for (const Vector2& p : r.points) corners.emplace_back(p, r.z);
    // The inside point is halfway to the neighbouring ring because the ring's own centre lies in
    // the cap's plane and couldn't tell the two sides apart.
    polygon(mat, corners, (centre(r) + centre(next)) * 0.5f);
  };
  if (rings.size() >= 2) {
    cap(rings.front(), rings[1], first_cap);
    cap(rings.back(), rings[rings.size() - 2], last_cap);
  }
}

void ModelBuilder::arch(int mat, float x0, float x1, float y, float z, float r_in, float r_out, int segments) {
  auto at = [&](float x, float r, int i) {
    const float t = engine::kPi * static_cast<float>(i) / static_cast<float>(segments);
    return Vector3(x, y + r * std::sin(t), z - r * std::cos(t));
  };
  for (int i = 0; i < segments; ++i) {
    const float tm = engine::kPi * (static_cast<float>(i) + 0.5f) / static_cast<float>(segments);
    const float rm = (r_in + r_out) * 0.5f;
    // Each segment needs its own point in the middle of the band. Measured from the wheel centre,
    // the inner faces would turn away from the wheel instead of towards it.
    const Vector3 inside((x0 + x1) * 0.5f, y + rm * std::sin(tm), z - rm * std::cos(tm));
    quad(mat, at(x0, r_out, i), at(x0, r_out, i + 1), at(x1, r_out, i + 1), at(x1, r_out, i), inside);
    quad(mat, at(x0, r_in, i), at(x0, r_in, i + 1), at(x1, r_in, i + 1), at(x1, r_in, i), inside);
    quad(mat, at(x0, r_in, i), at(x0, r_in, i + 1), at(x0, r_out, i + 1), at(x0, r_out, i), inside);
    quad(mat, at(x1, r_in, i), at(x1, r_in, i + 1), at(x1, r_out, i + 1), at(x1, r_out, i), inside);
  }
}

std::size_t ModelBuilder::triangle_count() const {
  std::size_t n = 0;
  for (const Material& m : materials_) n += m.positions.size() / 3;
  return n;
}

std::string ModelBuilder::gltf(const std::string& name) const {
  using nlohmann::json;
  std::vector<uint8_t> bytes;
  json accessors = json::array(), views = json::array(), materials = json::array(), primitives = json::array();
  // Adds one view and one accessor per call, so their indices match. One triangle puts its
  // positions at offset 0 and its normals at 36. The bounds start from values[0], so the list must
  // not be empty.
  auto add_view = [&](const std::vector<Vector3>& values, bool with_bounds) {
    const std::size_t offset = bytes.size();
    append(bytes, values);
    views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes.size() - offset}, {"target", 34962}});
    json a = {{"bufferView", views.size() - 1}, {"componentType", 5126}, {"count", values.size()}, {"type", "VEC3"}};
    if (with_bounds) {
      Vector3 lo(values[0]), hi(values[0]);
      for (const Vector3& v : values) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
      }
      a["min"] = {lo.x, lo.y, lo.z};
      a["max"] = {hi.x, hi.y, hi.z};
    }
    accessors.push_back(a);
    return accessors.size() - 1;
  };
  for (const Material& m : materials_) {
    // Unused materials are left out, so indices in the file can be lower than those from
    // material(); the primitive therefore uses the size of the output array.
    if (m.positions.empty()) continue;
    json mat = {{"name", m.name},
                {"pbrMetallicRoughness",
                 {{"baseColorFactor", {tidy(m.color.r), tidy(m.color.g), tidy(m.color.b), tidy(m.color.a)}},
                  {"metallicFactor", 0.0},
                  {"roughnessFactor", 0.6}}}};
    if (m.glows) mat["emissiveFactor"] = {tidy(m.color.r), tidy(m.color.g), tidy(m.color.b)};
    materials.push_back(mat);
    const auto pos = add_view(m.positions, true);
    const auto nrm = add_view(m.normals, false);
    primitives.push_back(
        {{"attributes", {{"POSITION", pos}, {"NORMAL", nrm}}}, {"material", materials.size() - 1}, {"mode", 4}});
  }
  // Built after the loop because the buffer's length and text need all the bytes. The json type
  // sorts its keys, so their order in the file doesn't follow this list.
  json doc = {
      {"asset", {{"version", "2.0"}, {"generator", "vexo_make_models"}}},
      {"scene", 0},
      {"scenes", {{{"name", name}, {"nodes", {0}}}}},
      {"nodes", {{{"name", name}, {"mesh", 0}}}},
      {"meshes", {{{"name", name}, {"primitives", primitives}}}},
      {"materials", materials},
      {"accessors", accessors},
      {"bufferViews", views},
      {"buffers",
       {{{"byteLength", bytes.size()}, {"uri", "data:application/octet-stream;base64," + base64(bytes)}}}},
  };
  return doc.dump(1) + "\n";
}

bool ModelBuilder::write(const std::string& path, const std::string& name) const {
  std::ofstream out(path, std::ios::binary);
  const std::string text = gltf(name);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // One check covers both a failed open and a failed write, since writing to a stream that didn't
  // open leaves it in the failed state.
  if (!out) {
    std::fprintf(stderr, "vexo_make_models: cannot write '%s'\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace vexo_models
