// The IGES plug-in as the program calls it: the built module loaded from the tests' private
// installation tree, handed the program's own host table (with the program's drawing objects
// behind it) and an options record. Files are made here line by line, by the IGES library's
// writer, or by OpenCASCADE; the files the plug-in writes are read back by our own reader and
// by OpenCASCADE's.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Iges/HwTSLibIges.h"
#include "afx/collections.h"
#include "cam/exchange.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/vect.h"
#include "nm/iwbrep.h"
#include "nm/tests/topologydescription.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/draftaapi.h"
#include "shell/igeshost.h"
#include "surfin.h"

#ifdef QV_HAVE_IGES_PEER
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Vertex.hxx>

#include "peerexchange.h"
#endif

namespace {

using Entry = int (*)(CWnd*, const char*, CObList*, const IgesHostEntry*, int32_t, exchange::IgesImportOptions*);

std::string Private(const std::string& name) { return std::string(QV_TEST_ROOT) + "/" + name; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The plug-in as the program loads it: by name from bin/ of the installation tree.
class SurfinPlugin {
 public:
  SurfinPlugin() {
    handle = dlopen((std::string(QV_TEST_ROOT) + "/bin/Surfin.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) entry = reinterpret_cast<Entry>(dlsym(handle, "Import"));
  }
  ~SurfinPlugin() {
    if (handle) dlclose(handle);
  }
  void* handle = nullptr;
  Entry entry = nullptr;
};

// What the host's callbacks were told.
std::vector<double> g_fractions;
std::vector<std::string> g_texts;
void NoteFraction(double f) { g_fractions.push_back(f); }
void NoteText(const char* t) { g_texts.emplace_back(t); }

exchange::IgesImportOptions Options(int mode, const std::string& log, int points = 1, int curves = 1,
                                    int surfaces = 1, int breps = 1) {
  exchange::IgesImportOptions o;
  std::memset(&o, 0, sizeof o);
  std::strncpy(o.logPath, log.c_str(), sizeof o.logPath - 1);
  o.count = 5;
  o.mode = mode;
  o.points = points;
  o.curves = curves;
  o.surfaces = surfaces;
  o.trimmedSurfaces = breps;
  o.progress = NoteFraction;
  o.message = NoteText;
  return o;
}

// The objects the plug-in listed, freed with the list.
struct Listed {
  CObList list;
  ~Listed() { Clear(); }
  void Clear() {
    for (POSITION pos = list.GetHeadPosition(); pos;) delete list.GetNext(pos);
    list.RemoveAll();
  }
  // The single object of group i.
  CObDrafta* Object(int i) {
    POSITION pos = list.FindIndex(i);
    auto* zone = pos ? dynamic_cast<CZone*>(list.GetAt(pos)) : nullptr;
    return zone && zone->GetChildCount() == 1 ? zone->GetChild(0) : nullptr;
  }
};

// The cartesian point of the B-spline at t.
CVect3D At(const CBSplineC& spline, double t) {
  CVect4D p;
  spline.Evaluate(t, &p);
  return CVect3D(p.x / p.w, p.y / p.w, p.z / p.w);
}

// The polyline length of the B-spline over its knot range, and the distance of a point from it.
double Length(const CBSplineC& spline, int samples = 400) {
  const double t0 = *spline.GetKnot(0), t1 = *spline.GetKnot(spline.GetNbKnots() - 1);
  double length = 0;
  CVect3D last = At(spline, t0);
  for (int k = 1; k <= samples; ++k) {
    const CVect3D p = At(spline, t0 + (t1 - t0) * k / samples);
    length += std::sqrt((p.x - last.x) * (p.x - last.x) + (p.y - last.y) * (p.y - last.y) +
                        (p.z - last.z) * (p.z - last.z));
    last = p;
  }
  return length;
}
double DistanceTo(const CBSplineC& spline, double x, double y, double z) {
  const double t0 = *spline.GetKnot(0), t1 = *spline.GetKnot(spline.GetNbKnots() - 1);
  auto d = [&](double t) {
    const CVect3D p = At(spline, t);
    return std::sqrt((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) + (p.z - z) * (p.z - z));
  };
  const int n = 2000;
  int best = 0;
  for (int k = 1; k <= n; ++k)
    if (d(t0 + (t1 - t0) * k / n) < d(t0 + (t1 - t0) * best / n)) best = k;
  double a = t0 + (t1 - t0) * std::max(best - 1, 0) / n, b = t0 + (t1 - t0) * std::min(best + 1, n) / n;
  for (int i = 0; i < 100; ++i) {
    const double m1 = a + (b - a) / 3, m2 = b - (b - a) / 3;
    if (d(m1) < d(m2))
      b = m2;
    else
      a = m1;
  }
  return d((a + b) / 2);
}
CBSplineC SplineOf(CObDrafta* curve, int contour = 0) {
  CBSplineC spline;
  static_cast<CContour*>(curve->GetChild(contour))->ToBSpline(spline);
  return spline;
}
COLORREF MarkerColour(CObDrafta* object) {
  int a, b, colour = -1;
  static_cast<CMarker*>(object)->GetStyle(a, b, colour);
  return static_cast<COLORREF>(colour);
}

// ---- IGES text written line by line

std::string Line(const std::string& text, char section, unsigned number) {
  std::string s = text;
  s.resize(72, ' ');
  const std::string n = std::to_string(number);
  return s + section + std::string(7 - n.size(), ' ') + n + "\n";
}

std::string Field(const std::string& v) { return std::string(8 - v.size(), ' ') + v; }

struct Entity {
  int type;
  int colour;
  std::string parameters;  // without the entity type, ending with ';'
};

// A file of the entities in the unit of the flag.
std::string IgesText(int unitFlag, const std::vector<Entity>& entities) {
  std::string out = Line("Written by the plug-in tests.", 'S', 1);
  const std::string global = "1H,,1H;,4Htest,8Htest.igs,5Htests,5Htests,32,38,6,308,15,4Htest,1.," +
                             std::to_string(unitFlag) + ",2HMM,1,0.1,15H20261220.120000,1E-06,1000.,2Hme,2Hqv,11,0;";
  unsigned g = 0;
  for (size_t at = 0; at < global.size(); at += 72) out += Line(global.substr(at, 72), 'G', ++g);
  std::vector<std::vector<std::string>> plines;
  for (const Entity& e : entities) {
    const std::string text = std::to_string(e.type) + "," + e.parameters;
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size(); at += 64) lines.push_back(text.substr(at, 64));
    plines.push_back(lines);
  }
  unsigned pointer = 1, d = 0;
  for (size_t i = 0; i < entities.size(); ++i) {
    const std::string type = std::to_string(entities[i].type);
    out += Line(Field(type) + Field(std::to_string(pointer)) + Field("0") + Field("0") + Field("0") + Field("0") +
                    Field("0") + Field("0") + "00000000",
                'D', ++d);
    out += Line(Field(type) + Field("0") + Field(std::to_string(entities[i].colour)) +
                    Field(std::to_string(plines[i].size())) + Field("0") + Field("") + Field("") + Field("") +
                    Field("0"),
                'D', ++d);
    pointer += static_cast<unsigned>(plines[i].size());
  }
  unsigned p = 0;
  for (size_t i = 0; i < entities.size(); ++i)
    for (const std::string& text : plines[i]) {
      std::string s = text;
      s.resize(64, ' ');
      out += Line(s + Field(std::to_string(2 * i + 1)), 'P', ++p);
    }
  out += Line("S" + Field(std::to_string(1)).substr(1) + "G" + Field(std::to_string(g)).substr(1) + "D" +
                  Field(std::to_string(d)).substr(1) + "P" + Field(std::to_string(p)).substr(1),
              'T', 1);
  return out;
}

class SurfinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.entry) << dlerror();
    g_fractions.clear();
    g_texts.clear();
  }
  int Run(const std::string& path, CObList& objects, exchange::IgesImportOptions& options,
          const IgesHostEntry* table = IgesHostTable, int count = kIgesHostTableSize) {
    return plugin.entry(nullptr, path.c_str(), &objects, table, count, &options);
  }
  int ImportText(const std::string& name, const std::string& text, Listed& out, int points = 1, int curves = 1,
                 int surfaces = 1, int breps = 1) {
    const std::string path = Private(name);
    WriteAll(path, text);
    auto o = Options(0, Private(name + ".txt"), points, curves, surfaces, breps);
    return Run(path, out.list, o);
  }
  SurfinPlugin plugin;
};

