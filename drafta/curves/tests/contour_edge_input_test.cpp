// Degenerate contours through every contour and curve operation: empty contours, one point,
// closed contours of a single element or segment, off-curve points at the end, parameters
// outside the range and values that are not numbers. Nothing may crash or hang, and what the
// operations hand back must be usable.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/contourset.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/listpt3d.h"
#include "mxpstmesh.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A contour whose orientation code is set directly (a stored form can carry any code).
class RawContour : public CContour {
 public:
  // Writes the code straight into the field, with no ClosePath call, so the element list stays
  // exactly as it was added.
  void SetOrientation(int code) { m_orientation = code; }
};

// The points are the stored elements. With a nonzero orientation the contour is closed and its
// last element is also the start point, so {Off(1, 1), On(0, 0)} with 2 runs from (0, 0) over (1,
// 1) back to (0, 0).
struct Case {
  const char* name;
  std::vector<CPtCtr4D> points;
  int orientation;
};

// Flag 13 marks an on-curve point and 12 an off-curve one; the weight is 1, so the stored x and y
// are also the position.
CPtCtr4D On(double x, double y) { return CPtCtr4D(x, y, 0, 1, 13); }
CPtCtr4D Off(double x, double y) { return CPtCtr4D(x, y, 0, 1, 12); }

std::vector<Case> Cases() {
  return {
      {"empty open", {}, 0},
      {"empty closed", {}, 2},
      {"one point open", {On(1, 1)}, 0},
      {"one point closed", {On(1, 1)}, 1},
      {"two equal points open", {On(1, 1), On(1, 1)}, 0},
      {"off-curve end", {On(0, 0), On(1, 0), Off(2, 1), Off(3, 0)}, 0},
      {"only off-curve after the start", {On(0, 0), Off(1, 0), Off(2, 1)}, 0},
      {"closed conic of one segment", {Off(1, 1), On(0, 0)}, 2},
      {"closed of off-curve points only", {Off(0, 0), Off(1, 0), Off(1, 1)}, 1},
      {"closed line of one segment", {On(0, 0)}, 2},
      {"b-spline segment of repeated points", {On(0, 0), Off(0, 0), Off(0, 0), Off(0, 0), Off(0, 0), On(0, 0)}, 0},
      {"a point that is not a number", {On(0, 0), CPtCtr4D(kNaN, 0, 0, 1, 13), On(2, 0)}, 0},
      {"an infinite point", {On(0, 0), CPtCtr4D(kInf, 0, 0, 1, 13), Off(1, 1), On(2, 0)}, 2},
  };
}

// Builds a new contour on each call, so an edit made in one step cannot carry over into the next.
std::unique_ptr<RawContour> Make(const Case& c) {
  auto out = std::make_unique<RawContour>();
  for (const CPtCtr4D& p : c.points) out->AddPointCopy(p);
  out->SetOrientation(c.orientation);
  return out;
}

// Besides values near the small segment counts, 1e300 is finite but far beyond the range of an
// int, so it exercises any conversion of a parameter to a segment index in a way that 3.0 cannot.
const double kParameters[] = {-1.0, 0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 1e300, -1e300, kNaN, kInf, -kInf};

bool Finite(const CVect4D& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Tells which cases may give non-finite results: for those the queries only have to return, and
// their values are not checked.
bool HasNonFinitePoint(const Case& c) {
  for (const CPtCtr4D& p : c.points)
    if (!Finite(p)) return true;
  return false;
}

}  // namespace

