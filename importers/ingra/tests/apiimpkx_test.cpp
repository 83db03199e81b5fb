// The import library's building interface: its tables of layers, collections and structures, the
// curve records and the shared curve, the material and the report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>
#include <string>

#include "apiimpkx.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/colortool.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/app.h"

namespace {

class ApiImpKxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    CApiImpKx::SetWork(&work);
    api = std::make_unique<CApiImpKx>();
    ASSERT_EQ(api->NewCalques(), 0);
  }
  void TearDown() override {
    api.reset();
    CApiImpKx::SetWork(nullptr);
    CApiImpKx::UseReport(nullptr);
  }
  long Segment(double x0, double y0, double x1, double y1) {
    StructureSegment s{{x0, y0, 0}, {x1, y1, 0}};
    api->NewStructure(48, 0);
    return api->StructureSetData(&s, sizeof s);
  }
  CObDrafta* Layer(int i) { return work.GetChild(i); }

  CTravail work;
  std::unique_ptr<CApiImpKx> api;
};

int Contours(CObDrafta* curve) {
  int n = 0;
  while (static_cast<CCourbe*>(curve)->GetContour(n)) ++n;
  return n;
}

}  // namespace

TEST_F(ApiImpKxTest, LayersAndCollectionsShareOneIndexSpace) {
  EXPECT_STREQ(static_cast<CCalque*>(Layer(0))->GetName()->Utf8().c_str(), "Import 0");
  EXPECT_EQ(api->NewCollection(0), 1);
  EXPECT_EQ(api->NewCollection(1), 2);  // inside the collection
  EXPECT_EQ(api->CollectionGetIndexPere(2), 1);
  EXPECT_EQ(api->CollectionGetIndexPere(1), 0);
  EXPECT_EQ(api->NewCalques(), 3);
  EXPECT_STREQ(static_cast<CCalque*>(Layer(1))->GetName()->Utf8().c_str(), "Import 3");
  EXPECT_EQ(api->EnumCalque(-1), 0);
  EXPECT_EQ(api->EnumCalque(0), 3);
  EXPECT_EQ(api->EnumCalque(3), -1);
  EXPECT_EQ(api->EnumCalque(1), -1);  // a collection is no layer
  EXPECT_EQ(api->GetNbCalques(), 2);
  EXPECT_EQ(api->GetNbCollection(), 2);
  EXPECT_EQ(api->NewCollection(7), -1);

  // Deleting layer 0 takes its collections with it; its index stays spent.
  EXPECT_EQ(api->DeleteCalques(0), 1);
  EXPECT_EQ(work.GetChildCount(), 1);
  EXPECT_EQ(api->GetNbCollection(), 0);
  EXPECT_EQ(api->EnumCalque(-1), 3);
  EXPECT_EQ(api->ActiveCalques(0), -1);
  EXPECT_EQ(api->ActiveCollection(1), -1);
  EXPECT_EQ(api->NewCollection(2), -1);
  EXPECT_EQ(api->DeleteCalques(0), -1);
  EXPECT_EQ(api->DeleteCalques(99), 0);
  EXPECT_EQ(api->NewCollection(3), 4);

  // DeleteAll takes every layer of the build away.
  EXPECT_EQ(api->DeleteAll(), 1);
  EXPECT_EQ(work.GetChildCount(), 0);
  EXPECT_EQ(api->GetNbCalques(), 0);
}

