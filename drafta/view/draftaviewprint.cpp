// Printing of the drawing view: one page of the layers (or of the selection), at a scale or
// fitted to the page, centred or from the world origin, with an information line.
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>

#include <algorithm>
#include <cmath>

#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/kxprintdialog.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/unitvalues.h"
#include "ui/dc.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"
#include "view/drawcanvasdraw.h"

void ComputePrintWindow(const DraftaPrintPage& page, double x0, double y0, double x1, double y1, double window[4],
                        double& scale) {
  const double pw = page.widthMm / 1000.0, ph = page.heightMm / 1000.0;
  double s = page.scale;
  if (!page.useScale) {
    // Fit the larger relative extent; an axis without extent does not take part, and an extent
    // without any size prints at 100 %.
    const double w = std::abs(x1 - x0), h = std::abs(y1 - y0);
    double fit = HUGE_VAL;
    if (w > 0 && std::isfinite(w)) fit = std::min(fit, pw / w);
    if (h > 0 && std::isfinite(h)) fit = std::min(fit, ph / h);
    s = fit;
  }
  if (!(s > 0) || !std::isfinite(s)) s = 1.0;
  scale = s;
  if (page.centre) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    window[0] = cx - pw / 2 / s;
    window[1] = cy - ph / 2 / s;
    window[2] = cx + pw / 2 / s;
    window[3] = cy + ph / 2 / s;
  } else {
    window[0] = 0.0;
    window[1] = 0.0;
    window[2] = pw / s;
    window[3] = ph / s;
  }
}

namespace {
// The last print choices of the session (the scale lives in the global parameter block).
struct PrintChoices {
  int selection = 1;
  int useScale = 1;
  int info = 1;
  int centre = 1;
};
PrintChoices& LastPrintChoices() {
  static PrintChoices choices;
  return choices;
}
constexpr size_t kPrintScaleOffset = 408;
}  // namespace

void CDraftaView::PrintPage(QImage& image, const DraftaPrintPage& page) {
  auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
  CTravail* root = doc ? doc->GetTravail() : nullptr;
  image.fill(Qt::white);
  if (!root) return;
  const RECT& r = page.printable;
  CD3toD2 context;
  context.SetAspectRatio(page.dpiY > 0 ? double(page.dpiX) / page.dpiY : 1.0);
  context.SetLineWidth(std::max<int>(1, (r.right - r.left) / 1024));
  context.SetBackgroundColor(RGB(255, 255, 255));
  context.SetViewport(POINT{r.left, r.top}, POINT{r.right, r.bottom});
  context.SetReplayMode(m_canvas.GetDisplayMode());
  double a1, a2, a3;
  m_canvas.GetViewAngles(a1, a2, a3);
  context.SetViewDirection(m_canvas.GetViewDirection(), a1, a2, a3);

  CSelectionList* selection = doc->GetSelection();
  const bool printSelection = page.selection && selection && !selection->IsEmpty();
  CCube3D extent;
  if (printSelection) selection->GetBox(extent);
  else root->GetLayersBox(extent);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!extent.IsEmptyXY() || printSelection) context.GetProjectedBox(extent, x0, y0, x1, y1);
  double window[4], scale = 1.0;
  ComputePrintWindow(page, x0, y0, x1, y1, window, scale);
  context.SetWorldWindow(window[0], window[1], window[2], window[3], 1);

  // The page is drawn by the view's own drawing routine, so that it shows what the view shows
  // (the visible layers, the current one on top). It works on a copy of the preferences, so that
  // the view's own stay as the user set them whatever the drawing does to them.
  CPrefDraftaView pref;
  pref.CopyFrom(m_pref);
  pref.RenderRilvan = m_pref.RenderRilvan;
  {
    CDC dc(&image, true);
    PrintDrawDrawing(context, dc, pref, doc, root, m_canvas.GetCurrentLayer(), m_canvas.GetCurrentLayerOnly(),
                     printSelection ? selection : nullptr);
    dc.Flush();
  }
  if (page.info) {
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(std::max(8, (r.bottom - r.top) / 80));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, QString::fromUtf8(static_cast<const char*>(doc->GetPathName())));
    CPercentValue percent(scale);
    painter.drawText(area, Qt::AlignRight | Qt::AlignBottom, QString::fromUtf8(static_cast<const char*>(percent.Format())));
  }
}

