// Shared by the 3D primitive, box and measurement tool tests: the tool fixture zoomed in so that
// a pixel is a tenth of a millimetre, with the prompt, the message boxes and
// the beeps watched; and readers of the surfaces the tools made.
#pragma once

#include <functional>
#include <string>

#include "commands/soliddlgs.h"
#include "nm/iwbrep.h"
#include "objects/obbrep.h"
#include "shell/undostack.h"
#include "dialogdriving.h"
#include "toolfixture.h"
#include "tools/toolsolids.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

inline constexpr double kMm = 0.001;
inline constexpr double kPi = 3.14159265358979323846;

class SolidToolTest : public ToolTest {

 public:
  void SetUp() override;
  void TearDown() override;

  // The world point the canvas records for the pixel of (x, y): what the tools see.
  CVect3D Seen(double x, double y);
  // Points in millimetres from the fixture's origin O (the middle of the window).
  double X(double mm) const { return kOriginX + mm * kMm; }
  double Y(double mm) const { return kOriginY + mm * kMm; }
  void PressMm(double x, double y, int flags = MK_LBUTTON) { Press(X(x), Y(y), flags); }
  void MoveMm(double x, double y, int flags = MK_LBUTTON) { Move(X(x), Y(y), flags); }
  void ReleaseMm(double x, double y, int flags = 0) { Release(X(x), Y(y), flags); }
  void ClickMm(double x, double y, int flags = 0) { Click(X(x), Y(y), flags); }
  void DragMm(double x0, double y0, double x1, double y1, int flags = MK_LBUTTON) {
    Drag(X(x0), Y(y0), X(x1), Y(y1), flags);
  }
  int Beeps() const { return qv::ui::BeepCount() - beepsBefore; }
  // The B-rep of the layer's child i (a group holding one object), or null.
  CObBrep* BrepOf(int i);

  static constexpr double kOriginX = 0.02, kOriginY = 0.015;
  static std::string lastPrompt;
  qv::ui::MessageBoxRecorder* boxes = nullptr;
  int beepsBefore = 0;
};

// Calls f with the points of a 9 x 9 grid over every surface of the object's solid; the number of
// points visited.
int ForSurfacePoints(CObBrep* object, const std::function<void(const IwPoint3d&)>& f);
