// Segmentation, wrapping curves onto the single surface of a solid, and the relief made from an
// image: the settings the commands keep, their undo steps and their messages.
#include "docstructure_test.h"

#include <QImage>

#include <cmath>

#include "dialogdriving.h"
#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "curves/courbe.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "imagelib/dialogs/segmentationdlg.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/support.h"
#include "objects/surfacehooks.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/dialogs/bracingdlg.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/dc.h"

namespace {

// Adds two kinds of shared state to the base fixture: the segmentation settings, which the
// commands change and keep, and the services used to deform contours. Both are saved before a test
// and put back after it, so the starting values the tests expect do not depend on the order in
// which they run.
class SurfaceTest : public StructureTest {
 protected:
  void SetUp() override {
    StructureTest::SetUp();
    saved = SegmentSettings();
    // The services in place are read before the surface ones are installed; the other way round
    // TearDown would restore the wrong set.
    hooks = GetContourDeformServices();
    InstallSurfaceDeformServices();
  }
  // Undoes SetUp in the opposite order, and leaves the base class to last because its own SetUp
  // ran first.
  void TearDown() override {
    SetContourDeformServices(hooks);
    SegmentSettings() = saved;
    StructureTest::TearDown();
  }
  // The plane z = 0.2 over (0, 0)-(1, 1) as a solid of one face, in a group.
  CZone* Plane() {
    CObBrep* solid = nullptr;
    // The corners are passed row by row, not round the edge: the third point lies above the first
    // and the fourth above the second. As all four have z = 0.2, the surface between them is flat.
    EXPECT_EQ(BrepCreateBilinearSurface(GxVector3(0, 0, 0.2), GxVector3(1, 0, 0.2), GxVector3(0, 1, 0.2),
                                        GxVector3(1, 1, 0.2), &solid),
              1);
    return AddGroup("plane", {solid});
  }
  SegmentationSettings saved;
  ContourDeformServices hooks;
};

TEST_F(SurfaceTest, SegmentationCutsCurvesIntoSegmentsOfTheLengthAsked) {
  CZone* line = AddGroup("line", {MakePolyline({{0, 0, 0}, {0.001, 0, 0}})});
  CZone* marker = AddGroup("marker", {MakeMarker(0, 0, 0)});
  const Bytes markerBytes = StoredBytes(marker);
  const Bytes before = Snapshot();
  SelectInOrder({line, marker});

  // The first length is the chord error and the second the longest segment, in metres. A straight
  // line has no chord error, so the length alone decides: 0.001 / 0.0001 = 10 segments, which
  // makes 11 points.
  doc->SegmentSelection(0.00005, 0.0001);

  // The curve is read through the layer because the command replaces the groups it works on; the
  // pointer line still means the object from before.
  auto* curve = static_cast<CCourbe*>(layer->GetChild(0)->GetChild(0));
  std::vector<CVect3D> points = OnCurvePoints(curve->GetContour(0));
  ASSERT_EQ(points.size(), 11u);
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].x, 0.0001 * static_cast<double>(i), 1e-15) << i;
    EXPECT_EQ(points[i].y, 0.0) << i;
  }
  // A group without curves is replaced by an unchanged clone.
  EXPECT_NE(layer->GetChild(1), marker);
  EXPECT_EQ(StoredBytes(layer->GetChild(1)), markerBytes);
  EXPECT_EQ(UndoText(), ": Segmentation");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SurfaceTest, TheSegmentationCommandShowsTheKeptLengthsAndKeepsTheNewOnes) {
  CZone* line = AddGroup("line", {MakePolyline({{0, 0, 0}, {0.001, 0, 0}})});
  SelectInOrder({line});
  // Counts the dialogs that really opened. The expectations inside the handlers would go unnoticed
  // if a dialog did not appear, so the count is checked after the commands.
  int opened = 0;
  {
    // The handler must exist before Run, as the dialog opens and closes inside that call. The
    // block ends its life right after, so the next dialog gets a handler of its own.
    dialogdriving::Answer answer([&](QWidget* dlg) {
      opened += dialogdriving::Open(dlg);
      EXPECT_NEAR(dialogdriving::Metres(dlg, CSegmentationDlg::IDC_MAX_CHORD_ERROR), 0.00005, 1e-12);
      EXPECT_NEAR(dialogdriving::Metres(dlg, CSegmentationDlg::IDC_MAX_LENGTH), 0.0001, 1e-12);
      dialogdriving::TypeMetres(dlg, CSegmentationDlg::IDC_MAX_LENGTH, 0.0009);  // not kept on Cancel
      dialogdriving::Click(dlg, IDCANCEL);
    });
    Run(33054);
  }
  EXPECT_EQ(Steps(), 0);
  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      opened += dialogdriving::Open(dlg);
      // Finding 0.0001 and not 0.0009 here proves that the length typed before Cancel was dropped.
      EXPECT_NEAR(dialogdriving::Metres(dlg, CSegmentationDlg::IDC_MAX_LENGTH), 0.0001, 1e-12);
      dialogdriving::TypeMetres(dlg, CSegmentationDlg::IDC_MAX_CHORD_ERROR, 0.0001);
      dialogdriving::TypeMetres(dlg, CSegmentationDlg::IDC_MAX_LENGTH, 0.0005);
      dialogdriving::Click(dlg, IDOK);
    });
    Run(33054);
  }
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(Steps(), 1);
  auto* curve = static_cast<CCourbe*>(layer->GetChild(0)->GetChild(0));
  // With the new length the line of 0.001 is cut into 0.001 / 0.0005 = 2 segments, hence three
  // points.
  EXPECT_EQ(OnCurvePoints(curve->GetContour(0)).size(), 3u);
  // The wrapping's dialog starts from them.
  opened = 0;
  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      opened += dialogdriving::Open(dlg);
      EXPECT_NEAR(dialogdriving::Length(dlg, CBracingDlg::IDC_CHORD_ERROR), 0.0001, 1e-12);
      EXPECT_NEAR(dialogdriving::Length(dlg, CBracingDlg::IDC_LENGTH_MAX), 0.0005, 1e-12);
      EXPECT_NEAR(dialogdriving::Length(dlg, CBracingDlg::IDC_ACCURACY), 0.0001, 1e-12);
      EXPECT_TRUE(dialogdriving::Checked(dlg, CBracingDlg::IDC_ISO_WU));
      EXPECT_EQ(dialogdriving::State(dlg, CBracingDlg::IDC_SEGMENT), 1);
      dialogdriving::Enter(dlg, CBracingDlg::IDC_LENGTH_MAX, "0.2 mm");
      dialogdriving::Click(dlg, IDCANCEL);  // nothing is kept on Cancel
    });
    // The drawing holds neither a marker nor a surface at this point and the dialog opens all the
    // same, so it comes before the check of the selection.
    doc->WrapOnSurface();
  }
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(SegmentSettings().maxLength, 0.0005);
}