TEST_F(SurfinTest, EntryRefusesWithoutTableOptionsOrDirection) {
  const std::string path = Private("refused.igs");
  WriteAll(path, IgesText(2, {{116, 0, "1.,2.,3.;"}}));
  Listed out;
  auto o = Options(0, Private("refused.txt"));
  EXPECT_EQ(Run(path, out.list, o, nullptr, 28), 0);
  EXPECT_EQ(Run(path, out.list, o, IgesHostTable, 0), 0);
  EXPECT_EQ(plugin.entry(nullptr, path.c_str(), &out.list, IgesHostTable, 28, nullptr), 0);
  // Direction 2 touches no file: neither the log nor the IGES file.
  const std::string before = ReadAll(path);
  o.mode = 2;
  EXPECT_EQ(Run(path, out.list, o), 0);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_FALSE(std::ifstream(Private("refused.txt")).good());
  EXPECT_TRUE(out.list.IsEmpty());
}

TEST_F(SurfinTest, HostTableLookupTakesTheFirstPairAndAMissingFunctionFailsCleanly) {
  int a = 0, b = 0;
  const IgesHostEntry twice[] = {{7, &a}, {7, &b}};
  EXPECT_EQ(surfin::FindHostFunction(twice, 2, 7), &a);
  EXPECT_EQ(surfin::FindHostFunction(twice, 2, 8), nullptr);
  EXPECT_EQ(surfin::FindHostFunction(twice, 1, 7), &a);

  // A table without the marker functions: no call through a null pointer, no object, a message.
  std::vector<IgesHostEntry> partial;
  for (const IgesHostEntry& e : IgesHostTable)
    if (e.id != 301 && e.id != 302) partial.push_back(e);
  const std::string path = Private("partial.igs");
  WriteAll(path, IgesText(2, {{116, 0, "1.,2.,3.;"}}));
  Listed out;
  auto in = Options(0, Private("partial.txt"));
  EXPECT_EQ(Run(path, out.list, in, partial.data(), static_cast<int>(partial.size())), 0);
  EXPECT_FALSE(g_texts.empty());
  EXPECT_TRUE(out.list.IsEmpty());
  // The export of a marker, without the marker test.
  g_texts.clear();
  std::unique_ptr<CMarker> marker(MarkerNew());
  CObList objects;
  objects.AddTail(marker.get());
  auto o = Options(1, Private("partial-out.msg"));
  EXPECT_EQ(Run(Private("partial-out.igs"), objects, o, partial.data(), static_cast<int>(partial.size())), 0);
  EXPECT_FALSE(g_texts.empty());
  EXPECT_FALSE(std::ifstream(Private("partial-out.igs")).good());
}