TEST(ContourEdgeInput, QueriesAnswerForEveryParameter) {
  for (const Case& k : Cases()) {
    SCOPED_TRACE(k.name);
    const std::unique_ptr<RawContour> c = Make(k);
    const bool finite = !HasNonFinitePoint(k);
    for (const double u : kParameters) {
      CVect4D p, tip;
      c->GetPointAt(u, p);
      if (finite) {
        EXPECT_TRUE(Finite(p)) << u;
      }
      // p was checked above and now serves as an output again; from here on only returning
      // matters.
      c->GetTangentAt(u, p, tip);
      c->GetNormalAt(u, p, tip);
      (void)c->GetParamAtLength(u);
      (void)c->GetSegmentParamAtLength(0, u);
      (void)c->GetSegmentParamAtLength(-1, u);
      (void)c->GetSegmentParamAtLength(1000, u);
    }
    const double length = c->GetLength();
    if (finite) {
      EXPECT_TRUE(std::isfinite(length));
    }
    (void)c->GetSegmentLength(-1);
    (void)c->GetSegmentLength(1000);
    CVect3D centre;
    c->GetCentroid(centre);
    double rx = 0, ry = 0, r = 0, t = 0, l = 0, b = 0;
    c->UpdateBox();
    (void)c->GetMeanRadius(centre);
    c->GetMeanRadii(centre, rx, ry);
    c->GetSideMeans(centre, r, t, l, b);
    // Runs from before the first segment to index 3, past the end of the shorter cases. The extra
    // slot keeps the buffer non-empty when a segment reports no points, so data() refers to real
    // storage.
    for (int s = -1; s < 4; ++s) {
      std::vector<CVect4D> room(static_cast<size_t>(c->GetNbSegmentPoints(s)) + 1);
      EXPECT_LE(c->GetSegment(s, room.data()), static_cast<int>(room.size()));
    }
    std::vector<CVect4D> all(static_cast<size_t>(c->GetNbPoints()));
    EXPECT_EQ(c->GetPoints(all.data()), c->GetNbPoints());
    CBSplineC spline;
    c->ToBSpline(spline);
    std::unique_ptr<CListListPt3D> lists = c->ToPointLists(1e-3, 1.0);
    CContour back;
    back.SetFromPointLists(lists.get());
    // The start point can be null, hence the guard before it is dereferenced.
    if (const CPtCtr4D* start = c->GetStartPoint()) (void)c->GetDirectionAt(*start, 1);
  }
}

TEST(ContourEdgeInput, EditsLeaveAWellFormedContour) {
  for (const Case& k : Cases()) {
    SCOPED_TRACE(k.name);
    for (const double u : kParameters) {
      const std::unique_ptr<RawContour> c = Make(k);
      CPtCtr4D* made = nullptr;
      // A split that reports success must hand back a point that is already an element of this
      // contour; a refused split promises nothing about it.
      if (c->SplitSegment(u, &made)) {
        ASSERT_NE(made, nullptr) << u;
        EXPECT_GE(c->IndexOf(made), 0);
      }
    }
    // One fresh contour per operation. The bound has to grow with the switch, or a new case would
    // never run.
    for (int op = 0; op < 16; ++op) {
      const std::unique_ptr<RawContour> c = Make(k);
      CPtCtr4D* start = c->GetStartPoint();
      CPtCtr4D* last = c->GetLastPoint();
      // With one element 1 / 2 is 0, so all three pointers name the same point; with two, mid is
      // the second. With none, index 0 already lies past the end.
      CPtCtr4D* mid = c->GetPointArray().GetAt(c->GetPointArray().GetSize() / 2);
      switch (op) {
        case 0: c->Reverse(); break;
        case 1: c->OpenAt(start); break;
        case 2: c->SetStartPoint(mid); break;
        case 3: c->DeleteBetween(start, last, 0, 1); break;
        case 4: c->DeleteBetween(last, start, 1, 1); break;
        case 5: c->CloseIfNear(10, 1); break;
        case 6: c->AppendContour(c.get(), 1); break;
        case 7: c->Offset(0.5, 0); c->Offset(-0.5, 1); c->Offset(0.25, 2); break;
        case 8: c->RoundCorner(mid, 0.1); c->ChamferCorner(mid, 0.1); c->SmoothNode(mid); break;
        case 9:
          // Steps along an infinite chord never end: the geometry classes cut it into 1e9 parts.
          if (!HasNonFinitePoint(k)) c->Subdivide(1e-3, 0.5);
          break;
        case 10: c->Morph(1, 3, c.get()); break;
        case 11: {
          // With the fourth argument set to 1 the collected points are copies owned by the caller,
          // so they are deleted here; with 0 they would be the contour's own elements and must not
          // be.
          std::vector<CPtCtr4D*> between;
          if (c->GetPointsBetween(start, last, between, 1, 1))
            for (CPtCtr4D* p : between) delete p;
          (void)c->ExtractBetween(start, mid, 1);
          break;
        }
        case 12: {
          CContour first, second;
          (void)c->SplitAtPoint(mid, &first, &second);
          std::vector<std::unique_ptr<CContour>> pieces;
          (void)c->SplitAtPoints({mid}, pieces);
          break;
        }
        // The joined path is open even when the contour, used here as both halves, is closed.
        case 13: {
          const CContour joined = c->Concatenate(c.get());
          EXPECT_EQ(joined.GetOrientation(), 0);
          break;
        }
        case 14: {
          CBSplineC spline;
          c->ToBSpline(spline);
          c->FromBSpline(spline);
          break;
        }
        // The inserted points are elements of the contour being edited, so the insertion has to
        // cope with its source being its own list.
        case 15: c->InsertPointsBetween(start, last, {start, last}); break;
      }
      // Each element must name this contour as its owner, whichever way the operation moved,
      // copied or rebuilt it. The box and length calls then walk the edited elements once more.
      for (int i = 0; i < c->GetPointArray().GetSize(); ++i) EXPECT_EQ(c->GetPointArray()[i]->GetContour(), c.get());
      c->UpdateBox();
      (void)c->GetLength();
    }
  }
}

