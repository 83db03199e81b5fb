// Files of the export writer's IGES format read back by an outside reader (OpenCASCADE's IGES
// data exchange) and by our own IGES library: a rational quarter circle, a cubic with a knot that
// three decimals cannot hold and a rational quarter cylinder come back point by point as written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curves/exportwriter.h"

#ifdef QV_HAVE_IGES_PEER
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "Iges/HwNlibIges.h"
#include "Iges/HwTSLibNlibObject.h"
#include "peerexchange.h"
#endif

namespace {

#ifndef QV_HAVE_IGES_PEER
// Writes three shapes through CExportWriter into one IGES file and loads that file with two
// independent readers. The fixture's SetUp writes a fresh file before each of its tests, and both
// tests compare what they read with Reference, which rebuilds the same input as OpenCASCADE
// B-splines in millimetres. The comparison samples points at equal parameters, so a changed
// parametrization fails as well as a changed shape. Without QV_HAVE_IGES_PEER only this test is
// compiled, and it reports a skip so that the absent check stays visible in the results.
TEST(IgesExportPeer, ReadBackByThePeer) {
  GTEST_SKIP() << "OpenCASCADE's IGES data exchange (TKIGES) is not installed: the read-back is not run";
}
#else

// A curve as the writer takes it: metres, control points premultiplied by their weights.
struct CurveData {
  // The knot vector is flat, with repeated knots written out, so its length is poles + degree + 1:
  // 3 + 2 + 1 = 6 for the quarter circle, 5 + 3 + 1 = 9 for the cubic.
  int degree;
  std::vector<double> knots;
  std::vector<double> x, y, z, w;  // metres, not weighted
};

struct SurfaceData {
  int degreeU, degreeV, nu, nv;
  std::vector<double> knotsU, knotsV;
  // Pole (i, j) starts at 4 * (j * nu + i). Write and Reference both rely on this layout.
  std::vector<double> poles;  // x, y, z (metres, not weighted), w; u fastest
};

CurveData QuarterCircle() {
  // The cosine of half the 90 degree arc, the middle weight that makes a quadratic an exact
  // circle. At t = 0.5 the weight is 0.25 + 0.5 * 0.7071 + 0.25 = 0.8536 and x is 0.006036 /
  // 0.8536 = 0.00707, which is 0.01 * cos 45°.
  const double s = std::sqrt(0.5);
  return {2, {0, 0, 0, 1, 1, 1}, {0.01, 0.01, 0}, {0, 0.01, 0.01}, {0, 0, 0}, {1, s, 1}};
}

CurveData CubicWithThirdKnot() {
  // The single interior knot splits the cubic into two spans. Written as 0.333 it would be off by
  // about 0.0003, and the sampled points would leave the 1e-9 tolerance.
  return {3,
          {0, 0, 0, 0, 1.0 / 3.0, 1, 1, 1, 1},
          {0, 0.01, 0.02, 0.03, 0.04},
          {0, 0.02, -0.01, 0.01, 0},
          {0, 0.005, 0.01, 0, 0.02},
          {1, 1, 1, 1, 1}};
}

// A quarter of a cylinder of radius 10 mm about z, 5 mm high: rational quadratic in u, linear in v.
SurfaceData QuarterCylinder() {
  const double s = std::sqrt(0.5);
  SurfaceData d{2, 1, 3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, {}};
  const double ring[3][3] = {{0.01, 0, 1}, {0.01, 0.01, s}, {0, 0.01, 1}};
  // The outer loop runs over v, which keeps u fastest. Pole (2, 1) is the sixth and starts at
  // value 20: 0, 0.01, 0.005, 1.
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) d.poles.insert(d.poles.end(), {ring[i][0], ring[i][1], 0.005 * j, ring[i][2]});
  return d;
}

void Write(CExportWriter& writer, const CurveData& c) {
  const size_t n = c.w.size();
  // The writer gets x·w, y·w, z·w with w beside them, while the CurveData stays unweighted for
  // Reference. The middle pole of the quarter circle goes over as 0.01 * 0.7071 = 0.00707 in x and
  // y.
  std::vector<double> xw(n), yw(n), zw(n);
  for (size_t i = 0; i < n; ++i) {
    xw[i] = c.x[i] * c.w[i];
    yw[i] = c.y[i] * c.w[i];
    zw[i] = c.z[i] * c.w[i];
  }
  writer.BSplineCurve(c.degree, 0, static_cast<int>(c.knots.size()), c.knots.data(), static_cast<int>(n), xw.data(),
                      yw.data(), zw.data(), c.w.data());
}

void Write(CExportWriter& writer, const SurfaceData& s) {
  // Weighted in a copy, since the caller's poles must stay cartesian. Each step of 4 scales three
  // coordinates and leaves the weight behind them as it is.
  std::vector<double> poles = s.poles;
  for (size_t i = 0; i < poles.size(); i += 4)
    for (int k = 0; k < 3; ++k) poles[i + k] *= poles[i + 3];
  writer.BSplineSurface(s.degreeU, s.degreeV, s.nu, s.nv, poles.data(), s.knotsU.data(), s.knotsV.data());
}

