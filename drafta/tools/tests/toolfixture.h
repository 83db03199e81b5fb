// Fixture of the canvas tool tests: a document with one layer (the current one) and a drawing
// view shown offscreen at a known size, plan view, pixel aspect 1, the world window set so that
// world points map to known pixels. Events go through the canvas's own message handlers, so the
// dispatcher, the snapping and the tools run as they do for the user. Coordinates are metres.
#pragma once

#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <memory>

#include "document/draftadoc.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"

class CCalque;
class CObDrafta;

class ToolTest : public ::testing::Test {
 protected:
  static constexpr int kViewW = 440, kViewH = 340;

  void SetUp() override;
  void TearDown() override;

  CDrawCanvas& Canvas() { return view->GetCanvas(); }
  CD3toD2& Context() { return view->GetCanvas().GetDrawContext(); }
  // The device point of a world point (rounded), and back (the world point of a pixel at z 0).
  POINT Dev(double x, double y, double z = 0.0);
  CVect3D World(const POINT& p);
  // Pointer events at world points (snapped by the dispatcher like the user's).
  void Press(double x, double y, int flags = MK_LBUTTON);
  void Move(double x, double y, int flags = MK_LBUTTON);
  void Release(double x, double y, int flags = 0);
  void DoubleClick(double x, double y, int flags = MK_LBUTTON);
  // Press, a few moves, release.
  void Drag(double x0, double y0, double x1, double y1, int flags = MK_LBUTTON);
  void Click(double x, double y, int flags = 0);
  // Key-down (virtual key), character, Escape (event 10), Enter (event 12), F2.
  void Key(int vk);
  void Char(int ch);
  void Escape();
  void Enter();
  void F2();
  // Selects the tool with the document's tool switching.
  void UseTool(int tool) { doc->SetTool(tool); }
  // The layer's children (the objects the tools made).
  int LayerCount();
  CObDrafta* LayerChild(int i);
  // The stored bytes of the whole drawing (for "nothing changed" checks).
  std::string DrawingBytes();

  std::unique_ptr<CDraftaDoc> doc;
  CDraftaView* view = nullptr;
  CCalque* layer = nullptr;
  std::unique_ptr<QWidget> parent;
};