TEST_F(ApiImpKxTest, StructuresAreRefusedUnlessWholeAndInALiveCollection) {
  EXPECT_EQ(api->NewStructure(7, 0), -1);
  EXPECT_EQ(api->GetNbStructure(), 0);
  StructureSegment s{{0, 0, 0}, {1, 0, 0}};
  // Made before any collection: no place for it.
  EXPECT_EQ(api->NewStructure(48, 0), 0);
  EXPECT_EQ(api->StructureSetData(&s, sizeof s), -1);
  ASSERT_EQ(api->NewCollection(0), 1);
  EXPECT_EQ(api->NewStructure(48, 0), 1);
  EXPECT_EQ(api->StructureSetData(&s, sizeof s - 1), -1);  // short: it would be read past its end
  EXPECT_EQ(api->StructureSetData(&s, sizeof s + 1), -1);  // larger than its layout
  EXPECT_EQ(api->StructureSetData(&s, sizeof s), 1);
  EXPECT_EQ(api->StructureSetData(&s, sizeof s), -1);  // data is given once
  // A polyline of one point, a bad count, a pointer without points.
  tag_Point3D points[3] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  for (StructurePolyline p : {StructurePolyline{points, 1}, StructurePolyline{points, -5}, StructurePolyline{nullptr, 3}}) {
    api->NewStructure(8, 0);
    EXPECT_EQ(api->StructureSetData(&p, sizeof p), -1);
  }
  StructureBSpline spline{0, 3, 2, nullptr, nullptr};
  api->NewStructure(4, 0);
  EXPECT_EQ(api->StructureSetData(&spline, sizeof spline), -1);
  // Knots that go back.
  const double splinePoles[12] = {0, 0, 0, 1, 1, 1, 0, 1, 2, 0, 0, 1};
  const double backwards[6] = {0, 0, 1, 0.5, 1, 1};
  StructureBSpline twisted{0, 2, 3, splinePoles, backwards};
  api->NewStructure(4, 0);
  EXPECT_EQ(api->StructureSetData(&twisted, sizeof twisted), -1);
  const double clamped[6] = {0, 0, 0, 1, 1, 1};
  StructureBSpline parabola{0, 2, 3, splinePoles, clamped};
  api->NewStructure(4, 0);
  EXPECT_GE(api->StructureSetData(&parabola, sizeof parabola), 0);
  // A paragraph record given short.
  for (long type : {50}) {
    api->NewStructure(type, 0);
    unsigned char record[256] = {};
    EXPECT_EQ(api->StructureSetData(record, 16), -1) << type;
  }
  // Raw mode keeps a zero-filled copy as large as the layout and takes a later copy too.
  EXPECT_GE(api->NewStructure(4, 1), 0);
  EXPECT_EQ(api->StructureSetData(&spline, 12), api->GetIndexStructureActive());
  EXPECT_EQ(api->StructureSetData(&spline, sizeof spline), api->GetIndexStructureActive());
  api->NewStructure(2, 1);
  StructureMarker m{};
  EXPECT_EQ(api->StructureSetData(&m, sizeof m), -1);
}

TEST_F(ApiImpKxTest, CurveRecordsContinueTheSharedCurve) {
  ASSERT_EQ(api->NewCollection(0), 1);
  auto* zone = static_cast<CZone*>(Layer(0)->GetChild(0));
  Segment(0, 0, 1, 0);
  Segment(1, 0, 1, 1);        // starts where the last one ended: the same contour
  Segment(1, 1.0000001, 2, 2);  // any difference: a new contour of the same curve
  ASSERT_EQ(zone->GetChildCount(), 1);
  EXPECT_EQ(Contours(zone->GetChild(0)), 2);
  EXPECT_EQ(static_cast<CCourbe*>(zone->GetChild(0))->GetContour(0)->GetNbPoints(), 3);
  // A triangle is a curve of its own and leaves the shared one as it was.
  StructureTriangle t{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}}};
  api->NewStructure(41, 0);
  EXPECT_GE(api->StructureSetData(&t, sizeof t), 0);
  Segment(2, 2, 3, 3);
  ASSERT_EQ(zone->GetChildCount(), 2);
  EXPECT_EQ(Contours(zone->GetChild(0)), 2);
  // Another collection starts another curve even from the last end point.
  ASSERT_EQ(api->NewCollection(0), 2);
  Segment(3, 3, 4, 4);
  EXPECT_EQ(Layer(0)->GetChild(1)->GetChildCount(), 1);
  // Colour: curves take it, markers do not.
  EXPECT_EQ(api->SetStructureColor({0x0000ff}), 1);
  StructureMarker m{{5, 5, 0}};
  api->NewStructure(2, 0);
  EXPECT_GE(api->StructureSetData(&m, sizeof m), 0);
  EXPECT_EQ(api->SetStructureColor({0x0000ff}), -1);
}

