// The editor document's tool contexts: CToolContext is the common base behind one table of
// virtual operations (the panes never need to know which mode is active); CPaintContext edits a
// bitmap. The relief context derives from the same base.
//
// Painting writes into the image and shows the changed pixels in both panes at once through the
// CImagePane interface the panes implement; exclusive-or figures (rubber bands) go to the panes'
// overlays, where showing the same figure twice removes it.
#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>
#include <string>
#include <utility>

#include "imagelib/bmpview.h"
#include "photra/mask.h"
#include "photra/photradefs.h"

class Bmp;
class CColourSlots;
class QWidget;

// What a tool context needs of a pane: the mappings between its client pixels, top-down image
// pixels and bottom-up DIB pixels, and the means to show changed pixels and overlay figures.
class CImagePane {
 public:
  virtual ~CImagePane() = default;
  virtual photra::Point ClientToImage(photra::Point client) const = 0;
  virtual photra::Point ClientToDib(photra::Point client) const = 0;
  virtual photra::Point ImageToClient(photra::Point image) const = 0;
  virtual photra::Point ImageToClientCentred(photra::Point image) const = 0;
  virtual photra::Rect PixelToClientRect(photra::Point image) const = 0;
  virtual bool IsClientRectInside(const photra::Rect& rect) const = 0;
  virtual bool ClipToClient(photra::Rect& rect) const = 0;
  // Shows the rectangle filled with the colour at once (0x00RRGGBB).
  virtual void FillClientRect(const photra::Rect& rect, int colour) = 0;
  // Marks the rectangle for the next repaint from the image.
  virtual void InvalidateClientRect(const photra::Rect& rect) = 0;
  // Exclusive-or figures in client pixels: shown, or removed when the same one is shown.
  virtual void XorLine(photra::Point a, photra::Point b) = 0;
  virtual void XorRectangle(photra::Point a, photra::Point b) = 0;
  virtual void XorEllipse(photra::Point a, photra::Point b) = 0;
};

class CToolContext {
 public:
  CToolContext() = default;
  virtual ~CToolContext();
  CToolContext(const CToolContext&) = delete;
  CToolContext& operator=(const CToolContext&) = delete;

  virtual void DropUndo();
  virtual void RefreshColourSwatch() = 0;
  virtual void PlotColour(CImagePane* pane, CImagePane* other, photra::Point client, int value);
  virtual void PlotCurrent(CImagePane* pane, CImagePane* other, photra::Point client) = 0;
  virtual void EngraveAt(CImagePane* pane, photra::Point client) = 0;
  virtual void PencilLine(CImagePane* pane, CImagePane* other, photra::Point a, photra::Point b) = 0;
  virtual void PickPaletteIndex(int index) = 0;
  virtual void AddEyedropperSample(int red, int green, int blue) = 0;
  virtual int ChooseColour() = 0;
  virtual void SetGreyFlag(bool grey) = 0;
  virtual void SetImage(Bmp* image) = 0;
  virtual void TakeUndoSnapshot() = 0;
  virtual void SwapUndo() = 0;
  virtual Bmp* GetImage() = 0;
  virtual Bmp* GetSecondImage() = 0;

  bool GetMaskShown() const { return m_maskShown; }
  void SetMaskShown(bool shown) { m_maskShown = shown; }
  bool GetImageLoaded() const { return m_imageLoaded; }
  void SetImageLoaded(bool loaded) { m_imageLoaded = loaded; }
  CMask& GetMask() { return m_mask; }
  BmpView& GetDrawer() { return m_drawer; }
  const std::string& GetImageName() const { return m_name; }
  void SetImageName(const std::string& name) { m_name = name; }
  int GetToolFamily() const { return m_family; }
  void SetToolFamily(int family) { m_family = family; }
  int GetToolId() const { return m_tool; }
  void SetToolId(int tool) { m_tool = tool; }
  // The image field itself (no virtual call), and the undo image.
  Bmp* ImageField() const { return m_image; }
  Bmp* UndoImage() const { return m_undo; }
  bool HasUndo() const { return m_undo != nullptr; }

 protected:
  bool m_maskShown = true;
  bool m_imageLoaded = false;
  BmpView m_drawer;
  Bmp* m_image = nullptr;  // owned
  Bmp* m_undo = nullptr;   // owned
  std::string m_name;
  CMask m_mask;
  int m_family = 0;
  int m_tool = 0;
};

// Whether Shift or Control is held, read where the editor reads the keyboard at the moment of a
// click or command; tests may set it.
bool PhotraModifierHeld();
bool PhotraShiftHeld();
bool PhotraControlHeld();
void PhotraSetModifiersForTest(int state);  // -1 back to the keyboard; bit 0 Shift, bit 1 Control

class CPaintContext : public CToolContext {
 public:
  CPaintContext() = default;
  ~CPaintContext() override;

