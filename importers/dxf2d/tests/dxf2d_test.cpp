// The 2D DXF import through the import library's building interface: a drawing written by ezdxf
// (ASCII and binary) against the geometry ezdxf reports, units, blocks, left-out entities, and
// damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "apiimpkx.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "curves/ptctr4d.h"
#include "dxf2d.h"
#include "dxf2dgeometry.h"
#include "drawnpoints.h"
#include "drawntext.h"
#include "dxfpairs.h"
#include "filebytes.h"
#include "geomclasses/boite.h"
#include "ownexportcurves.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "win/tempfile.h"

namespace {

using Pt = DrawnPoint;

// What one layer of the import holds, in millimetres.
struct LayerGeometry : DrawnPoints {
  std::vector<Pt> texts;
  std::vector<uint32_t> colours;
};

class Dxf2dTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    Fresh();
  }
  void TearDown() override {
    api.reset();
    CApiImpKx::SetWork(nullptr);
    work.reset();
  }
  // A new build over a new work object, its first layer made.
  void Fresh() {
    api.reset();
    work = std::make_unique<CTravail>();
    CApiImpKx::SetWork(work.get());
    api = std::make_unique<CApiImpKx>();
    ASSERT_EQ(api->NewCalques(), 0);
  }
  dxf2d::DxfImportResult Import(const std::string& bytes) {
    dxf2d::DxfImportOptions options;
    options.progress = false;
    return dxf2d::ImportDxf(bytes.data(), bytes.size(), *api, options);
  }

  static void Collect(CObDrafta* object, LayerGeometry& g) {
    if (auto* curve = dynamic_cast<CCourbe*>(object)) {
      int style = 0, width = 0, colour = 0;
      curve->GetLineAttributes(&style, &width, &colour);
      g.colours.push_back(static_cast<uint32_t>(colour));
      g.Add(curve);
    } else if (auto* paragraph = dynamic_cast<CParagraphe*>(object)) {
      CVect3D p;
      paragraph->GetPoint(p);
      g.texts.push_back({p.x * 1000, p.y * 1000});
    } else if (auto* container = dynamic_cast<CObDraftaCtn*>(object)) {
      for (int i = 0; i < container->GetChildCount(); ++i) Collect(container->GetChild(i), g);
    } else {
      g.Add(object);
    }
  }
  std::map<std::string, LayerGeometry> Layers() {
    std::map<std::string, LayerGeometry> layers;
    for (int i = 0; i < work->GetChildCount(); ++i)
      if (auto* layer = dynamic_cast<CCalque*>(work->GetChild(i))) Collect(layer, layers[layer->GetName()->Utf8()]);
    return layers;
  }

  std::unique_ptr<CTravail> work;
  std::unique_ptr<CApiImpKx> api;
};

std::string ReadAll(const std::string& path) {
  std::vector<char> bytes;
  EXPECT_TRUE(importers::ReadFileBytes(path.c_str(), bytes)) << path;
  return std::string(bytes.begin(), bytes.end());
}

std::string Dxf(const std::string& entities, const std::string& header = "") {
  return "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities +
         "0\nENDSEC\n0\nEOF\n";
}

// The paragraphs under the object, in drawing order.
void FindParagraphs(CObDrafta* object, std::vector<CParagraphe*>& out) {
  if (auto* p = dynamic_cast<CParagraphe*>(object)) out.push_back(p);
  if (auto* c = dynamic_cast<CObDraftaCtn*>(object))
    for (int i = 0; i < c->GetChildCount(); ++i) FindParagraphs(c->GetChild(i), out);
}

// A circle of radius r lies within `tolerance` of its centre's distance on every on-curve point.
int PointsAtRadius(const std::vector<Pt>& points, Pt c, double r, double tolerance) {
  int n = 0;
  for (const Pt& p : points) n += std::fabs(std::hypot(p.x - c.x, p.y - c.y) - r) <= tolerance;
  return n;
}

}  // namespace

// The drawing ezdxf writes lands with the points ezdxf reports, layer by layer, in ASCII and in
// binary form, of R2010 and of R12 (one-byte group codes in binary): lines, arcs (as arcs), circles, ellipses, both kinds of polyline with bulges,
// splines, points, texts and block references nested two deep with scale, rotation and mirror.
TEST_F(Dxf2dTest, EzdxfDrawingLandsWithTheGeometryEzdxfReports) {
  for (const std::string form : {"ascii", "binary", "r12", "r12-binary"}) {
    SCOPED_TRACE(form);
    Fresh();
    const std::string folder = qv::TempFolder();
    const std::string dxf = folder + "/ezdxf-" + form + ".dxf", expected = folder + "/ezdxf-" + form + ".txt";
    const std::string command = std::string("/usr/bin/python3 " QV_DXF2D_DATA "/ezdxf_drawing.py ") + dxf + " " +
                                expected + " " + form;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const dxf2d::DxfImportResult result = Import(ReadAll(dxf));
    EXPECT_TRUE(result.dxf);
    EXPECT_FALSE(result.damaged);
    EXPECT_TRUE(result.leftOut.empty()) << dxf2d::DxfReportText(result);
    std::map<std::string, LayerGeometry> layers = Layers();
    // The first layer of the build stays empty; the file's three layers follow with their names.
    EXPECT_EQ(layers.count("Import 0"), 1u);
    for (const char* name : {"Outline", "Holes", "Marks"}) EXPECT_EQ(layers.count(name), 1u) << name;
    std::ifstream in(expected);
    int checked = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string layer, kind;
      words >> layer;
      if (layer == "count") continue;
      Pt p{};
      words >> kind >> p.x >> p.y;
      const LayerGeometry& g = layers[layer];
      if (kind == "POINT")
        EXPECT_TRUE(HasDrawnPoint(g.markers, p, 1e-6)) << line;
      else if (kind == "TEXT" || kind == "MTEXT")
        EXPECT_TRUE(HasDrawnPoint(g.texts, p, 1e-6)) << line;
      else if (kind == "ARCMID" || kind == "CURVEPT")
        // Points along arcs, ellipses and splines are on the curves: each is drawn as what it is.
        EXPECT_LT(DistanceToCurves(g.curves, p), 1e-6) << line;
      else
        EXPECT_TRUE(HasDrawnPoint(g.onCurve, p, 1e-6)) << line;
      ++checked;
    }
    EXPECT_GT(checked, 50);
    // Arcs are conic pieces, not polylines: the half-circle of radius 60 on "Outline" has its
    // on-curve points on the circle and weighted control points.
    EXPECT_GT(layers["Outline"].conics, 0);
    EXPECT_GE(PointsAtRadius(layers["Outline"].onCurve, {60, 80}, 60, 1e-6), 2);
    EXPECT_GT(layers["Holes"].conics, 0);
    // Colours: by layer (red, blue, green).
    for (uint32_t c : layers["Outline"].colours) EXPECT_EQ(c, 0x0000FFu);
    for (uint32_t c : layers["Holes"].colours) EXPECT_EQ(c, 0xFF0000u);
    // R12 has no multiline text.
    ASSERT_EQ(layers["Marks"].texts.size(), form.compare(0, 3, "r12") == 0 ? 1u : 2u);
  }
}

