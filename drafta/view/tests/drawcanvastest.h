// Fixture of the canvas and view tests: a document with a drawing view whose window is shown
// offscreen at a known size, in the plan view with a pixel aspect of 1.
#pragma once

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <vector>

#include "docedit_standins.h"
#include "document/draftadoc.h"
#include "dltest.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"

class CanvasTest : public ::testing::Test {
 protected:
  // The view's window; the canvas's client area is a little smaller (rulers, scroll bars).
  static constexpr int kViewW = 440, kViewH = 340;

  void SetUp() override;
  void TearDown() override;

  CDrawCanvas& Canvas() { return view->GetCanvas(); }
  CD3toD2& Context() { return view->GetCanvas().GetDrawContext(); }
  // Client size of the canvas.
  int ClientW();
  int ClientH();
  // Paints now (a replay, or a rebuild when dirty) and returns the picture as shown.
  QImage Paint();
  // Records a polyline through world points as the drawing of `key` in the colour, and shows it.
  void RecordPolyline(CObDrafta* key, const std::vector<CVect3D>& points, COLORREF colour = kRed);
  // Puts a layer with a curve from (0.01, 0.02) to (0.3, 0.25) into the drawing.
  void AddDrawing();
  // The exact device point of a world point.
  void Device(const CVect3D& p, double& x, double& y);
  // The tool events the canvas sent since the last call ("event 3 2", "event 6 2 flags" ...).
  std::vector<std::string> TakeLog();

  std::unique_ptr<CDraftaDoc> doc;
  CDraftaView* view = nullptr;  // held by the test, not by a frame
  std::unique_ptr<QWidget> parent;
  std::vector<std::unique_ptr<NamedLeaf>> keys;
};