// Distinct knots and their multiplicities, as the peer's geometry takes them.
void Multiplicities(const std::vector<double>& flat, std::vector<double>& knots, std::vector<int>& mults) {
  // Equal knots must be neighbours and exactly equal to be merged, and both output vectors must
  // come in empty because results are appended. {0, 0, 0, 1, 1, 1} gives knots {0, 1} with
  // multiplicities {3, 3}.
  for (double k : flat) {
    if (!knots.empty() && knots.back() == k) {
      ++mults.back();
    } else {
      knots.push_back(k);
      mults.push_back(1);
    }
  }
}

TColStd_Array1OfReal Reals(const std::vector<double>& v) {
  // OpenCASCADE arrays are built here with bounds 1 to n, hence the shift by one from the vector's
  // index.
  TColStd_Array1OfReal a(1, static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
  return a;
}

TColStd_Array1OfInteger Ints(const std::vector<int>& v) {
  TColStd_Array1OfInteger a(1, static_cast<int>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
  return a;
}

// What we wrote, in mm, as the peer's own geometry: the reference the read curves must match.
Handle(Geom_BSplineCurve) Reference(const CurveData& c) {
  const int n = static_cast<int>(c.w.size());
  TColgp_Array1OfPnt poles(1, n);
  // Metres become millimetres, 0.01 to 10. The poles are not multiplied by their weights, because
  // Geom_BSplineCurve takes cartesian poles and weights separately.
  for (int i = 0; i < n; ++i) poles(i + 1) = gp_Pnt(c.x[i] * 1000, c.y[i] * 1000, c.z[i] * 1000);
  std::vector<double> knots;
  std::vector<int> mults;
  Multiplicities(c.knots, knots, mults);
  return new Geom_BSplineCurve(poles, Reals(c.w), Reals(knots), Ints(mults), c.degree);
}

Handle(Geom_BSplineSurface) Reference(const SurfaceData& s) {
  TColgp_Array2OfPnt poles(1, s.nu, 1, s.nv);
  TColStd_Array2OfReal weights(1, s.nu, 1, s.nv);
  for (int j = 0; j < s.nv; ++j)
    for (int i = 0; i < s.nu; ++i) {
      const double* p = s.poles.data() + 4 * (j * s.nu + i);
      poles(i + 1, j + 1) = gp_Pnt(p[0] * 1000, p[1] * 1000, p[2] * 1000);
      weights(i + 1, j + 1) = p[3];
    }
  std::vector<double> ku, kv;
  std::vector<int> mu, mv;
  Multiplicities(s.knotsU, ku, mu);
  Multiplicities(s.knotsV, kv, mv);
  return new Geom_BSplineSurface(poles, weights, Reals(ku), Reals(kv), Ints(mu), Ints(mv), s.degreeU, s.degreeV);
}

class IgesExportPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the pattern must be a writable string, and it is the
    // folder's real name only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "qvigespeerXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "part.igs").string();
    CExportWriter writer(6);
    writer.Open(path_.c_str(), 0, 0, 0, 0.04, 0.02, 0.02);
    // The tests index the curves they read by this order: 0 is the quarter circle, 1 the cubic.
    Write(writer, QuarterCircle());
    Write(writer, CubicWithThirdKnot());
    Write(writer, QuarterCylinder());
    // A fatal failure here keeps the test body from running on an incomplete file.
    ASSERT_EQ(writer.Close(), 1);
  }
  void TearDown() override {
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(IgesExportPeer, PeerReadsTheCurvesAndTheSurface) {
  InitPeerDataExchange();
  IGESControl_Reader reader;
  ASSERT_EQ(reader.ReadFile(path_.c_str()), IFSelect_RetDone);
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  std::vector<Handle(Geom_Curve)> curves;
  std::vector<std::pair<double, double>> ranges;
  // The third argument leaves out edges that belong to a face. Without it the boundary edges of
  // the cylinder face would be counted as curves.
  for (TopExp_Explorer e(shape, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next()) {
    double a = 0, b = 0;
    curves.push_back(BRep_Tool::Curve(TopoDS::Edge(e.Current()), a, b));
    ranges.emplace_back(a, b);
  }
  // Fatal, because the loops below index both curves.
  ASSERT_EQ(curves.size(), 2u);
  const CurveData written[2] = {QuarterCircle(), CubicWithThirdKnot()};
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    ASSERT_FALSE(curves[c].IsNull());
    const Handle(Geom_BSplineCurve) ours = Reference(written[c]);
    EXPECT_NEAR(ranges[c].first, ours->FirstParameter(), 1e-9);
    EXPECT_NEAR(ranges[c].second, ours->LastParameter(), 1e-9);
    for (int i = 0; i <= 20; ++i) {
      const double t = ours->FirstParameter() + (ours->LastParameter() - ours->FirstParameter()) * i / 20;
      EXPECT_LT(curves[c]->Value(t).Distance(ours->Value(t)), 1e-9) << "t " << t;
    }
  }
  // The quarter circle stays on its circle: the weights were read.
  for (int i = 0; i <= 20; ++i) {
    // Checked without Reference. If the weights were lost and taken as 1, the point at t = 0.5
    // would be (7.5, 7.5), at a distance of 10.607 instead of 10.
    const gp_Pnt p = curves[0]->Value(i / 20.0);
    EXPECT_NEAR(std::hypot(p.X(), p.Y()), 10.0, 1e-9);
  }
  std::vector<Handle(Geom_Surface)> surfaces;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
    surfaces.push_back(BRep_Tool::Surface(TopoDS::Face(e.Current())));
  ASSERT_EQ(surfaces.size(), 1u);
  const Handle(Geom_BSplineSurface) ours = Reference(QuarterCylinder());
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const gp_Pnt theirs = surfaces[0]->Value(i / 8.0, j / 8.0);
      EXPECT_LT(theirs.Distance(ours->Value(i / 8.0, j / 8.0)), 1e-9) << i << ", " << j;
      EXPECT_NEAR(std::hypot(theirs.X(), theirs.Y()), 10.0, 1e-9);
    }
}

// Gathers the library's messages so that a failing assertion can print them. The using declaration
// keeps the base class's other Send overloads visible, which the override would otherwise hide.
struct ExportLogger : HwAbstractMessageLogger {
  std::string text;
  using HwAbstractMessageLogger::Send;
  long Send(HwMessageSeverityClass, const HwStdString& t) override {
    text += t.c_str();
    text += '\n';
    return 1000;
  }
  void SendBeginEntity(HwMessageEntityType, const HwAbstractIdentifier&) override {}
  long SendEntityCreated() override { return 1000; }
  long SendEntityNotCreated(long) override { return 1000; }
  void SendEndEntity() override {}
};

// Receives each curve and surface as the library reads it and keeps its NURBS form. The pointers
// are not deleted here and are used only while the sink and its stack are alive.
struct ExportSink : HwNlibIgesInterface {
  HwNlibStack stack;
  std::vector<Nu::curve*> curves;
  std::vector<Nu::surface*> surfaces;
  long PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve* c) override {
    Nu::curve* n = nullptr;
    const long status = c->MakeSingleNurbs(stack, HwNlibNurbsExact, 1e-7, n);
    // A failed conversion is not kept. Its status goes back to the library, and the counts
    // asserted in the test then come out too low.
    if (status == 1000) curves.push_back(n);
    return status;
  }
  long PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface* s) override {
    Nu::surface* n = nullptr;
    const long status = s->MakeNurbs(stack, 1e-7, n);
    if (status == 1000) surfaces.push_back(n);
    return status;
  }
};

