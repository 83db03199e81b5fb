// The three mesh readers and their shared conversion: the grid each lays over a mesh, the heights
// at the nodes (equal to the mesh's at the same place), what each file form holds and what a
// damaged, cut or cancelled file gives (an error and no relief). STL files are also written by
// admesh, DXF files by ezdxf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "curves/exportwriter.h"
#include "meshrelief.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"

namespace {

// An empty node: the relief's single-precision 1e30, widened.
const double kEmpty = static_cast<double>(1e30f);

using mesh::MeshBounds;
using mesh::MeshGridPlan;
using mesh::MeshGridRule;
using mesh::MeshPoint;
using mesh::MeshProgress;
using mesh::MeshTriangle;

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::string Private(const std::string& name) { return std::string(QV_TEST_ROOT) + "/" + name; }

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A progress that asks to stop at the k-th report (never with k < 0), counting the reports.
struct Stopper {
  int stopAt = -1;
  int calls = 0;
  static bool Report(void* self, int) {
    auto* s = static_cast<Stopper*>(self);
    return s->calls++ == s->stopAt;
  }
  MeshProgress Progress() { return MeshProgress{this, Report}; }
};

enum class Kind { stl, dxf, asc };

// One import into a fresh group: the reader's answer and the relief it added, if any.
struct Imported {
  std::unique_ptr<CZone> zone = std::make_unique<CZone>();
  int result = 0;
  bool cancelled = false;
  CVbitmap* Relief() const {
    return zone->GetChildCount() == 1 ? dynamic_cast<CVbitmap*>(zone->GetChild(0)) : nullptr;
  }
};

Imported Import(Kind kind, const std::string& path, int n = 50, const double* matrix = kIdentity,
                Stopper* stopper = nullptr) {
  Imported r;
  Stopper none;
  const MeshProgress progress = (stopper ? stopper : &none)->Progress();
  bool flag = false;
  switch (kind) {
    case Kind::stl: r.result = mesh::StlImport(r.zone.get(), path.c_str(), n, matrix, progress, r.cancelled); break;
    case Kind::dxf:
      r.result = mesh::DxfImport(r.zone.get(), path.c_str(), n, matrix, progress, flag);
      r.cancelled = r.result == 30;
      break;
    case Kind::asc: r.result = mesh::AscImport(r.zone.get(), path.c_str(), n, matrix, progress, r.cancelled); break;
  }
  return r;
}

// ---- files of a mesh, millimetres

std::string StlText(const std::vector<MeshTriangle>& ts, const char* separator = " ") {
  std::ostringstream s;
  s.precision(17);
  s << "solid test\n";
  for (const MeshTriangle& t : ts) {
    s << "  facet normal 0 0 1\n    outer loop\n";
    for (const MeshPoint& p : t.p) s << "      vertex" << separator << p.x << " " << p.y << " " << p.z << "\n";
    s << "    endloop\n  endfacet\n";
  }
  s << "endsolid test\n";
  return s.str();
}

std::string StlBinary(const std::vector<MeshTriangle>& ts, const std::string& header = std::string(80, ' '),
                      long declared = -1) {
  std::string s = header;
  s.resize(80, ' ');
  const uint32_t n = declared < 0 ? static_cast<uint32_t>(ts.size()) : static_cast<uint32_t>(declared);
  s.append(reinterpret_cast<const char*>(&n), 4);
  for (const MeshTriangle& t : ts) {
    float v[12] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      v[3 + 3 * k] = static_cast<float>(t.p[k].x);
      v[4 + 3 * k] = static_cast<float>(t.p[k].y);
      v[5 + 3 * k] = static_cast<float>(t.p[k].z);
    }
    s.append(reinterpret_cast<const char*>(v), 48);
    s.append(2, '\0');
  }
  return s;
}

