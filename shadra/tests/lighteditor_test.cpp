// The Light Editor's list and records, and its two drawn controls: the ball on which a light's
// direction is dragged and the spot's cone picture.
#include <gtest/gtest.h>

#include <QtWidgets/QListWidget>
#include <QtWidgets/QSlider>

#include <cmath>

#include "drafta/tests/standins/dialogdriving.h"
#include "shadra/dialogs/ballctrl.h"
#include "shadra/dialogs/lightdlg.h"
#include "ui/dialogfit.h"

namespace {

namespace dd = dialogdriving;
using LD = CLightDlg;

class LightDlgScripted : public CLightDlg {
 public:
  QColor next;
  bool ChooseColour(QColor& chosen) override {
    chosen = next;
    return true;
  }
};

struct LightOpen {
  LightDlgScripted dlg;
  LightOpen() { EXPECT_TRUE(dlg.Create()); }
  ~LightOpen() { dlg.DestroyWindow(); }
  QWidget* W() { return dlg.GetDialog(); }
  QListWidget* List() { return qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(LD::IDC_LIST)); }
  QSlider* Slider(int id) { return qobject_cast<QSlider*>(dlg.GetDlgItemWidget(id)); }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < List()->count(); ++i) out.push_back(List()->item(i)->text().toStdString());
    return out;
  }
};

}  // namespace

TEST(LightEditor, FreshListAddAndDelete) {
  LightOpen o;
  EXPECT_EQ(o.W()->windowTitle().toStdString(), "Light Editor");
  EXPECT_EQ(o.Names(), (std::vector<std::string>{"Ambiante", "default"}));
  EXPECT_EQ(o.List()->currentRow(), 1);
  EXPECT_EQ(o.dlg.Type(), LightRecord::Directional);
  dd::Click(o.W(), LD::IDC_ADD);
  dd::Click(o.W(), LD::IDC_ADD);
  EXPECT_EQ(o.Names(), (std::vector<std::string>{"Ambiante", "default", "Light 1", "Light 2"}));
  EXPECT_EQ(o.List()->currentRow(), 3);

  // The ambient light is not deleted; "default" gives its place to the entry after it, and the
  // last entry to the one before.
  o.List()->setCurrentRow(0);
  dd::Click(o.W(), LD::IDC_DELETE);
  EXPECT_EQ(o.Names().size(), 4u);
  o.List()->setCurrentRow(1);
  dd::Click(o.W(), LD::IDC_DELETE);
  EXPECT_EQ(o.Names(), (std::vector<std::string>{"Ambiante", "Light 1", "Light 2"}));
  EXPECT_EQ(o.List()->currentRow(), 1);
  o.List()->setCurrentRow(2);
  dd::Click(o.W(), LD::IDC_DELETE);
  EXPECT_EQ(o.Names(), (std::vector<std::string>{"Ambiante", "Light 1"}));
  EXPECT_EQ(o.List()->currentRow(), 1);
  dd::Click(o.W(), LD::IDC_ADD);
  EXPECT_EQ(o.Names().back(), "Light 3");
}

TEST(LightEditor, EditsReachTheRecordOnSelectionChange) {
  LightOpen o;
  o.dlg.next = QColor(255, 0, 51);
  dd::Click(o.W(), LD::IDC_COLOR);
  EXPECT_EQ(o.dlg.Entries()[1].record.colour[0], 1.0f);  // not yet stored
  EXPECT_EQ(o.dlg.Entries()[1].record.colour[1], 1.0f);
  o.List()->setCurrentRow(0);
  EXPECT_EQ(o.dlg.Entries()[1].record.colour[1], 0.0f);
  EXPECT_FLOAT_EQ(o.dlg.Entries()[1].record.colour[2], 0.2f);
  // A colour chosen for an entry that is then deleted goes with it.
  dd::Click(o.W(), LD::IDC_ADD);
  o.dlg.next = QColor(0, 255, 0);
  dd::Click(o.W(), LD::IDC_COLOR);
  dd::Click(o.W(), LD::IDC_DELETE);
  ASSERT_EQ(o.dlg.Entries().size(), 2u);
  EXPECT_EQ(o.dlg.Entries()[1].record.colour[0], 1.0f);
}