TEST_F(SurfaceTest, WrappingLaysTheCurvesOnTheSurfaceFromTheMarker) {
  // The points count as offsets from the marker at (0.5, 0.5): none, then 0.25 in x, then 0.25 in
  // x with 0.125 in y. The last point also has a height of 0.01, to show what becomes of z.
  CZone* curves = AddGroup("curves", {MakePolyline({{0.5, 0.5, 0}, {0.75, 0.5, 0}, {0.75, 0.625, 0.01}})});
  CZone* marker = AddGroup("marker", {MakeMarker(0.5, 0.5, 0)});
  CZone* plane = Plane();
  const Bytes before = Snapshot();
  // The order carries meaning: the curves come first, then the marker, and the surface is the
  // newest.
  SelectInOrder({curves, marker, plane});
  const int beeps = qv::ui::BeepCount();
  {
    dialogdriving::Answer answer([](QWidget* dlg) {
      // One click turns the segmentation off, since it starts on. Its two length fields must then
      // be disabled, and the kept setting becomes 0 after OK.
      dialogdriving::Click(dlg, CBracingDlg::IDC_SEGMENT);  // off
      EXPECT_FALSE(dialogdriving::Enabled(dlg, CBracingDlg::IDC_LENGTH_MAX));
      EXPECT_FALSE(dialogdriving::Enabled(dlg, CBracingDlg::IDC_CHORD_ERROR));
      dialogdriving::TypeMetres(dlg, CBracingDlg::IDC_ACCURACY, 0.00001);
      dialogdriving::Click(dlg, IDOK);
    });
    doc->WrapOnSurface();
  }

  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Basic mapping");
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_EQ(SegmentSettings().markerAccuracy, 0.00001);
  EXPECT_EQ(SegmentSettings().segmentFirst, 0);
  auto* curve = static_cast<CCourbe*>(layer->GetChild(0)->GetChild(0));
  std::vector<CVect3D> points = OnCurvePoints(curve->GetContour(0));
  ASSERT_EQ(points.size(), 3u);
  // The surface lies at 0.2 and the height of a point is added along it, so the last point ends at
  // 0.2 + 0.01 = 0.21. The plane is flat, so x and y stay as they were.
  const CVect3D expected[3] = {{0.5, 0.5, 0.2}, {0.75, 0.5, 0.2}, {0.75, 0.625, 0.21}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-6) << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-6) << i;
    EXPECT_NEAR(points[i].z, expected[i].z, 1e-9) << i;
  }
  // The surface and the marker leave the selection; they are not changed.
  EXPECT_EQ(Selected(), std::vector<CObDrafta*>{layer->GetChild(0)});
  EXPECT_EQ(layer->GetChild(1), marker);
  EXPECT_EQ(layer->GetChild(2), plane);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SurfaceTest, WrappingWithSegmentationLeavesTwoStepsSegmentationFirst) {
  CZone* curves = AddGroup("curves", {MakePolyline({{0.5, 0.5, 0}, {0.5005, 0.5, 0}})});
  CZone* marker = AddGroup("marker", {MakeMarker(0.5, 0.5, 0)});
  CZone* plane = Plane();
  SelectInOrder({curves, marker, plane});
  {
    // The dialog is accepted untouched, so the test depends on the settings the fixture restores.
    // The line is 0.0005 long and segments are 0.0001, which gives five segments and six points.
    dialogdriving::Answer answer([](QWidget* dlg) { dialogdriving::Click(dlg, IDOK); });  // segmentation on, 0.1 mm
    doc->WrapOnSurface();
  }

  ASSERT_EQ(Steps(), 2);
  auto* curve = static_cast<CCourbe*>(layer->GetChild(0)->GetChild(0));
  std::vector<CVect3D> points = OnCurvePoints(curve->GetContour(0));
  ASSERT_EQ(points.size(), 6u);
  EXPECT_NEAR(points[5].z, 0.2, 1e-9);
  // One undo takes back the wrapping alone. The six points remain but lie at z = 0 again, and the
  // undo text now names the segmentation as the next step to go.
  doc->GetUndoStack()->Undo();
  curve = static_cast<CCourbe*>(layer->GetChild(0)->GetChild(0));
  points = OnCurvePoints(curve->GetContour(0));
  ASSERT_EQ(points.size(), 6u);  // segmented, not wrapped
  EXPECT_EQ(points[5].z, 0.0);
  EXPECT_EQ(UndoText(), ": Segmentation");
}