// A record goes on only with the open contour the last record ended: not with a circle's or a
// B-spline's contour drawn in between.
TEST_F(ApiImpKxTest, RecordsGoOnOnlyFromTheContourTheyEnded) {
  ASSERT_EQ(api->NewCollection(0), 1);
  auto* zone = static_cast<CZone*>(Layer(0)->GetChild(0));
  StructureCircle circle{{5, 5, 0}, 1, 0, 0};
  const double poles[12] = {0, 0, 0, 1, 1, 2, 0, 1, 2, 0, 0, 1};
  StructureBSpline spline{0, 2, 3, poles, nullptr};
  struct {
    const char* what;
    long type;
    const void* record;
    long size;
  } between[] = {{"circle", 17, &circle, sizeof circle}, {"B-spline", 4, &spline, sizeof spline}};
  for (const auto& c : between) {
    SCOPED_TRACE(c.what);
    Segment(0, 0, 1, 0);
    api->NewStructure(c.type, 0);
    ASSERT_GE(api->StructureSetData(const_cast<void*>(c.record), c.size), 0);
    const int before = Contours(zone->GetChild(0));
    Segment(1, 0, 2, 0);  // from the last end, but that contour is no longer the current one
    auto* curve = static_cast<CCourbe*>(zone->GetChild(0));
    ASSERT_EQ(Contours(curve), before + 1);
    EXPECT_EQ(curve->GetContour(before)->GetNbPoints(), 2);
    EXPECT_EQ(curve->GetContour(before - 1)->GetNbPoints(), c.type == 17 ? 9 : 3);
  }
}

// The contours a module makes of several records: one contour, closed when it says so, never
// joined to the contour drawn before it, a gap bridged by a straight segment.
TEST_F(ApiImpKxTest, ModulesSayWhichContoursAreClosed) {
  EXPECT_EQ(api->BeginContour(), -1);  // no collection yet
  ASSERT_EQ(api->NewCollection(0), 1);
  auto* zone = static_cast<CZone*>(Layer(0)->GetChild(0));
  EXPECT_EQ(api->EndContour(1), -1);  // none begun
  Segment(-1, 0, 0, 0);               // ends where the outline starts
  ASSERT_EQ(api->BeginContour(), 1);
  tag_Point3D points[3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  StructurePolyline polyline{points, 3};
  api->NewStructure(8, 0);
  ASSERT_GE(api->StructureSetData(&polyline, sizeof polyline), 0);
  StructureArc arc{{1, 1, 0}, {2, 1, 0}, {0, 1, 0}, 0, 0};  // over the top, counter-clockwise
  api->NewStructure(49, 0);
  ASSERT_GE(api->StructureSetData(&arc, sizeof arc), 0);
  EXPECT_EQ(api->EndContour(1), 1);
  auto* curve = static_cast<CCourbe*>(zone->GetChild(0));
  ASSERT_EQ(Contours(curve), 2);
  EXPECT_FALSE(curve->GetContour(0)->IsClosed());
  EXPECT_EQ(curve->GetContour(0)->GetNbPoints(), 2);
  CContour* outline = curve->GetContour(1);
  EXPECT_TRUE(outline->IsClosed());
  // Nothing goes on from a closed contour, even from its end.
  Segment(0, 0, 0, -1);
  EXPECT_EQ(Contours(curve), 3);

  // B-spline pieces with a gap between them: one open contour, the gap a straight segment.
  ASSERT_EQ(api->BeginContour(), 1);
  const double first[12] = {10, 0, 0, 1, 11, 1, 0, 1, 12, 0, 0, 1};
  const double second[12] = {12.5, 0, 0, 1, 13, -1, 0, 1, 14, 0, 0, 1};
  for (const double* poles : {first, second}) {
    StructureBSpline piece{0, 2, 3, poles, nullptr};
    api->NewStructure(4, 0);
    ASSERT_GE(api->StructureSetData(&piece, sizeof piece), 0);
  }
  EXPECT_EQ(api->EndContour(0), 1);
  ASSERT_EQ(Contours(curve), 4);
  CContour* joined = curve->GetContour(3);
  EXPECT_FALSE(joined->IsClosed());
  CVect3D start, end;
  joined->GetStartPoint3D(start);
  joined->GetLastPoint3D(end);
  EXPECT_EQ(start.x, 10);
  EXPECT_EQ(end.x, 14);
  EXPECT_EQ(joined->GetNbSegments(), 3);  // the two pieces and the bridge
  // A contour begun with nothing drawn into it cannot be ended.
  ASSERT_EQ(api->BeginContour(), 1);
  EXPECT_EQ(api->EndContour(1), -1);
}

TEST_F(ApiImpKxTest, ArcsAndCirclesKeepTheirPlane) {
  ASSERT_EQ(api->NewCollection(0), 1);
  auto* zone = static_cast<CZone*>(Layer(0)->GetChild(0));
  auto circle = [&](tag_Point3D plane) {
    StructurePlaneCircle c{{0, 0, 0}, plane, 1, 0, 0};
    api->NewStructure(18, 0);
    return api->StructureSetData(&c, sizeof c);
  };
  struct {
    const char* what;
    tag_Point3D plane;
    double extent[3];
  } planes[] = {
      {"XY", {0, 0, 1}, {1, 1, 0}},
      {"XY from below", {0, 0, -1}, {1, 1, 0}},
      {"XZ", {0, 1, 0}, {1, 0, 1}},
      {"YZ", {1, 0, 0}, {0, 1, 1}},
  };
  for (const auto& p : planes) {
    SCOPED_TRACE(p.what);
    api->NewCollection(0);
    ASSERT_GE(circle(p.plane), 0);
    CObDrafta* curve = Layer(0)->GetChild(Layer(0)->GetChildCount() - 1)->GetChild(0);
    curve->RefreshBox();
    CCube3D box;
    curve->GetBox(box);
    EXPECT_NEAR(box.GetMax().x, p.extent[0], 1e-9);
    EXPECT_NEAR(box.GetMax().y, p.extent[1], 1e-9);
    EXPECT_NEAR(box.GetMax().z, p.extent[2], 1e-9);
    EXPECT_NEAR(box.GetMin().x, -p.extent[0], 1e-9);
  }
  // A plane arc given without its plane vector is an arc parallel to XY, continuing the curve.
  api->ActiveCollection(1);
  Segment(0, 0, 1, 0);
  StructurePlaneArc arc{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0}, {1, 0, 0}};
  api->NewStructure(16, 0);
  EXPECT_GE(api->StructureSetData(&arc, sizeof(StructureArc)), 0);
  EXPECT_EQ(Contours(zone->GetChild(0)), 1);
}