TEST(LightEditor, ConeSlidersFollowEachOther) {
  LightOpen o;
  dd::Click(o.W(), LD::IDC_SPOT);
  EXPECT_TRUE(dd::Enabled(o.W(), LD::IDC_FIELD));
  EXPECT_TRUE(dd::Enabled(o.W(), LD::IDC_SPOT_CTRL));
  o.Slider(LD::IDC_FIELD)->setValue(90);
  EXPECT_EQ(o.Slider(LD::IDC_CUTOFF)->value(), 90);
  EXPECT_EQ(dd::Text(o.W(), LD::IDC_FIELD_TEXT), "90\u00B0");
  o.Slider(LD::IDC_CUTOFF)->setValue(30);
  EXPECT_EQ(o.Slider(LD::IDC_FIELD)->value(), 30);
  std::vector<LightRecord> lights = o.dlg.Lights();
  ASSERT_EQ(lights.size(), 2u);
  EXPECT_EQ(lights[1].type, LightRecord::Spot);
  EXPECT_EQ(lights[1].field, 30);
  EXPECT_EQ(lights[1].cutOff, 30);
  // Directional: no cone, no position, a direction.
  dd::Click(o.W(), LD::IDC_DIRECTIONAL);
  EXPECT_FALSE(dd::Enabled(o.W(), LD::IDC_FIELD));
  EXPECT_FALSE(dd::Enabled(o.W(), LD::IDC_POSITION_BALL));
  EXPECT_TRUE(dd::Enabled(o.W(), LD::IDC_DIRECTION_BALL));
  o.List()->setCurrentRow(0);  // the ambient light: only its own radio
  EXPECT_FALSE(dd::Enabled(o.W(), LD::IDC_POINT));
  EXPECT_TRUE(dd::Enabled(o.W(), LD::IDC_AMBIENT));
  EXPECT_TRUE(dd::Enabled(o.W(), LD::IDC_INTENSITY));
}

