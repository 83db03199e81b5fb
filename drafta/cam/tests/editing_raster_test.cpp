// The drawing's side of the vectoriser: pictures placed at a known position and size come back
// as curves on their true outlines in drawing units; a colour picture goes through the colour
// reduction window, whose choices decide what is traced; Cancel anywhere leaves the drawing as it
// was.
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cam/editingraster.h"
#include "dialogdriving.h"
#include "editing_fixture.h"
#include "imagelib/colorreduction.h"
#include "imagelib/dialogs/colorreductiondlg.h"
#include "imagelib/dialogs/vectorizedlg.h"
#include "objects/image.h"

namespace {

namespace dd = dialogdriving;

// The picture's frame: 64 x 64 pixels over 32 mm from (10 mm, 18 mm) to (42 mm, 50 mm).
constexpr int kSide = 64;
constexpr double kLeft = 0.010, kBottom = 0.018, kSize = 0.032;
constexpr double kPitch = kSize / kSide;

// The distance of a drawing point from a shape's true outline.
using OutlineDistance = std::function<double(double x, double y)>;

struct Shape {
  const char* name;
  // Whether the pixel (column, row from the top) is inside.
  std::function<bool(double px, double py)> inside;
  OutlineDistance distance;
};

// A disc of 20 pixels about (24, 40) pixels from the top left: in the drawing about
// (10 + 12, 50 - 20) mm, radius 10 mm.
bool InDisc(double px, double py) { return std::hypot(px - 24, py - 40) <= 20; }
double FromCircle(double x, double y) {
  return std::fabs(std::hypot(x - (kLeft + 24 * kPitch), y - (kBottom + kSize - 40 * kPitch)) - 20 * kPitch);
}
// A square of the columns 40 to 59 and the rows 2 to 21 from the top, clear of the disc: its
// edges in the drawing are at 30 and 40 mm across, 39 and 49 mm up.
bool InSquare(double px, double py) { return px >= 40 && px < 60 && py >= 2 && py < 22; }
double FromSquare(double x, double y) {
  const double a = kLeft + 40 * kPitch, b = kLeft + 60 * kPitch;
  const double top = kBottom + kSize - 2 * kPitch, bottom = kBottom + kSize - 22 * kPitch;
  const double dx = std::max({a - x, 0.0, x - b}), dy = std::max({bottom - y, 0.0, y - top});
  if (dx > 0 || dy > 0) return std::hypot(dx, dy);
  return std::min({x - a, b - x, y - bottom, top - y});
}

// A two-colour picture (index 1 inside the shape) at the frame.
CImage* TwoColourPicture(const std::function<bool(double, double)>& inside) {
  QImage image(kSide, kSide, QImage::Format_Mono);
  image.setColorCount(2);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) image.setPixel(x, y, inside(x + 0.5, y + 0.5) ? 1 : 0);
  auto* picture = new CImage;
  picture->SetBitmap(image, kLeft, kBottom + kSize, kLeft + kSize, kBottom, 0.0);
  return picture;
}

// A colour picture at the frame: a red disc and a blue square on white.
constexpr QRgb kRed = qRgb(220, 30, 30), kBlue = qRgb(30, 40, 210), kWhite = qRgb(255, 255, 255);
CImage* ColourPicture() {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      image.setPixel(x, y, InDisc(x + 0.5, y + 0.5) ? kRed : InSquare(x + 0.5, y + 0.5) ? kBlue : kWhite);
  auto* picture = new CImage;
  picture->SetBitmap(image, kLeft, kBottom + kSize, kLeft + kSize, kBottom, 0.0);
  return picture;
}

// Every curve of the object (also inside groups).
void CollectCurves(CObDrafta* object, std::vector<CCourbe*>& out) {
  if (auto* curve = dynamic_cast<CCourbe*>(object)) {
    out.push_back(curve);
    return;
  }
  for (int i = 0; i < object->GetChildCount(); ++i) CollectCurves(object->GetChild(i), out);
}