std::string AscText(const std::vector<std::vector<MeshTriangle>>& objects) {
  std::ostringstream s;
  s.precision(17);
  s << "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\n\n";
  for (size_t o = 0; o < objects.size(); ++o) {
    s << "Named object: \"Object" << o << "\"\nTri-mesh, Vertices: " << 3 * objects[o].size()
      << "     Faces: " << objects[o].size() << "\nVertex list:\n";
    int v = 0;
    for (const MeshTriangle& t : objects[o])
      for (const MeshPoint& p : t.p)
        s << "Vertex " << v++ << ":  X: " << p.x << "     Y: " << p.y << "     Z: " << p.z << "\n";
    s << "Face list:\n";
    for (size_t f = 0; f < objects[o].size(); ++f)
      s << "Face " << f << ":    A:" << 3 * f << " B:" << 3 * f + 1 << " C:" << 3 * f + 2
        << " AB:1 BC:1 CA:1\nSmoothing:  1\n";
  }
  return s.str();
}

// ezdxf writes the 3DFACE entities of the faces (quads, four corners each).
bool EzdxfWrite(const std::string& path, const std::vector<std::vector<MeshPoint>>& faces) {
  std::ostringstream py;
  py.precision(17);
  py << "import ezdxf\ndoc = ezdxf.new('R2000')\nmsp = doc.modelspace()\n";
  for (const auto& f : faces) {
    py << "msp.add_3dface([";
    for (const MeshPoint& p : f) py << "(" << p.x << "," << p.y << "," << p.z << "),";
    py << "])\n";
  }
  py << "msp.add_line((0, 0), (100, 100))\nmsp.add_circle((5, 5), 3)\ndoc.saveas('" << path << "')\n";
  const std::string script = path + ".py";
  WriteAll(script, py.str());
  return std::system(("/usr/bin/python3 " + script + " >/dev/null 2>&1").c_str()) == 0;
}

bool HaveEzdxf() { return std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0; }
bool HaveAdmesh() { return std::system("admesh --version >/dev/null 2>&1") == 0; }

// ---- meshes

// A tilted square 20 x 20 mm at the origin, z = 5 + 0.1 x + 0.05 y mm, as two triangles.
double Tilt(double x, double y) { return 5 + 0.1 * x + 0.05 * y; }
std::vector<MeshTriangle> TiltedSquare(double size = 20) {
  auto p = [](double x, double y) { return MeshPoint{x, y, Tilt(x, y)}; };
  return {{{p(0, 0), p(size, 0), p(size, size)}}, {{p(0, 0), p(size, size), p(0, size)}}};
}

// Every node of the relief holds the height of the tilted plane at its place (metres), or is
// empty outside the square [x0, x1] x [y0, y1] (metres).
void ExpectTilt(CVbitmap* relief, double x0, double x1, double y0, double y1, const char* what) {
  ASSERT_TRUE(relief) << what;
  const int nx = VbitmapGetNbX(relief), ny = VbitmapGetNbY(relief);
  int filled = 0;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const double x = VbitmapGetXi(relief, i), y = VbitmapGetYi(relief, j);
      const double z = VbitmapGetPixel(relief, i, j);
      const bool inside = x > x0 + 1e-9 && x < x1 - 1e-9 && y > y0 + 1e-9 && y < y1 - 1e-9;
      const bool outside = x < x0 - 1e-9 || x > x1 + 1e-9 || y < y0 - 1e-9 || y > y1 + 1e-9;
      if (inside) {
        ASSERT_NEAR(z, Tilt((x - x0) * 1000, (y - y0) * 1000) / 1000, 1e-7) << what << " node " << i << "," << j;
        ++filled;
      } else if (outside) {
        ASSERT_EQ(z, kEmpty) << what << " node " << i << "," << j;
      }
    }
  EXPECT_GT(filled, nx * ny / 8) << what;
}

// ---- the shared conversion

TEST(MeshConversion, HomogeneousFormsTreatTheTranslationRowEachTheirWay) {
  double m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0.5, 0.25, 2, 1};  // a quarter turn, then a move
  const struct {
    mesh::MeshVertexForm form;
    double tx;
  } cases[] = {{mesh::MeshVertexForm::direction, 0}, {mesh::MeshVertexForm::point, 1}, {mesh::MeshVertexForm::weighted, 0.001}};
  for (const auto& c : cases) {
    const MeshPoint p = mesh::MeshTransform(m, c.form, 10, 20, 30);
    EXPECT_NEAR(p.x, -0.02 + 0.5 * c.tx, 1e-15);
    EXPECT_NEAR(p.y, 0.01 + 0.25 * c.tx, 1e-15);
    EXPECT_NEAR(p.z, 0.03 + 2 * c.tx, 1e-15);
  }
}