TEST_F(SurfaceTest, AMarkerOutsideTheSurfaceChangesNoObject) {
  CZone* curves = AddGroup("curves", {MakePolyline({{0.5, 0.5, 0}, {0.75, 0.5, 0}})});
  // The surface covers 0..1 in x and y, so (3, 3) is well outside it.
  CZone* marker = AddGroup("marker", {MakeMarker(3, 3, 0)});
  CZone* plane = Plane();
  const Bytes before = Snapshot();
  SelectInOrder({curves, marker, plane});
  {
    dialogdriving::Answer answer([](QWidget* dlg) { dialogdriving::Click(dlg, IDOK); });
    doc->WrapOnSurface();
  }
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Last().text, "Marker not on surface\nOperation failed !");
  // Segmentation is on in the dialog, yet not even its step is left behind when the marker misses
  // the surface.
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Selected(), std::vector<CObDrafta*>{curves});  // the surface and the marker left it
}

TEST_F(SurfaceTest, ASolidOfTwoSurfacesCannotBeWrappedOn) {
  CZone* curves = AddGroup("curves", {MakePolyline({{0.5, 0.5, 0}, {0.75, 0.5, 0}})});
  CZone* marker = AddGroup("marker", {MakeMarker(0.5, 0.5, 0)});
  CZone* plane = Plane();
  CObBrep* other = nullptr;
  ASSERT_EQ(BrepCreateBilinearSurface(GxVector3(2, 0, 0), GxVector3(3, 0, 0), GxVector3(2, 1, 0),
                                      GxVector3(3, 1, 0), &other),
            1);
  // The merge does not take over the solid it reads from, so the test deletes it on the next line.
  // The snapshot is taken after the merge because that is the state that must survive.
  static_cast<CObBrep*>(plane->GetChild(0))->MergeFrom({other});
  delete other;
  const Bytes before = Snapshot();
  SelectInOrder({curves, marker, plane});
  // The command is greyed out for such a solid. The method is then called directly, to show that
  // it checks the surface count itself and does not rely on the menu.
  EXPECT_FALSE(Enabled(33056));
  {
    dialogdriving::Answer answer([](QWidget* dlg) { dialogdriving::Click(dlg, IDOK); });
    doc->WrapOnSurface();
  }
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Last().text, "Unable to perform this operation");
  EXPECT_EQ(Snapshot(), before);
  // Unlike a marker outside the surface, this failure leaves the selection complete.
  EXPECT_EQ(Selected().size(), 3u);
}