TEST_F(ApiImpKxTest, MaterialMarginsAndReport) {
  tag_Material m{0.01, 0.02, 0, 0.3, 0.2, 0.005};
  EXPECT_EQ(api->SetMaterial(&m), 1);
  tag_Material back{};
  EXPECT_EQ(api->GetMaterial(back), 1);
  EXPECT_EQ(back.width, 0.3);
  EXPECT_EQ(back.thickness, 0.005);
  tag_Margin margin{0.001, 0.002, 0.0001, 0.003, 0.004, 0.0002};
  EXPECT_EQ(api->SetMargin(&margin), 1);
  tag_Margin mb{};
  EXPECT_EQ(api->GetMargin(mb), 1);
  EXPECT_NEAR(mb.left, 0.001, 1e-9);
  EXPECT_NEAR(mb.top, 0.004, 1e-9);
  EXPECT_NEAR(mb.secondDepth, 0.0002, 1e-9);
  EXPECT_EQ(api->SetUnit(3), 0);
  EXPECT_EQ(api->SetZDefault(1), -1);
  EXPECT_EQ(api->IsUserStop(), 1);  // no progress dialog

  // The report: refused before a name is given, never written over a file of the user's.
  char text[] = "line\r\n";
  EXPECT_EQ(api->EcritRapport(text), -1);
  EXPECT_EQ(api->GetRapportFileName(), nullptr);
  const std::string existing = std::filesystem::temp_directory_path() / ("ingra-" + std::to_string(::getpid()));
  std::ofstream(existing) << "the user's";
  EXPECT_EQ(std::string(api->SetRapportFileName(const_cast<char*>(existing.c_str()))), "rapport.txt");
  EXPECT_EQ(api->GetRapportFileName(), nullptr);
  std::filesystem::remove(existing);
  ASSERT_NE(api->SetRapportFileName(const_cast<char*>(existing.c_str())), nullptr);
  EXPECT_EQ(api->EcritRapport(text), 6);
  EXPECT_EQ(api->EcritRapport(nullptr), 0);
  std::ifstream in(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "line\r\n");
  // Written to a file that went away: the failure is said.
  std::filesystem::remove(existing);
  std::filesystem::create_directory(existing);
  EXPECT_EQ(api->EcritRapport(text), -1);
  std::filesystem::remove(existing);
}

