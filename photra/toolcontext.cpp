/*
 * Holds the drawing state of the editor's tools: the image, one undo copy and the current colours.
 * Plotting writes a pixel into the image first and then shows it in one or both panes. Colours
 * arrive from the eyedropper, a palette index or a dialog, go into the colour slots and refresh
 * the swatch. The modifier keys and the true-colour dialog can be replaced from outside, which
 * lets tests run without a keyboard or a user.
 */
#include "photra/toolcontext.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QWidget>

#include "imagelib/bmp.h"
#include "photra/colourchoice.h"
#include "photra/colourslots.h"
#include "photra/dialogs/palettecolourdlg.h"
#include "ui/msgbox.h"
#include "photra/photramodule.h"

using photra::Point;
using photra::Rect;

namespace {

// Negative means the real keyboard is asked; otherwise bit 0 is Shift and bit 1 is Control, so 3
// holds both.
int g_photraModifiers = -1;
PhotraColourEditor g_photraColourEditor = nullptr;

bool PhotraQtColourEditor(QWidget* parent, int& red, int& green, int& blue) {
  const QColor chosen = QColorDialog::getColor(QColor(red, green, blue), parent);
  // A cancelled dialog gives an invalid colour, and the caller's three values stay as they were.
  if (!chosen.isValid()) return false;
  red = chosen.red();
  green = chosen.green();
  blue = chosen.blue();
  return true;
}

// A copy of the image of the same kind, size and palette.
Bmp* PhotraCopyOf(const Bmp& image) {
  // The caller owns the copy.
  Bmp* copy = image.MakeLike();
  copy->Assign(image);
  return copy;
}

}  // namespace

void PhotraSetColourEditor(PhotraColourEditor editor) { g_photraColourEditor = editor; }

bool PhotraEditColour(QWidget* parent, int& red, int& green, int& blue) {
  return (g_photraColourEditor ? g_photraColourEditor : &PhotraQtColourEditor)(parent, red, green, blue);
}

void PhotraSetModifiersForTest(int state) { g_photraModifiers = state; }

bool PhotraShiftHeld() {
  if (g_photraModifiers >= 0) return (g_photraModifiers & 1) != 0;
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
}

