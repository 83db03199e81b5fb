/*
 * Prints the editor's current picture on one page and lets the user set its size and position.
 * PhotraPrint picks the picture, obtains a printer and hands both to PhotraPrintPicture, which
 * measures the paper and asks PhotraPrintTarget for the rectangle to fill. The page setup changes
 * the same shared settings that printing reads, so accepted values apply to the prints that
 * follow.
 */
#include "photra/printing.h"

#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <memory>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "photra/dialogs/pagesetupdlg.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "photra/photramodule.h"
#include "ui/msgbox.h"

using photra::Rect;

namespace {

// Null selects the print dialog of PrintAskPrinter.
PhotraPrinterChooser g_printChooser = nullptr;
// Owns the printer whose raw pointer PrintAskPrinter returns. The pointer stays valid until the
// next call replaces the object.
std::unique_ptr<QPrinter> g_printDialogPrinter;

QPrinter* PrintAskPrinter(QWidget* parent) {
  g_printDialogPrinter = std::make_unique<QPrinter>();
  QPrintDialog dialog(g_printDialogPrinter.get(), parent);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return g_printDialogPrinter.get();
}

}  // namespace

void PhotraSetPrinterChooser(PhotraPrinterChooser chooser) { g_printChooser = chooser; }

// Gives the largest rectangle with the proportions of b that fits in a, centred along the axis
// with room to spare. For a of 200 by 100 and b of 50 by 50 the ratios are 4 and 2; the smaller
// one limits, so the result is 100 by 100 with its left side at 50. An empty b yields an empty
// rectangle and avoids a division by zero.
Rect FitRectKeepingAspect(const Rect& a, const Rect& b) {
  const double bw = b.right - b.left, bh = b.bottom - b.top;
  const double aw = a.right - a.left, ah = a.bottom - a.top;
  if (bw <= 0 || bh <= 0) return Rect{a.left, a.top, a.left, a.top};
  const double e = aw / bw, f = ah / bh;
  int left, top, width, height;
  if (e < f) {
    width = static_cast<int>(aw);
    height = static_cast<int>(bh * e);
    left = a.left;
    top = a.top + (static_cast<int>(ah) - height) / 2;
  } else {
    width = static_cast<int>(bw * f);
    height = static_cast<int>(ah);
    left = a.left + (static_cast<int>(aw) - width) / 2;
    top = a.top;
  }
  return Rect{left, top, left + width, top + height};
}

Rect PhotraPrintTarget(const photra::PrintSettings& s, int hr, int vr, double hs, double vs) {
  // The page is hr pixels and hs millimetres wide, so the settings are in metres: 0.1 on a page of
  // 2100 pixels and 210 mm gives 1000 pixels.
  const int w = static_cast<int>(s.width * 1000 * hr / hs);
  const int h = static_cast<int>(s.height * 1000 * vr / vs);
  const Rect page{0, 0, hr, vr};
  // Full size takes precedence over centring, and only the ratio of w to h still counts.
  if (s.fullSize) return FitRectKeepingAspect(page, Rect{0, 0, w, h});
  if (s.centred) {
    const int cx = (page.left + page.right) / 2, cy = (page.top + page.bottom) / 2;
    return Rect{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
  }
  return Rect{page.left, page.top, page.left + w, page.top + h};
}

bool PhotraPrintPicture(QPrinter& printer, const Bmp& picture, const photra::PrintSettings& settings) {
  const QRectF mm = printer.pageLayout().fullRect(QPageLayout::Millimeter);
  const QRect px = printer.pageLayout().fullRectPixels(printer.resolution());
  const double hs = mm.width(), vs = mm.height();
  const int hr = px.width(), vr = px.height();
  // A printer that reports no page size has nothing to print on.
  if (hs <= 0 || vs <= 0 || hr <= 0 || vr <= 0) return false;
  // Puts the painter's origin at the corner of the paper, matching the full page rectangles
  // measured above. Otherwise the margins would shift the picture.
  printer.setFullPage(true);
  printer.setDocName("Bitmap Editor printing ...");
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  if (picture.GetWidth() > 0 || picture.GetHeight() > 0) {
    const Rect t = PhotraPrintTarget(settings, hr, vr, hs, vs);
    BmpView drawer(&picture);
    drawer.Draw(painter, QRect(t.left, t.top, t.right - t.left, t.bottom - t.top));
  }
  painter.end();
  return true;
}

// The pointer is borrowed from the document and may be null, in which case both callers return
// without a message.
const Bmp* PhotraPictureToPrint(CEssaisImpToolDlg& editor) {
  CLumisetDoc& doc = editor.GetDocument();
  if (doc.GetKind() == 0) return doc.GetPaintContext().ImageField();
  CToolContext* relief = doc.GetReliefContext();
  if (!relief) return nullptr;
  return doc.GetActivePane() == doc.GetPane(0) ? relief->GetImage() : relief->GetSecondImage();
}

void PhotraPrint(CEssaisImpToolDlg& editor) {
  const Bmp* picture = PhotraPictureToPrint(editor);
  if (!picture) return;
  QPrinter* printer = (g_printChooser ? g_printChooser : &PrintAskPrinter)(editor.GetWidget());
  // Null means that the user cancelled, so no message follows, unlike a failed print.
  if (!printer) return;
  if (!PhotraPrintPicture(*printer, *picture, photra::PrintSettingsNow()))
    AfxMessageBox(PhotraString(16402, "No printer is available."), MB_OK | MB_ICONEXCLAMATION);
}

void PhotraPageSetup(CEssaisImpToolDlg& editor) {
  const Bmp* picture = PhotraPictureToPrint(editor);
  if (!picture) return;
  photra::PrintSettings& s = photra::PrintSettingsNow();
  CPageSetupDlg dialog(&editor);
  dialog.m_width = s.width;
  dialog.m_height = s.height;
  dialog.m_fullSize = s.fullSize;
  dialog.m_centre = s.centred;
  dialog.m_image = picture;
  // The shared settings are written only after OK; cancelling leaves them as they were.
  if (dialog.DoModal() != IDOK) return;
  s.width = dialog.m_width;
  s.height = dialog.m_height;
  s.fullSize = dialog.m_fullSize;
  s.centred = dialog.m_centre;
}