// The farthest that points along the contours stray from the outline, and whether all are closed.
double FarthestFrom(const std::vector<CCourbe*>& curves, const OutlineDistance& distance, bool& allClosed) {
  double farthest = 0;
  allClosed = true;
  for (CCourbe* curve : curves)
    for (int c = 0; c < curve->GetChildCount(); ++c) {
      CContour* contour = curve->GetContour(c);
      allClosed = allClosed && contour->IsClosed();
      const int segments = contour->GetNbSegments();
      for (int i = 0; i <= segments * 16; ++i) {
        CVect4D p;
        contour->GetPointAt(i / 16.0, p);
        const CVect3D q = p.GetPoint3D();
        farthest = std::max(farthest, distance(q.x, q.y));
      }
    }
  return farthest;
}

class RasterTest : public EditingTest {
 protected:
  // The kept allowance of the vectoriser, set as the user does in its parameters dialog.
  void SetAllowance(const char* allowance) {
    changedAllowance_ = true;
    dd::Answer answer([allowance](QWidget* dlg) {
      dd::Type(dlg, CVectorizeDlg::IDC_ALLOWANCE, allowance);
      dd::Click(dlg, IDOK);
    });
    ASSERT_EQ(doc->EditVectorizeParameters(), 1);
  }
  // The program's allowance comes back for the tests that follow.
  void TearDown() override {
    if (changedAllowance_) SetAllowance("1.5");
    EditingTest::TearDown();
  }
  bool changedAllowance_ = false;
  // The picture alone in a selected group of the layer.
  CZone* Place(CImage* picture) {
    auto* group = new CZone;
    group->AddChild(picture);
    group->RefreshBox();
    layer->AddChild(group);
    doc->Select(group);
    return group;
  }
  // The curves of the group the command added last (none when it added nothing).
  std::vector<CCourbe*> Traced(int before) {
    std::vector<CCourbe*> curves;
    if (LayerCount() > before) CollectCurves(LayerChild(LayerCount() - 1), curves);
    return curves;
  }
};

// Lets the reduction window's posted first reduction run (the driver itself runs from a posted
// call).
void Settle() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

// Clicks the picture control of the reduction window on the pixel (column, row from the top) of
// the source picture.
void ClickPicturePixel(QWidget* window, double px, double py, bool modifier) {
  QWidget* control = dd::Control(window, CColorReductionDlg::IDC_PICTURE);
  ASSERT_NE(control, nullptr);
  int left = 0, top = 0, width = control->width(), height = control->height();
  FitPictureRect(left, top, width, height, kSide, kSide);
  const QPointF at(left + px * width / kSide, top + py * height / kSide);
  QMouseEvent down(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                   modifier ? Qt::ShiftModifier : Qt::NoModifier);
  QApplication::sendEvent(control, &down);
}

// Cancel of the progress window, pressed as soon as events are handled while it is shown;
// whether it was seen.
void CancelProgressSoon(bool& seen) {
  QTimer::singleShot(0, [&seen] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == "Vectorization in progress") {
        seen = true;
        dd::Click(w, IDCANCEL);
      }
  });
}

}  // namespace

// A two-colour picture of a disc and of a square at a known position and size: closed curves,
// all within a pixel of the true outline in drawing units, one undo step. (The program's own
// allowance of 1.5 pixels rounds a right-angled corner by a little more than a pixel, by design;
// half a pixel keeps it within.)
TEST_F(RasterTest, TwoColourPicturesTraceTheirOutlines) {
  SetAllowance("0.5");
  const Shape shapes[] = {{"disc", InDisc, FromCircle}, {"square", InSquare, FromSquare}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Place(TwoColourPicture(shape.inside));
    const int before = LayerCount(), steps = Steps();
    Command(32860);
    ASSERT_EQ(LayerCount(), before + 1);
    EXPECT_EQ(Steps(), steps + 1);
    const std::vector<CCourbe*> curves = Traced(before);
    ASSERT_EQ(curves.size(), 1u) << "one outline";
    bool closed = false;
    EXPECT_LE(FarthestFrom(curves, shape.distance, closed), kPitch);
    EXPECT_TRUE(closed);
    // The outline goes all round: its box is the shape's within a pixel.
    CCube3D box;
    curves[0]->GetBox(box);
    const double width = box.GetMax().x - box.GetMin().x;
    EXPECT_NEAR(width, std::string(shape.name) == "disc" ? 40 * kPitch : 20 * kPitch, kPitch);
  }
}

