// A segment's export through the writer: lines always, circular arcs where the format takes
// them, the run's first point left to the writer's current point.
#include <gtest/gtest.h>

#include <cmath>

#include "curves/contourset.h"
#include "curves/exportwriter.h"
#include "mxpstmesh.h"
#include "relief/bezierseg.h"

namespace {

CVect4D H(double x, double y, double w) { return CVect4D(x * w, y * w, 0.0, w); }

struct Element {
  int type;
  double x, y, cx, cy;
};

std::vector<Element> ReadSet(int set) {
  std::vector<Element> out;
  int type, ri;
  double x, y, cx, cy, rd;
  for (int more = ContourSetGetElement(set, &type, &x, &y, &cx, &cy, &ri, &rd); more == 1;
       more = ContourSetGetNext(set, &type, &x, &y, &cx, &cy, &ri, &rd))
    out.push_back({type, x, y, cx, cy});
  return out;
}

}  // namespace

TEST(BezierSegExport, ArcsWhereTheFormatTakesThemLinesElsewhere) {
  // A quarter of the circle of radius 1 mm about the origin, counter-clockwise.
  const double c = std::cos(M_PI / 4);
  CVect4D arc[3] = {H(0.001, 0, 1), H(0.001, 0.001, c), H(0, 0.001, 1)};
  const CBezierSeg seg(arc, 3);

  const int set = ContourSetNew();
  ASSERT_GE(set, 0);
  {
    CExportWriter w(101);  // contour set: takes arcs, millimetres
    w.SetContourSet(set);
    w.MoveTo(0, 0.001, 0, 0);
    EXPECT_EQ(seg.Export(&w), 1);
    w.EndPath(0);
    EXPECT_EQ(w.Close(), 1);
  }
  const std::vector<Element> elements = ReadSet(set);
  ContourSetFree(set);
  ASSERT_GE(elements.size(), 2u);
  EXPECT_EQ(elements[0].type, 0);  // the writer's own start
  for (size_t i = 1; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i].type, 3) << i;  // counter-clockwise arcs about the centre
    EXPECT_NEAR(elements[i].cx, 0.0, 1e-6);
    EXPECT_NEAR(elements[i].cy, 0.0, 1e-6);
    EXPECT_NEAR(std::hypot(elements[i].x, elements[i].y), 1.0, 1e-6);
  }
  EXPECT_NEAR(elements.back().x, 0.0, 1e-9);
  EXPECT_NEAR(elements.back().y, 1.0, 1e-9);

  // A mesh takes no arcs: straight lines whose vertices lie on the circle, their chords within
  // the writer's precision of it.
  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  {
    CExportWriter w(102);
    w.SetPrecision(1e-6);
    w.SetMesh(mesh);
    w.MoveTo(0, 0.001, 0, 0);
    seg.Export(&w);
    w.EndPath(0);
  }
  EXPECT_GT(mesh->GetNbEdge(), 2);
  EXPECT_EQ(mesh->GetNbVertex(), mesh->GetNbEdge() + 1);
  for (auto it = mesh->GetIterVertex(); !it.End(); ++it)
    EXPECT_NEAR(std::hypot(it.Get()->coo[0], it.Get()->coo[1]), 0.001, 1e-12);
  MxPstMesh::DestroyMesh(mesh);
}

TEST(BezierSegExport, ALineIsOneLineAndEverySpanIsWritten) {
  const int set = ContourSetNew();
  ASSERT_GE(set, 0);
  CVect4D line[2] = {H(0, 0, 1), H(0.01, 0, 1)};
  // Six collinear points: a B-spline run of three spans, each flat.
  CVect4D run[6] = {H(0.01, 0, 1), H(0.012, 0, 1), H(0.014, 0, 1), H(0.016, 0, 1), H(0.018, 0, 1), H(0.02, 0, 1)};
  {
    CExportWriter w(101);
    w.SetContourSet(set);
    w.MoveTo(0, 0, 0, 0);
    EXPECT_EQ(CBezierSeg(line, 2).Export(&w), 1);
    EXPECT_EQ(CBezierSeg(run, 6).Export(&w), 3);
    w.EndPath(0);
    EXPECT_EQ(w.Close(), 1);
  }
  const std::vector<Element> elements = ReadSet(set);
  ContourSetFree(set);
  ASSERT_EQ(elements.size(), 5u);
  EXPECT_EQ(elements[1].type, 1);
  EXPECT_NEAR(elements[1].x, 10.0, 1e-9);
  EXPECT_NEAR(elements[4].x, 20.0, 1e-9);
  for (size_t i = 2; i < elements.size(); ++i) EXPECT_GT(elements[i].x, elements[i - 1].x);
}