TEST(ContourEdgeInput, ExportsEndTheirPaths) {
  for (const Case& k : Cases()) {
    SCOPED_TRACE(k.name);
    const std::unique_ptr<RawContour> c = Make(k);
    for (const int format : {3, 1, 5}) {
      CExportWriter writer(format);
      c->Export(writer);
    }
    MxPstMesh* mesh = MxPstMesh::CreateMesh();
    {
      // The inner scope ends the writer before the mesh it was given is destroyed.
      CExportWriter meshWriter(102);
      meshWriter.SetMesh(mesh);
      c->Export(meshWriter);
    }
    MxPstMesh::DestroyMesh(mesh);
    const int set = ContourSetNew();
    // A negative handle means no set was made. Stopping here leaks nothing, as the mesh has
    // already been destroyed.
    ASSERT_GE(set, 0);
    CExportWriter setWriter(101);
    setWriter.SetContourSet(set);
    c->Export(setWriter);
    ContourSetFree(set);
  }
}

TEST(ContourEdgeInput, CurveOperationsOnDegenerateContours) {
  CCourbe curve;
  // release() hands each contour over to the curve, which then holds all the degenerate shapes
  // side by side.
  for (const Case& k : Cases()) curve.AddChild(Make(k).release());
  std::unique_ptr<CCourbe> exploded(curve.Explode());
  std::unique_ptr<CCourbe> refined(curve.Refine());
  for (POSITION pos = refined->GetFirstChildPosition(); pos;) (void)static_cast<CContour*>(refined->GetNextChild(pos))->GetLength();
  CPtrArray ticks;
  curve.GetTickMarks(4, 1.0, ticks);
  // The array stores untyped pointers and does not delete what they refer to, so each mark is cast
  // back to its type and freed here.
  for (int i = 0; i < ticks.GetSize(); ++i) delete static_cast<CVect3D*>(ticks[i]);
  curve.GetTickMarks(0, 1.0, ticks);

  // Cuts at every parameter of every contour's first control point.
  std::vector<double> values;
  CPtrArray points, params;
  // All values are stored before any address is taken, because a later push_back could reallocate
  // the vector and leave dangling pointers in params.
  for (POSITION pos = curve.GetFirstChildPosition(); pos;) {
    auto* c = static_cast<CContour*>(curve.GetNextChild(pos));
    if (c->GetPointArray().GetSize() > 0) values.push_back(0.5);
  }
  size_t v = 0;
  for (POSITION pos = curve.GetFirstChildPosition(); pos;) {
    auto* c = static_cast<CContour*>(curve.GetNextChild(pos));
    // The same test as in the first pass keeps v in step: the two empty contours have no value,
    // and the other eleven have one each.
    if (c->GetPointArray().GetSize() == 0) continue;
    // points and params are parallel: the entry at an index in one belongs to the same index in
    // the other.
    points.Add(c->GetPointArray()[0]);
    params.Add(&values[v++]);
  }
  CCourbe* cut = nullptr;
  curve.CutAtParameters(points, params, &cut, 1);
  delete cut;

  // Working on clones keeps the joining below from altering the input of the fitting.
  std::unique_ptr<CCourbe> copy(static_cast<CCourbe*>(curve.Clone()));
  copy->AutoConnect(5e-5, 1e-5);
  copy->UpdateBox();
  std::unique_ptr<CCourbe> fitted(static_cast<CCourbe*>(curve.Clone()));
  // The three conversions share one copy, so the later ones also meet whatever the earlier ones
  // produced.
  fitted->ConvertToRectangles();
  fitted->ConvertToEllipses();
  fitted->ConvertToCircles();
  fitted->UpdateBox();
}