TEST_F(SurfaceTest, AReliefIsMadeFromTheSelectedImageIntoTheMaterial) {
  // A 3 x 2 picture over x 0..0.03, y 0..0.02 whose pixels of value 0 become the relief, 10 mm
  // below the material's working surface, where a machine cutting from the surface reaches it:
  // on a new drawing's plate (its top at 0) and on one whose working surface lies 2 mm below a
  // top raised to 5 mm.
  QImage bits(3, 2, QImage::Format_Indexed8);
  bits.setColorCount(3);
  for (int k = 0; k < 3; ++k) bits.setColor(k, qRgb(60 * k, 90 * k, 20 * k));
  // The pixels are colour indexes: everything is index 2 except two opposite corners, which are
  // index 0. Opposite corners make a relief mirrored in one direction stand out.
  bits.fill(2);
  bits.setPixel(0, 0, 0);
  bits.setPixel(2, 1, 0);
  struct Plate {
    double top, upperMargin, surface;
  };
  // The working surface is the top less the upper margin: 0.005 - 0.002 = 0.003 for the second
  // plate. Its relief is then expected at 0.003 - 0.01 = -0.007, and that of the first plate at
  // -0.01.
  for (const Plate& plate : {Plate{0.0, 0.0, 0.0}, Plate{0.005, 0.002, 0.003}}) {
    SCOPED_TRACE(plate.surface);
    CSupport* support = doc->GetTravail()->GetSupport();
    double x0, y0, z0, w, h, t;
    // The present dimensions are read first so that the next call changes the top and nothing
    // else.
    support->GetDimensions(&x0, &y0, &z0, &w, &h, &t);
    support->SetDimensions(x0, y0, plate.top, w, h, t);
    support->SetMarginsZ(plate.upperMargin, 0);
    ASSERT_NEAR(support->GetSurfaceZ(), plate.surface, 1e-12);
    auto* image = new CImage;
    ASSERT_EQ(image->SetBitmap(bits, 0, 0.02, 0.03, 0, 0), 1);
    CZone* picture = AddGroup("picture", {image});
    SelectInOrder({picture});
    const Bytes before = Snapshot();
    // Counted anew in each pass, since the picture of the first pass stays in the layer after the
    // undo. The relief's group is added behind everything else, so its index equals this count.
    const int children = layer->GetChildCount();
    doc->ReliefFromImage();
    ASSERT_EQ(layer->GetChildCount(), children + 1);
    EXPECT_EQ(layer->GetChild(children - 1), picture);  // the image stays
    CObDrafta* made = layer->GetChild(children);
    ASSERT_EQ(made->GetChildCount(), 1);
    auto* relief = dynamic_cast<CVbitmap*>(made->GetChild(0));
    ASSERT_NE(relief, nullptr);
    ASSERT_EQ(relief->GetNbX(), 3);
    ASSERT_EQ(relief->GetNbY(), 2);
    // The outer nodes lie on the edges of the picture, not in the middle of its pixels: three
    // nodes over 0.03 are 0.03 / 2 = 0.015 apart on an even grid, and two nodes over 0.02 are 0.02
    // apart.
    EXPECT_DOUBLE_EQ(relief->GetNodeX(2), 0.03);
    EXPECT_DOUBLE_EQ(relief->GetNodeY(1), 0.02);
    int defined = 0;
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) {
        const float z = relief->GetZ(i, j);
        // Cells without relief hold a fixed marker value, so they are recognised by exact
        // comparison and skipped. What is left has to be the two pixels of value 0.
        if (z == CVbitmap::kEmpty) continue;
        ++defined;
        EXPECT_EQ(image->GetPixel(i, j), 0u) << i << " " << j;
        EXPECT_FLOAT_EQ(z, static_cast<float>(plate.surface - 0.01));
      }
    EXPECT_EQ(defined, 2);
    // The user is told what was made, and where a relief of the grey levels is made.
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_NE(boxes->Last().text.find("3 x 2 cells was made of the 2 black pixels"), std::string::npos)
        << boxes->Last().text;
    EXPECT_NE(boxes->Last().text.find("10 mm below"), std::string::npos) << boxes->Last().text;
    EXPECT_NE(boxes->Last().text.find("Relivo tools"), std::string::npos) << boxes->Last().text;
    // The recorder is emptied so that the next pass and the cases after the loop can expect
    // exactly one box again.
    boxes->Clear();
    // The relief's box lies below the surface: nothing of it stands above the plate.
    CCube3D box;
    relief->GetBox(box);
    EXPECT_LE(box.GetMax().z, plate.surface - 0.01 + 1e-9);
    // Holds in the second pass too: the step undone in the first one is dropped when a new step is
    // recorded.
    EXPECT_EQ(Steps(), 1);
    doc->GetUndoStack()->Undo();
    EXPECT_EQ(Snapshot(), before);
  }

  // A picture without a black pixel (a photo's grey levels) makes no empty relief: the user is told why.
  {
    auto* image = new CImage;
    bits.fill(1);
    ASSERT_EQ(image->SetBitmap(bits, 0, 0.02, 0.03, 0, 0), 1);
    SelectInOrder({AddGroup("grey", {image})});
    const int children = layer->GetChildCount();
    doc->ReliefFromImage();
    EXPECT_EQ(layer->GetChildCount(), children);
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_NE(boxes->Last().text.find("no black pixels, so no relief was made"), std::string::npos)
        << boxes->Last().text;
    boxes->Clear();
  }

  // An image without a picture makes no relief and adds nothing.
  auto* blank = new CImage;
  SelectInOrder({AddGroup("blank", {blank})});
  const int children = layer->GetChildCount();
  doc->ReliefFromImage();
  EXPECT_EQ(layer->GetChildCount(), children);
  // The step undone at the end of the loop can still be redone, so neither this call nor the one
  // on the grey picture recorded anything.
  EXPECT_EQ(doc->GetUndoStack()->CanRedo(), true);  // no new step dropped the redo
}

}  // namespace