TEST_F(ApiImpKxTest, SurfacesPicturesAndTheMaterial) {
  ASSERT_EQ(api->NewCollection(0), 1);
  CObDrafta* zone = Layer(0)->GetChild(0);
  // A bilinear patch of 2 x 2 poles, without knots: uniform ones are made.
  const double poles[16] = {0, 0, 0, 1, 0.01, 0, 0, 1, 0, 0.01, 0, 1, 0.01, 0.01, 0.002, 1};
  StructureSurface surface{0, 0, 1, 1, 2, 2, poles, nullptr, nullptr};
  api->NewStructure(19, 0);
  EXPECT_GE(api->StructureSetData(&surface, sizeof surface), 0);
  ASSERT_EQ(zone->GetChildCount(), 1);
  // Too few poles for the degree, or a weight of 0: refused.
  for (StructureSurface bad : {StructureSurface{0, 0, 2, 1, 2, 2, poles, nullptr, nullptr},
                               StructureSurface{0, 0, 1, 1, 2, 2, nullptr, nullptr, nullptr}}) {
    api->NewStructure(19, 0);
    EXPECT_EQ(api->StructureSetData(&bad, sizeof bad), -1);
  }
  // A picture of 2 x 3 pixels, a pixel 1/72 inch: its byte count cut to the picture.
  const uint32_t pixels[6] = {0xff0000, 0x00ff00, 0x0000ff, 0, 0xffffff, 0x808080};
  StructureImage image{2, 3, 0, 1000, pixels};
  api->NewStructure(21, 0);
  EXPECT_GE(api->StructureSetData(&image, sizeof image + 8), 0);  // no upper limit for a picture
  ASSERT_EQ(zone->GetChildCount(), 2);
  CObDrafta* picture = zone->GetChild(1);
  picture->RefreshBox();
  CCube3D box;
  picture->GetBox(box);
  const double k = 0.0254 / 72;
  EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 2 * k, 1e-12);
  EXPECT_NEAR(box.GetMax().y - box.GetMin().y, 3 * k, 1e-12);
  EXPECT_NEAR(box.GetMin().x, 0, 1e-12);
  StructureImage empty{0, 3, 0, 0, pixels};
  api->NewStructure(21, 0);
  EXPECT_EQ(api->StructureSetData(&empty, sizeof empty), -1);
  // The material: the material's result, nothing built, the structure left to be given again.
  tag_Material m{0, 0, -0.01, 0.2, 0.1, 0.01};
  api->NewStructure(51, 0);
  EXPECT_EQ(api->StructureSetData(&m, sizeof m), 1);
  EXPECT_EQ(api->StructureSetData(&m, sizeof m), 1);
  EXPECT_EQ(zone->GetChildCount(), 2);
  tag_Material back{};
  api->GetMaterial(back);
  EXPECT_EQ(back.height, 0.1);
}