// A point (1, 2, 3) in every unit the global section can name.
TEST_F(SurfinTest, PointsBecomeMarkersInMetresForEveryUnitFlag) {
  const struct {
    int flag;
    double metres;
  } cases[] = {{1, 0.0254}, {2, 0.001}, {3, 0.001},  {4, 0.3048},  {5, 1609.0},   {6, 1.0},
               {7, 1000.0}, {8, 2.54e-05}, {9, 1e-06}, {10, 0.01}, {11, 2.54e-08}, {42, 1.0}};
  for (const auto& c : cases) {
    Listed out;
    ASSERT_EQ(ImportText("unit.igs", IgesText(c.flag, {{116, 0, "1.,2.,3.,0;"}}), out), 1) << c.flag;
    ASSERT_EQ(out.list.GetCount(), 1);
    auto* marker = dynamic_cast<CMarker*>(out.Object(0));
    ASSERT_TRUE(marker) << c.flag;
    double x, y, z;
    marker->GetPosition(x, y, z);
    EXPECT_DOUBLE_EQ(x, 1 * c.metres) << c.flag;
    EXPECT_DOUBLE_EQ(y, 2 * c.metres) << c.flag;
    EXPECT_DOUBLE_EQ(z, 3 * c.metres) << c.flag;
  }
}