// N = 50 over a mesh 20 mm wide and 10 mm deep lying on the origin.
TEST(MeshConversion, GridRulesLayTheirGridsOverTheMesh) {
  MeshBounds b;
  b.Add({0, 0, 0.005});
  b.Add({0.02, 0.01, 0.007});
  const struct {
    MeshGridRule rule;
    int nx, ny;
    double x0, y0, sx, sy;
  } cases[] = {{MeshGridRule::fitted, 70, 35, 0, 0, 0.02, 0.01},
               {MeshGridRule::centred, 50, 50, 0, -0.005, 0.02, 0.02},
               {MeshGridRule::anchored, 50, 50, 0, 0, 0.02, 0.02}};
  for (const auto& c : cases) {
    MeshGridPlan plan;
    ASSERT_EQ(mesh::MeshPlanGrid(c.rule, 50, b, plan), 0);
    EXPECT_EQ(plan.nx, c.nx);
    EXPECT_EQ(plan.ny, c.ny);
    EXPECT_NEAR(plan.reliefX, c.x0, 1e-15);
    EXPECT_NEAR(plan.reliefY, c.y0, 1e-15);
    EXPECT_NEAR(plan.reliefSizeX, c.sx, 1e-15);
    EXPECT_NEAR(plan.reliefSizeY, c.sy, 1e-15);
    EXPECT_EQ(plan.minz, 0.005);
  }
  // Anchored: the mesh shows between y = 0.005 and 0.015 of the square, at its own scale.
  MeshGridPlan plan;
  mesh::MeshPlanGrid(MeshGridRule::anchored, 50, b, plan);
  const double toRelief = plan.reliefSizeY / plan.sizeY;
  EXPECT_NEAR((plan.MapY(0) - plan.originY) * toRelief + plan.reliefY, 0.005, 1e-12);
  EXPECT_NEAR((plan.MapY(0.01) - plan.originY) * toRelief + plan.reliefY, 0.015, 1e-12);
  EXPECT_EQ(plan.MapX(0.013), 0.013);
}

TEST(MeshConversion, EmptyFlatMeshesAndGridSizesOutOfRangeAreRefused) {
  MeshBounds flat;
  flat.Add({0, 0, 0});
  flat.Add({0.02, 0, 0.01});
  MeshBounds fine;
  fine.Add({0, 0, 0});
  fine.Add({0.02, 0.01, 0});
  MeshBounds sliver;  // fitted: less than two nodes across
  sliver.Add({0, 0, 0});
  sliver.Add({1, 1e-5, 0});
  MeshGridPlan plan;
  for (MeshGridRule rule : {MeshGridRule::fitted, MeshGridRule::centred, MeshGridRule::anchored}) {
    EXPECT_EQ(mesh::MeshPlanGrid(rule, 50, MeshBounds(), plan), mesh::kMeshEmpty);
    EXPECT_EQ(mesh::MeshPlanGrid(rule, 50, flat, plan), mesh::kMeshEmpty);
    for (int n : {-5, 0, 1, 10001}) EXPECT_EQ(mesh::MeshPlanGrid(rule, n, fine, plan), mesh::kMeshBadGridSize) << n;
    EXPECT_EQ(mesh::MeshPlanGrid(rule, 10000, fine, plan), 0);
  }
  EXPECT_EQ(mesh::MeshPlanGrid(MeshGridRule::fitted, 50, sliver, plan), mesh::kMeshEmpty);
}

// ---- heights through each reader