// A colour picture opens the colour reduction window on its three colours. A click on the disc in
// the picture chooses red alone: only the disc is traced, straight into the new group. With the
// square added by Shift-click, each colour comes in a group of its own (half a pixel of allowance
// keeps the square's corners within a pixel). Cancel in the window, or in the progress window
// while tracing, leaves the drawing as it was.
TEST_F(RasterTest, AColourPictureGoesThroughTheColourReduction) {
  SetAllowance("0.5");
  CZone* source = Place(ColourPicture());
  const testbytes::Bytes untouched = Drawing();
  const int steps = Steps();

  std::string shownColours;
  std::optional<dd::Answer> answer;
  answer.emplace([&](QWidget* dlg) {
    ASSERT_TRUE(dd::Open(dlg));
    EXPECT_EQ(dlg->windowTitle(), "Color reduction");
    Settle();  // the first reduction runs once the window is up
    shownColours = dd::Text(dlg, CColorReductionDlg::IDC_COLOR_COUNT);
    dd::Click(dlg, IDCANCEL);
  });
  Command(32860);
  EXPECT_EQ(shownColours, "3");
  EXPECT_EQ(Drawing(), untouched) << "Cancel in the reduction";
  EXPECT_EQ(Steps(), steps);

  const int before = LayerCount();
  answer.emplace([&](QWidget* dlg) {
    Settle();
    ClickPicturePixel(dlg, 24, 40, false);
    dd::Click(dlg, IDOK);
  });
  Command(32860);
  ASSERT_EQ(LayerCount(), before + 1);
  EXPECT_EQ(Steps(), steps + 1);
  CObDrafta* added = LayerChild(before);
  ASSERT_EQ(added->GetChildCount(), 1);
  ASSERT_NE(dynamic_cast<CCourbe*>(added->GetChild(0)), nullptr) << "a single colour needs no group of its own";
  bool closed = false;
  EXPECT_LE(FarthestFrom(Traced(before), FromCircle, closed), kPitch);
  EXPECT_TRUE(closed);

  answer.emplace([&](QWidget* dlg) {
    Settle();
    ClickPicturePixel(dlg, 24, 40, false);
    ClickPicturePixel(dlg, 50, 12, true);
    dd::Click(dlg, IDOK);
  });
  doc->Select(source);
  Command(32860);
  ASSERT_EQ(LayerCount(), before + 2);
  CObDrafta* both = LayerChild(before + 1);
  ASSERT_EQ(both->GetChildCount(), 2) << "a group per colour";
  std::vector<CCourbe*> disc, square;
  CollectCurves(both->GetChild(0), disc);
  CollectCurves(both->GetChild(1), square);
  EXPECT_LE(FarthestFrom(disc, FromCircle, closed), kPitch) << "in the order chosen";
  EXPECT_LE(FarthestFrom(square, FromSquare, closed), kPitch);

  const testbytes::Bytes withBoth = Drawing();
  const int stepsWithBoth = Steps();
  bool seen = false;
  answer.emplace([&](QWidget* dlg) {
    Settle();
    ClickPicturePixel(dlg, 24, 40, false);
    ClickPicturePixel(dlg, 50, 12, true);
    CancelProgressSoon(seen);
    dd::Click(dlg, IDOK);
  });
  doc->Select(source);
  Command(32860);
  EXPECT_TRUE(seen) << "the progress window is up while tracing";
  EXPECT_EQ(Drawing(), withBoth) << "Cancel while tracing";
  EXPECT_EQ(Steps(), stepsWithBoth);
}

// Cancel in the progress window of a two-colour run leaves the drawing unchanged, with no step.
TEST_F(RasterTest, CancelWhileTracingChangesNothing) {
  Place(TwoColourPicture(InDisc));
  const testbytes::Bytes untouched = Drawing();
  const int steps = Steps();
  bool seen = false;
  CancelProgressSoon(seen);
  Command(32860);
  EXPECT_TRUE(seen);
  EXPECT_EQ(Drawing(), untouched);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(g_nScannerBusy, 0);
}