TEST_F(ApiImpKxTest, SolidsOfRevolutionFillTheirBoxes) {
  ASSERT_EQ(api->NewCollection(0), 1);
  CObDrafta* zone = Layer(0)->GetChild(0);
  struct Case {
    const char* what;
    long type;
    std::vector<unsigned char> record;
    double min[3], max[3];
  };
  auto bytes = [](const auto& r) {
    const auto* p = reinterpret_cast<const unsigned char*>(&r);
    return std::vector<unsigned char>(p, p + sizeof r);
  };
  const Case cases[] = {
      {"sphere", 38, bytes(StructureSphere{{1, 2, 3}, 0.5}), {0.5, 1.5, 2.5}, {1.5, 2.5, 3.5}},
      {"cylinder along X", 32, bytes(StructureCylinder{2, 0.5, {0, 0, 0}, {3, 0, 0}}), {0, -0.5, -0.5}, {2, 0.5, 0.5}},
      {"cylinder along Z", 32, bytes(StructureCylinder{1, 0.25, {1, 1, 0}, {0, 0, 5}}), {0.75, 0.75, 0}, {1.25, 1.25, 1}},
      {"torus about Z", 39, bytes(StructureTorus{0.5, 2, {0, 0, 1}, {0, 0, 1}}), {-2.5, -2.5, 0.5}, {2.5, 2.5, 1.5}},
      {"torus about Y", 39, bytes(StructureTorus{0.5, 2, {0, 0, 0}, {0, 1, 0}}), {-2.5, -0.5, -2.5}, {2.5, 0.5, 2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    api->NewStructure(c.type, 0);
    std::vector<unsigned char> record = c.record;
    ASSERT_GE(api->StructureSetData(record.data(), static_cast<long>(record.size())), 0);
    CObDrafta* surface = zone->GetChild(zone->GetChildCount() - 1);
    surface->RefreshBox();
    CCube3D box;
    surface->GetBox(box);
    EXPECT_NEAR(box.GetMin().x, c.min[0], 1e-9);
    EXPECT_NEAR(box.GetMin().y, c.min[1], 1e-9);
    EXPECT_NEAR(box.GetMin().z, c.min[2], 1e-9);
    EXPECT_NEAR(box.GetMax().x, c.max[0], 1e-9);
    EXPECT_NEAR(box.GetMax().y, c.max[1], 1e-9);
    EXPECT_NEAR(box.GetMax().z, c.max[2], 1e-9);
  }
  // No radius, no axis direction: refused.
  StructureSphere flat{{0, 0, 0}, 0};
  api->NewStructure(38, 0);
  EXPECT_EQ(api->StructureSetData(&flat, sizeof flat), -1);
  StructureCylinder pointless{1, 1, {0, 0, 0}, {0, 0, 0}};
  api->NewStructure(32, 0);
  EXPECT_EQ(api->StructureSetData(&pointless, sizeof pointless), -1);
}

TEST_F(ApiImpKxTest, ParagraphRecordsBuildStyledText) {
  ASSERT_EQ(api->NewCollection(0), 1);
  CObDrafta* zone = Layer(0)->GetChild(0);
  CColorTool* colours = work.GetColorTools();
  colours->SetRefColor(0, 0x0000ff);
  colours->SetRefColor(3, 0x00ff00);
  const char16_t first[] = u"Ab";
  const char16_t second[] = u"c\u00e9!";
  StructureParagraphRun runs[2] = {};
  runs[0] = {4, first, "no such font", 3, 0.004, 1.5, 0, 1, 0, -0.25, 0.2, 2, 0, 0.1, 5, 1};
  runs[1] = {7, second, nullptr, 10, 0.006, 1.0, 0, 0, 0, 9.0, 0.0, 7, 0, 0.0, 0, 0};  // odd length: 3 units
  StructureParagraphPlace place{{0.01, 0.02, 0.001}, 0.05, 0, 0, 0, 0, 0};
  // Flags: base line hanging (bit 0), alignment code 12 (read as 8: right), justified (bit 4).
  StructureParagraph record{1, 0x1 | 0xC | 0x10, static_cast<int32_t>(sizeof place), &place, 2, runs};
  const long index = api->NewStructure(50, 0);
  // Skipped: the structure is left free, so the same one takes the paragraph next.
  EXPECT_EQ(api->StructureSetData(&record, sizeof record), index);
  EXPECT_EQ(zone->GetChildCount(), 0);
  record.skip = 0;
  EXPECT_EQ(api->StructureSetData(&record, sizeof record), index);
  EXPECT_EQ(record.flags & 0xC, 0x8u);  // written back as read
  ASSERT_EQ(zone->GetChildCount(), 1);
  auto* paragraph = dynamic_cast<CParagraphe*>(zone->GetChild(0));
  ASSERT_NE(paragraph, nullptr);
  std::u16string text(static_cast<size_t>(paragraph->GetLength()) + 1, u'\0');
  text.resize(static_cast<size_t>(paragraph->GetAllText(text.data())));
  EXPECT_EQ(text, u"Abc\u00e9!");
  CVect3D point;
  paragraph->GetPoint(point);
  EXPECT_EQ(point.x, 0.01);
  EXPECT_EQ(point.y, 0.02);
  EXPECT_EQ(paragraph->GetAngle(), 0.0);

  CTxtAttrStyle a, c;
  paragraph->GetStyle(a, 0, 0);
  paragraph->GetStyle(c, 2, 2);
  EXPECT_EQ(a.para.flags.alignment, 1u);
  EXPECT_EQ(a.para.flags.justify, 1u);
  EXPECT_EQ(a.para.flags.baseLinePos, 1u);
  EXPECT_EQ(a.para.flags.lineSpacingMode, 2u);
  EXPECT_EQ(a.para.flags.compressionMode, 1u);
  EXPECT_EQ(a.para.maxLength, 0.05);
  EXPECT_EQ(a.para.lineSpacing, 0.75);
  struct Expected {
    const CTxtAttrChar& chr;
    int colour;
    double height, width, underlinePos, italic, rotation;
    unsigned underline, script, spacingMode, direction;
  } expected[] = {
      {a.chr, 0x00ff00, 0.004, 1.5, -0.25, 0.2, 0.1, 1, 2, 5, 1},
      {c.chr, 0x0000ff, 0.006, 1.0, CTxtAttrChar().underlinePos, 0.0, 0.0, 0, 2, 0, 0},  // colour 10: entry 0
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.height);
    EXPECT_EQ(e.chr.colour, e.colour);
    EXPECT_EQ(e.chr.height, e.height);
    EXPECT_EQ(e.chr.width, e.width);
    EXPECT_EQ(e.chr.underlinePos, e.underlinePos);
    EXPECT_EQ(e.chr.italic, e.italic);
    EXPECT_EQ(e.chr.rotation, e.rotation);
    EXPECT_EQ(e.chr.flags.underline, e.underline);
    EXPECT_EQ(e.chr.flags.script, e.script);  // 7 limited to 2
    EXPECT_EQ(e.chr.flags.spacingMode, e.spacingMode);
    EXPECT_EQ(e.chr.flags.direction, e.direction);
  }

  // Turned texts: a vertical one stands its characters up again.
  struct Turn {
    int32_t mode;
    double angle, paragraphAngle, characterRotation;
  } turns[] = {{1, 0.7, -M_PI / 2, M_PI / 2}, {2, 0.7, 0.7, 0.1}};
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.mode);
    StructureParagraphPlace turned{{0, 0, 0}, 0.05, t.mode, 0, t.angle, 1, 0};
    StructureParagraph r{0, 0, static_cast<int32_t>(sizeof turned), &turned, 1, runs};
    api->NewStructure(50, 0);
    ASSERT_GE(api->StructureSetData(&r, sizeof r), 0);
    auto* p = dynamic_cast<CParagraphe*>(zone->GetChild(zone->GetChildCount() - 1));
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->GetAngle(), t.paragraphAngle, 1e-12);
    CTxtAttrStyle s;
    p->GetStyle(s, 0, 0);
    EXPECT_NEAR(s.chr.rotation, t.characterRotation, 1e-12);
  }

  // Refused: a description of another size, a run without its text, a count without runs.
  const int before = zone->GetChildCount();
  StructureParagraphRun hollow = runs[0];
  hollow.text = nullptr;
  StructureParagraph bad[] = {
      {0, 0, static_cast<int32_t>(sizeof place) - 8, &place, 2, runs},
      {0, 0, static_cast<int32_t>(sizeof place), nullptr, 2, runs},
      {0, 0, static_cast<int32_t>(sizeof place), &place, 1, &hollow},
      {0, 0, static_cast<int32_t>(sizeof place), &place, 3, nullptr},
      {0, 0, static_cast<int32_t>(sizeof place), &place, -1, runs},
  };
  for (StructureParagraph& r : bad) {
    api->NewStructure(50, 0);
    EXPECT_EQ(api->StructureSetData(&r, sizeof r), -1);
  }
  EXPECT_EQ(zone->GetChildCount(), before);
}

