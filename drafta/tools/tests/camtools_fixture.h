// Fixture of the relief mode and CAM module selection tool tests: the squares of the selection
// tests, and reliefs and images each in a group of their own. A relief is drawn (by the tests'
// body of the relief drawing) as its box outline, so that presses and double clicks pick it.
#pragma once

#include <QtGui/QImage>

#include "archivebytes.h"
#include "objects/image.h"
#include "relief/object/vbitmap.h"
#include "select_fixture.h"
#include "shell/draftaapp.h"

class CamToolsTest : public SelectTest {
 protected:
  void TearDown() override {
    // Leaving relief mode is what ends the relief tool's run in it.
    if (doc) doc->SetMode(kModeObjects);
    ToolTest::TearDown();
  }

  // A flat relief of 2 x 2 cells over the rectangle, in a group on the layer (or another).
  CVbitmap* AddRelief(double x0, double y0, double x1, double y1, CCalque* on = nullptr) {
    auto* relief = new CVbitmap;
    const float heights[4] = {0.001f, 0.001f, 0.001f, 0.001f};
    relief->Set(x0, y0, x1 - x0, y1 - y0, 2, 2, heights);
    relief->RefreshBox();
    AddInGroup(relief, on);
    return relief;
  }
  // A small picture over the rectangle, in a group on the layer (or another).
  CImage* AddImage(double x0, double y0, double x1, double y1, CCalque* on = nullptr) {
    auto* image = new CImage;
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(200, 40, 40));
    image->SetBitmap(picture, x0, y0, x1, y1, 0);
    image->RefreshBox();
    AddInGroup(image, on);
    return image;
  }
  void AddInGroup(CObDrafta* object, CCalque* on) {
    auto* group = new CZone;
    group->AddChild(object);
    group->RefreshBox();
    (on ? on : layer)->AddChild(group);
    layer->RefreshBox();
    Repaint();
  }
  // The stored bytes of the layer's groups, a relief's group by its relief's box (the reliefs of
  // the tests are not stored), for "nothing changed" checks.
  std::string LayerBytes() {
    std::string out;
    for (int i = 0; i < layer->GetChildCount(); ++i) {
      CObDrafta* child = layer->GetChild(i);
      CObDrafta* first = child->GetChildCount() ? child->GetChild(0) : nullptr;
      if (first && first->IsKindOf(RUNTIME_CLASS(CVbitmap))) {
        const CCube3D& box = *first->GetBoxPtr();
        const double v[4] = {box.GetMin().x, box.GetMin().y, box.GetMax().x, box.GetMax().y};
        out.append(reinterpret_cast<const char*>(v), sizeof v);
      } else {
        const testbytes::Bytes b = testbytes::StoreObject(child);
        out.append(b.begin(), b.end());
      }
    }
    return out;
  }
  // The object picked on the displayed lines at the world point, null when none.
  CObDrafta* PickedOnLines(double x, double y) {
    double dx = 0, dy = 0;
    Context().WorldToDeviceExact(CVect3D(x, y, 0), dx, dy);
    POINT p{static_cast<LONG>(dx), static_cast<LONG>(dy)};
    CObDrafta* picked = nullptr;
    Context().PickObjectOnLines(p, &picked);
    return picked;
  }
  // The document's cursor is the program's cursor `id`.
  bool CursorIs(int id) { return doc->GetCursor() == LoadResourceCursor(id); }
  // Counts the runs of a document command (its handler replaced).
  void CountCommand(UINT id, int& runs) {
    doc->MapCommand(id, [&runs] { ++runs; });
  }
};