TEST(MeshImport, EachReaderGivesTheMeshHeightsAtTheNodes) {
  const auto square = TiltedSquare();
  WriteAll(Private("tilt.stl"), StlText(square));
  WriteAll(Private("tilt-bin.stl"), StlBinary(square));
  WriteAll(Private("tilt.asc"), AscText({square}));
  // The centred square of a square mesh is the mesh's own box: every rule gives the same grid.
  for (const char* name : {"tilt.stl", "tilt-bin.stl"}) {
    Imported r = Import(Kind::stl, Private(name));
    ASSERT_EQ(r.result, 0) << name;
    ExpectTilt(r.Relief(), 0, 0.02, 0, 0.02, name);
    EXPECT_EQ(VbitmapGetNbX(r.Relief()), 50);
  }
  Imported asc = Import(Kind::asc, Private("tilt.asc"));
  ASSERT_EQ(asc.result, 0);
  ExpectTilt(asc.Relief(), 0, 0.02, 0, 0.02, "asc");
  if (HaveEzdxf()) {
    std::vector<std::vector<MeshPoint>> faces;
    for (const MeshTriangle& t : square) faces.push_back({t.p[0], t.p[1], t.p[2], t.p[2]});
    ASSERT_TRUE(EzdxfWrite(Private("tilt.dxf"), faces));
    Imported dxf = Import(Kind::dxf, Private("tilt.dxf"));
    ASSERT_EQ(dxf.result, 0);
    ExpectTilt(dxf.Relief(), 0, 0.02, 0, 0.02, "dxf");
  } else {
    GTEST_SKIP() << "ezdxf is not installed for /usr/bin/python3";
  }
}

// admesh reads our text file and writes it as a binary one, which we read back equal.
TEST(MeshImport, StlWrittenByAdmeshReadsAsOurs) {
  if (!HaveAdmesh()) GTEST_SKIP() << "admesh is not installed";
  const auto square = TiltedSquare();
  const std::string text = Private("admesh-in.stl"), binary = Private("admesh-out.stl"),
                    ascii = Private("admesh-ascii.stl");
  WriteAll(text, StlText(square));
  ASSERT_EQ(std::system(("admesh -c -b " + binary + " -a " + ascii + " " + text + " >/dev/null 2>&1").c_str()), 0);
  for (const std::string& path : {binary, ascii}) {
    Imported r = Import(Kind::stl, path);
    ASSERT_EQ(r.result, 0) << path;
    ExpectTilt(r.Relief(), 0, 0.02, 0, 0.02, path.c_str());
  }
}

// The suite's own STL export, text and binary, reads back through the STL import as the mesh
// that was written: the same heights at every node.
TEST(MeshImport, StlExportReadsBackAsTheMesh) {
  const auto square = TiltedSquare();
  for (int format : {11, 12}) {
    SCOPED_TRACE(format);
    const std::string path = Private("exported" + std::to_string(format) + ".stl");
    CExportWriter writer(format);
    writer.Open(path.c_str(), 0, 0, 0, 0.02, 0.02, 0.01);
    for (const MeshTriangle& t : square)  // the mesh in mm, the writer's drawing in metres
      writer.Triangle(t.p[0].x / 1000, t.p[0].y / 1000, t.p[0].z / 1000, t.p[1].x / 1000, t.p[1].y / 1000,
                      t.p[1].z / 1000, t.p[2].x / 1000, t.p[2].y / 1000, t.p[2].z / 1000);
    ASSERT_EQ(writer.Close(), 1);
    Imported r = Import(Kind::stl, path);
    ASSERT_EQ(r.result, 0);
    ExpectTilt(r.Relief(), 0, 0.02, 0, 0.02, path.c_str());
    EXPECT_EQ(VbitmapGetNbX(r.Relief()), 50);
  }
}

TEST(MeshImport, OverlapsKeepTheHighestAndUncoveredNodesStayEmpty) {
  auto flat = [](double z, double x0, double x1) {
    return std::vector<MeshTriangle>{{{{x0, 0, z}, {x1, 0, z}, {x1, 10, z}}}, {{{x0, 0, z}, {x1, 10, z}, {x0, 10, z}}}};
  };
  std::vector<MeshTriangle> ts = flat(2, 0, 10);
  for (const auto& t : flat(3, 0, 6)) ts.push_back(t);
  for (const auto& t : flat(1, 0, 10)) ts.push_back(t);
  // A lone triangle leaves the corner (10, 20) uncovered.
  ts.push_back({{{0, 12, 4}, {10, 12, 4}, {0, 20, 4}}});
  WriteAll(Private("overlap.stl"), StlText(ts));
  Imported r = Import(Kind::stl, Private("overlap.stl"), 21);
  ASSERT_EQ(r.result, 0);
  CVbitmap* relief = r.Relief();
  ASSERT_TRUE(relief);
  auto at = [&](double xmm, double ymm) {
    for (int i = 0; i < VbitmapGetNbX(relief); ++i)
      for (int j = 0; j < VbitmapGetNbY(relief); ++j)
        if (std::fabs(VbitmapGetXi(relief, i) - xmm / 1000) < 1e-9 && std::fabs(VbitmapGetYi(relief, j) - ymm / 1000) < 1e-9)
          return VbitmapGetPixel(relief, i, j);
    ADD_FAILURE() << "no node at " << xmm << "," << ymm;
    return 0.0;
  };
  EXPECT_NEAR(at(3, 5), 0.003, 1e-9);
  EXPECT_NEAR(at(8, 5), 0.002, 1e-9);
  EXPECT_NEAR(at(2, 13), 0.004, 1e-9);
  EXPECT_EQ(at(10, 20), kEmpty);
  EXPECT_EQ(at(-5, 5), kEmpty);
}

