// Surfaces from curves: skinning along one or two rails or without rail, and the swept surface.
// Every modelling step runs before the undo step opens, so a failure changes nothing.
#include <algorithm>
#include <vector>

#include "curves/contour.h"
#include "document/docgeometry.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "nu/nu.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/conversions.h"
#include "objects/modelbrep/surffromcurves.h"
#include "objects/obbrep.h"
#include "surfacecommon.h"

using namespace surfacecmd;

namespace {

double FirstKnot(const curve* c) { return c->knt->U[0]; }
double LastKnot(const curve* c) { return c->knt->U[c->knt->m]; }

// The rail as a polynomial curve on the stack, or null.
curve* RailCurve(CContour* contour, stacks* stack) {
  curve* c = nullptr;
  if (!contour || !GetNuCurve(contour, &c, stack) || !c) return nullptr;
  if (!MakeNonRationalCurve(&c, stack)) return nullptr;
  return c;
}

// The parameter on the rail of a section: the rail's ends for the first and last sections, else
// the rail point nearest to the guide's end.
bool RailParameter(curve* rail, int index, int count, const GxVector3& near, double& t) {
  if (index == 0) {
    t = FirstKnot(rail);
    return true;
  }
  if (index == count - 1) {
    t = LastKnot(rail);
    return true;
  }
  return NuCurveParamOfPoint(rail, near, &t) != 0;
}

// The sections placed on their guides and made polynomial; false when one fails or when closed
// and open sections are mixed. allClosed tells which.
bool PlaceSections(const std::vector<CContour*>& sections, const std::vector<CContour*>& guides, bool keepWidth,
                   stacks* stack, std::vector<curve*>& out, bool& allClosed) {
  int closed = 0;
  for (size_t i = 0; i < sections.size(); ++i) {
    curve* c = PlacedSection(sections[i], guides[i], keepWidth, stack);
    if (!c) return false;
    if (U_iscurc(c)) ++closed;
    if (!MakeNonRationalCurve(&c, stack)) return false;
    out.push_back(c);
  }
  allClosed = closed == static_cast<int>(sections.size());
  return closed == 0 || allClosed;
}

curve* CopyOf(const curve* source, stacks* stack) {
  curve* copy = S_getcur(source->pol->n, source->p, source->knt->m, stack);
  if (!copy || U_curcop(source, copy, stack) != 0) return nullptr;
  return copy;
}

}  // namespace

void CDraftaDoc::OnSkinOneRail() {
  const int keys = CommandKeyState();
  const std::vector<CContour*> at = ContoursByPosition(*this);
  const int m = static_cast<int>(at.size());
  if (m <= 8 || m % 2 == 0) return TellWrongCount();
  const int n = (m - 1) / 2;
  BuildAndRecord(*this, keys, [&](stacks* stack) -> CObBrep* {
    const std::vector<CContour*> sections(at.begin() + 1, at.begin() + 1 + n);
    const std::vector<CContour*> guides(at.begin() + 1 + n, at.end());
    curve* rail = RailCurve(at[0], stack);
    std::vector<curve*> placed;
    std::vector<double> parameters;
    bool allClosed = false;
    if (!rail || !PlaceSections(sections, guides, keys & kKeyControl, stack, placed, allClosed)) return nullptr;
    for (int i = 0; i < n; ++i) {
      GxVector3 a, b;
      GuideEnds(guides[i], a, b);
      double t = 0;
      if (!RailParameter(rail, i, n, a, t)) return nullptr;
      parameters.push_back(t);
    }
    curve* rails[2] = {rail, nullptr};
    // Closed sections: the rail runs on both sides of the seam.
    if (allClosed && !(rails[1] = CopyOf(rail, stack))) return nullptr;
    CObBrep* made = nullptr;
    if (!BuildRailSkinSurface(placed.data(), n, 0, 2, 0.0, rails, U_curdeg(rail), &parameters, stack, &made))
      return nullptr;
    return made;
  });
}

void CDraftaDoc::OnSkinTwoRails() {
  const int keys = CommandKeyState();
  const std::vector<CContour*> at = ContoursByPosition(*this);
  const int m = static_cast<int>(at.size());
  if (m < 10 || m % 2 != 0) return TellWrongCount();
  const int n = (m - 2) / 2;
  BuildAndRecord(*this, keys, [&](stacks* stack) -> CObBrep* {
    const std::vector<CContour*> sections(at.begin() + 2, at.begin() + 2 + n);
    const std::vector<CContour*> guides(at.begin() + 2 + n, at.end());
    curve* rails[2] = {RailCurve(at[0], stack), RailCurve(at[1], stack)};
    if (!rails[0] || !rails[1] || !CheckedNToocco(rails, 2, stack)) return nullptr;
    std::vector<curve*> placed;
    std::vector<double> parameters1, parameters2, common;
    bool allClosed = false;
    if (!PlaceSections(sections, guides, keys & kKeyControl, stack, placed, allClosed)) return nullptr;
    for (int i = 0; i < n; ++i) {
      GxVector3 a, b;
      GuideEnds(guides[i], a, b);
      double t1 = 0, t2 = 0;
      if (!RailParameter(rails[0], i, n, a, t1) || !RailParameter(rails[1], i, n, b, t2)) return nullptr;
      parameters1.push_back(t1);
      parameters2.push_back(t2);
    }
    // Rails that cannot be brought to common parameters would give a surface that misses its
    // sections: that is a failure, not a surface.
    if (!ReparametriseRails(rails[0], rails[1], stack, parameters1, parameters2, common)) return nullptr;
    if (allClosed && !(rails[1] = CopyOf(rails[0], stack))) return nullptr;
    const short degree = std::max(U_curdeg(rails[0]), U_curdeg(rails[1]));
    CObBrep* made = nullptr;
    if (!BuildRailSkinSurface(placed.data(), n, 0, 2, 0.0, rails, degree, &common, stack, &made)) return nullptr;
    return made;
  });
}

void CDraftaDoc::OnSkinSurface() {
  const int keys = CommandKeyState();
  const std::vector<CContour*> at = ContoursByPosition(*this);
  const int m = static_cast<int>(at.size());
  if (m <= 5 || m % 2 != 0) return TellWrongCount();
  const int n = m / 2;
  BuildAndRecord(*this, keys, [&](stacks* stack) -> CObBrep* {
    curve** sections = S_getcua(n - 1, stack);
    if (!sections) return nullptr;
    for (int i = 0; i < n; ++i)
      if (!(sections[i] = PlacedSection(at[i], at[i + n], keys & kKeyControl, stack))) return nullptr;
    const short degree = n == 2 ? 1 : n == 3 ? 2 : 3;
    CObBrep* made = nullptr;
    if (!BuildSkinSurface(sections, n, 1, 0, 1, degree, 0.0, 0.0, 2, stack, &made)) return nullptr;
    return made;
  });
}

void CDraftaDoc::OnSweptSurface() {
  const int keys = CommandKeyState();
  const std::vector<CContour*> at = ContoursByPosition(*this);
  if (at.size() != 3) return TellWrongCount();
  BuildAndRecord(*this, keys, [&](stacks* stack) -> CObBrep* {
    curve* section = PlacedSection(at[1], at[2], keys & kKeyControl, stack);
    curve* trajectory = nullptr;
    // The sweep moves the section along the trajectory without turning it, so where the
    // trajectory starts does not change the surface.
    CObBrep* made = nullptr;
    if (!section || !GetNuCurve(at[0], &trajectory, stack) || !trajectory ||
        !BuildSweptSurface(trajectory, section, &made))
      return nullptr;
    return made;
  });
}