TEST_F(IgesExportPeer, OurIgesLibraryReadsItWithoutError) {
  ExportSink sink;
  ExportLogger log;
  ASSERT_EQ(HwNlibIgesRead(HwStdString(path_.c_str()), nullptr, nullptr, nullptr, nullptr, false, false, sink.stack,
                           sink, log),
            1000)
      << log.text;
  ASSERT_EQ(sink.curves.size(), 2u) << log.text;
  ASSERT_EQ(sink.surfaces.size(), 1u) << log.text;
  const CurveData written[2] = {QuarterCircle(), CubicWithThirdKnot()};
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c);
    const Handle(Geom_BSplineCurve) ours = Reference(written[c]);
    double t0 = 0, t1 = 0;
    ASSERT_EQ(U_curpar(sink.curves[c], &t0, &t1), 0);
    EXPECT_NEAR(t0, ours->FirstParameter(), 1e-9);
    EXPECT_NEAR(t1, ours->LastParameter(), 1e-9);
    for (int i = 0; i <= 20; ++i) {
      const double t = t0 + (t1 - t0) * i / 20;
      Nu::point p;
      // The third argument differs only at the last sample, which lies on the end of the curve's
      // domain.
      ASSERT_EQ(N_curevn(sink.curves[c], t, i == 20 ? 2 : 1, &p), 0);
      // The point is compared unscaled with a reference in millimetres, so a file read in other
      // units fails too.
      EXPECT_LT(gp_Pnt(p.x, p.y, p.z).Distance(ours->Value(t)), 1e-9) << "t " << t;
    }
  }
  const Handle(Geom_BSplineSurface) ours = Reference(QuarterCylinder());
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      Nu::point p;
      // Each direction chooses its own end value: i = 8 with j = 3 passes 2 and 1.
      ASSERT_EQ(N_surevn(sink.surfaces[0], i / 8.0, j / 8.0, i == 8 ? 2 : 1, j == 8 ? 2 : 1, &p), 0);
      EXPECT_LT(gp_Pnt(p.x, p.y, p.z).Distance(ours->Value(i / 8.0, j / 8.0)), 1e-9) << i << ", " << j;
    }
}
#endif

}  // namespace