// ---- STL

TEST(StlReader, FormIsTextWhenTheSecondBlockSaysFacet) {
  std::string text(600, ' ');
  text.replace(300, 5, "fAcEt");
  std::string header(600, '\x01');
  header.replace(10, 5, "facet");
  const auto* t = reinterpret_cast<const unsigned char*>(text.data());
  const auto* h = reinterpret_cast<const unsigned char*>(header.data());
  EXPECT_TRUE(mesh::StlIsText(t, 255, t + 255, 255));
  EXPECT_FALSE(mesh::StlIsText(h, 255, h + 255, 255));
  // A short file: the second read brings nothing, the first block decides.
  EXPECT_TRUE(mesh::StlIsText(h, 255, h + 600, 0));
  // A binary file whose header names a facet is read as binary.
  // Long enough for a second block: the square's triangles six times over.
  std::vector<MeshTriangle> square;
  for (int k = 0; k < 6; ++k)
    for (const MeshTriangle& t : TiltedSquare()) square.push_back(t);
  WriteAll(Private("facet-header.stl"), StlBinary(square, "solid facet made by a program that names facets"));
  Imported r = Import(Kind::stl, Private("facet-header.stl"));
  ASSERT_EQ(r.result, 0);
  ExpectTilt(r.Relief(), 0, 0.02, 0, 0.02, "binary with facet in its header");
}

TEST(StlReader, LineNumbersStartAtTheFirstNumericToken) {
  const struct {
    const char* line;
    int result;
    double x, y, z;
  } cases[] = {
      {"  facet normal 0 0 1", 1, 0, 0, 1},
      {"vertex 1.5 -2 +3e1", 1, 1.5, -2, 30},
      {"vertex .5 7 8 9", 1, 0.5, 7, 8},
      {"endsolid test", 0, 0, 0, 0},
      {"vertex\t1\t2\t3", 0, 0, 0, 0},  // tabs do not separate
      {"vertex 1 2", -1, 0, 0, 0},
      {"endsolid 2nd", -1, 0, 0, 0},
      {"", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    double x = -1, y = -1, z = -1;
    EXPECT_EQ(mesh::StlParseNumbers(c.line, x, y, z), c.result) << c.line;
    if (c.result >= 0) {
      EXPECT_EQ(x, c.x) << c.line;
      EXPECT_EQ(y, c.y) << c.line;
      EXPECT_EQ(z, c.z) << c.line;
    }
  }
}

TEST(StlReader, FacetsSeenEdgeOnOrWithoutAreaAreNotDrawn) {
  const struct {
    MeshTriangle t;
    bool drawn;
  } cases[] = {
      {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}, true},          // flat, facing up
      {{{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}}, true},          // flat, facing down
      {{{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}}, false},         // a wall
      {{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, false},         // a point
      {{{{0, 0, 0}, {1, 0, 0}, {0, 1e-9, 1}}}, false},      // nearly edge-on
      {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 1000}}}, true},       // steep but not edge-on
  };
  for (const auto& c : cases) EXPECT_EQ(mesh::StlFacetDrawn(c.t), c.drawn);
  // An L of walls: a relief whose nodes are all empty.
  WriteAll(Private("walls.stl"),
           StlText({{{{0, 0, 0}, {10, 0, 0}, {10, 0, 5}}}, {{{0, 0, 0}, {0, 10, 0}, {0, 10, 5}}}}));
  Imported r = Import(Kind::stl, Private("walls.stl"), 10);
  ASSERT_EQ(r.result, 0);
  ASSERT_TRUE(r.Relief());
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) EXPECT_EQ(VbitmapGetPixel(r.Relief(), i, j), kEmpty);
}

