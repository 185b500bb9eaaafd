#pragma once
// The four stat bars of a bicycle, each 0..1, computed from the bicycle's own
// physics settings so the shop shows what the bicycle really does:
//  - weight: the body's mass plus both wheels' masses, 150 kg (0) to 350 kg (1);
//  - suspension: the mean suspension travel of the two wheels against 0.25 m,
//    scaled by how soft their springs are (20000 N/m soft, 80000 N/m hard);
//    a bicycle without travel has none, however soft its springs;
//  - handling: the largest steer angle the steering allows, averaged over
//    riding speeds of 5, 15, 25 and 35 km/h, against 30 degrees;
//  - grip: the tyres' peak friction times stiffness, sideways weighted 0.7
//    and forward 0.3, averaged over both wheels, from 0.5 (0) to 1.5 (1).
// `fromTemplate` takes the bicycle's root object (a template's original or a
// copy in a scene): its Rigidbody and bicycle_code, and the WheelColliders
// "coll_front_wheel" and "coll_rear_wheel" below it. A part that is missing
// is a configuration error, logged once per call; its bar reads 0.
namespace fw {

class GameObject;

struct BicycleStats {
  float weight = 0.0f;
  float suspension = 0.0f;
  float handling = 0.0f;
  float grip = 0.0f;

  static BicycleStats fromTemplate(const GameObject& bicycleRoot);
};

}  // namespace fw
