// Keeping the selection inside the material, and the selection frame.
//
// While the keep-inside-material switch is on, moves, scales and stretches of the selection are
// shortened or reduced so that the objects stay in the material's working box (the box inside
// the margins); only x and y take part. The order is fixed: the requested transform, then the
// reducing factor measured on the transformed frame, then the reduction about the same centre,
// then the move back inside. A uniform scale is reduced by the smaller axis factor so that it
// stays uniform; a stretch is reduced per axis, never in an axis the user did not stretch.
#include <cmath>

#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/workspaceflags.h"

namespace {

constexpr int kCorners = 4;

// The x and y extent of a frame's four corners (z 0).
CCube3D FrameBox(const CVect3D* frame) {
  double x0 = frame[0].x, x1 = x0, y0 = frame[0].y, y1 = y0;
  for (int i = 1; i < kCorners; ++i) {
    x0 = std::fmin(x0, frame[i].x);
    x1 = std::fmax(x1, frame[i].x);
    y0 = std::fmin(y0, frame[i].y);
    y1 = std::fmax(y1, frame[i].y);
  }
  return CCube3D(x0, y0, 0, x1, y1, 0);
}

// A coordinate scaled about c; a factor of 1 leaves it exactly as it is.
double ScaleAbout(double v, double c, double f) { return f == 1.0 ? v : c + (v - c) * f; }

void ScaleFrame(CVect3D* frame, double fx, double fy, double fz, const CVect3D& c) {
  for (int i = 0; i < kCorners; ++i) {
    frame[i].x = ScaleAbout(frame[i].x, c.x, fx);
    frame[i].y = ScaleAbout(frame[i].y, c.y, fy);
    frame[i].z = ScaleAbout(frame[i].z, c.z, fz);
  }
}

}  // namespace

void CDraftaDoc::ClampMoveToMaterial(const CCube3D& box, double& dx, double& dy, double&) {
  if (!g_nMaterialLimit) return;
  CCube3D w;
  m_pTravail->GetSupport()->GetWorkBox(w);
  // The right (top) side first: a box wider than the working box ends on its right side.
  if (box.GetMax().x + dx > w.GetMax().x) dx = w.GetMax().x - box.GetMax().x;
  else if (!(box.GetMin().x + dx >= w.GetMin().x)) dx = w.GetMin().x - box.GetMin().x;
  if (box.GetMax().y + dy > w.GetMax().y) dy = w.GetMax().y - box.GetMax().y;
  else if (!(box.GetMin().y + dy >= w.GetMin().y)) dy = w.GetMin().y - box.GetMin().y;
}

void CDraftaDoc::ClampScaleToMaterial(const CCube3D& box, double& fx, double& fy, double& fz) {
  fx = fy = fz = 1.0;
  if (!g_nMaterialLimit) return;
  CCube3D w;
  m_pTravail->GetSupport()->GetWorkBox(w);
  const double ww = w.GetMax().x - w.GetMin().x, wh = w.GetMax().y - w.GetMin().y;
  const double bw = box.GetMax().x - box.GetMin().x, bh = box.GetMax().y - box.GetMin().y;
  if (ww < bw) fx = ww / bw;
  if (wh < bh) fy = wh / bh;
}

void CDraftaDoc::ClampFrameMove(CVect3D* frame, double& dx, double& dy, double& dz) {
  ClampMoveToMaterial(FrameBox(frame), dx, dy, dz);
}

void CDraftaDoc::ClampFrameScale(CVect3D* frame, double& fx, double& fy, double& fz) {
  ClampScaleToMaterial(FrameBox(frame), fx, fy, fz);
}

void CDraftaDoc::MoveSelectionFrame(CVect3D* frame, double dx, double dy, double dz) {
  ClampFrameMove(frame, dx, dy, dz);
  for (int i = 0; i < kCorners; ++i) frame[i] += CVect3D(dx, dy, dz);
}

void CDraftaDoc::ScaleSelectionFrame(CVect3D* frame, double factor, const CVect3D& centre) {
  ScaleFrame(frame, factor, factor, 1.0, centre);
  double fx, fy, fz;
  ClampFrameScale(frame, fx, fy, fz);
  const double c = std::fabs(fy) > std::fabs(fx) ? fx : fy;
  ScaleFrame(frame, c, c, 1.0, centre);
  MoveSelectionFrame(frame, 0, 0, 0);
}

void CDraftaDoc::StretchSelectionFrame(CVect3D* frame, double fx, double fy, double fz, const CVect3D& centre) {
  ScaleFrame(frame, fx, fy, fz, centre);
  double gx, gy, gz;
  ClampFrameScale(frame, gx, gy, gz);
  if (fx == 1.0) gx = 1.0;
  if (fy == 1.0) gy = 1.0;
  if (fz == 1.0) gz = 1.0;
  ScaleFrame(frame, gx, gy, gz, centre);
  MoveSelectionFrame(frame, 0, 0, 0);
}

void CDraftaDoc::RotateSelectionFrame(CVect3D* frame, double angle, const CVect3D& centre) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < kCorners; ++i) {
    const double x = frame[i].x - centre.x, y = frame[i].y - centre.y;
    frame[i].x = centre.x + c * x - s * y;
    frame[i].y = centre.y + s * x + c * y;
  }
}