TEST(StlReader, SkippedFacetsDeclaredCountsAndDamage) {
  const auto square = TiltedSquare();
  // A facet line without numbers is passed over in both passes; the rest is read.
  std::string text = StlText(square);
  const std::string skipped = "  facet\n outer loop\n vertex 0 0 900\n vertex 1 0 900\n vertex 0 1 900\n endloop\n endfacet\n";
  text.insert(text.find("  facet"), skipped);
  WriteAll(Private("skip.stl"), text);
  Imported r = Import(Kind::stl, Private("skip.stl"));
  ASSERT_EQ(r.result, 0);
  ExpectTilt(r.Relief(), 0, 0.02, 0, 0.02, "skipped facet");
  // Binary: more records than declared are read (a count of 0 is common); fewer is a cut file.
  WriteAll(Private("undeclared.stl"), StlBinary(square, "", 0));
  EXPECT_EQ(Import(Kind::stl, Private("undeclared.stl")).result, 0);
  WriteAll(Private("overdeclared.stl"), StlBinary(square, "", 3));
  Imported over = Import(Kind::stl, Private("overdeclared.stl"));
  EXPECT_EQ(over.result, mesh::kMeshReadFailed);
  EXPECT_EQ(over.zone->GetChildCount(), 0);
  // A vertex that is no number in a binary file.
  std::string nan = StlBinary(square);
  const float bad = std::nanf("");
  nan.replace(84 + 12, 4, reinterpret_cast<const char*>(&bad), 4);
  WriteAll(Private("nan.stl"), nan);
  EXPECT_EQ(Import(Kind::stl, Private("nan.stl")).result, mesh::kMeshReadFailed);
  // A vertex line with two numbers: that facet is passed over.
  std::string shortLine = StlText(square);
  shortLine.replace(shortLine.find("vertex 20 20"), 12, "vertex 20");
  shortLine.replace(shortLine.find("vertex 20 20"), 12, "vertex 20");
  WriteAll(Private("short.stl"), shortLine);
  EXPECT_EQ(Import(Kind::stl, Private("short.stl")).result, mesh::kMeshEmpty);
  EXPECT_EQ(Import(Kind::stl, Private("missing.stl")).result, mesh::kMeshReadFailed);
}

// ---- DXF

std::string DxfFace(const std::vector<MeshPoint>& c, const char* name = "3DFACE") {
  std::ostringstream s;
  s.precision(17);
  s << "  0\n" << name << "\n  8\n0\n";
  for (size_t k = 0; k < c.size(); ++k)
    s << " 1" << k << "\n" << c[k].x << "\n 2" << k << "\n" << c[k].y << "\n 3" << k << "\n" << c[k].z << "\n";
  return s.str();
}
std::string DxfFile(const std::string& entities, bool endsec = true) {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" +
         entities + (endsec ? "  0\nENDSEC\n  0\nEOF\n" : "");
}

TEST(DxfReader, QuadsSplitAlongTheDiagonalFromTheFirstCorner) {
  // A non-planar quad: (0,0,0) (10,0,0) (10,10,10) (0,10,0). The first triangle is z = y, the
  // second z = x.
  WriteAll(Private("quad.dxf"), DxfFile(DxfFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {0, 10, 0}}) +
                                        "  0\nLINE\n 10\n0\n 20\n0\n 30\n99\n 11\n9\n 21\n9\n 31\n99\n"));
  Imported r = Import(Kind::dxf, Private("quad.dxf"), 11);
  ASSERT_EQ(r.result, 0);
  CVbitmap* relief = r.Relief();
  ASSERT_TRUE(relief);
  EXPECT_NEAR(VbitmapGetPixel(relief, 8, 2), 0.002, 1e-7);  // x > y: z = y
  EXPECT_NEAR(VbitmapGetPixel(relief, 2, 8), 0.002, 1e-7);  // y > x: z = x
  // The fourth corner equal to the third within 1e-7 on every axis gives one triangle.
  WriteAll(Private("tri.dxf"), DxfFile(DxfFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 10}, {10 + 5e-8, 10 - 5e-8, 10}})));
  Imported t = Import(Kind::dxf, Private("tri.dxf"), 11);
  ASSERT_EQ(t.result, 0);
  EXPECT_EQ(VbitmapGetPixel(t.Relief(), 2, 8), kEmpty);
  // A face without its fourth corner is a triangle too.
  WriteAll(Private("three.dxf"), DxfFile(DxfFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 10}})));
  Imported three = Import(Kind::dxf, Private("three.dxf"), 11);
  ASSERT_EQ(three.result, 0);
  EXPECT_EQ(VbitmapGetPixel(three.Relief(), 2, 8), kEmpty);
  EXPECT_NEAR(VbitmapGetPixel(three.Relief(), 8, 2), 0.002, 1e-7);
}