TEST_F(SurfinTest, ColoursComeFromTheStandardNumbersOrAColourDefinition) {
  // Entity 1 is the colour definition (100, 50, 0); the points follow with their colour numbers.
  std::vector<Entity> entities = {{314, 0, "100.,50.,0.,3Hred;"}};
  const int numbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -3};
  const unsigned long expected[] = {0,        0,        0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                                    0xFF00FF, 0xFFFF00, 0xFFFFFF, 0,        0x007FFF, 0};
  for (int c : numbers) entities.push_back({116, c, "1.,1.,1.;"});
  Listed out;
  ASSERT_EQ(ImportText("colours.igs", IgesText(2, entities), out), 1);
  ASSERT_EQ(out.list.GetCount(), 12);
  for (int i = 0; i < 12; ++i) {
    CObDrafta* marker = out.Object(i);
    ASSERT_TRUE(marker);
    ASSERT_TRUE(dynamic_cast<CMarker*>(marker));
    EXPECT_EQ(MarkerColour(marker), expected[i]) << "colour number " << numbers[i];
  }
  // -3 names a point, not a colour definition: black. Fractions are held to 0..1.
  EXPECT_EQ(surfin::ColourRef(2, -1, 0.5), 0x7F00FFu);
}

// Kernel curves written by the IGES library, in inches: the drawing's curve holds the same
// B-spline in metres, rational or not.
TEST_F(SurfinTest, BSplineCurvesKeepTheirKnotsWeightsAndShapeInMetres) {
  IwContext ctx;
  IwTA<IwPoint3d> poles;
  for (auto p : {IwPoint3d(0, 0, 0), IwPoint3d(1, 2, 0), IwPoint3d(3, 2, 1), IwPoint3d(4, 0, 1)}) poles.Add(p);
  IwTA<unsigned long> mults;
  IwTA<double> knots, weights;
  for (unsigned long m : {3ul, 1ul, 3ul}) mults.Add(m);
  for (double k : {0.0, 0.5, 1.0}) knots.Add(k);
  for (double w : {1.0, 0.5, 2.0, 1.0}) weights.Add(w);
  for (bool rational : {false, true}) {
    IwBSplineCurve* made = nullptr;
    ASSERT_EQ(IwBSplineCurve::CreateCanonical(ctx, 3, 2, poles, IW_CF_UNKNOWN, mults, knots, IW_KT_NONUNIFORM,
                                              rational ? &weights : nullptr, nullptr, made),
              IW_SUCCESS);
    std::unique_ptr<IwBSplineCurve> keep(made);
    IwTA<IwCurve*> curves;
    curves.Add(made);
    const std::string path = Private("curve.igs");
    std::ostringstream log;
    HwMessageLogger logger(log);
    ASSERT_EQ(hwiges_WriteIges(path.c_str(), logger, nullptr, &curves, nullptr, nullptr, nullptr), 1000);
    // The writer's millimetres become inches.
    std::string text = ReadAll(path);
    const size_t mm = text.find(",2,2HMM,");
    ASSERT_NE(mm, std::string::npos) << text;
    text.replace(mm, 8, ",1,2HIN,");
    Listed out;
    ASSERT_EQ(ImportText("curve-in.igs", text, out), 1) << rational;
    auto* curve = dynamic_cast<CCourbe*>(out.Object(0));
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->GetChildCount(), 1);
    const CBSplineC spline = SplineOf(curve);
    // The same curve: the kernel's points times 0.0254 lie on it, and it is no longer.
    double kernelLength = 0;
    IwPoint3d last;
    made->EvaluatePoint(0, last);
    for (int i = 0; i <= 400; ++i) {
      IwPoint3d p;
      made->EvaluatePoint(i / 400.0, p);
      kernelLength += (p - last).Length();
      last = p;
      if (i % 50 == 0)
        EXPECT_LT(DistanceTo(spline, p.x() * 0.0254, p.y() * 0.0254, p.z() * 0.0254), 1e-9) << rational << " " << i;
    }
    EXPECT_NEAR(Length(spline), kernelLength * 0.0254, 1e-5) << rational;
    IwPoint3d end;
    made->EvaluatePoint(1, end);
    const CVect3D e = At(spline, *spline.GetKnot(spline.GetNbKnots() - 1));
    EXPECT_NEAR(e.x, end.x() * 0.0254, 1e-12);
    EXPECT_NEAR(e.y, end.y() * 0.0254, 1e-12);
  }
}

