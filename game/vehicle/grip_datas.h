#pragma once
// grip_Datas: a track's surface table. One row per ground tag, saying how the
// ground changes a car that drives on it. Row 0 is the default surface: a car
// counts it as applied from the start, and ground whose tag no row names sends
// the car back to it. The scene's SurfaceManager holds the table; every car
// reads it on start.
//
// Every value of a row is a factor on the car's OWN value (its template's), so
// that each car keeps its character on every surface: a grippy car is still
// the grippier one on grass. A road row is all 1; a row left out of the file
// changes nothing. The factors:
//   CoeffZWhenCarIsSlow, GripForward, BrakeForce, SlideCoeff, SlideEulerAngleY:
//       the car's fields of the same names;
//   CoeffZ    the sideways grip (refCoeffZ_Min and refCoeffZ_Max, which CoeffZ follows);
//   Coeff     the rolling resistance;
//   MaxSpeed  the top speed (a share of it, eased in over a short time).
//
// File: { "asset": "grip_Datas", "fields": { "listOfSurface": [
//           { "_Tag": "Road" },
//           { "_Tag": "Grass", "BrakeForce": 0.8, "Coeff": 2.5, "MaxSpeed": 0.8, … }, … ] } }

#include <string>
#include <string_view>
#include <vector>

#include "engine/data/asset.h"

class grip_Datas : public engine::Asset {
  VEXO_ASSET(grip_Datas)
 public:
  /// One row: the ground tag it answers to and its factors on the car's own values.
  struct _Surface {
    std::string _Tag = "Asphalt";
    float CoeffZWhenCarIsSlow = 1.0f;
    float GripForward = 1.0f;
    float BrakeForce = 1.0f;
    float SlideCoeff = 1.0f;
    float SlideEulerAngleY = 1.0f;
    float CoeffZ = 1.0f;
    float Coeff = 1.0f;
    float MaxSpeed = 1.0f;

    template <class V>
    void fields(V& v) {
      v("_Tag", _Tag);
      v("CoeffZWhenCarIsSlow", CoeffZWhenCarIsSlow);
      v("GripForward", GripForward);
      v("BrakeForce", BrakeForce);
      v("SlideCoeff", SlideCoeff);
      v("SlideEulerAngleY", SlideEulerAngleY);
      v("CoeffZ", CoeffZ);
      v("Coeff", Coeff);
      v("MaxSpeed", MaxSpeed);
    }
  };

  std::vector<_Surface> listOfSurface;

  template <class V>
  void fields(V& v) {
    v("listOfSurface", listOfSurface);
  }

  /// Index of the first row whose tag is `tag`, or -1 when no row names it.
  int find_row(std::string_view tag) const;
  /// A row with a factor that is negative, not finite, or a MaxSpeed of 0 or more than 1.
  bool check_fields(std::string& field, std::string& problem) const override;
};