TEST(DxfReader, CodesOfFilesThatHoldNoFacesOrStopEarly) {
  const std::string face = DxfFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 1}, {0, 10, 1}});
  const struct {
    const char* what;
    std::string text;
    int n;
    int code;
  } cases[] = {
      {"no ENTITIES", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n", 50, 10},
      {"no 3DFACE", DxfFile("  0\nLINE\n 10\n1\n 20\n1\n"), 50, 20},
      {"lower case", DxfFile(DxfFace({{0, 0, 0}, {10, 0, 0}, {10, 10, 1}}, "3dface")), 50, 20},
      {"grid size 0", DxfFile(face), 0, 20},
      {"no ENDSEC after another entity", DxfFile(face + "  0\nLINE\n 10\n1\n", false), 50, 12},
      {"ends inside a face", DxfFile(face, false), 50, 13},
      {"a code that is no number inside a face", DxfFile(face + "  x\nLINE\n"), 50, 13},
      {"a code that is no number after a face", DxfFile(face + "  0\nLINE\n  x\n1\n"), 50, 12},
      {"a coordinate that is no number", DxfFile(face + "  0\n3DFACE\n 10\nabc\n"), 50, 13},
  };
  for (const auto& c : cases) {
    WriteAll(Private("codes.dxf"), c.text);
    Imported r = Import(Kind::dxf, Private("codes.dxf"), c.n);
    EXPECT_EQ(r.result, c.code) << c.what;
    EXPECT_EQ(r.zone->GetChildCount(), 0) << c.what;
  }
  EXPECT_EQ(Import(Kind::dxf, Private("none.dxf")).result, 2);
  EXPECT_STREQ(mesh::DxfErrorText(13), "File troncate");
  EXPECT_STREQ(mesh::DxfErrorText(7), "No explaination");
}

// ---- 3D Studio ASCII

TEST(AscReader, ObjectsJoinIntoOneMeshWithTheirOwnIndexBases) {
  // Two objects; the second one's faces name its own vertices, offset by the first's count.
  const auto square = TiltedSquare();
  std::string text = AscText({{square[0]}, {square[1]}});
  // Extra vertices in the first object (8 in all), no face uses them.
  text.replace(text.find("Vertices: 3"), 11, "Vertices: 8");
  std::string extra;
  for (int v = 3; v < 8; ++v) extra += "Vertex " + std::to_string(v) + ":  X: 10     Y: 10     Z: 5.5\n";
  text.insert(text.find("Face list:"), extra);
  // A camera before, a light after; indentation and blank lines; a capital O; no U and V.
  text = "\n\n   Named object: \"Camera01\"\nCamera (Perspective):  Lens: 35\n" + text +
         "\n  Named Object: \"Light01\"\nDirect light\nPosition:  X: 0 Y: 0 Z: 100\n";
  WriteAll(Private("objects.asc"), text);
  Imported r = Import(Kind::asc, Private("objects.asc"));
  ASSERT_EQ(r.result, 0);
  ExpectTilt(r.Relief(), 0, 0.02, 0, 0.02, "two objects");
}