bool PhotraControlHeld() {
  if (g_photraModifiers >= 0) return (g_photraModifiers & 2) != 0;
  return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

bool PhotraModifierHeld() { return PhotraShiftHeld() || PhotraControlHeld(); }

// ---- CToolContext

CToolContext::~CToolContext() {
  // The context owns both images, so neither may be deleted elsewhere while it holds them.
  delete m_image;
  delete m_undo;
}

void CToolContext::DropUndo() {
  delete m_undo;
  // Cleared so that the destructor does not delete the same copy again.
  m_undo = nullptr;
}

void CToolContext::PlotColour(CImagePane*, CImagePane*, Point, int) {}

// ---- CPaintContext

CPaintContext::~CPaintContext() = default;

int CPaintContext::CurrentDisplayColour() const { return m_colours ? m_colours->GetColour(0) : 0; }

int CPaintContext::CurrentPixelValue() const { return m_colours ? m_colours->GetDrawValue(0) : 0; }

void CPaintContext::RefreshColourSwatch() {
  if (!m_swatch) return;
  m_swatch->update();
  // The window's part under the swatch too, while the swatch lies inside that window: mapping to
  // a widget that is no ancestor (a bar moved to another window) is undefined.
  if (!m_swatchParent) return;
  for (const QWidget* w = m_swatch->parentWidget(); w; w = w->parentWidget())
    if (w == m_swatchParent) {
      m_swatchParent->update(QRect(m_swatch->mapTo(m_swatchParent, QPoint(0, 0)), m_swatch->size()));
      return;
    }
}

void CPaintContext::ShowPixel(CImagePane* pane, Point image, int colour) {
  if (!pane) return;
  const Rect r = pane->PixelToClientRect(image);
  // A pixel wholly inside the client area is painted at once; one cut by the edge is left to the
  // next repaint, which is why the image must already hold the new value.
  if (pane->IsClientRectInside(r))
    pane->FillClientRect(r, colour);
  else
    pane->InvalidateClientRect(r);
}

void CPaintContext::PlotColour(CImagePane* pane, CImagePane* other, Point client, int value) {
  if (!m_image || !pane) return;
  // Two mappings of the same point: the DIB position for storing and the image position for
  // showing. A point outside the image changes nothing.
  const Point d = pane->ClientToDib(client);
  if (!m_image->IsInside(d.x, d.y)) return;
  m_image->SetPixel(d.x, d.y, value);
  const Point i = pane->ClientToImage(client);
  ShowPixel(pane, i, value & 0xFFFFFF);
  ShowPixel(other, i, value & 0xFFFFFF);
}

void CPaintContext::PlotCurrent(CImagePane* pane, CImagePane* other, Point client) {
  if (!m_image || !pane) return;
  const Point d = pane->ClientToDib(client);
  if (!m_image->IsInside(d.x, d.y)) return;
  // The image takes the draw value while the panes below are given the display colour; the slots
  // supply the two separately.
  m_image->SetPixel(d.x, d.y, CurrentPixelValue());
  const Point i = pane->ClientToImage(client);
  ShowPixel(pane, i, CurrentDisplayColour());
  ShowPixel(other, i, CurrentDisplayColour());
}

void CPaintContext::AddEyedropperSample(int red, int green, int blue) {
  m_sumRed += static_cast<unsigned>(red) & 0xFF;
  m_sumGreen += static_cast<unsigned>(green) & 0xFF;
  m_sumBlue += static_cast<unsigned>(blue) & 0xFF;
  ++m_samples;
  // While a modifier is held the samples only add up. The first one without it ends the series and
  // pushes the mean: reds of 10, 20 and 30 give 60 / 3 = 20.
  if (PhotraModifierHeld()) return;
  if (m_colours)
    m_colours->Push(static_cast<int>(m_sumRed / m_samples), static_cast<int>(m_sumGreen / m_samples),
                    static_cast<int>(m_sumBlue / m_samples));
  m_sumRed = m_sumGreen = m_sumBlue = m_samples = 0;
  RefreshColourSwatch();
}

void CPaintContext::PickPaletteIndex(int index) {
  if (PhotraControlHeld()) AfxMessageBox(PhotraString(16482, "Can't used in Gray level mode"), MB_OK);
  if (!m_image || !m_colours) return;
  const BmpPalette& palette = m_image->GetPalette();
  if (index < 0 || index >= palette.GetCount()) return;
  const BmpColor c = palette.GetAt(index);
  m_colours->PushIndexed(index, c.GetRed(), c.GetGreen(), c.GetBlue());
  RefreshColourSwatch();
}

int CPaintContext::ChooseColour() {
  if (!m_image || !m_colours) return 0;
  const BmpKind kind = m_image->GetKind();
  if (kind == Bmp::kOneBit || kind == Bmp::kEightBit) {
    uint16_t index = static_cast<uint16_t>(m_colours->GetIndex(0));
    CPaletteColourDlg dialog;
    dialog.SetImage(m_image, &index);
    // Edited colours of the palette are undone as any change of the image.
    dialog.SetBeforePaletteChange([this] { TakeUndoSnapshot(); });
    if (dialog.DoModal() != IDOK) return 0;
    const BmpPalette& palette = m_image->GetPalette();
    if (index >= palette.GetCount()) return 0;
    const BmpColor c = palette.GetAt(index);
    m_colours->PushIndexed(index, c.GetRed(), c.GetGreen(), c.GetBlue());
    RefreshColourSwatch();
    return 1;
  }
  if (kind == Bmp::kTrueColour) {
    const int colour = CurrentDisplayColour();
    // The colour is packed as 0xRRGGBB: 0xFF8000 splits into 255, 128 and 0.
    int r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    if (PhotraEditColour(m_swatchParent, r, g, b)) {
      m_colours->Push(r, g, b);
      RefreshColourSwatch();
    }
  }
  return 0;
}

void CPaintContext::TakeUndoSnapshot() {
  // There is a single level of undo: the earlier copy goes first, even when there is no image to
  // copy.
  DropUndo();
  if (!m_image) return;
  m_undo = PhotraCopyOf(*m_image);
  m_undoGrey = m_grey;
}

void CPaintContext::SwapUndo() {
  if (!m_image || !m_undo) return;
  // Swapped rather than copied, so a second call brings the undone change back.
  std::swap(m_image, m_undo);
  std::swap(m_grey, m_undoGrey);
  // The image swapped in may have another palette, so the colours in the slots are read from it
  // again.
  if (m_colours && m_colours->GetCount() > 0) m_colours->RefreshFromPalette(*m_image);
  RefreshColourSwatch();
}
