// CRuler: a narrow window along the top (horizontal ruler) or the left side (vertical ruler) of a
// drawing view, showing a graduated scale of the visible part of the drawing, with labelled major
// ticks whose spacing follows the zoom, and a dotted cursor line that follows the mouse.
//
// The canvas gives each ruler its origin (the value at pixel 0) and extent (the signed value
// span over the ruler's length; negative: values decrease along the ruler), the tool dispatcher
// moves the cursor line. The ruler is drawn into a picture of its own; the cursor line is XORed
// into it with the background colour, so that drawing it twice restores the ruler.
//
// CViewRuler adds the left-button press of the rulers a drawing view holds: it starts the guide
// placement tool (1000) with the guide kind that the canvas's view direction and the ruler's
// orientation give.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>
#include <string>
#include <vector>

class CD3toD2;
class CDraftaDoc;

// One tick of a ruler: its device position along the ruler, its kind and its value.
struct RulerTick {
  enum Kind { kMajor, kMedium, kShort };
  int position;
  Kind kind;
  double value;
};

// The value between two major ticks for a value span `extent` over `length` pixels: 1, 2, 4 or
// 5 times a power of ten near the span of 60 pixels. 0 when the extent or the length is 0 or not
// finite (the ruler then has no ticks).
double RulerMajorStep(double extent, int length);

// The ticks of a ruler of `length` pixels whose pixel 0 shows `origin`, up to and including the
// first at or beyond the length. Empty when the step is 0 or the origin is not finite. The list
// is refilled (its storage kept). The number of ticks is bounded by the length whatever the
// magnitude of the values.
void ComputeRulerTicks(double origin, double extent, int length, int subdivisions, std::vector<RulerTick>& out,
                       double* majorStep = nullptr);

// A tick's label: "%g", and "0" for a value within 1e-13 of 0.
std::string RulerLabel(double value);

// The guide kind a click on a ruler places in a view direction (1 XY, 2 XZ, 3 YZ): XY 0 / 1,
// XZ 2 / 1, YZ 2 / 0 for the horizontal / vertical ruler; -1 in any other direction.
int RulerGuideKind(int viewDirection, int orientation);

// The labels' font: "Arial" at 10 pixels, named by the family of the face the installed font list
// holds for "Arial" when it holds one (the face the system's matching gives for that name).
QFont RulerLabelFont();

class CRuler : public QWidget {
 public:
  explicit CRuler(QWidget* parent = nullptr);
  ~CRuler() override;

  void SetOrientation(int orientation);  // 0 horizontal, 1 vertical
  int GetOrientation() const { return m_orientation; }
  // Each stores the value and asks for a repaint.
  void SetOriginX(double value);
  void SetOriginY(double value);
  void SetExtentX(double value);
  void SetExtentY(double value);
  void SetSubdivisions(int count);
  int GetSubdivisions() const { return m_subdivisions; }
  double GetMajorStep() const { return m_majorStep; }

  // Move the cursor line (x on a horizontal ruler, y on a vertical one; the other call does
  // nothing): the line is removed at its stored position and drawn at the new one.
  void MoveCursorLineX(int x);
  void MoveCursorLineY(int y);

  // The ruler as it is shown (drawn when something changed since the last time).
  const QImage& Picture();
  // The ticks of the last drawing.
  const std::vector<RulerTick>& Ticks() const { return m_ticks; }
  QColor GetBackgroundColor() const { return m_background; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The ruler is drawn again at the next paint.
  void Invalidate();
  void Render();
  void XorCursorLine();

  int m_orientation = 1;
  int m_subdivisions = 10;
  double m_originX = 0.0, m_originY = 0.0;
  double m_extentX = 10.0, m_extentY = 10.0;
  double m_majorStep = 1.0;
  int m_cursorX = 0, m_cursorY = 0;
  int m_width = 0, m_height = 0;
  QColor m_background;
  QImage m_picture;
  bool m_dirty = true;
  std::vector<RulerTick> m_ticks;
};

class CViewRuler : public CRuler {
 public:
  explicit CViewRuler(QWidget* parent = nullptr) : CRuler(parent) {}
  // The document whose guide tool a click starts and the canvas's drawing context that gives
  // the view direction; null unbinds.
  void Bind(CDraftaDoc* document, const CD3toD2* context) {
    m_document = document;
    m_context = context;
  }
  // The left-button press: starts the guide tool when the view direction has a guide kind.
  void OnLeftButtonDown();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CDraftaDoc* m_document = nullptr;
  const CD3toD2* m_context = nullptr;
};