TEST_F(SurfinTest, SurfacesAloneArriveAsSolidsAndSetTheSolidSwitch) {
  IwContext ctx;
  IwBSplineSurface* s = nullptr;
  ASSERT_EQ(IwBSplineSurface::CreateBilinearSurface(ctx, {0, 0, 0}, {2, 0, 0}, {0, 2, 1}, {2, 2, 1}, s), IW_SUCCESS);
  std::unique_ptr<IwBSplineSurface> keep(s);
  IwTA<IwSurface*> surfaces;
  surfaces.Add(s);
  const std::string path = Private("surface.igs");
  std::ostringstream log;
  HwMessageLogger logger(log);
  ASSERT_EQ(hwiges_WriteIges(path.c_str(), logger, nullptr, nullptr, &surfaces, nullptr, nullptr), 1000);
  Listed out;
  auto o = Options(0, Private("surface.txt"), 0, 0, 1, 0);
  ASSERT_EQ(Run(path, out.list, o), 1);
  EXPECT_EQ(o.trimmedSurfaces, 1);
  ASSERT_EQ(out.list.GetCount(), 1);
  auto* solid = dynamic_cast<CObBrep*>(out.Object(0));
  ASSERT_TRUE(solid);
  IwExtent3d box;
  ASSERT_EQ(solid->GetBrep()->CalculateBoundingBox(box), IW_SUCCESS);
  EXPECT_NEAR(box.GetMax().x(), 0.002, 1e-9);  // millimetres to metres
  EXPECT_NEAR(box.GetMax().z(), 0.001, 1e-9);
  EXPECT_GE(solid->GetBrep()->GetTolerance(), 1e-6);
  // The three phases were told in order; the reading passed the bases of the sections (start 2 %,
  // global 4 %, directory 20 %, terminate 100 %), and the building ended at 1.
  EXPECT_EQ(g_texts, (std::vector<std::string>{"Reading IGES entity...", "Processing IGES entity...",
                                               "Building IGES entity..."}));
  for (double base : {0.02, 0.04, 0.20, 1.0})
    EXPECT_NE(std::find(g_fractions.begin(), g_fractions.end(), base), g_fractions.end()) << base;
  EXPECT_DOUBLE_EQ(g_fractions.back(), 1.0);
  for (double f : g_fractions) {
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
}

TEST_F(SurfinTest, SwitchedOffKindsAndEmptyFilesGiveNothing) {
  const std::string text = IgesText(2, {{116, 0, "1.,2.,3.;"}});
  Listed out;
  EXPECT_EQ(ImportText("off.igs", text, out, 0, 1, 0, 0), 0);
  EXPECT_TRUE(out.list.IsEmpty());
  EXPECT_EQ(ImportText("none.igs", IgesText(2, {}), out), 0);
  EXPECT_TRUE(out.list.IsEmpty());
  EXPECT_EQ(ImportText("missing-dir/none.igs", text, out), 0);
}

// Every cut of a small file and random byte flips: a clean 0 with nothing listed, or the whole
// file's objects; never a crash.
TEST_F(SurfinTest, DamagedFilesGiveNothingOrTheWholeFile) {
  const std::string text = IgesText(1, {{314, 0, "100.,50.,0.,3Hred;"}, {116, -1, "1.,2.,3.;"}, {116, 3, "4.,5.,6.;"}});
  Listed whole;
  ASSERT_EQ(ImportText("whole.igs", text, whole), 1);
  const int all = static_cast<int>(whole.list.GetCount());
  ASSERT_EQ(all, 2);
  int refused = 0;
  for (size_t n = 0; n < text.size(); ++n) {
    Listed out;
    const int r = ImportText("cut.igs", text.substr(0, n), out);
    if (r == 0) {
      EXPECT_TRUE(out.list.IsEmpty()) << n;
      ++refused;
    } else {
      EXPECT_EQ(out.list.GetCount(), all) << n;
    }
  }
  EXPECT_GT(refused, 0);
  std::mt19937 random(20261220);
  for (int k = 0; k < 400; ++k) {
    std::string flipped = text;
    flipped[random() % flipped.size()] = static_cast<char>(random() % 256);
    Listed out;
    const int r = ImportText("flip.igs", flipped, out);
    EXPECT_EQ(r == 0, out.list.IsEmpty()) << k;
  }
}

// ---- export

struct Drawing {
  Drawing() {
    marker = MarkerNew();
    marker->SetPosition(0.01, 0.02, 0);
    curve = CourbeNew();
    for (int i = 0; i < 3; ++i) curve->AddRectangle(0.01 * i, 0, 0.01 * i + 0.005, 0.004, 0);
    solid = BrepNew();
    nmtest::Description box;
    nmtest::FillBox(box, 0.01);
    IwContext ctx;
    IwBrep b(ctx);
    EXPECT_EQ(b.MakeTopologyFromData(box.data), IW_SUCCESS);
    solid->SetBrep(&b);
    for (CObDrafta* o : {static_cast<CObDrafta*>(marker), static_cast<CObDrafta*>(curve),
                         static_cast<CObDrafta*>(solid)})
      list.AddTail(o);
  }
  ~Drawing() {
    delete marker;
    delete curve;
    delete solid;
  }
  CMarker* marker;
  CCourbe* curve;
  CObBrep* solid;
  CObList list;
};

struct ReadBack {
  IwContext ctx;
  HwIgesFile file;
  HwTSLibIgesResults<IwVector3d> points;
  HwTSLibIgesResults<IwCurve*> curves;
  HwTSLibIgesResults<IwBrep*> breps;
  long status = 0;
  explicit ReadBack(const std::string& path) {
    std::ostringstream log;
    HwMessageLogger logger(log);
    const double tolerance = 1e-6;
    status = My_hwiges_ReadIges(ctx, path.c_str(), logger, &file, nullptr, &tolerance, &points, &curves, nullptr,
                                &breps, true, nullptr, nullptr);
  }
  ~ReadBack() {
    for (auto& c : curves) delete c.second;
    for (auto& b : breps) delete b.second;
  }
};

TEST_F(SurfinTest, ExportWritesMarkersCurvesAndSolidsInMillimetres) {
  Drawing d;
  const std::string path = Private("export.igs");
  auto o = Options(1, Private("export.msg"));
  ASSERT_EQ(Run(path, d.list, o), 1);
  ReadBack back(path);
  ASSERT_EQ(back.status, 1000);
  ASSERT_EQ(back.points.size(), 1u);
  EXPECT_NEAR(back.points[0].second.x(), 10, 1e-9);
  EXPECT_NEAR(back.points[0].second.y(), 20, 1e-9);
  EXPECT_NEAR(back.points[0].second.z(), 0, 1e-9);
  // A curve of three contours: three rectangles of 5 x 4 mm, which the reader hands back side by
  // side (a polyline comes apart at its corners).
  ASSERT_GE(back.curves.size(), 3u);
  double length = 0;
  for (auto& c : back.curves) {
    double l = 0;
    ASSERT_EQ(c.second->ApproximateLength(c.second->GetNaturalInterval(), 50, l), IW_SUCCESS);
    length += l;
  }
  EXPECT_NEAR(length, 3 * 18, 1e-6);
  // The solid goes face by face, as trimmed surfaces, 10 mm across together.
  ASSERT_EQ(back.breps.size(), 6u);
  double lo = 1e9, hi = -1e9;
  for (auto& b : back.breps) {
    IwExtent3d box;
    ASSERT_EQ(b.second->CalculateBoundingBox(box), IW_SUCCESS);
    lo = std::min(lo, box.GetMin().x());
    hi = std::max(hi, box.GetMax().x());
  }
  EXPECT_NEAR(hi - lo, 10, 1e-6);
  // The objects stay the drawing's, unchanged.
  double x, y, z;
  d.marker->GetPosition(x, y, z);
  EXPECT_EQ(x, 0.01);

  // Points only, with only curves switched on: a file without entities, or the writer's refusal.
  CObList onlyMarker;
  onlyMarker.AddTail(d.marker);
  auto curvesOnly = Options(1, Private("export2.msg"), 0, 1, 0, 0);
  const int r = Run(Private("export2.igs"), onlyMarker, curvesOnly);
  if (r) {
    ReadBack none(Private("export2.igs"));
    EXPECT_TRUE(none.points.empty());
  }
  // No switch, or an empty list: nothing.
  auto off = Options(1, Private("export3.msg"), 0, 0, 0, 0);
  EXPECT_EQ(Run(Private("export3.igs"), d.list, off), 0);
  CObList empty;
  EXPECT_EQ(Run(Private("export3.igs"), empty, o), 0);
  EXPECT_FALSE(std::ifstream(Private("export3.igs")).good());
}

TEST_F(SurfinTest, KnotVectorsBecomeDistinctValuesWithMultiplicities) {
  const struct {
    std::vector<double> flat, distinct;
    std::vector<unsigned long> mults;
  } cases[] = {
      {{0, 0, 0, 0.5, 0.5, 1, 1, 1}, {0, 0.5, 1}, {3, 2, 3}},
      {{0, 0, 0, 0.5, 0.5 + 1e-13, 1, 1, 1}, {0, 0.5, 1}, {3, 2, 3}},
      {{0, 0, 0.5, 0.5 + 1e-11, 1, 1}, {0, 0.5, 0.5 + 1e-11, 1}, {2, 1, 1, 2}},
      {{}, {}, {}},
  };
  for (const auto& c : cases) {
    std::vector<double> distinct;
    std::vector<unsigned long> mults;
    surfin::KnotMultiplicities(c.flat.data(), static_cast<int>(c.flat.size()), distinct, mults);
    EXPECT_EQ(distinct, c.distinct);
    EXPECT_EQ(mults, c.mults);
  }
}

// What we write and read back through the host equals what we started with.
TEST_F(SurfinTest, ExportedDrawingImportsBackEqual) {
  Drawing d;
  const std::string path = Private("round.igs");
  auto o = Options(1, Private("round.msg"));
  ASSERT_EQ(Run(path, d.list, o), 1);
  Listed out;
  auto in = Options(0, Private("round.txt"));
  ASSERT_EQ(Run(path, out.list, in), 1);
  // One marker, the rectangles' sides, the six faces of the solid; each in a group of its own.
  CMarker* marker = nullptr;
  std::vector<CCourbe*> curves;
  std::vector<CObBrep*> faces;
  for (int i = 0; i < out.list.GetCount(); ++i) {
    CObDrafta* o = out.Object(i);
    ASSERT_TRUE(o) << i;
    if (auto* m = dynamic_cast<CMarker*>(o)) marker = m;
    if (auto* c = dynamic_cast<CCourbe*>(o)) curves.push_back(c);
    if (auto* f = dynamic_cast<CObBrep*>(o)) faces.push_back(f);
  }
  ASSERT_TRUE(marker);
  double x, y, z;
  marker->GetPosition(x, y, z);
  EXPECT_NEAR(x, 0.01, 1e-12);
  EXPECT_NEAR(y, 0.02, 1e-12);
  // Every imported side lies on one of the drawing's rectangles, and together they are as long.
  double length = 0;
  for (CCourbe* c : curves) {
    const CBSplineC piece = SplineOf(c);
    length += Length(piece);
    for (int k = 0; k <= 4; ++k) {
      const double t0 = *piece.GetKnot(0), t1 = *piece.GetKnot(piece.GetNbKnots() - 1);
      const CVect3D p = At(piece, t0 + (t1 - t0) * k / 4);
      double nearest = 1;
      for (int r = 0; r < 3; ++r) nearest = std::min(nearest, DistanceTo(SplineOf(d.curve, r), p.x, p.y, p.z));
      EXPECT_LT(nearest, 1e-9);
    }
  }
  EXPECT_NEAR(length, 3 * 0.018, 1e-9);
  ASSERT_EQ(faces.size(), 6u);
  double area = 0;
  for (CObBrep* face : faces) {
    IwExtent3d box;
    ASSERT_EQ(face->GetBrep()->CalculateBoundingBox(box), IW_SUCCESS);
    const double sx = box.GetMax().x() - box.GetMin().x(), sy = box.GetMax().y() - box.GetMin().y(),
                 sz = box.GetMax().z() - box.GetMin().z();
    area += std::max({sx * sy, sy * sz, sx * sz});
  }
  EXPECT_NEAR(area, 6 * 0.01 * 0.01, 1e-9);
}

#ifdef QV_HAVE_IGES_PEER
// OpenCASCADE reads what the plug-in writes: the point, the three rectangles and the six faces
// of the box, all in millimetres.
TEST_F(SurfinTest, PeerReadsTheExportedFile) {
  Drawing d;
  const std::string path = Private("peer-export.igs");
  auto o = Options(1, Private("peer-export.msg"));
  ASSERT_EQ(Run(path, d.list, o), 1);
  InitPeerDataExchange();
  IGESControl_Reader reader;
  ASSERT_EQ(reader.ReadFile(path.c_str()), IFSelect_RetDone);
  reader.TransferRoots();
  const TopoDS_Shape shape = reader.OneShape();
  int vertices = 0, faces = 0;
  bool pointSeen = false;
  for (TopExp_Explorer e(shape, TopAbs_VERTEX); e.More(); e.Next()) {
    ++vertices;
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(e.Current()));
    if (p.Distance(gp_Pnt(10, 20, 0)) < 1e-6) pointSeen = true;
  }
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next()) ++faces;
  EXPECT_TRUE(pointSeen);
  EXPECT_EQ(faces, 6);
  GProp_GProps area;
  BRepGProp::SurfaceProperties(shape, area);
  EXPECT_NEAR(area.Mass(), 600, 1e-3);  // six faces of 10 x 10 mm
  GProp_GProps length;
  BRepGProp::LinearProperties(shape, length);
  EXPECT_GT(length.Mass(), 3 * 18 - 1e-6);  // the rectangles' perimeters at least
}

