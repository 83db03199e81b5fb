// The gate: a build its caller opens and closes onto the clipboard, the marker look and the tick
// points along a curve.
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <QtGui/QImage>

#include <memory>

#include "cam/editing.h"
#include "ingragate.h"
#include "objects/marker.h"
#include "objects/zone.h"
#include "shell/draftaapp.h"
#include "ui/app.h"

namespace {
struct GateScope {
  GateScope() { qv::ui::EnsureApplication(); }
  ~GateScope() { CloseGate(nullptr); }
};

void DeleteListed(CObList* list) {
  for (POSITION pos = list->GetHeadPosition(); pos;) delete list->GetNext(pos);
  delete list;
}
}  // namespace

TEST(IngraGateTest, BuildGoesToTheClipboardAsTheLayersChildren) {
  GateScope scope;
  auto* api = static_cast<CApiImpKx*>(InitGate(nullptr));
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(InitGate(nullptr), nullptr);  // one gate at a time; the first build stays
  EXPECT_EQ(api->GetNbCalques(), 1);
  ASSERT_EQ(api->NewCollection(0), 1);
  StructureSegment s{{0, 0, 0}, {8, 0, 0}};
  const long segment = api->NewStructure(48, 0);
  ASSERT_EQ(api->StructureSetData(&s, sizeof s), segment);
  EXPECT_EQ(SetPoint3dLook(3), -1);  // a segment has no look
  StructureMarker m{{1, 2, 0}};
  api->NewStructure(2, 0);
  ASSERT_GE(api->StructureSetData(&m, sizeof m), 0);
  EXPECT_EQ(SetPoint3dLook(3), 1);

  // Ticks along the segment of length 8: arc lengths 0, 2, 4, 6, 8, each with its companion 2 away
  // along the normal (the tangent turned a quarter turn counter-clockwise).
  tag_Point3D out[10];
  ASSERT_EQ(MakeCadranLight(4, segment, 2.0, out, 10), 10);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(out[2 * i].x, 2.0 * i, 1e-9);
    EXPECT_NEAR(out[2 * i].y, 0, 1e-9);
    EXPECT_NEAR(out[2 * i + 1].x, 2.0 * i, 1e-9);
    EXPECT_NEAR(std::abs(out[2 * i + 1].y), 2, 1e-9);
  }
  EXPECT_EQ(MakeCadranLight(4, segment, 2.0, out, 9), -1);  // no room for the points
  EXPECT_EQ(MakeCadranLight(0, segment, 2.0, out, 10), -1);
  EXPECT_EQ(MakeCadranLight(4, segment + 1, 2.0, out, 10), -1);  // a marker
  EXPECT_EQ(MakeCadranLight(4, 99, 2.0, out, 10), -1);

  ASSERT_EQ(CloseGate(nullptr), 1);
  EXPECT_EQ(CloseGate(nullptr), 0);
  EXPECT_EQ(MakeCadranLight(4, segment, 2.0, out, 10), -1);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const QByteArray block = data->data(QString::fromLatin1(CDraftaApp::kScrivaneZoneFormat));
  std::unique_ptr<CObList, void (*)(CObList*)> read(ReadScrivaneZoneBlock(block.constData(), block.size()),
                                                    DeleteListed);
  ASSERT_NE(read, nullptr);
  // The collection, not the layer, holding the curve and the marker with its look.
  ASSERT_EQ(read->GetCount(), 1);
  auto* zone = dynamic_cast<CZone*>(read->GetHead());
  ASSERT_NE(zone, nullptr);
  ASSERT_EQ(zone->GetChildCount(), 2);
  auto* marker = dynamic_cast<CMarker*>(zone->GetChild(1));
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetLook(), 3);
  // A new gate starts an empty build.
  auto* again = static_cast<CApiImpKx*>(InitGate(nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetNbStructure(), 0);
}

TEST(IngraGateTest, PreviewDrawsTheBuildInsideItsRectangle) {
  GateScope scope;
  auto* api = static_cast<CApiImpKx*>(InitGate(nullptr));
  ASSERT_NE(api, nullptr);
  api->NewCollection(0);
  StructureSegment s{{0, 0, 0}, {0.1, 0.05, 0}};
  api->NewStructure(48, 0);
  ASSERT_GE(api->StructureSetData(&s, sizeof s), 0);
  QImage image(200, 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    CDC dc(&image);
    DrawPAPI(&dc, RECT{50, 50, 150, 150});
  }
  int inside = 0, outside = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++(x >= 50 && x < 150 && y >= 50 && y < 150 ? inside : outside);
  EXPECT_GT(inside, 50);  // the diagonal across most of the rectangle
  EXPECT_EQ(outside, 0);
  // The material took the drawing's box.
  tag_Material m{};
  api->GetMaterial(m);
  EXPECT_NEAR(m.width, 0.1, 1e-12);
  EXPECT_NEAR(m.height, 0.05, 1e-12);
  EXPECT_NEAR(m.thickness, 0.01, 1e-12);
}
