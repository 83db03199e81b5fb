// The markers of the 2D relief pane: the light sphere with the arrow of the light's direction,
// and the camera's target sight. All coordinates are pane pixels, conversions truncate.
#pragma once

#include <vector>

#include "geomclasses/vect.h"
#include "photra/photradefs.h"

class QPainter;

// R = min(W, H) / 2 - 1 for a picture rectangle of W x H.
int LightSphereRadius(int width, int height);
// The vertical half-axes of the four horizontal ellipses: trunc(cos(i x 22.5 degrees) x R).
std::vector<int> LightSphereHalfAxes(int radius);
// The arrow's seven points for the light (x, y of the unit light vector); none for a vertical
// light, which has no direction in the picture's plane.
std::vector<photra::Point> LightArrow(photra::Point centre, int radius, double lx, double ly);
// The eight points of the area the arrow covers, a little wider; none for a vertical light.
std::vector<photra::Point> LightArrowArea(photra::Point centre, int radius, double lx, double ly);
// The light set from a press at p: the point kept inside the sphere, (fx, -fy, -sqrt(1 - fx² -
// fy²)) with f = (p - centre) / R, and a point on the rim giving a light in the relief's plane.
CVect3D LightFromPoint(photra::Point p, photra::Point centre, int radius);

void DrawLightSphere(QPainter& dc, photra::Point centre, int radius);
void DrawLightArrow(QPainter& dc, const std::vector<photra::Point>& arrow);
// The sight at m, clipped by the caller to the picture rectangle.
void DrawCameraMarker(QPainter& dc, photra::Point m);