namespace {

// The objects below the work object, its layers and collections included.
int IngraTreeSize(CObDrafta* object) {
  int n = 0;
  for (int i = 0; i < object->GetChildCount(); ++i) n += 1 + IngraTreeSize(object->GetChild(i));
  return n;
}

}  // namespace

// Every record of every type given short, at each length below its layout, is refused and builds
// nothing (but a plane arc of the 80 bytes of an arc, which is one parallel to XY); the whole
// record is taken (curve records continue the shared curve, so they need not add an object); the records of values alone (no pointers, whose arrays are the format module's own)
// with random bytes flipped are refused or built, never read past their end.
TEST_F(ApiImpKxTest, RecordsCutShortOrFlippedBuildNothingOrAWholeObject) {
  ASSERT_EQ(api->NewCollection(0), 1);
  const tag_Point3D points[3] = {{0, 0, 0}, {0.01, 0.01, 0}, {0.02, 0, 0}};
  const double poles[12] = {0, 0, 0, 1, 0.01, 0.01, 0, 1, 0.02, 0, 0, 1};
  const double knots[6] = {0, 0, 0, 1, 1, 1};
  const double patch[16] = {0, 0, 0, 1, 0.01, 0, 0, 1, 0, 0.01, 0, 1, 0.01, 0.01, 0.002, 1};
  const uint32_t pixels[4] = {0xff0000, 0x00ff00, 0x0000ff, 0};
  const StructureMarker marker{{0.01, 0.02, 0}};
  const StructureBSpline spline{0, 2, 3, poles, knots};
  const StructurePolyline polyline{points, 3};
  const StructureArc arc{{0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, 0, 0};
  const StructurePlaneArc planeArc{arc, {0, 0, 1}};
  const StructureCircle circle{{0, 0, 0}, 0.01, 0, 0};
  const StructurePlaneCircle planeCircle{{0, 0, 0}, {0, 0, 1}, 0.01, 0, 0};
  const StructureTriangle triangle{{{0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, {0, 0, 0}}};
  const StructureSegment segment{{0, 0, 0}, {0.01, 0.01, 0}};
  const StructureSurface surface{0, 0, 1, 1, 2, 2, patch, nullptr, nullptr};
  const StructureImage image{2, 2, 0, 16, pixels};
  const StructureCylinder cylinder{0.01, 0.005, {0, 0, 0}, {0, 0, 1}};
  const StructureSphere sphere{{0, 0, 0}, 0.01};
  const StructureTorus torus{0.002, 0.01, {0, 0, 0}, {0, 0, 1}};
  struct Case {
    long type;
    const void* record;
    size_t size;
    bool valuesOnly;
  } cases[] = {
      {2, &marker, sizeof marker, true},       {4, &spline, sizeof spline, false},
      {8, &polyline, sizeof polyline, false},  {49, &arc, sizeof arc, true},
      {16, &planeArc, sizeof planeArc, true},  {17, &circle, sizeof circle, true},
      {18, &planeCircle, sizeof planeCircle, true}, {41, &triangle, sizeof triangle, true},
      {48, &segment, sizeof segment, true},    {19, &surface, sizeof surface, false},
      {21, &image, sizeof image, false},       {32, &cylinder, sizeof cylinder, true},
      {38, &sphere, sizeof sphere, true},      {39, &torus, sizeof torus, true},
  };
  std::mt19937 random(27102);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<unsigned char> bytes(static_cast<const unsigned char*>(c.record),
                                     static_cast<const unsigned char*>(c.record) + c.size);
    for (size_t n = 0; n < c.size; ++n) {
      if (c.type == 16 && n == sizeof(StructureArc)) continue;
      const int before = IngraTreeSize(&work);
      api->NewStructure(c.type, 0);
      EXPECT_EQ(api->StructureSetData(bytes.data(), static_cast<long>(n)), -1) << n;
      EXPECT_EQ(IngraTreeSize(&work), before) << n;
    }
    api->NewStructure(c.type, 0);
    EXPECT_GE(api->StructureSetData(bytes.data(), static_cast<long>(c.size)), 0);  // the whole record is taken
    if (!c.valuesOnly) continue;
    for (int round = 0; round < 200; ++round) {
      std::vector<unsigned char> flipped = bytes;
      for (int f = 0; f <= round % 3; ++f)
        flipped[random() % flipped.size()] ^= static_cast<unsigned char>(1 + random() % 255);
      const int had = IngraTreeSize(&work);
      api->NewStructure(c.type, 0);
      const long result = api->StructureSetData(flipped.data(), static_cast<long>(flipped.size()));
      if (result < 0) EXPECT_EQ(IngraTreeSize(&work), had) << round;
    }
  }
}