namespace {
// One page for the printer at the printer's resolution (kept at 300 pixels per inch at most,
// so that a page's picture stays within a few tens of megabytes).
void RenderForPrinter(CDraftaView& view, QPrinter& printer, const DraftaPrintPage& choices) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
  const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
  const double factor = std::min(1.0, 300.0 / std::max(1, printer.resolution()));
  DraftaPrintPage page = choices;
  page.dpiX = page.dpiY = int(printer.resolution() * factor);
  const QSizeF mm = printer.pageLayout().fullRectPoints().size() * (25.4 / 72.0);
  page.widthMm = mm.width();
  page.heightMm = mm.height();
  const int w = std::max(1, int(paper.width() * factor)), h = std::max(1, int(paper.height() * factor));
  page.printable = RECT{int(printable.left() * factor), int(printable.top() * factor),
                        int(printable.right() * factor), int(printable.bottom() * factor)};
  QImage image(w, h, QImage::Format_RGB32);
  view.PrintPage(image, page);
  painter.drawImage(QRectF(paper.topLeft() - printable.topLeft(), paper.size()), image);
  painter.end();
}
}  // namespace

void CDraftaView::OnFilePrint() {
  auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
  if (!doc) return;
  PrintChoices& last = LastPrintChoices();
  CKXPrintDialog dialog;
  dialog.m_pd.Flags &= ~DWORD(PD_PRINTSETUP | PD_HIDEPRINTTOFILE);
  dialog.m_pd.Flags |= PD_NOPAGENUMS;
  const bool empty = !doc->GetSelection() || doc->GetSelection()->IsEmpty();
  if (empty) {
    dialog.m_pd.Flags |= PD_NOSELECTION;
  } else {
    dialog.m_pd.Flags &= ~DWORD(PD_NOSELECTION);
    if (last.selection) dialog.m_pd.Flags |= PD_SELECTION;
  }
  double scale = g_ParameterBlock.GetDouble(kPrintScaleOffset);
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1.0;
  dialog.m_scale = scale;
  dialog.m_nSizeChoice = last.useScale;
  dialog.m_bInfo = last.info;
  dialog.m_bCenter = last.centre;
  if (dialog.DoModal() != IDOK) return;
  last.selection = (dialog.m_pd.Flags & PD_SELECTION) ? 1 : 0;
  last.useScale = dialog.m_nSizeChoice;
  last.info = dialog.m_bInfo;
  last.centre = dialog.m_bCenter;
  g_ParameterBlock.SetDouble(kPrintScaleOffset, dialog.m_scale.GetValue());
  DraftaPrintPage page;
  page.selection = last.selection && !empty;
  page.useScale = last.useScale;
  page.scale = dialog.m_scale.GetValue();
  page.centre = last.centre;
  page.info = last.info;
  if (QPrinter* printer = dialog.GetPrinter()) RenderForPrinter(*this, *printer, page);
}

void CDraftaView::OnFilePrintPreview() {
  if (!m_window) return;
  PrintChoices& last = LastPrintChoices();
  DraftaPrintPage page;
  auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument());
  page.selection = last.selection && doc && doc->GetSelection() && !doc->GetSelection()->IsEmpty();
  page.useScale = last.useScale;
  const double scale = g_ParameterBlock.GetDouble(kPrintScaleOffset);
  page.scale = scale > 0 && std::isfinite(scale) ? scale : 1.0;
  page.centre = last.centre;
  page.info = last.info;
  m_bPrintPreview = 1;
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintPreviewDialog preview(&printer, m_window);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [this, &page](QPrinter* p) { RenderForPrinter(*this, *p, page); });
  preview.exec();
  m_bPrintPreview = 0;
}
