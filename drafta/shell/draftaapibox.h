// Small helpers shared by the sources of the programming interface.
#pragma once

#include "geomclasses/boite.h"

// A box as minimum x, y, z and maximum x, y, z.
inline void BoxToSix(const CCube3D& box, double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                     double& zmax) {
  xmin = box.GetMin().x;
  ymin = box.GetMin().y;
  zmin = box.GetMin().z;
  xmax = box.GetMax().x;
  ymax = box.GetMax().y;
  zmax = box.GetMax().z;
}