// Lines that meet end to end chain into one contour; the drawing's units scale to metres.
TEST_F(Dxf2dTest, UnitsScaleAndTouchingLinesChain) {
  struct Case {
    int units;
    double metresPerUnit;
  } cases[] = {{0, 0.001}, {1, 0.0254}, {4, 0.001}, {5, 0.01}, {6, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Fresh();
    const std::string header = "9\n$INSUNITS\n70\n" + std::to_string(c.units) + "\n";
    Import(Dxf("0\nLINE\n8\nA\n10\n0\n20\n0\n11\n10\n21\n0\n0\nLINE\n8\nA\n10\n10\n20\n0\n11\n10\n21\n5\n", header));
    std::map<std::string, LayerGeometry> layers = Layers();
    const LayerGeometry& g = layers["A"];
    ASSERT_EQ(g.curves.size(), 1u);
    ASSERT_EQ(g.onCurve.size(), 3u);
    EXPECT_NEAR(g.onCurve[2].x, 10 * c.metresPerUnit * 1000, 1e-9);
    EXPECT_NEAR(g.onCurve[2].y, 5 * c.metresPerUnit * 1000, 1e-9);
  }
}

// What the file draws closed comes in as closed contours (light and old-style polylines with the
// closed flag or ending at their first vertex, closed splines, full ellipses, a circle and a
// bulged polyline under unequal block scales), each the outline ezdxf computes; the open ones stay
// open. ezdxf writes the drawing in R2000 and R12.
TEST_F(Dxf2dTest, ClosedOutlinesComeInClosed) {
  for (const std::string form : {"r2000", "r12"}) {
    SCOPED_TRACE(form);
    Fresh();
    const std::string folder = qv::TempFolder();
    const std::string dxf = folder + "/closed-" + form + ".dxf", expected = folder + "/closed-" + form + ".txt";
    const std::string command =
        "/usr/bin/python3 " QV_DXF2D_DATA "/closed_outlines.py " + dxf + " " + expected + " " + form;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const dxf2d::DxfImportResult result = Import(ReadAll(dxf));
    EXPECT_TRUE(result.leftOut.empty()) << dxf2d::DxfReportText(result);
    std::map<std::string, LayerGeometry> layers = Layers();
    struct Outline {
      CCube3D box;
      std::vector<Pt> onCurve;
    };
    std::vector<Outline> closed;
    int open = 0;
    for (const CCourbe* curve : layers["Closed"].curves)
      for (int i = 0; CContour* c = const_cast<CCourbe*>(curve)->GetContour(i); ++i) {
        EXPECT_TRUE(c->IsClosed()) << "contour " << i << " of " << c->GetNbPoints() << " points";
        c->UpdateBox();
        Outline o;
        c->GetBox(o.box);
        for (int k = 0; k < c->GetPointArray().GetSize(); ++k) {
          const CPtCtr4D* p = c->GetPointArray()[k];
          if (p->GetFlags() & CPtCtr4D::kOnCurve) o.onCurve.push_back({p->x / p->w * 1000, p->y / p->w * 1000});
        }
        closed.push_back(o);
      }
    for (const CCourbe* curve : layers["Open"].curves)
      for (int i = 0; CContour* c = const_cast<CCourbe*>(curve)->GetContour(i); ++i) {
        EXPECT_FALSE(c->IsClosed());
        ++open;
      }
    std::ifstream in(expected);
    size_t outlines = 0;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "open") {
        int n = 0;
        words >> n;
        EXPECT_EQ(open, n);
        continue;
      }
      ++outlines;
      bool found = false;
      if (kind == "closed") {
        double x0, y0, x1, y1;
        words >> x0 >> y0 >> x1 >> y1;
        for (const Outline& o : closed)
          found = found || (std::fabs(o.box.GetMin().x * 1000 - x0) < 1e-3 && std::fabs(o.box.GetMin().y * 1000 - y0) < 1e-3 &&
                            std::fabs(o.box.GetMax().x * 1000 - x1) < 1e-3 && std::fabs(o.box.GetMax().y * 1000 - y1) < 1e-3);
      } else {
        std::vector<Pt> through;
        for (Pt p; words >> p.x >> p.y;) through.push_back(p);
        for (const Outline& o : closed) {
          bool all = true;
          for (const Pt& p : through) all = all && HasDrawnPoint(o.onCurve, p, 1e-6);
          found = found || all;
        }
      }
      std::ostringstream boxes;
      for (const Outline& o : closed)
        boxes << "\n" << o.box.GetMin().x * 1000 << " " << o.box.GetMin().y * 1000 << " " << o.box.GetMax().x * 1000
              << " " << o.box.GetMax().y * 1000;
      EXPECT_TRUE(found) << line << " among" << boxes.str();
    }
    EXPECT_EQ(closed.size(), outlines);
    EXPECT_EQ(outlines, form == "r12" ? 5u : 8u);
  }
}

