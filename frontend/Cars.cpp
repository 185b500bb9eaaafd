/*
 * Exposes the fields of one shop bicycle by name for scene data to fill.
 */
#include "frontend/Cars.h"

namespace fw {

void Cars::describe(Reflect<Cars>& r) {
  r.field("CarName", &Cars::CarName);
  r.field("Car", &Cars::Car);
  r.field("CarProperties", &Cars::CarProperties);
  r.field("carPrice", &Cars::carPrice);
  r.field("templateName", &Cars::templateName);
}

}  // namespace fw
