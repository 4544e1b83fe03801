#pragma once
// grip_Datas: a track's surface table. One row per ground tag with the grip
// values a car takes over while the ground under it carries that tag. Row 0
// is the default surface: a car counts it as applied from the start, and
// ground whose tag no row names sends the car back to it. The scene's
// SurfaceManager holds the table; every car reads it on start.
//
// File: { "asset": "grip_Datas", "fields": { "listOfSurface": [
//           { "_Tag": "Road", "CoeffZWhenCarIsSlow": 1.5, "GripForward": 1,
//             "BrakeForce": 35, "SlideCoeff": 0.12, "SlideEulerAngleY": 10 }, … ] } }

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"

class grip_Datas : public engine::Asset {
  VEXO_ASSET(grip_Datas)
 public:
  /// One row: the ground tag it answers to and the five values a car copies.
  struct _Surface {
    std::string _Tag = "Asphalt";
    float CoeffZWhenCarIsSlow = 1.5f;
    float GripForward = 1.0f;
    float BrakeForce = 20.0f;
    float SlideCoeff = 0.12f;
    float SlideEulerAngleY = 10.0f;

    template <class V>
    void fields(V& v) {
      v("_Tag", _Tag);
      v("CoeffZWhenCarIsSlow", CoeffZWhenCarIsSlow);
      v("GripForward", GripForward);
      v("BrakeForce", BrakeForce);
      v("SlideCoeff", SlideCoeff);
      v("SlideEulerAngleY", SlideEulerAngleY);
    }
  };

  std::vector<_Surface> listOfSurface;

  template <class V>
  void fields(V& v) {
    v("listOfSurface", listOfSurface);
  }

  /// Index of the first row whose tag is `tag`, or -1 when no row names it.
  int find_row(std::string_view tag) const;
};