// Outlines drawn as separate lines, arcs, open polylines and open splines come in as one contour
// each, in the order they chain, closed when the chain closes; ends a writer rounded still meet,
// a real gap does not; forks, T-junctions and pieces on two layers stay as drawn. The report says
// how many pieces were joined.
TEST_F(Dxf2dTest, PiecesThatMeetAreJoinedIntoContours) {
  const std::string folder = qv::TempFolder();
  const std::string command = "/usr/bin/python3 " QV_DXF2D_DATA "/pieces.py " + folder;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  struct Case {
    const char* name;
    int closed, open;
    long chains, pieces;
    double box[4];  // of the closed contour, mm; all zero: not checked
  } cases[] = {
      {"square", 1, 0, 1, 4, {0, 0, 10, 10}},
      {"d", 1, 0, 1, 2, {0, 0, 10, 20}},
      {"loop", 1, 0, 1, 11, {0, 0, 40, 20}},
      {"rounded", 1, 0, 1, 4, {0, 0, 10, 10}},
      {"gap", 0, 1, 1, 4, {}},
      {"fork", 0, 3, 0, 0, {}},
      {"tee", 0, 2, 0, 0, {}},
      {"mixed", 1, 0, 1, 2, {}},
      {"layers", 0, 2, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    const dxf2d::DxfImportResult result = Import(ReadAll(folder + "/" + c.name + ".dxf"));
    EXPECT_TRUE(result.leftOut.empty()) << dxf2d::DxfReportText(result);
    int closed = 0, open = 0;
    CCube3D box;
    for (auto& [layer, g] : Layers())
      for (const CCourbe* curve : g.curves)
        for (int i = 0; CContour* contour = const_cast<CCourbe*>(curve)->GetContour(i); ++i) {
          if (!contour->IsClosed()) {
            ++open;
            continue;
          }
          ++closed;
          contour->UpdateBox();
          contour->GetBox(box);
        }
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(open, c.open);
    EXPECT_EQ(result.chains, c.chains);
    EXPECT_EQ(result.joinedPieces, c.pieces);
    EXPECT_EQ(result.closedChains, c.closed);
    if (c.box[2] > 0) {
      EXPECT_NEAR(box.GetMin().x * 1000, c.box[0], 1e-3);
      EXPECT_NEAR(box.GetMin().y * 1000, c.box[1], 1e-3);
      EXPECT_NEAR(box.GetMax().x * 1000, c.box[2], 1e-3);
      EXPECT_NEAR(box.GetMax().y * 1000, c.box[3], 1e-3);
    }
    const std::string report = dxf2d::DxfReportText(result);
    if (c.chains > 0)
      EXPECT_NE(report.find("Outlines drawn in pieces: " + std::to_string(c.pieces) + " joined into 1; closed: " +
                            std::to_string(c.closed) + "\r\n"),
                std::string::npos)
          << report;
  }
}

// Texts are drawn, at their place and height: a text of a minimal R12 file (no tables), one of
// the style "Standard" as ezdxf writes it, and a multiline text; a style whose font is not
// installed draws in the default font, and the report and the message name that font once.
TEST_F(Dxf2dTest, TextsAreDrawnInTheirFontOrTheDefaultOne) {
  FontsInit();
  const std::string folder = qv::TempFolder();
  const std::string dxf = folder + "/standard.dxf";
  const std::string command = "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.new('R2000'); "
                              "d.header['\\$INSUNITS'] = 4; m = d.modelspace(); "
                              "m.add_text('PLATE', dxfattribs={'height': 5, 'insert': (10, 20)}); "
                              "m.add_mtext('Two', dxfattribs={'char_height': 4, 'insert': (10, 40)}); "
                              "d.saveas(sys.argv[1])\" " + dxf;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string missing =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n2\nOdd\n3\nnowhere-font.ttf\n0\nENDTAB\n0\nENDSEC\n"
      "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\nT\n7\nOdd\n10\n10\n20\n20\n40\n5\n1\nPLATE\n"
      "0\nTEXT\n8\nT\n7\nOdd\n10\n10\n20\n40\n40\n5\n1\nPLATE\n0\nENDSEC\n0\nEOF\n";
  struct Case {
    const char* what;
    std::string file;
    size_t texts;
    const char* missingFont;
  } cases[] = {
      {"R12 without tables", "0\nSECTION\n2\nENTITIES\n0\nTEXT\n8\n0\n10\n10\n20\n20\n40\n5\n1\nPLATE\n0\nENDSEC\n0\nEOF\n",
       1, nullptr},
      {"style Standard", ReadAll(dxf), 2, nullptr},
      {"a font not installed", missing, 2, "nowhere-font.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    const dxf2d::DxfImportResult result = Import(c.file);
    std::vector<CParagraphe*> paragraphs;
    FindParagraphs(work.get(), paragraphs);
    ASSERT_EQ(paragraphs.size(), c.texts);
    // "PLATE" 5 mm high from (10, 20): five capitals wider than high, sitting on the point.
    ExpectDrawnText(*paragraphs[0], 10, 20, 5, 10);
    const std::string report = dxf2d::DxfReportText(result), message = dxf2d::DxfMessageText(result);
    if (c.missingFont) {
      EXPECT_EQ(result.missingFonts, (std::map<std::string, long>{{c.missingFont, 2}}));
      EXPECT_NE(report.find(std::string("Font not installed: ") + c.missingFont + " (2 texts"), std::string::npos)
          << report;
      EXPECT_NE(message.find(c.missingFont), std::string::npos) << message;
    } else {
      EXPECT_TRUE(result.missingFonts.empty()) << report;
      EXPECT_EQ(message, "");
    }
  }
  FontsExit();
}

// A closed spline whose first two poles are one point (A, A, B, C, A) is a closed outline, not
// one point: closing it twice changes nothing.
TEST_F(Dxf2dTest, AClosedSplineWithTwoEqualFirstPolesKeepsItsOutline) {
  Import(Dxf("0\nSPLINE\n8\nA\n70\n1\n71\n3\n72\n9\n73\n5\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n2\n40\n2\n40\n2\n"
             "40\n2\n10\n0\n20\n0\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n0\n"));
  std::map<std::string, LayerGeometry> layers = Layers();
  ASSERT_EQ(layers["A"].curves.size(), 1u);
  CContour* contour = const_cast<CCourbe*>(layers["A"].curves[0])->GetContour(0);
  ASSERT_NE(contour, nullptr);
  EXPECT_TRUE(contour->IsClosed());
  EXPECT_GE(contour->GetNbPoints(), 4);
  contour->UpdateBox();
  CCube3D box;
  contour->GetBox(box);
  EXPECT_GT((box.GetMax().x - box.GetMin().x) * 1000, 3);
  EXPECT_GT((box.GetMax().y - box.GetMin().y) * 1000, 3);
}

// What a file holds and the import leaves out is said: a file with no entity (a header, tables or
// blocks only) says it holds nothing; polylines with widths (constant or per vertex, light or
// old-style) say that only their centre lines came in and how many there were; paper-space
// viewports are not drawn, as in the file, and no failure; 3D faces name the type that imports
// them.
TEST_F(Dxf2dTest, WhatIsLeftOutIsSaid) {
  const std::string tables = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nA\n62\n1\n0\nENDTAB\n0\nENDSEC\n";
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n0\nENDSEC\n";
  for (const std::string& file : {std::string("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nEOF\n"),
                                  tables + "0\nEOF\n", blocks + "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n"}) {
    Fresh();
    const dxf2d::DxfImportResult result = Import(file);
    EXPECT_EQ(result.built, 0);
    EXPECT_NE(dxf2d::DxfMessageText(result).find("The file holds nothing to import"), std::string::npos)
        << dxf2d::DxfMessageText(result);
  }

  Fresh();
  const dxf2d::DxfImportResult wide = Import(Dxf(
      "0\nLWPOLYLINE\n8\nA\n90\n2\n70\n0\n43\n0.5\n10\n0\n20\n0\n10\n10\n20\n0\n"
      "0\nLWPOLYLINE\n8\nA\n90\n2\n70\n0\n10\n0\n20\n5\n40\n1\n41\n2\n10\n10\n20\n5\n"
      "0\nLWPOLYLINE\n8\nA\n90\n2\n70\n0\n10\n0\n20\n9\n10\n10\n20\n9\n"
      "0\nPOLYLINE\n8\nA\n66\n1\n70\n0\n40\n1\n41\n1\n0\nVERTEX\n8\nA\n10\n0\n20\n20\n0\nVERTEX\n8\nA\n10\n9\n20\n20\n"
      "0\nSEQEND\n"
      "0\nPOLYLINE\n8\nA\n66\n1\n70\n0\n0\nVERTEX\n8\nA\n10\n0\n20\n30\n40\n0.2\n0\nVERTEX\n8\nA\n10\n9\n20\n30\n"
      "0\nSEQEND\n"
      "0\nVIEWPORT\n8\n0\n67\n1\n10\n0\n20\n0\n40\n100\n41\n80\n0\n3DFACE\n8\nA\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
      "12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n"));
  EXPECT_EQ(wide.wide, 4);
  EXPECT_EQ(wide.notDrawn, (std::map<std::string, long>{{"VIEWPORT", 1}}));
  EXPECT_EQ(wide.leftOut, (std::map<std::string, long>{{"3DFACE", 1}}));
  const std::string message = dxf2d::DxfMessageText(wide), report = dxf2d::DxfReportText(wide);
  EXPECT_NE(message.find("4 polylines have widths: only their centre lines are imported."), std::string::npos)
      << message;
  EXPECT_NE(report.find("Widths left out: 4 polylines"), std::string::npos) << report;
  EXPECT_NE(message.find("1 entity could not be imported: 1 3DFACE."), std::string::npos) << message;
  EXPECT_NE(message.find("\"DXF 3D face files\""), std::string::npos) << message;
  EXPECT_EQ(message.find("VIEWPORT"), std::string::npos) << message;
  EXPECT_EQ(message.find("nothing to import"), std::string::npos) << message;
}

// The guard on block arrays counts what the copies hold: one polyline of 1,000 vertices placed
// 290,000 times (a 10 KB file asking for about 20 GB) is refused without a question, and 4,000
// copies of a 100-vertex polyline ask first, the question giving the points.
TEST_F(Dxf2dTest, BlockArraysCountThePointsTheirCopiesHold) {
  auto file = [](int vertices, int columns, int rows) {
    std::string block = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nP\n10\n0\n20\n0\n0\nLWPOLYLINE\n8\n0\n90\n" +
                        std::to_string(vertices) + "\n70\n0\n";
    for (int i = 0; i < vertices; ++i) block += "10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n";
    return block + "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nA\n2\nP\n10\n0\n20\n0\n70\n" +
           std::to_string(columns) + "\n71\n" + std::to_string(rows) + "\n44\n2000\n45\n3\n0\nENDSEC\n0\nEOF\n";
  };
  struct Case {
    const char* what;
    int vertices, columns, rows;
    size_t questions;
    const char* said;  // in the question, else in the message
  } cases[] = {
      {"290,000 copies of 1,000 vertices", 1000, 500, 580, 0, "1 INSERT (more than 5,000,000 points)"},
      {"4,000 copies of 100 vertices", 100, 80, 50, 1, "4,000 objects of 400,000 points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    qv::ui::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    const dxf2d::DxfImportResult result = Import(file(c.vertices, c.columns, c.rows));
    EXPECT_EQ(result.built, 0);
    ASSERT_EQ(boxes.Count(), c.questions);
    const std::string said = c.questions ? boxes.Last().text : dxf2d::DxfMessageText(result);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// A drawing as ezdxf makes it by default (units metres): the message names the units, the drawing
// keeps its size, the text comes in where and as high as the file has it, and every entity read
// is imported, left out or not drawn as in the file, each counted; layers the file has off or
// frozen come in, named in the report and the message.
TEST_F(Dxf2dTest, MetresTextsAndHiddenLayersAreSaid) {
  FontsInit();
  const std::string folder = qv::TempFolder();
  const std::string dxf = folder + "/metres.dxf", expected = folder + "/metres.txt";
  const std::string command = "/usr/bin/python3 " QV_DXF2D_DATA "/metres_drawing.py " + dxf + " " + expected;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const dxf2d::DxfImportResult result = Import(ReadAll(dxf));
  const std::string message = dxf2d::DxfMessageText(result), report = dxf2d::DxfReportText(result);
  EXPECT_NE(message.find("The file's units are metres: 1 unit of the file is 1000 mm"), std::string::npos) << message;
  EXPECT_NE(report.find("Units: metres"), std::string::npos) << report;
  long counted = result.imported;
  for (const auto& [name, n] : result.leftOut) counted += n;
  for (const auto& [name, n] : result.notDrawn) counted += n;
  EXPECT_EQ(counted, result.entities) << report;
  EXPECT_EQ(result.leftOut, (std::map<std::string, long>{{"HATCH", 1}})) << report;
  EXPECT_EQ(result.notDrawn, (std::map<std::string, long>{{"ATTDEF (attribute definition)", 1}}));
  EXPECT_NE(report.find("Not drawn, as in the file: 1 ATTDEF (attribute definition)"), std::string::npos) << report;
  std::map<std::string, LayerGeometry> layers = Layers();
  std::ifstream in(expected);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "entities") {
      long n = 0;
      words >> n;
      EXPECT_EQ(result.entities, n);
    } else if (kind == "text") {
      Pt at{};
      double height = 0;
      words >> at.x >> at.y >> height;
      ASSERT_EQ(layers["0"].texts.size(), 2u);  // the text and the multiline text
      EXPECT_TRUE(HasDrawnPoint(layers["0"].texts, at, 1e-9)) << line;
    } else if (kind == "layer") {
      std::string name, how;
      words >> name;
      std::getline(words >> std::ws, how);
      EXPECT_EQ(layers[name].curves.size(), 1u) << name;
      const std::string said = name + " (" + how + ")";
      EXPECT_NE(report.find(said), std::string::npos) << report;
      EXPECT_NE(message.find(said), std::string::npos) << message;
    }
  }
  // The text's height is the file's.
  std::vector<CParagraphe*> paragraphs;
  FindParagraphs(work.get(), paragraphs);
  ASSERT_EQ(paragraphs.size(), 2u);
  CTxtAttrStyle style;
  paragraphs[0]->GetStyle(style, 0, 0);
  EXPECT_NEAR(style.chr.height, 0.01, 1e-12);
  FontsExit();
}

// Entities the import cannot take are counted and named; blocks that refer to themselves or are
// missing end without hanging.
TEST_F(Dxf2dTest, LeftOutEntitiesAreNamedAndBadReferencesEnd) {
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nLoop\n10\n0\n20\n0\n0\nINSERT\n2\nLoop\n10\n1\n20\n0\n"
      "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n0\nENDSEC\n";
  const std::string entities =
      "0\nHATCH\n8\nA\n0\nHATCH\n8\nA\n0\n3DFACE\n8\nA\n0\nINSERT\n2\nMissing\n10\n0\n20\n0\n0\nINSERT\n2\nLoop\n10\n0\n20\n0\n";
  const std::string file = blocks + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  const dxf2d::DxfImportResult result = Import(file);
  EXPECT_EQ(result.leftOut.at("HATCH"), 2);
  EXPECT_EQ(result.leftOut.at("3DFACE"), 1);
  EXPECT_EQ(result.leftOut.at("INSERT (block not found)"), 1);
  EXPECT_EQ(result.leftOut.at("INSERT (nested too deep)"), 1);
  // The self-reference still draws its line at every depth it reached.
  EXPECT_EQ(result.built, 32);
  const std::string message = dxf2d::DxfMessageText(result);
  EXPECT_NE(message.find("2 HATCH"), std::string::npos) << message;
  EXPECT_NE(dxf2d::DxfReportText(result).find("Left out: 1 3DFACE"), std::string::npos);
}

// Arrays of blocks count every copy, a copy of an empty block too (counted, not walked): past the
// limit a reference is left out at once, above a few hundred thousand objects the user is asked
// first, and the report says how many objects the references made.
TEST_F(Dxf2dTest, BlockArraysCountEveryCopyAndAskFirst) {
  const std::string blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nEmpty\n10\n0\n20\n0\n0\nENDBLK\n"
      "0\nBLOCK\n2\nLine\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n"
      "0\nBLOCK\n2\nOfEmpty\n10\n0\n20\n0\n0\nINSERT\n2\nEmpty\n70\n1000\n71\n1000\n44\n1\n45\n1\n0\nENDBLK\n"
      "0\nBLOCK\n2\nLines\n10\n0\n20\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n0\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0\n21\n1\n"
      "0\nLINE\n8\n0\n10\n1\n20\n0\n11\n1\n21\n1\n0\nENDBLK\n"
      "0\nENDSEC\n";
  auto file = [&](const char* block, int columns, int rows) {
    return blocks + "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nA\n2\n" + block + "\n10\n0\n20\n0\n70\n" +
           std::to_string(columns) + "\n71\n" + std::to_string(rows) + "\n44\n2\n45\n3\n0\nENDSEC\n0\nEOF\n";
  };
  struct Case {
    const char* what;
    const char* block;
    int columns, rows;
    int answer;  // 0: no question expected
    long long placed;
    long built;
  } cases[] = {
      {"a small array is built copy by copy", "Line", 3, 2, 0, 6, 6},
      // 1000 x 1000 copies of a block holding 1000 x 1000 copies of an empty one.
      {"an array of arrays past the limit", "OfEmpty", 1000, 1000, 0, 0, 0},
      {"4,900,000 copies, declined", "Empty", 2450, 2000, IDNO, 0, 0},
      {"400,000 copies, allowed", "Empty", 1000, 400, IDYES, 400000, 0},
      // Counts whose product with the block's three lines passes what a number holds.
      {"counts no drawing means", "Lines", 2000000000, 2000000000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    qv::ui::MessageBoxRecorder boxes;
    if (c.answer) boxes.Answer(c.answer);
    const dxf2d::DxfImportResult result = Import(file(c.block, c.columns, c.rows));
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(result.placed, c.placed);
    EXPECT_EQ(result.built, c.built);
    ASSERT_EQ(boxes.Count(), c.answer ? 1u : 0u);
    if (c.answer) {
      const std::string planned = c.answer == IDNO ? "4,900,000" : "400,000";
      EXPECT_NE(boxes.Last().text.find(planned + " objects"), std::string::npos) << boxes.Last().text;
      EXPECT_EQ(boxes.Last().type & MB_TYPEMASK, MB_YESNO);
    }
    const std::string report = dxf2d::DxfReportText(result), message = dxf2d::DxfMessageText(result);
    if (c.placed > 0) {
      EXPECT_NE(report.find(c.placed == 6 ? "arrays: 6\r" : "arrays: 400,000\r"), std::string::npos) << report;
      EXPECT_TRUE(result.leftOut.empty());
    } else {
      // Left out, and said.
      EXPECT_NE(message.find("1 INSERT (more than"), std::string::npos) << message;
    }
  }
  // The copies land at the array's spacing.
  Fresh();
  Import(file("Line", 3, 2));
  const LayerGeometry g = Layers()["A"];
  for (const Pt p : {Pt{0, 0}, Pt{5, 0}, Pt{4, 3}, Pt{5, 3}}) EXPECT_TRUE(HasDrawnPoint(g.onCurve, p)) << p.x << " " << p.y;
}

// A bulge makes an arc of the sweep 4 atan(bulge), on the side its sign gives; a mirrored block
// keeps the arc's points.
TEST_F(Dxf2dTest, BulgesAreArcsOfTheirSweep) {
  // From (0, 0) to (20, 0) with bulge 1: a half circle about (10, 0) through (10, -10).
  Import(Dxf("0\nLWPOLYLINE\n8\nA\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n20\n20\n0\n"
             "0\nLWPOLYLINE\n8\nB\n90\n2\n70\n0\n10\n0\n20\n0\n42\n-0.41421356237309503\n10\n20\n20\n0\n"));
  std::map<std::string, LayerGeometry> layers = Layers();
  const LayerGeometry& a = layers["A"];
  ASSERT_FALSE(a.onCurve.empty());
  EXPECT_EQ(PointsAtRadius(a.onCurve, {10, 0}, 10, 1e-9), static_cast<int>(a.onCurve.size()));
  bool below = false;
  for (const Pt& p : a.onCurve) below = below || p.y < -1;
  EXPECT_TRUE(below);
  // Bulge -tan(pi/8): a clockwise quarter circle about (10, 10), above the chord.
  const LayerGeometry& b = layers["B"];
  EXPECT_EQ(PointsAtRadius(b.onCurve, {10, 10}, std::sqrt(200.0), 1e-9), static_cast<int>(b.onCurve.size()));
  EXPECT_GT(b.conics, 0);
}

// A damaged file keeps what was read before the damage and says where; every truncation and
// random byte flips of a file give a result, never a crash or a hang.
TEST_F(Dxf2dTest, DamagedFilesKeepWhatCameBefore) {
  const std::string whole = Dxf(
      "0\nLINE\n8\nA\n10\n0\n20\n0\n11\n10\n21\n0\n0\nCIRCLE\n8\nA\n10\n5\n20\n5\n40\n2\n"
      "0\nLWPOLYLINE\n8\nA\n90\n3\n70\n1\n10\n0\n20\n0\n42\n0.5\n10\n5\n20\n0\n10\n5\n20\n5\n"
      "0\nSPLINE\n8\nA\n71\n3\n72\n8\n73\n4\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
      "10\n0\n20\n0\n10\n1\n20\n1\n10\n2\n20\n1\n10\n3\n20\n0\n0\nARC\n8\nA\n10\n0\n20\n0\n40\n5\n50\n10\n51\n200\n"
      "0\nTEXT\n8\nA\n10\n0\n20\n0\n40\n2\n1\nAB\n");
  std::string damaged = whole;
  // The circle's radius code is spoilt: the circle, cut, is not built; the line before it is.
  const size_t at = damaged.find("40\n2\n0\nLWPOLYLINE");
  damaged.replace(at, 2, "4x");
  const dxf2d::DxfImportResult cut = Import(damaged);
  EXPECT_TRUE(cut.damaged);
  EXPECT_EQ(cut.damageAt, at);
  EXPECT_EQ(cut.built, 1);  // the line before
  EXPECT_NE(dxf2d::DxfMessageText(cut).find("damaged"), std::string::npos);

  // Cut at every byte: whole once (0, EOF) is read, else damaged at most at the cut, with only
  // entities read whole before it (no arc of 10 to 20 degrees from a cut "200").
  Fresh();
  const dxf2d::DxfImportResult all = Import(whole);
  ASSERT_FALSE(all.damaged);
  const std::vector<Pt> wholePoints = Layers()["A"].onCurve;
  const size_t eof = whole.rfind("EOF") + 3;
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    Fresh();
    const dxf2d::DxfImportResult r = Import(whole.substr(0, n));
    if (n >= eof) {
      EXPECT_FALSE(r.damaged);
      EXPECT_EQ(r.built, all.built);
      continue;
    }
    if (!r.dxf) continue;  // not a pair read yet
    ASSERT_TRUE(r.damaged);
    EXPECT_LE(r.damageAt, n);
    EXPECT_NE(dxf2d::DxfMessageText(r).find("damaged at byte " + std::to_string(r.damageAt)), std::string::npos);
    EXPECT_LE(r.built, all.built);
    const std::vector<Pt> points = Layers()["A"].onCurve;
    for (const Pt& p : points) EXPECT_TRUE(HasDrawnPoint(wholePoints, p, 1e-9)) << p.x << " " << p.y;
  }
  // Angles of any size give an arc of at most a turn, at once.
  Fresh();
  EXPECT_EQ(Import(Dxf("0\nARC\n10\n0\n20\n0\n40\n1\n50\n1e300\n51\n-1e300\n"
                       "0\nELLIPSE\n10\n0\n20\n0\n11\n1\n21\n0\n40\n0.5\n41\n1e200\n42\n3\n")).built, 2);
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    std::string flipped = whole;
    for (int k = 0; k < 4; ++k) flipped[random() % flipped.size()] = static_cast<char>(random());
    Fresh();
    Import(flipped);
  }
}

// The binary pair reader checks every length: truncations of a binary file stop at damage.
TEST_F(Dxf2dTest, BinaryPairsAreCheckedAgainstTheFile) {
  std::string bin("AutoCAD Binary DXF\r\n\x1a\0", 22);
  auto code = [&](int c) { bin += static_cast<char>(c & 255); bin += static_cast<char>(c >> 8); };
  auto text = [&](int c, const char* s) { code(c); bin += s; bin += '\0'; };
  auto real = [&](int c, double v) { code(c); bin.append(reinterpret_cast<const char*>(&v), 8); };
  text(0, "SECTION");
  text(2, "ENTITIES");
  text(0, "LINE");
  text(8, "A");
  real(10, 1);
  real(20, 2);
  real(11, 3);
  real(21, 4);
  text(0, "ENDSEC");
  text(0, "EOF");
  for (size_t n = 22; n < bin.size(); ++n) {
    dxf2d::DxfPairReader reader(bin.data(), n);
    dxf2d::DxfPair pair;
    int pairs = 0;
    while (reader.Next(pair)) ++pairs;
    EXPECT_LE(pairs, 10);
    // A cut inside a pair is damage; a cut between pairs is a short file.
    if (reader.Damaged()) EXPECT_LT(reader.DamageOffset(), n);
  }
  std::mt19937 random(11);
  for (int trial = 0; trial < 300; ++trial) {
    std::string flipped = bin;
    for (int k = 0; k < 3; ++k) flipped[22 + random() % (flipped.size() - 22)] = static_cast<char>(random());
    Import(flipped);
  }
  Fresh();
  const dxf2d::DxfImportResult result = Import(bin);
  EXPECT_EQ(result.built, 1);
  const LayerGeometry g = Layers()["A"];
  ASSERT_EQ(g.onCurve.size(), 2u);
  EXPECT_NEAR(g.onCurve[1].x, 3e-3 * 1000, 1e-12);
  EXPECT_NEAR(g.onCurve[1].y, 4e-3 * 1000, 1e-12);
}

// A DXF written by this suite's own export comes back the same: its lines, arcs (as arcs) and
// full circle, point for point.
TEST_F(Dxf2dTest, OwnExportComesBackTheSame) {
  CCourbe original;
  AddOwnExportCurves(original);
  const std::string path = qv::TempFolder() + "/own-export.dxf";
  {
    CExportWriter writer(1);
    writer.Open(path.c_str(), 0, 0, 0, 0.1, 0.1, 0);
    original.Export(writer);
    ASSERT_EQ(writer.Close(), 1);
  }
  const dxf2d::DxfImportResult result = Import(ReadAll(path));
  EXPECT_FALSE(result.damaged);
  EXPECT_TRUE(result.leftOut.empty()) << dxf2d::DxfReportText(result);
  LayerGeometry before, after;
  Collect(&original, before);
  after = Layers()["0"];
  EXPECT_GT(after.conics, 0);
  // Every point of the original is on the import, within the export's six decimals.
  for (const Pt& p : before.onCurve) EXPECT_TRUE(HasDrawnPoint(after.onCurve, p, 1e-6)) << p.x << " " << p.y;
  for (const Pt& p : after.onCurve) EXPECT_TRUE(HasDrawnPoint(before.onCurve, p, 1e-6)) << p.x << " " << p.y;
  // The full circle (two half turns in the file) keeps its radius.
  EXPECT_GE(PointsAtRadius(after.onCurve, {60, 20}, 5, 1e-6), 2);
}

// Texts: the style's font as the closest installed one (by family, by file name, a shape font as
// the engraving font of its kind, else the paragraph's own), the escapes and the multiline
// formatting decoded, the height and the turn of the text.
TEST_F(Dxf2dTest, TextsTakeTheClosestInstalledFont) {
  FontsInit();
  const std::string tables =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n"
      "0\nSTYLE\n2\nEng\n3\nromans.shx\n0\nSTYLE\n2\nDuplex\n3\nROMAND.SHX\n"
      "0\nSTYLE\n2\nSans\n3\nC:\\Fonts\\DejaVuSans.ttf\n"
      "0\nSTYLE\n2\nFam\n3\nx.ttf\n1001\nACAD\n1000\nCourier New\n0\nSTYLE\n2\nNone\n3\nnothing.ttf\n"
      "0\nENDTAB\n0\nENDSEC\n";
  auto text = [](const char* style, const char* value) {
    return std::string("0\nTEXT\n8\nT\n7\n") + style + "\n10\n1\n20\n2\n40\n2.5\n50\n90\n1\n" + value + "\n";
  };
  const std::string entities = text("Eng", "25%%d \\U+00C5") + "51\n15\n" + text("Duplex", "b") + text("Sans", "c") +
                               text("Fam", "d") + text("None", "e") +
                               "0\nMTEXT\n8\nT\n7\nEng\n10\n0\n20\n0\n40\n3\n71\n2\n1\n{\\fArial|b0;Two}\\Plines\n";
  const std::string file = tables + "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  const dxf2d::DxfImportResult result = Import(file);
  EXPECT_EQ(result.built, 6);
  std::vector<CParagraphe*> paragraphs;
  FindParagraphs(work.get(), paragraphs);
  ASSERT_EQ(paragraphs.size(), 6u);
  const char* fonts[] = {"Hershey Simplex", "Hershey Duplex", "DejaVu Sans", "Courier New", nullptr, "Hershey Simplex"};
  const std::u16string texts[] = {u"25\u00b0 \u00c5", u"b", u"c", u"d", u"e", u"Two\rlines"};
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    SCOPED_TRACE(i);
    CTxtAttrStyle style;
    paragraphs[i]->GetStyle(style, 0, 0);
    if (fonts[i])
      EXPECT_STREQ(FontGetName(style.chr.font), fonts[i]);
    else
      EXPECT_EQ(style.chr.font, CTxtAttrChar().font);  // left to the paragraph
    std::u16string read(static_cast<size_t>(paragraphs[i]->GetLength()) + 1, u'\0');
    read.resize(static_cast<size_t>(paragraphs[i]->GetAllText(read.data())));
    EXPECT_EQ(read, texts[i]);
    EXPECT_NEAR(style.chr.height, i == 5 ? 0.003 : 0.0025, 1e-15);
    if (i < 5) EXPECT_NEAR(paragraphs[i]->GetAngle(), M_PI / 2, 1e-12);
    // The first text's oblique angle of 15 degrees slants its characters.
    EXPECT_NEAR(style.chr.italic, i == 0 ? 15 * M_PI / 180 : 0.0, 1e-12);
  }
  // The multiline text's attachment 2 (top centre) centres it.
  CTxtAttrStyle centred;
  paragraphs[5]->GetStyle(centred, 0, 0);
  EXPECT_EQ(centred.para.flags.alignment, 2u);
  FontsExit();
}

namespace {
// The point of a rational B-spline at u (de Boor), for the clamping check.
dxf2d::P2 SplineAt(const dxf2d::PlaneSpline& s, double u) {
  const int p = s.degree, n = static_cast<int>(s.poles.size());
  int k = p;
  while (k + 1 < n && s.knots[k + 1] <= u) ++k;
  std::vector<double> x(p + 1), y(p + 1), w(p + 1);
  for (int j = 0; j <= p; ++j) {
    const int i = k - p + j;
    w[j] = s.weights[i];
    x[j] = s.poles[i].x * w[j];
    y[j] = s.poles[i].y * w[j];
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const int i = k - p + j;
      const double a = (u - s.knots[i]) / (s.knots[i + p + 1 - r] - s.knots[i]);
      x[j] = (1 - a) * x[j - 1] + a * x[j];
      y[j] = (1 - a) * y[j - 1] + a * y[j];
      w[j] = (1 - a) * w[j - 1] + a * w[j];
    }
  return {x[p] / w[p], y[p] / w[p]};
}
}  // namespace

// An unclamped spline (open uniform knots, as ezdxf's open splines and periodic ones have) is
// clamped without changing its shape: its first and last poles become its ends.
TEST(Dxf2dGeometry, ClampingKeepsTheCurve) {
  dxf2d::PlaneSpline open;
  open.degree = 3;
  open.poles = {{0, 0}, {10, 15}, {20, -5}, {30, 10}, {40, 0}, {50, 8}};
  open.weights = {1, 2, 1, 0.5, 1, 1};
  for (int i = 0; i < 10; ++i) open.knots.push_back(i);
  dxf2d::PlaneSpline clamped = open;
  ASSERT_TRUE(dxf2d::ClampSpline(clamped));
  ASSERT_EQ(clamped.knots.size(), clamped.poles.size() + 4);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(clamped.knots[i], clamped.knots[0]);
    EXPECT_EQ(clamped.knots[clamped.knots.size() - 1 - i], clamped.knots.back());
  }
  const dxf2d::P2 start = SplineAt(open, 3), end = SplineAt(open, 6 - 1e-12);
  EXPECT_NEAR(clamped.poles.front().x, start.x, 1e-9);
  EXPECT_NEAR(clamped.poles.front().y, start.y, 1e-9);
  EXPECT_NEAR(clamped.poles.back().x, end.x, 1e-9);
  EXPECT_NEAR(clamped.poles.back().y, end.y, 1e-9);
  for (double u = 3; u < 6; u += 0.125) {
    const dxf2d::P2 a = SplineAt(open, u), b = SplineAt(clamped, u);
    EXPECT_NEAR(a.x, b.x, 1e-9) << u;
    EXPECT_NEAR(a.y, b.y, 1e-9) << u;
  }
  // A spline whose knots run backwards is refused.
  dxf2d::PlaneSpline backwards = open;
  std::swap(backwards.knots[2], backwards.knots[5]);
  EXPECT_FALSE(dxf2d::ClampSpline(backwards));
}
