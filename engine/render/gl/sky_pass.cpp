/*
 * A single triangle at the far plane paints the sky, each pixel's colour coming from its view
 * direction. The constructor builds the noise picture on the CPU and uploads it with mipmaps; draw
 * turns the camera and light into uniforms and issues the three vertices. The depth function is
 * left to the caller: against a buffer cleared to 1.0 the triangle passes under GL_LEQUAL but not
 * under GL_LESS, which ShadowMap::begin_frame sets. Program, vertex array and noise texture stay
 * bound after a draw.
 */
#include "engine/render/gl/sky_pass.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/scene_light.h"

namespace engine::gl {
namespace {

// One triangle over the whole viewport, its corners made from the vertex index, at the far plane.
constexpr const char* kVertex = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The pixel is unprojected to the far plane, and the line from the camera to it gives the
// direction. The square root brings the top colour in early: at dir.y 0.25 the mix is already half
// way. For clouds, the added 0.08 keeps the divisor above zero at the horizon, where they also
// fade out. A cover of 0.6 puts edge at 0.4, so cloud begins at noise 0.32 and is full at 0.62.
// The disc is mixed in last and so lies over the clouds.
constexpr const char* kFragment = R"(
in vec2 v_ndc;
uniform mat4 u_inverse;
uniform vec3 u_camera;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec2 u_sun;     // cosine of the disc's radius, of its soft edge
uniform float u_cover;  // 0: clear sky
uniform vec2 u_drift;
uniform sampler2D u_noise;
out vec4 o_color;
void main() {
  vec4 far = u_inverse * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - u_camera);
  float up = max(dir.y, 0.0);
  vec3 rgb = mix(u_horizon, u_top, sqrt(up));
  float c = max(dot(dir, u_to_sun), 0.0);
  // Glow round the sun, then the disc itself.
  rgb += u_sun_color * (0.25 * pow(c, 12.0) + 0.35 * pow(c, 180.0));
  if (u_cover > 0.0 && dir.y > 0.0) {
    vec2 uv = dir.xz / (dir.y + 0.08) * 0.12;
    float n = texture(u_noise, uv + u_drift).r * 0.65 + texture(u_noise, uv * 2.3 - u_drift * 1.7).r * 0.35;
    float edge = 1.0 - u_cover;
    float cloud = smoothstep(edge - 0.08, edge + 0.22, n) * smoothstep(0.0, 0.18, dir.y);
    vec3 shade = mix(vec3(0.78, 0.8, 0.85), vec3(1.0), clamp((n - edge) * 3.0, 0.0, 1.0));
    vec3 cloud_rgb = shade * mix(vec3(1.0), u_sun_color, 0.3) + u_sun_color * 0.25 * pow(c, 8.0);
    rgb = mix(rgb, cloud_rgb, cloud * 0.92);
  }
  rgb = mix(rgb, u_sun_color * 1.1 + vec3(0.15), smoothstep(u_sun.y, u_sun.x, c));
  o_color = vec4(rgb, 1.0);
}
)";

constexpr int kNoiseSize = 128;
constexpr int kNoiseCells = 8;  // lattice cells across the picture: the coarsest octave