// A file OpenCASCADE writes in inches: a B-spline edge and a vertex become a curve and a
// marker in metres.
TEST_F(SurfinTest, PeerFileInInchesImports) {
  InitPeerDataExchange();
  TColgp_Array1OfPnt poles(1, 4);
  poles(1) = gp_Pnt(0, 0, 0);
  poles(2) = gp_Pnt(1, 2, 0);
  poles(3) = gp_Pnt(3, 2, 1);
  poles(4) = gp_Pnt(4, 0, 1);
  TColStd_Array1OfReal knots(1, 2);
  knots(1) = 0;
  knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = 4;
  mults(2) = 4;
  Handle(Geom_BSplineCurve) spline = new Geom_BSplineCurve(poles, knots, mults, 3);
  IGESControl_Writer writer("IN", 0);
  ASSERT_TRUE(writer.AddShape(BRepBuilderAPI_MakeEdge(spline).Edge()));
  ASSERT_TRUE(writer.AddShape(BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex()));
  writer.ComputeModel();
  const std::string path = Private("peer-inches.igs");
  ASSERT_TRUE(writer.Write(path.c_str()));
  Listed out;
  auto o = Options(0, Private("peer-inches.txt"));
  ASSERT_EQ(Run(path, out.list, o), 1);
  CCourbe* curve = nullptr;
  CMarker* marker = nullptr;
  for (int i = 0; i < out.list.GetCount(); ++i) {
    if (auto* c = dynamic_cast<CCourbe*>(out.Object(i))) curve = c;
    if (auto* m = dynamic_cast<CMarker*>(out.Object(i))) marker = m;
  }
  ASSERT_TRUE(curve);
  ASSERT_TRUE(marker);
  // The peer's shapes are in millimetres, which its writer turns into inches: read back in
  // metres, they are the millimetres divided by 1000.
  double x, y, z;
  marker->GetPosition(x, y, z);
  EXPECT_NEAR(x, 0.001, 1e-9);
  EXPECT_NEAR(y, 0.002, 1e-9);
  EXPECT_NEAR(z, 0.003, 1e-9);
  const CBSplineC ours = SplineOf(curve);
  for (int k = 0; k <= 8; ++k) {
    const gp_Pnt p = spline->Value(k / 8.0);
    EXPECT_LT(DistanceTo(ours, p.X() * 0.001, p.Y() * 0.001, p.Z() * 0.001), 1e-9) << k;
  }
}
#endif

}  // namespace