TEST(AscReader, MalformedScenesFail) {
  const auto square = TiltedSquare();
  const std::string good = AscText({square});
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a face without CA", with(" CA:1\n", "\n")},
      {"a face index past the vertices", with("A:3 B:4 C:5", "A:3 B:4 C:6")},
      {"a negative face index", with("A:0 B:1", "A:-1 B:1")},
      {"fewer faces than announced", with("Faces: 2", "Faces: 3")},
      {"fewer vertices than announced", with("Vertices: 6", "Vertices: 7")},
      {"a header without counts", with("Vertices: 6     Faces: 2", "Vertices: 6")},
      {"no vertex list", with("Vertex list:", "")},
      {"a vertex without Z", with("Z: 5\n", "\n")},
  };
  for (const auto& c : cases) {
    WriteAll(Private("bad.asc"), c.text);
    Imported r = Import(Kind::asc, Private("bad.asc"));
    EXPECT_EQ(r.result, mesh::kMeshReadFailed) << c.what;
    EXPECT_EQ(r.zone->GetChildCount(), 0) << c.what;
  }
  // An object without a mesh after a good one: the good one is read.
  WriteAll(Private("tail.asc"), good + "Named object: \"Light\"\nDirect light\n");
  EXPECT_EQ(Import(Kind::asc, Private("tail.asc")).result, 0);
  WriteAll(Private("empty.asc"), "Ambient light color: Red=0.3\n");
  EXPECT_EQ(Import(Kind::asc, Private("empty.asc")).result, mesh::kMeshEmpty);
}

// ---- every reader: cancel, cuts and flips

// A fixture, and the length from which a cut of it may read whole (before it, every cut is
// refused).
struct Fixture {
  Kind kind;
  std::string name, text;
  size_t wholeFrom = 0;
};
std::vector<Fixture> Fixtures() {
  const auto square = TiltedSquare();
  std::vector<Fixture> f = {{Kind::stl, "f.stl", StlText(square)},
                            {Kind::stl, "fb.stl", StlBinary(square)},
                            {Kind::dxf, "f.dxf", DxfFile(DxfFace({square[0].p[0], square[0].p[1], square[0].p[2]}) +
                                                         DxfFace({square[1].p[0], square[1].p[1], square[1].p[2]}))},
                            {Kind::asc, "f.asc", AscText({{square[0]}, {square[1]}})}};
  f[0].wholeFrom = f[0].text.rfind("endsolid") + 8;  // the closing line read
  f[1].wholeFrom = f[1].text.size();
  f[2].wholeFrom = f[2].text.rfind("ENDSEC") + 6;  // the section's end read
  return f;
}

TEST(MeshImport, CancelGivesNoRelief) {
  for (const Fixture& f : Fixtures()) {
    WriteAll(Private(f.name), f.text);
    Stopper count;
    ASSERT_EQ(Import(f.kind, Private(f.name), 50, kIdentity, &count).result, 0) << f.name;
    ASSERT_GT(count.calls, 2) << f.name;
    // Stop at the first report, in the middle and at the last one (the conversion's for STL
    // and 3D Studio).
    for (int at : {0, count.calls / 2, count.calls - 1}) {
      Stopper stop;
      stop.stopAt = at;
      Imported r = Import(f.kind, Private(f.name), 50, kIdentity, &stop);
      EXPECT_TRUE(r.cancelled) << f.name << " at " << at;
      EXPECT_EQ(r.zone->GetChildCount(), 0) << f.name << " at " << at;
    }
  }
}

// Every cut of each file and random byte flips: an error and no relief, or a relief; never a
// crash. An STL or DXF file cut before its end is refused (a 3D Studio scene cut between its
// objects is a smaller scene).
TEST(MeshImport, CutAndFlippedFilesGiveAnErrorOrARelief) {
  std::mt19937 random(1220);
  for (const Fixture& f : Fixtures()) {
    const std::string path = Private("cut-" + f.name);
    for (size_t n = 0; n < f.text.size(); ++n) {
      WriteAll(path, f.text.substr(0, n));
      Imported r = Import(f.kind, path, 20);
      if (r.result != 0) {
        EXPECT_EQ(r.zone->GetChildCount(), 0) << f.name << " cut at " << n;
      }
      if (n < f.wholeFrom) {
        EXPECT_NE(r.result, 0) << f.name << " cut at " << n;
      }
    }
    for (int k = 0; k < 300; ++k) {
      std::string flipped = f.text;
      for (int m = 0; m < 3; ++m) flipped[random() % flipped.size()] = static_cast<char>(random() % 256);
      WriteAll(path, flipped);
      Imported r = Import(f.kind, path, 20);
      EXPECT_EQ(r.result == 0, r.zone->GetChildCount() == 1) << f.name << " flip " << k;
    }
  }
}

}  // namespace