/// Tiling value noise, several octaves, 0…1, made the same way every run.
std::vector<uint8_t> cloud_noise() {
  std::vector<float> sum(kNoiseSize * kNoiseSize, 0.0f);
  float weight = 0.0f, amplitude = 1.0f;
  uint32_t seed = 12345u;
  // Lattices of 8, 16, 32 and 64 cells are added with weights 1, 0.5, 0.25 and 0.125. The finest
  // still has two pixels to a cell; the sum is later divided by the total weight, 1.875, to return
  // to 0…1.
  for (int cells = kNoiseCells; cells <= kNoiseSize / 2; cells *= 2, amplitude *= 0.5f) {
    std::vector<float> lattice(static_cast<std::size_t>(cells) * cells);
    for (float& v : lattice) {
      // Unsigned overflow wraps by definition, so the sequence is the same everywhere. The upper
      // 24 bits are used: they vary better than the low ones and fit a float exactly, giving
      // values below 1.
      seed = seed * 1664525u + 1013904223u;
      v = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
    // The remainders make the picture tile: with 8 cells, pixel 127 lies at 7.9375 and blends cell
    // 7 with cell 8, which is cell 0 again.
    const auto at = [&](int x, int y) { return lattice[static_cast<std::size_t>((y % cells) * cells + (x % cells))]; };
    for (int y = 0; y < kNoiseSize; ++y)
      for (int x = 0; x < kNoiseSize; ++x) {
        const float fx = static_cast<float>(x) * cells / kNoiseSize, fy = static_cast<float>(y) * cells / kNoiseSize;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - ix, ty = fy - iy;
        // Smoothstep weights flatten the slope at lattice points, which hides the grid's creases.
        tx = tx * tx * (3 - 2 * tx);
        ty = ty * ty * (3 - 2 * ty);
        const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        sum[static_cast<std::size_t>(y * kNoiseSize + x)] += amplitude * (top + (bottom - top) * ty);
      }
    weight += amplitude;
  }
  std::vector<uint8_t> bytes(sum.size());
  for (std::size_t i = 0; i < sum.size(); ++i)
    bytes[i] = static_cast<uint8_t>(std::lround(std::fmin(std::fmax(sum[i] / weight, 0.0f), 1.0f) * 255.0f));
  return bytes;
}

}  // namespace

SkyPass::SkyPass() : program_("sky", kVertex, kFragment) {
  // The vertex array stays empty because the shader works from gl_VertexID, but a core context
  // refuses to draw without one bound.
  glGenVertexArrays(1, &vao_);
  u_.inverse = program_.uniform("u_inverse");
  u_.camera = program_.uniform("u_camera");
  u_.top = program_.uniform("u_top");
  u_.horizon = program_.uniform("u_horizon");
  u_.to_sun = program_.uniform("u_to_sun");
  u_.sun_color = program_.uniform("u_sun_color");
  u_.sun = program_.uniform("u_sun");
  u_.cover = program_.uniform("u_cover");
  u_.drift = program_.uniform("u_drift");
  u_.noise = program_.uniform("u_noise");
  const std::vector<uint8_t> noise = cloud_noise();
  glGenTextures(1, &noise_);
  glBindTexture(GL_TEXTURE_2D, noise_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kNoiseSize, kNoiseSize, 0, GL_RED, GL_UNSIGNED_BYTE, noise.data());
  // The minifying filter below reads mipmaps, so without them the texture would be incomplete.
  // Repeat wrapping is needed as well, since the cloud coordinates run past 1 near the horizon.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

SkyPass::~SkyPass() {
  glDeleteTextures(1, &noise_);
  glDeleteVertexArrays(1, &vao_);
}

void SkyPass::draw(const Matrix4& view_proj, const Vector3& eye, const SceneLight& light, bool clouds,
                   float seconds) {
  program_.use();
  const Matrix4 inverse = glm::inverse(view_proj);
  glUniformMatrix4fv(u_.inverse, 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(u_.camera, 1, glm::value_ptr(eye));
  glUniform3f(u_.top, light.skyTop.r, light.skyTop.g, light.skyTop.b);
  glUniform3f(u_.horizon, light.skyHorizon.r, light.skyHorizon.g, light.skyHorizon.b);
  glUniform3fv(u_.to_sun, 1, glm::value_ptr(light.toSun));
  glUniform3f(u_.sun_color, light.sunColor.r, light.sunColor.g, light.sunColor.b);
  const float radius = glm::radians(0.5f * light.sunSize);
  // The cosine falls as the angle grows, so the first value is the larger. A sunSize of 4 gives a
  // radius of 0.0349 and a soft edge ending at 0.0456 radians. The added 0.002 keeps the two apart
  // even at size 0, as smoothstep is undefined for equal edges.
  glUniform2f(u_.sun, std::cos(radius), std::cos(radius * 1.25f + 0.002f));
  // A cover of 0 also spares the shader both noise reads.
  glUniform1f(u_.cover, clouds ? light.clouds : 0.0f);
  const float drift = std::fmod(seconds * 0.004f, 1.0f);
  glUniform2f(u_.drift, drift, drift * 0.37f);
  glUniform1i(u_.noise, 0);
  // This is SceneShader's surface unit too, so a shape drawn afterwards needs its own texture
  // bound again.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, noise_);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace engine::gl
