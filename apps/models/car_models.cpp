// The four cars. Each is modelled in its car's own frame (x right, y up, z forward, the
// origin where the car template puts it), so body and wheels line up with the colliders and
// wheel positions of the car templates: those stay as they are, and so does the handling.

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "apps/models/car_body.h"

namespace vexo_models {
namespace {

const Color kRed{0.85f, 0.12f, 0.1f, 1.0f};
const Color kBlue{0.1f, 0.35f, 0.85f, 1.0f};
const Color kYellow{0.95f, 0.75f, 0.1f, 1.0f};
const Color kGreen{0.15f, 0.6f, 0.28f, 1.0f};
const Color kWhite{0.93f, 0.93f, 0.93f, 1.0f};
const Color kBlack{0.07f, 0.07f, 0.08f, 1.0f};
const Color kGrey{0.34f, 0.35f, 0.38f, 1.0f};
const Color kChrome{0.78f, 0.8f, 0.84f, 1.0f};
const Color kUnder{0.1f, 0.1f, 0.11f, 1.0f};
const Color kGlass{0.12f, 0.16f, 0.23f, 1.0f};
const Color kHead{1.0f, 1.0f, 0.9f, 1.0f};
const Color kTail{1.0f, 0.1f, 0.06f, 1.0f};

/// The materials every car shares.
struct Paints {
  int paint, stripe, under, glass, head, tail, trim, chrome, white;
};
Paints paints(ModelBuilder& b, const Color& body, const Color& stripe) {
  return Paints{b.material("paint", body),         b.material("stripe", stripe),
                b.material("underbody", kUnder),   b.material("glass", kGlass),
                b.material("headlight", kHead, true), b.material("taillight", kTail, true),
                b.material("trim", kBlack),         b.material("chrome", kChrome),
                b.material("white", kWhite)};
}

/// A box tilted by `degrees` about x (front edge up for positive angles).
void tilted_box(ModelBuilder& b, int mat, const Vector3& centre, const Vector3& size, float degrees) {
  const Matrix4 saved = b.frame;
  b.frame = saved * glm::rotate(glm::translate(Matrix4(1.0f), centre), glm::radians(-degrees), Vector3(1, 0, 0));
  b.box(mat, Vector3(0.0f), size);
  b.frame = saved;
}

/// A round lamp or pipe along z: radius r, from z0 to z1, centred on (x, y).
void round_along_z(ModelBuilder& b, int mat, float x, float y, float z0, float z1, float r, int sides) {
  const Matrix4 saved = b.frame;
  b.frame = saved * glm::rotate(glm::translate(Matrix4(1.0f), Vector3(x, y, 0.0f)), glm::radians(-90.0f),
                                Vector3(0, 1, 0));
  b.cylinder_x(mat, z0, z1, 0.0f, 0.0f, r, sides);
  b.frame = saved;
}

void mirror_x(const std::function<void(float)>& f) {
  f(-1.0f);
  f(1.0f);
}

}  // namespace

// Car_01, the rally hatch: short and upright, a sloped bonnet, black arch flares over the
// wheels, a roof spoiler and a light bar with four spot lamps, a white stripe over bonnet and
// roof and the number 1 on the doors.
void build_car_01(ModelBuilder& b) {
  const Paints p = paints(b, kRed, kWhite);
  Shell s;
  s.z_rear = -0.228f;
  s.z_front = 0.228f;
  s.sill = through({{-0.228f, -0.036f}, {-0.2f, -0.046f}, {0.2f, -0.046f}, {0.228f, -0.036f}});
  s.shoulder = through({{-0.228f, 0.028f}, {0.09f, 0.03f}, {0.19f, 0.012f}, {0.228f, 0.0f}});
  s.top = through({{-0.228f, 0.04f}, {-0.2f, 0.045f}, {0.09f, 0.045f}, {0.19f, 0.03f}, {0.228f, 0.018f}});
  s.half_width = through({{-0.228f, 0.104f}, {-0.2f, 0.112f}, {0.2f, 0.11f}, {0.228f, 0.098f}});
  s.top_half_width = [hw = s.half_width](float z) { return hw(z) - 0.016f; };
  s.arches = {{0.15f, -0.055f, 0.064f}, {-0.15f, -0.055f, 0.064f}};
  s.stripes = {{0.0f, 0.025f}};
  add_shell(b, s, {p.paint, p.stripe, p.under, p.paint, p.paint});
  add_cabin(b, {0.09f, 0.01f, -0.17f, -0.214f, 0.045f, 0.118f, 0.1f, 0.082f, {{0.0f, 0.025f}}}, p.glass, p.paint,
            p.stripe, p.paint);

  // arch flares and mud flaps
  for (float z : {0.15f, -0.15f}) {
    mirror_x([&](float sx) {
      const float hw = s.half_width(z);
      const float x0 = sx * (hw - 0.006f), x1 = sx * (hw + 0.016f);
      b.arch(p.trim, std::min(x0, x1), std::max(x0, x1), -0.055f, z, 0.064f, 0.075f, 10);
    });
  }
  mirror_x([&](float sx) { b.box(p.trim, {sx * 0.11f, -0.072f, -0.222f}, {0.045f, 0.034f, 0.004f}); });

  // roof: spoiler, light bar and spot lamps
  tilted_box(b, p.paint, {0.0f, 0.121f, -0.19f}, {0.172f, 0.008f, 0.045f}, -8.0f);
  b.box(p.trim, {0.0f, 0.128f, 0.0f}, {0.16f, 0.016f, 0.02f});
  for (float x : {-0.066f, -0.03f, 0.03f, 0.066f}) b.box(p.head, {x, 0.128f, 0.0115f}, {0.028f, 0.014f, 0.004f});

  // front: lamps, grille, bumper; rear: lamps, plate, bumper
  mirror_x([&](float sx) {
    b.box(p.head, {sx * 0.064f, 0.004f, 0.2295f}, {0.038f, 0.018f, 0.004f});
    b.box(p.tail, {sx * 0.076f, 0.02f, -0.2295f}, {0.034f, 0.022f, 0.004f});
    b.box(p.paint, {sx * 0.107f, 0.056f, 0.075f}, {0.02f, 0.012f, 0.014f});  // mirrors
  });
  b.box(p.trim, {0.0f, -0.002f, 0.2295f}, {0.07f, 0.016f, 0.004f});
  b.box(p.trim, {0.0f, -0.032f, 0.222f}, {0.232f, 0.026f, 0.03f});
  b.box(p.trim, {0.0f, -0.032f, -0.222f}, {0.232f, 0.026f, 0.03f});
  b.box(p.white, {0.0f, 0.0f, -0.2295f}, {0.058f, 0.016f, 0.003f});

  // livery: the number on both doors
  mirror_x([&](float sx) { add_number_panel(b, p.white, p.trim, sx * s.half_width(0.0f), -0.008f, 0.0f, 0.05f, 0.056f, 1); });
}

// Car_02, the kart: an open frame low on its wheels, a nose fairing with the number plate, side
// pods, the driver in the seat (helmet with visor, hands on the wheel), the engine and exhaust
// behind, bumpers front and rear.
void build_car_02(ModelBuilder& b) {
  const Paints p = paints(b, kBlue, kWhite);
  const int suit = b.material("suit", kWhite);
  const int helmet = b.material("helmet", kYellow);
  const int engine = b.material("engine", kGrey);

  // floor tray and the frame's tubes and axles
  b.box(p.under, {0.0f, -0.066f, -0.01f}, {0.16f, 0.01f, 0.32f});
  mirror_x([&](float sx) {
    add_beam(b, p.chrome, {sx * 0.07f, -0.06f, -0.17f}, {sx * 0.05f, -0.06f, 0.16f}, 0.01f);
  });
  add_beam(b, p.chrome, {-0.1f, -0.045f, 0.125f}, {0.1f, -0.045f, 0.125f}, 0.008f);  // axles, to the wheels
  add_beam(b, p.chrome, {-0.098f, -0.04f, -0.125f}, {0.098f, -0.04f, -0.125f}, 0.01f);

  // nose fairing with the number plate on its slope
  Shell nose;
  nose.z_rear = 0.11f;
  nose.z_front = 0.255f;
  nose.sill = [](float) { return -0.066f; };
  nose.shoulder = through({{0.11f, -0.018f}, {0.255f, -0.046f}});
  nose.top = through({{0.11f, -0.002f}, {0.255f, -0.037f}});
  nose.half_width = through({{0.11f, 0.07f}, {0.255f, 0.056f}});
  nose.top_half_width = [hw = nose.half_width](float z) { return hw(z) - 0.016f; };
  nose.step = 0.02f;
  add_shell(b, nose, {p.paint, p.paint, p.under, p.paint, p.paint});
  const float slope = glm::degrees(std::atan(0.035f / 0.145f));
  add_number_plate_up(b, p.white, p.trim, {0.0f, nose.top(0.19f) + 0.0015f, 0.19f}, 0.055f, 0.06f, slope, 2);
  b.box(p.trim, {0.0f, -0.062f, 0.236f}, {0.28f, 0.012f, 0.03f});  // front bumper
  mirror_x([&](float sx) { b.box(p.head, {sx * 0.033f, -0.052f, 0.2565f}, {0.024f, 0.01f, 0.004f}); });

  // side pods
  Shell pod;
  pod.z_rear = -0.07f;
  pod.z_front = 0.075f;
  pod.sill = [](float) { return -0.068f; };
  pod.shoulder = through({{-0.07f, -0.04f}, {0.0f, -0.032f}, {0.075f, -0.05f}});
  pod.top = through({{-0.07f, -0.03f}, {0.0f, -0.022f}, {0.075f, -0.044f}});
  pod.half_width = [](float) { return 0.026f; };
  pod.top_half_width = [](float) { return 0.016f; };
  pod.step = 0.025f;
  mirror_x([&](float sx) {
    b.frame = glm::translate(Matrix4(1.0f), Vector3(sx * 0.085f, 0.0f, 0.0f));
    add_shell(b, pod, {p.paint, p.paint, p.under, p.paint, p.paint});
    b.frame = Matrix4(1.0f);
    b.box(p.white, {sx * 0.111f, -0.045f, 0.0f}, {0.002f, 0.008f, 0.1f});
  });

  // seat and driver
  b.box(p.trim, {0.0f, -0.052f, -0.045f}, {0.08f, 0.016f, 0.065f});
  tilted_box(b, p.trim, {0.0f, -0.012f, -0.082f}, {0.084f, 0.07f, 0.014f}, -14.0f);
  tilted_box(b, suit, {0.0f, -0.008f, -0.05f}, {0.066f, 0.062f, 0.04f}, -14.0f);  // torso
  mirror_x([&](float sx) {
    add_beam(b, suit, {sx * 0.02f, -0.046f, -0.03f}, {sx * 0.022f, -0.05f, 0.1f}, 0.022f);      // legs
    add_beam(b, suit, {sx * 0.036f, 0.016f, -0.048f}, {sx * 0.024f, 0.004f, 0.036f}, 0.016f);   // arms
    b.box(p.trim, {sx * 0.022f, 0.006f, 0.04f}, {0.014f, 0.014f, 0.014f});                        // gloves
  });
  b.ellipsoid(helmet, {0.0f, 0.046f, -0.04f}, {0.029f, 0.031f, 0.032f}, 6, 12);
  b.box(p.trim, {0.0f, 0.05f, -0.01f}, {0.044f, 0.014f, 0.008f});  // visor
  b.box(p.paint, {0.0f, 0.066f, -0.042f}, {0.012f, 0.016f, 0.062f});  // helmet stripe
  // steering wheel, leaning back towards the driver, on its column
  {
    const Vector3 c(0.0f, 0.012f, 0.045f);
    const float r = 0.022f;
    const Matrix4 tilt = glm::rotate(glm::translate(Matrix4(1.0f), c), glm::radians(-60.0f), Vector3(1, 0, 0));
    for (int i = 0; i < 8; ++i) {
      const float a0 = 2.0f * engine::kPi * static_cast<float>(i) / 8.0f;
      const float a1 = 2.0f * engine::kPi * static_cast<float>(i + 1) / 8.0f;
      const Vector3 q0 = Vector3(tilt * glm::vec4(r * std::cos(a0), 0.0f, r * std::sin(a0), 1.0f));
      const Vector3 q1 = Vector3(tilt * glm::vec4(r * std::cos(a1), 0.0f, r * std::sin(a1), 1.0f));
      add_beam(b, p.trim, q0, q1, 0.006f);
    }
    add_beam(b, p.trim, {0.0f, -0.04f, 0.11f}, c, 0.007f);
  }

  // engine, exhaust and the rear bumper with the lamps
  b.box(engine, {0.0f, -0.025f, -0.128f}, {0.07f, 0.05f, 0.055f});
  b.box(p.trim, {0.0f, 0.004f, -0.128f}, {0.05f, 0.01f, 0.04f});
  round_along_z(b, p.chrome, 0.045f, -0.01f, -0.19f, -0.13f, 0.009f, 8);
  b.box(p.trim, {0.0f, -0.05f, -0.19f}, {0.3f, 0.015f, 0.02f});
  mirror_x([&](float sx) { b.box(p.tail, {sx * 0.1f, -0.05f, -0.2015f}, {0.026f, 0.012f, 0.004f}); });
}

// Car_03, the sports car: low and wide, a wedge nose with slim lamps, hips over the rear
// wheels, a low glasshouse, twin black stripes from nose to tail, a rear wing, splitter,
// diffuser, side intakes and twin exhausts, the number 3 on the doors.
void build_car_03(ModelBuilder& b) {
  const Paints p = paints(b, kYellow, kBlack);
  Shell s;
  s.z_rear = -0.255f;
  s.z_front = 0.255f;
  s.sill = through({{-0.255f, -0.058f}, {-0.23f, -0.062f}, {0.23f, -0.062f}, {0.255f, -0.056f}});
  s.shoulder = through({{-0.255f, -0.012f}, {-0.16f, 0.0f}, {0.05f, -0.005f}, {0.16f, -0.012f}, {0.255f, -0.036f}});
  s.top = through({{-0.255f, 0.0f}, {-0.12f, 0.008f}, {0.1f, 0.004f}, {0.16f, -0.002f}, {0.255f, -0.026f}});
  s.half_width = through({{-0.255f, 0.125f}, {-0.235f, 0.135f}, {-0.16f, 0.142f}, {0.0f, 0.132f}, {0.16f, 0.14f},
                          {0.22f, 0.13f}, {0.255f, 0.11f}});
  s.top_half_width = [hw = s.half_width](float z) { return hw(z) - 0.026f; };
  s.arches = {{0.16f, -0.05f, 0.058f}, {-0.16f, -0.045f, 0.064f}};
  s.stripes = {{0.018f, 0.04f}};
  add_shell(b, s, {p.paint, p.stripe, p.under, p.paint, p.paint});
  add_cabin(b, {0.1f, 0.03f, -0.07f, -0.15f, 0.004f, 0.052f, 0.095f, 0.078f, {{0.018f, 0.04f}}}, p.glass, p.paint,
            p.stripe, p.paint);

  // rear wing on two struts, with end plates
  mirror_x([&](float sx) {
    add_beam(b, p.trim, {sx * 0.08f, 0.0f, -0.218f}, {sx * 0.08f, 0.05f, -0.228f}, 0.008f);
    b.box(p.trim, {sx * 0.134f, 0.048f, -0.228f}, {0.004f, 0.026f, 0.052f});
  });
  tilted_box(b, p.trim, {0.0f, 0.053f, -0.228f}, {0.27f, 0.008f, 0.052f}, -8.0f);

  // nose: slim lamps on the bonnet's slope, intake, splitter; tail: lamps, diffuser, exhausts
  const float slope = glm::degrees(std::atan(0.024f / 0.095f));
  mirror_x([&](float sx) {
    const Matrix4 saved = b.frame;
    b.frame = glm::rotate(glm::translate(Matrix4(1.0f), Vector3(sx * 0.07f, s.top(0.232f) + 0.001f, 0.232f)),
                          glm::radians(slope), Vector3(1, 0, 0));
    b.box(p.head, Vector3(0.0f), {0.05f, 0.004f, 0.028f});
    b.frame = saved;
    b.box(p.tail, {sx * 0.075f, -0.008f, -0.2555f}, {0.07f, 0.01f, 0.004f});
    round_along_z(b, p.chrome, sx * 0.045f, -0.048f, -0.265f, -0.25f, 0.01f, 8);
    // side intakes ahead of the rear wheels
    b.box(p.trim, {sx * (s.half_width(-0.06f) + 0.0005f), -0.03f, -0.06f}, {0.003f, 0.02f, 0.05f});
    b.box(p.paint, {sx * 0.113f, 0.016f, 0.09f}, {0.02f, 0.01f, 0.014f});  // mirrors
  });
  b.box(p.trim, {0.0f, -0.046f, 0.2555f}, {0.14f, 0.014f, 0.004f});
  b.box(p.trim, {0.0f, -0.064f, 0.252f}, {0.26f, 0.006f, 0.03f});
  b.box(p.trim, {0.0f, -0.052f, -0.252f}, {0.2f, 0.018f, 0.02f});

  mirror_x([&](float sx) { add_number_panel(b, p.white, p.trim, sx * s.half_width(0.02f), -0.033f, 0.02f, 0.04f, 0.045f, 3); });
}

// Car_04, the muscle car: long and square, a long flat bonnet with a scoop, a fastback roof, a
// duck tail, chrome bumpers and side pipes, round twin lamps in a black grille, twin white
// stripes from nose to tail and the number 4 on the doors.
void build_car_04(ModelBuilder& b) {
  const Paints p = paints(b, kGreen, kWhite);
  Shell s;
  s.z_rear = -0.295f;
  s.z_front = 0.295f;
  s.sill = through({{-0.295f, -0.046f}, {-0.27f, -0.05f}, {0.27f, -0.05f}, {0.295f, -0.046f}});
  s.shoulder = through({{-0.295f, 0.024f}, {0.06f, 0.03f}, {0.295f, 0.02f}});
  s.top = through({{-0.295f, 0.038f}, {-0.2f, 0.044f}, {0.06f, 0.046f}, {0.25f, 0.04f}, {0.295f, 0.032f}});
  s.half_width = through({{-0.295f, 0.122f}, {-0.27f, 0.127f}, {0.27f, 0.125f}, {0.295f, 0.12f}});
  s.top_half_width = [hw = s.half_width](float z) { return hw(z) - 0.011f; };
  s.arches = {{0.18f, -0.065f, 0.062f}, {-0.18f, -0.055f, 0.072f}};
  s.stripes = {{0.012f, 0.045f}};
  add_shell(b, s, {p.paint, p.stripe, p.under, p.paint, p.paint});
  add_cabin(b, {0.06f, -0.02f, -0.14f, -0.22f, 0.045f, 0.1f, 0.114f, 0.092f, {{0.012f, 0.045f}}}, p.glass, p.paint,
            p.stripe, p.paint);

  b.box(p.trim, {0.0f, 0.053f, 0.14f}, {0.07f, 0.016f, 0.075f});               // bonnet scoop
  b.box(p.glass, {0.0f, 0.053f, 0.1776f}, {0.056f, 0.01f, 0.002f});            // its mouth
  tilted_box(b, p.trim, {0.0f, 0.046f, -0.28f}, {0.224f, 0.01f, 0.03f}, 10.0f);  // duck tail

  b.box(p.trim, {0.0f, 0.0f, 0.2955f}, {0.17f, 0.032f, 0.004f});  // grille
  mirror_x([&](float sx) {
    round_along_z(b, p.head, sx * 0.068f, 0.002f, 0.295f, 0.299f, 0.011f, 10);
    round_along_z(b, p.chrome, sx * 0.068f, 0.002f, 0.2945f, 0.2975f, 0.0145f, 10);
    round_along_z(b, p.head, sx * 0.1f, 0.002f, 0.295f, 0.299f, 0.011f, 10);
    b.box(p.tail, {sx * 0.072f, 0.012f, -0.2955f}, {0.08f, 0.018f, 0.004f});
    round_along_z(b, p.chrome, sx * 0.131f, -0.046f, -0.07f, 0.07f, 0.009f, 8);  // side pipes
    b.box(p.chrome, {sx * 0.122f, 0.055f, 0.05f}, {0.018f, 0.012f, 0.012f});    // mirrors
  });
  b.box(p.chrome, {0.0f, -0.036f, 0.3f}, {0.252f, 0.022f, 0.022f});
  b.box(p.chrome, {0.0f, -0.036f, -0.3f}, {0.252f, 0.022f, 0.022f});
  b.box(p.white, {0.0f, -0.012f, -0.2955f}, {0.056f, 0.016f, 0.003f});  // plate

  mirror_x([&](float sx) { add_number_panel(b, p.white, p.trim, sx * s.half_width(-0.01f), -0.012f, -0.01f, 0.05f, 0.05f, 4); });
}

}  // namespace vexo_models