  void RefreshColourSwatch() override;
  void PlotColour(CImagePane* pane, CImagePane* other, photra::Point client, int value) override;
  void PlotCurrent(CImagePane* pane, CImagePane* other, photra::Point client) override;
  void EngraveAt(CImagePane*, photra::Point) override {}
  void PencilLine(CImagePane* pane, CImagePane* other, photra::Point a, photra::Point b) override;
  void PickPaletteIndex(int index) override;
  void AddEyedropperSample(int red, int green, int blue) override;
  int ChooseColour() override;
  void SetGreyFlag(bool grey) override { m_grey = grey; }
  void SetImage(Bmp* image) override { m_image = image; }
  void TakeUndoSnapshot() override;
  void SwapUndo() override;
  Bmp* GetImage() override { return m_image; }
  Bmp* GetSecondImage() override { return nullptr; }

  bool GetGreyFlag() const { return m_grey; }
  bool GetUndoGreyFlag() const { return m_undoGrey; }
  CColourSlots* GetColourMemory() const { return m_colours; }
  void SetColourMemory(CColourSlots* colours) { m_colours = colours; }
  // The swatch and the window holding it, repainted whenever the current colour changes.
  void SetColourSwatch(QWidget* swatch, QWidget* parent) {
    m_swatch = swatch;
    m_swatchParent = parent;
  }
  int GetBrushSize() const { return m_brushSize; }
  void SetBrushSize(int size) { m_brushSize = size; }
  int CurrentDisplayColour() const;
  int CurrentPixelValue() const;

  // Painting tools (painttools.cpp); points as each says.
  void BuildBrush();
  const int* BrushStarts() const { return m_brushStarts.get(); }
  const int* BrushLengths() const { return m_brushLengths.get(); }
  void PencilPixel(CImagePane* pane, CImagePane* other, photra::Point dib);
  void BrushDab(CImagePane* pane, CImagePane* other, photra::Point dib, int size);
  void BrushLine(CImagePane* pane, CImagePane* other, photra::Point a, photra::Point b, int size);
  void PaintSpan(CImagePane* pane, CImagePane* other, int x1, int x2, int y);
  void FillRectangle(CImagePane* pane, CImagePane* other, photra::Point p, photra::Point q);
  void EmptyRectangle(CImagePane* pane, CImagePane* other, photra::Point p, photra::Point q);
  void EmptyEllipse(CImagePane* pane, CImagePane* other, photra::Point p, photra::Point q);
  void FilledEllipse(CImagePane* pane, CImagePane* other, photra::Point p, photra::Point q);
  void SoftenSharpen(CImagePane* pane, CImagePane* other, photra::Point dib, int tool);
  void RubberLine(CImagePane* pane, CImagePane* other, photra::Point a, photra::Point b);
  void RubberRectangle(CImagePane* pane, CImagePane* other, photra::Point a, photra::Point b);
  void RubberEllipse(CImagePane* pane, CImagePane* other, photra::Point a, photra::Point b);

  // The Bresenham walk of both painting lines, each point handed to `visit`.
  template <class F>
  static void WalkLine(int x1, int y1, int x2, int y2, F&& visit);

 private:
  void ShowPixel(CImagePane* pane, photra::Point image, int colour);
  void Ellipse(CImagePane* pane, CImagePane* other, photra::Point p, photra::Point q, bool filled);

  bool m_grey = false;
  bool m_undoGrey = false;
  CColourSlots* m_colours = nullptr;
  // Watched: the editor's window and bars may go before the context does.
  QPointer<QWidget> m_swatch;
  QPointer<QWidget> m_swatchParent;
  unsigned m_sumRed = 0, m_sumGreen = 0, m_sumBlue = 0, m_samples = 0;
  std::unique_ptr<int[]> m_brushStarts;
  std::unique_ptr<int[]> m_brushLengths;
  int m_brushSize = 4;
};

template <class F>
void CPaintContext::WalkLine(int x1, int y1, int x2, int y2, F&& visit) {
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2;
  const int dy = y2 > y1 ? y2 - y1 : y1 - y2;
  if (dx < dy) {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int sx = x1 < x2 ? 1 : -1;
    int e = 2 * dx - dy;
    int x = x1;
    visit(x1, y1);
    for (int y = y1 + 1; y <= y2; ++y) {
      if (e >= 0) {
        x += sx;
        e += 2 * (dx - dy);
      } else {
        e += 2 * dx;
      }
      visit(x, y);
    }
  } else {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int sy = y1 < y2 ? 1 : -1;
    int e = 2 * dy - dx;
    int y = y1;
    visit(x1, y1);
    for (int x = x1 + 1; x <= x2; ++x) {
      if (e >= 0) {
        y += sy;
        e += 2 * (dy - dx);
      } else {
        e += 2 * dy;
      }
      visit(x, y);
    }
  }
}