TEST(LightEditor, LightBlockInAndOut) {
  LightOpen o;
  LightRecord dim;
  dim.intensity = 0.75;
  dim.type = LightRecord::Point;
  dim.position[0] = 0.6;
  dim.position[1] = 0.0;
  dim.position[2] = 0.8;
  std::string block;
  ASSERT_TRUE(ShWriteLightBlock({{"Ambiante", ShAmbientLight()}, {"dim", dim}}, block));
  size_t pos = 0;
  ASSERT_TRUE(o.dlg.ReadLightBlock(block, pos));
  EXPECT_EQ(o.Names(), (std::vector<std::string>{"Ambiante", "dim"}));
  o.List()->setCurrentRow(1);
  EXPECT_EQ(o.Slider(LD::IDC_INTENSITY)->value(), 7);
  EXPECT_EQ(dd::Text(o.W(), LD::IDC_INTENSITY_TEXT), "0.70");
  std::string again;
  ASSERT_TRUE(o.dlg.WriteLightBlock(again));
  pos = 0;
  std::vector<NamedLight> back;
  ASSERT_TRUE(ShReadLightBlock(again, pos, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_DOUBLE_EQ(back[1].record.intensity, 0.7);
  // The position goes through the ball: the marker's direction, close to the record's.
  EXPECT_NEAR(back[1].record.position[0], 0.6, 1e-9);
  EXPECT_NEAR(back[1].record.position[2], 0.8, 1e-9);

  // A malformed block leaves the list; an empty one empties it and shows no type.
  std::string cut = again.substr(0, again.size() - 1);
  pos = 0;
  EXPECT_FALSE(o.dlg.ReadLightBlock(cut, pos));
  EXPECT_EQ(o.Names().size(), 2u);
  std::string none;
  ASSERT_TRUE(ShWriteLightBlock({}, none));
  pos = 0;
  ASSERT_TRUE(o.dlg.ReadLightBlock(none, pos));
  EXPECT_TRUE(o.Names().empty());
  EXPECT_EQ(o.dlg.Type(), -1);
  for (int id : {LD::IDC_POINT, LD::IDC_DIRECTIONAL, LD::IDC_SPOT, LD::IDC_AMBIENT})
    EXPECT_FALSE(dd::Checked(o.W(), id)) << id;
}

TEST(LightEditor, FitsTheScreen) {
  LightOpen o;
  o.List()->setCurrentRow(1);
  dd::Click(o.W(), LD::IDC_SPOT);
  for (const std::string& problem : qv::ui::ScreenFitProblems(o.W())) ADD_FAILURE() << problem;
  qv::ui::SaveWindowPicture(o.W(), "shadra_light_editor");
}

TEST(BallControl, GeometryMarkerAndShading) {
  CBallCtrl ball(nullptr, 255, 0, 0);
  ball.Layout(64, 60);
  EXPECT_EQ(ball.InnerWidth(), 62);
  EXPECT_EQ(ball.InnerHeight(), 58);
  EXPECT_EQ(ball.CentreX(), 31);
  EXPECT_EQ(ball.CentreY(), 29);
  EXPECT_EQ(ball.Radius(), 25);
  ball.SetDirection(GxVector3(0, 0, -1));
  EXPECT_EQ(ball.Marker(), QPoint(31, 29));
  EXPECT_EQ(ball.Picture().pixelIndex(31, 29), 255);
  EXPECT_EQ(ball.Picture().color(255), qRgb(255, 0, 0));
  EXPECT_EQ(ball.Picture().pixelIndex(0, 0), 0);  // outside the ball
  EXPECT_EQ(CBallCtrl::ShadeIndex(0.0), 70);
  EXPECT_EQ(CBallCtrl::ShadeIndex(-0.5), 70);
  EXPECT_EQ(CBallCtrl::ShadeIndex(0.5), int(0.0625 * 185 + 70));

  // A press 6 pixels away starts no drag; 5 does. Dragged outside, the marker stays on the rim
  // and the direction lies in the picture plane.
  ball.PressAt(QPoint(31 + 6, 29));
  EXPECT_FALSE(ball.Dragging());
  ball.PressAt(QPoint(31 + 5, 29 - 5));
  EXPECT_TRUE(ball.Dragging());
  ball.MoveTo(QPoint(200, 29));
  EXPECT_EQ(ball.Direction()[2], 0.0);
  EXPECT_NEAR(ball.Direction()[0], -1.0, 1e-12);
  EXPECT_EQ(ball.Marker(), QPoint(31 + 25, 29));
  ball.ReleaseAt(QPoint(31, 29 - 10));
  EXPECT_FALSE(ball.Dragging());
  EXPECT_EQ(ball.Marker(), QPoint(31, 29 - 10));  // the point that made the direction
  GxVector3 l = ball.Direction();
  EXPECT_NEAR(l[0] * l[0] + l[1] * l[1] + l[2] * l[2], 1.0, 1e-12);
}

TEST(SpotControl, ConeIntensities) {
  SpotCtrl spot(nullptr);
  spot.Layout(100, 61);
  spot.SetAngles(20, 40);
  // Middle row (seen under almost no angle): full; a pixel seen under about 30 degrees: halfway;
  // beyond 40: dark.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(spot.IndexAt(i, 30), 255) << i;
  auto angleOf = [](int i, int j) { return 2 * std::fabs(std::atan2(j - 61 / 2.0 + 0.5, i + 0.5)) * 180 / M_PI; };
  int seen = 0;
  for (int j = 0; j < 61; ++j)
    for (int i = 0; i < 100; ++i) {
      const double a = angleOf(i, j);
      const int idx = spot.IndexAt(i, j);
      if (a > 40.0001) EXPECT_EQ(idx, 0);
      else if (a < 19.9999) EXPECT_EQ(idx, 255);
      else {
        EXPECT_NEAR(idx, (1 - (a - 20) / 20) * 255, 1.01);
        ++seen;
      }
      ASSERT_EQ(spot.Picture().pixelIndex(i, j), idx);
    }
  EXPECT_GT(seen, 0);
  // Inner above outer, and equal angles: full or dark, nothing else.
  for (auto [inner, outer] : {std::pair{60.0, 30.0}, std::pair{30.0, 30.0}}) {
    spot.SetAngles(inner, outer);
    for (int j = 0; j < 61; ++j)
      for (int i = 0; i < 100; ++i) {
        const int idx = spot.IndexAt(i, j);
        EXPECT_TRUE(idx == 0 || idx == 255) << inner << " " << outer;
      }
  }
  spot.SetColour(200, 100, 0);
  EXPECT_EQ(spot.Picture().color(255), qRgb(200, 100, 0));
  EXPECT_EQ(spot.Picture().color(128), qRgb(200 * 128 / 255, 100 * 128 / 255, 0));
}
