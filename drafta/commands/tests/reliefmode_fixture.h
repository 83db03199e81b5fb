// Fixture of the relief command tests: the surface commands' document (drawing view, editable
// current layer, keys, message boxes) with reliefs and images in groups of their own, relief mode
// entered on one of them, the heights of a relief read as a vector, and a stop on Escape reached
// through the progress window of a long command.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include "surface_testsupport.h"

class CImage;
class CVbitmap;

class ReliefCommandTest : public SurfaceCommandTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A group of the layer holding an nx x ny relief over (x0, y0)-(x0 + sx, y0 + sy) with the
  // heights z(i, j) (CVbitmap::kEmpty for an empty node).
  CZone* AddRelief(int nx, int ny, double x0, double y0, double sx, double sy,
                   const std::function<float(int, int)>& z);
  // A group of the layer holding an 8-bit grey image of w x h pixels over the rectangle, pixel
  // (x, y) of level grey(x, y).
  CZone* AddImage(int w, int h, double x0, double y0, double sx, double sy,
                  const std::function<int(int, int)>& grey);
  // Relief mode on the group's relief (selected alone, then "Relivo tools").
  void EditRelief(CZone* group);
  CVbitmap* Edited();
  // The relief's cells row by row.
  static std::vector<float> Heights(CVbitmap* relief);
  void Undo();
  void Redo();
  // From now on the first time the progress window of a command shows a fraction, the user presses
  // Escape in it.
  void PressEscapeInProgress();

 private:
  std::vector<QPointer<QTimer>> m_escapeTimers;
};
