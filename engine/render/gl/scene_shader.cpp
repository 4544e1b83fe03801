/*
 * One shader program draws the scene's shapes, and its uniforms are fed at different rates. The
 * constructor looks up their locations and fixes the two texture units; begin sets camera, sun,
 * ambient and fog; set_shadows sets the map lookup; set_shape sets what differs between shapes.
 * Values stay in the program until they are overwritten. The setters write to whichever program is
 * current, so begin comes first and no other program may be put to use before the last of them.
 */
#include "engine/render/gl/scene_shader.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/scene_light.h"

namespace engine::gl {
namespace {

// The world position is worked out once and serves the eye distance, the shadow lookup and the
// clip position. v_shadow drops w without dividing by it, which suits ShadowMap's orthographic
// matrices: they leave w at 1 for an affine model matrix. Normals are not normalised here, since
// interpolation would change their length again.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform mat4 u_shadow_matrix;
uniform vec4 u_tint;
out vec4 v_color;
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
out vec3 v_shadow;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_color = a_color * u_tint;
  v_uv = a_uv;
  v_shadow = (u_shadow_matrix * world).xyz;
  gl_Position = u_view_proj * world;
}
)";

// GLSL ES gives sampler2DShadow no default precision, hence the first line. A normal of almost no
// length becomes straight up, which avoids a division by zero. The ambient mix follows n.y: 1
// gives the sky's colour, 0 half of each, −1 the ground's. The shadow lookup scales sun before the
// highlight uses it, so a fully shadowed point gets no highlight, and a grazing sun weakens it: at
// sun 0.1 the factor is 0.4. Alpha passes through lighting and fog unchanged.
constexpr const char* kFragment = R"(
precision highp sampler2DShadow;
in vec4 v_color;
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
in vec3 v_shadow;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;
uniform float u_lit;
uniform float u_specular;
uniform float u_shadows;
uniform float u_shadow_texel;
uniform vec2 u_shadow_region;
uniform float u_shadow_bias;
uniform vec3 u_camera;
uniform vec3 u_to_sun;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_fog_color;
uniform vec2 u_fog;
out vec4 o_color;

float sunlight(vec3 s, float facing) {
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  // Surfaces turned away from the sun need more lift to keep off their own shadow.
  float bias = u_shadow_bias * (1.0 + 3.0 * (1.0 - facing));
  float z = s.z - bias;
  float d = u_shadow_texel * 0.75;
  return texture(u_shadow_map, vec3(s.xy, z));
}

void main() {
  vec4 base = v_color * texture(u_texture, v_uv);
  vec3 rgb = base.rgb;
  vec3 to_eye = u_camera - v_world;
  float distance = length(to_eye);
  if (u_lit > 0.5) {
    vec3 n = v_normal;
    float len2 = dot(n, n);
    n = len2 > 1e-12 ? n * inversesqrt(len2) : vec3(0.0, 1.0, 0.0);
    if (dot(n, to_eye) < 0.0) n = -n;
    float facing = dot(n, u_to_sun);
    float sun = max(facing, 0.0);
    if (u_shadows > 0.5 && sun > 0.0) sun *= sunlight(v_shadow, sun);
    vec3 ambient = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    rgb *= ambient + u_sun_color * sun;
    if (u_specular > 0.0 && sun > 0.0) {
      vec3 h = normalize(u_to_sun + to_eye / max(distance, 1e-4));
      rgb += u_sun_color * (u_specular * pow(max(dot(n, h), 0.0), 40.0) * min(sun * 4.0, 1.0));
    }
  }
  if (u_fog.y > 0.0) {
    float f = clamp((distance - u_fog.x) * u_fog.y, 0.0, 1.0);
    rgb = mix(rgb, u_fog_color, f * (2.0 - f));  // eases in, so near the start it stays light
  }
  o_color = vec4(rgb, base.a);
}
)";

}  // namespace

SceneShader::SceneShader() : program_("scene", kVertex, kFragment) {
  u_.model = program_.uniform("u_model");
  u_.normal_matrix = program_.uniform("u_normal_matrix");
  u_.view_proj = program_.uniform("u_view_proj");
  u_.camera = program_.uniform("u_camera");
  u_.tint = program_.uniform("u_tint");
  u_.lit = program_.uniform("u_lit");
  u_.specular = program_.uniform("u_specular");
  u_.to_sun = program_.uniform("u_to_sun");
  u_.sun_color = program_.uniform("u_sun_color");
  u_.ambient_sky = program_.uniform("u_ambient_sky");
  u_.ambient_ground = program_.uniform("u_ambient_ground");
  u_.fog_color = program_.uniform("u_fog_color");
  u_.fog = program_.uniform("u_fog");
  u_.texture = program_.uniform("u_texture");
  u_.shadow_map = program_.uniform("u_shadow_map");
  u_.shadow_matrix = program_.uniform("u_shadow_matrix");
  u_.shadows = program_.uniform("u_shadows");
  u_.shadow_texel = program_.uniform("u_shadow_texel");
  u_.shadow_region = program_.uniform("u_shadow_region");
  u_.shadow_bias = program_.uniform("u_shadow_bias");
  program_.use();
  // Sampler uniforms hold unit numbers, not texture names, so setting them once is enough; the
  // program must be in use for it.
  glUniform1i(u_.texture, kTextureUnit);
  glUniform1i(u_.shadow_map, kShadowUnit);
}

void SceneShader::begin(const Matrix4& view_proj, const Vector3& eye, const SceneLight& light, const Color& fog_color,
                        float fog_scale) {
  program_.use();
  glUniformMatrix4fv(u_.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(u_.camera, 1, glm::value_ptr(eye));
  glUniform3fv(u_.to_sun, 1, glm::value_ptr(light.toSun));
  glUniform3f(u_.sun_color, light.sunColor.r, light.sunColor.g, light.sunColor.b);
  glUniform3f(u_.ambient_sky, light.ambientSky.r, light.ambientSky.g, light.ambientSky.b);
  glUniform3f(u_.ambient_ground, light.ambientGround.r, light.ambientGround.g, light.ambientGround.b);
  glUniform3f(u_.fog_color, fog_color.r, fog_color.g, fog_color.b);
  // With start 100 and end 300 the shader gets 1 / 200 = 0.005, and a point 200 away has f = 0.5.
  // An end that is not beyond the start sends 0, which the shader takes as no fog.
  const float start = light.fogStart * fog_scale, end = light.fogEnd * fog_scale;
  glUniform2f(u_.fog, start, end > start ? 1.0f / (end - start) : 0.0f);
}

void SceneShader::set_shadows(bool on, const Matrix4& world_to_map, const Vector2& region, float texel, float bias) {
  // The shader tests this against 0.5 and skips the map lookup when it is off, so the other
  // arguments can then keep their defaults.
  glUniform1f(u_.shadows, on ? 1.0f : 0.0f);
  glUniform1f(u_.shadow_bias, bias);
  glUniform2f(u_.shadow_region, region.x, region.y);
  glUniformMatrix4fv(u_.shadow_matrix, 1, GL_FALSE, glm::value_ptr(world_to_map));
  glUniform1f(u_.shadow_texel, texel);
}

void SceneShader::set_shape(const Matrix4& model, const glm::mat3& normal, const Color& tint, bool lit,
                            float specular) {
  glUniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix3fv(u_.normal_matrix, 1, GL_FALSE, glm::value_ptr(normal));
  glUniform4f(u_.tint, tint.r, tint.g, tint.b, tint.a);
  glUniform1f(u_.lit, lit ? 1.0f : 0.0f);
  glUniform1f(u_.specular, specular);
}

}  // namespace engine::gl
