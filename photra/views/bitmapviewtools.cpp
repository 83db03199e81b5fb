// The painting tools of the bitmap pane (tool family 2), the zoom commands of the two zoom bars,
// the mask fills and stroke, copy and paste, and the spray timer.
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <algorithm>
#include <tuple>

#include "imagelib/bmp.h"
#include "photra/dialogs/brushsizedlg.h"
#include "photra/dialogs/spraydlg.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "photra/photramodule.h"
#include "photra/views/bitmapview.h"
#include "ui/msgbox.h"

using photra::Point;
using photra::Rect;
namespace ph = photra;

namespace {

// At -1 the spray asks the real mouse. Any value from 0 up replaces it: 0 counts as released,
// others as held, and the position then comes from g_toolsCursor.
int g_toolsButtonHeld = -1;
Point g_toolsCursor{0, 0};
constexpr int kSprayTimerId = 103;

// One row per paint command that needs nothing but a tool and a cursor number. MapPaneCommands
// gives them all the same handler, which takes an undo snapshot, and enables them only for a
// document of kind 0.
struct PaintToolCommand {
  UINT id;
  int tool;
  int cursor;
};
constexpr PaintToolCommand kPaintToolCommands[] = {
    {ph::kCmdPencil, ph::kToolPencil, 31025},           {ph::kCmdLine, ph::kToolLine, 31038},
    {ph::kCmdEmptyRect, ph::kToolEmptyRect, 31020},     {ph::kCmdFilledRect, ph::kToolFilledRect, 31021},
    {ph::kCmdEmptyEllipse, ph::kToolEmptyEllipse, 31027}, {ph::kCmdFilledEllipse, ph::kToolFilledEllipse, 31019},
    {ph::kCmdFillArea, ph::kToolFillArea, 31026},       {ph::kCmdPaintPolyline, ph::kToolPaintPolyline, 31024},
    {ph::kCmdPaintPolygon, ph::kToolPaintPolygon, 31023},
};

}  // namespace

void CLumisetView::SetButtonStateForTest(int held, Point cursor) {
  g_toolsButtonHeld = held;
  g_toolsCursor = cursor;
}

bool CLumisetView::IsSprayRunning() const { return m_sprayTimer && m_sprayTimer->isActive(); }

void CLumisetView::ChoosePaintTool(int tool, int cursor, bool snapshot) {
  // The snapshot belongs to the choice of the tool; the gestures below take none themselves.
  // Callers pass false if they have already taken one, or if the tool leaves the picture alone, as
  // the eyedropper does.
  if (snapshot) m_doc->TakeUndoSnapshot();
  m_doc->SetTool(ph::kFamilyPaint, tool);
  m_doc->SetCursorId(cursor);
  for (CLumisetView* v : {this, GetOtherPane()})
    if (v) v->setCursor(Qt::CrossCursor);
}

void CLumisetView::MapPaneCommands() {
  auto loaded = [this] { return Loaded(); };
  auto bitmapLoaded = [this] { return Loaded() && m_doc->GetKind() == 0; };
  auto checked = [this](int family, int tool) {
    return m_doc && m_doc->GetToolFamily() == family && m_doc->GetToolId() == tool;
  };
  // Zoom bars: the first pane answers the first bar, the second pane the second; both the zoom
  // area, which the first pane meets first.
  struct ZoomIds {
    UINT full, scalable, out, in, none;
  };
  const bool first = true;
  (void)first;
  // Each pane maps both bars, and the target is looked up when a command runs, not when it is
  // mapped: bar 1 acts on pane 0 and bar 2 on pane 1, whichever pane received the command. The
  // lookup can give null, so the handlers check it first.
  auto mapZoom = [this, loaded](const ZoomIds& ids, bool second) {
    auto pane = [this, second]() -> CLumisetView* {
      if (!m_doc) return this;
      return dynamic_cast<CLumisetView*>(m_doc->GetPane(second ? 1 : 0));
    };
    MapCommand(ids.full, [pane] {
      CLumisetView* v = pane();
      if (!v) return;
      // Full page and scalable are two states of one switch, m_scalable: each command is enabled
      // only while the other state is on.
      v->m_zoom = 1;
      v->m_scalable = false;
      v->ScrollToPosition(Point{0, 0});
      v->InvalidateImage();
      if (v->m_doc) v->m_doc->RedrawPanes();
    });
    MapUpdate(ids.full, [pane, loaded](CCmdUI* ui) { CLumisetView* v = pane(); ui->Enable(v && v->m_scalable && loaded()); });
    MapCommand(ids.scalable, [pane] {
      CLumisetView* v = pane();
      if (!v) return;
      v->m_scalable = true;
      v->ScrollToPosition(Point{0, 0});
      v->update();
    });
    MapUpdate(ids.scalable, [pane, loaded](CCmdUI* ui) { CLumisetView* v = pane(); ui->Enable(v && !v->m_scalable && loaded()); });
    MapCommand(ids.out, [pane] {
      CLumisetView* v = pane();
      // Halving stops at 1 and doubling, below, at 32. Starting from 1, five steps in give 2, 4,
      // 8, 16 and 32, and a sixth does nothing. Both steps change m_zoom first and then call
      // ZoomAt with the middle of the pane.
      if (!v || v->m_zoom < 2) return;
      v->m_zoom /= 2;
      const Point c = v->ClientSize();
      v->ZoomAt(Point{c.x / 2, c.y / 2});
    });
    MapUpdate(ids.out, [loaded](CCmdUI* ui) { ui->Enable(loaded()); });
    MapCommand(ids.in, [pane] {
      CLumisetView* v = pane();
      if (!v || v->m_zoom >= 32) return;
      v->m_zoom *= 2;
      const Point c = v->ClientSize();
      v->ZoomAt(Point{c.x / 2, c.y / 2});
    });
    MapUpdate(ids.in, [loaded](CCmdUI* ui) { ui->Enable(loaded()); });
    MapCommand(ids.none, [pane] {
      CLumisetView* v = pane();
      if (!v) return;
      // Returns to zoom 1 but leaves m_scalable alone, unlike the full page command.
      v->m_zoom = 1;
      v->ZoomAt(Point{0, 0});
    });
    MapUpdate(ids.none, [pane, loaded](CCmdUI* ui) { CLumisetView* v = pane(); ui->Enable(v && v->m_zoom > 1 && loaded()); });
  };
  mapZoom(ZoomIds{ph::kCmdFullPage1, ph::kCmdScalable1, ph::kCmdZoomOut1, ph::kCmdZoomIn1, ph::kCmdNoZoom1}, false);
  mapZoom(ZoomIds{ph::kCmdFullPage2, ph::kCmdScalable2, ph::kCmdZoomOut2, ph::kCmdZoomIn2, ph::kCmdNoZoom2}, true);
  MapCommand(ph::kCmdZoomArea, [this] { m_doc->SetTool(ph::kFamilyZoom, ph::kToolZoomArea); });
  MapUpdate(ph::kCmdZoomArea, [loaded](CCmdUI* ui) { ui->Enable(loaded()); });

  for (const PaintToolCommand& c : kPaintToolCommands) {
    // The table row is captured by value, so the handler does not depend on the loop variable
    // after this function returns.
    MapCommand(c.id, [this, c] { ChoosePaintTool(c.tool, c.cursor, true); });
    MapUpdate(c.id, [bitmapLoaded, checked, c](CCmdUI* ui) {
      ui->Enable(bitmapLoaded());
      ui->SetCheck(checked(ph::kFamilyPaint, c.tool));
    });
  }
  MapCommand(ph::kCmdBrush, [this] {
    // The snapshot is taken here, ahead of the dialog, so ChoosePaintTool is told not to take a
    // second one. The dialog edits a local size, which reaches the document only after OK; on
    // cancel the brush is still chosen, with its old size.
    m_doc->TakeUndoSnapshot();
    if (PhotraModifierHeld()) {
      int size = m_doc->GetBrushSize();
      CBrushSizeDlg dialog;
      dialog.SetSize(&size);
      if (dialog.DoModal() == IDOK) m_doc->SetBrushSize(size);
    }
    ChoosePaintTool(ph::kToolBrush, 31022, false);
  });
  MapUpdate(ph::kCmdBrush, [loaded, checked](CCmdUI* ui) {
    ui->Enable(loaded());
    ui->SetCheck(checked(ph::kFamilyPaint, ph::kToolBrush));
  });
  MapCommand(ph::kCmdSpray, [this] {
    m_doc->TakeUndoSnapshot();
    if (PhotraModifierHeld()) {
      // The dialog receives the document's own spray parameters, not a copy, and its result is not
      // looked at. Current colour is passed only for a true-colour image; otherwise 0 goes in.
      const bool colours = Image() && Image()->GetKind() == Bmp::kTrueColour;
      CSprayDlg dialog;
      dialog.SetUpSpray(&m_doc->GetSprayParams(), colours ? 1 : 0, colours ? m_doc->GetCurrentPixelValue() : 0);
      dialog.DoModal();
    }
    ChoosePaintTool(ph::kToolSpray, 31018, false);
  });
  MapUpdate(ph::kCmdSpray, [bitmapLoaded, checked](CCmdUI* ui) {
    ui->Enable(bitmapLoaded());
    ui->SetCheck(checked(ph::kFamilyPaint, ph::kToolSpray));
  });
  for (const auto& entry : {std::tuple{ph::kCmdSoften, ph::kToolSoften, 31029}, std::tuple{ph::kCmdSharpen, ph::kToolSharpen, 31030}}) {
    // Plain copies: a lambda may not capture the names of a structured binding before C++20's
    // later compilers.
    const auto id = std::get<0>(entry);
    const auto tool = std::get<1>(entry);
    const auto cursor = std::get<2>(entry);
    MapCommand(id, [this, tool, cursor] { ChoosePaintTool(tool, cursor, true); });
    MapUpdate(id, [this, bitmapLoaded, checked, tool](CCmdUI* ui) {
      // Softening and sharpening need true colour. The order of the test matters: the image is
      // dereferenced only after bitmapLoaded() has held.
      ui->Enable(bitmapLoaded() && Image()->GetKind() == Bmp::kTrueColour);
      ui->SetCheck(checked(ph::kFamilyPaint, tool));
    });
  }
  MapCommand(ph::kCmdEyedropper, [this] { ChoosePaintTool(ph::kToolEyedropper, 31028, false); });
  MapUpdate(ph::kCmdEyedropper, [bitmapLoaded, checked](CCmdUI* ui) {
    ui->Enable(bitmapLoaded());
    ui->SetCheck(checked(ph::kFamilyPaint, ph::kToolEyedropper));
  });
  MapCommand(ph::kCmdColourSelection, [this] { m_doc->ChooseCurrentColour(); });
  MapUpdate(ph::kCmdColourSelection, [bitmapLoaded](CCmdUI* ui) { ui->Enable(bitmapLoaded()); });
  auto withShape = [this, bitmapLoaded] { return bitmapLoaded() && m_doc->GetMask().HasShape(); };
  MapCommand(ph::kCmdFillInsideMask, [this] { FillMask(true); });
  MapUpdate(ph::kCmdFillInsideMask, [withShape](CCmdUI* ui) { ui->Enable(withShape()); });
  MapCommand(ph::kCmdFillOutsideMask, [this] { FillMask(false); });
  MapUpdate(ph::kCmdFillOutsideMask, [withShape](CCmdUI* ui) { ui->Enable(withShape()); });
  MapCommand(ph::kCmdStrokeMask, [this] { StrokeMask(); });
  MapUpdate(ph::kCmdStrokeMask, [withShape](CCmdUI* ui) { ui->Enable(withShape()); });
  MapCommand(ph::kCmdCopy, [this] { CopyToClipboard(); });
  MapCommand(ph::kCmdPaste, [this] { PasteFromClipboard(); });
  auto notPhoto = [this] { return m_doc && m_doc->GetEditorMode() != ph::kModePhoto; };
  // Copy needs a mask shape and paste a picture on the clipboard; both are off in photo mode. The
  // loaded test comes first, before m_doc is used.
  MapUpdate(ph::kCmdCopy, [loaded, notPhoto, this](CCmdUI* ui) { ui->Enable(loaded() && m_doc->GetMask().HasShape() && notPhoto()); });
  MapUpdate(ph::kCmdPaste, [loaded, notPhoto, this](CCmdUI* ui) { ui->Enable(loaded() && m_doc->GetClipboard().HasImage() && notPhoto()); });
}

// ---- gestures

void CLumisetView::PaintPress(Point p) {
  Bmp* image = Image();
  const Point d = ClientToDib(p);
  // A press outside the picture is dropped before any state changes, so an unfinished polyline
  // goes on as it was.
  if (!image->IsInside(d.x, d.y)) return;
  // Between clicks of a polyline or polygon m_tracking stays set, so its old value tells a further
  // click from the first one. Note that m_anchor has no fixed coordinate system: it is in client
  // coordinates for the pencil, bitmap coordinates for brush, soften, sharpen, spray and fill, and
  // image coordinates for lines, rectangles and ellipses. PaintDrag and PaintRelease must read it
  // the same way for each tool.
  const bool inProgress = m_tracking;
  m_tracking = true;
  const int tool = m_doc->GetToolId();
  switch (tool) {
    case ph::kToolPencil:
      m_doc->PlotCurrentAt(this, p);
      m_anchor = p;
      SetCapture();
      break;
    case ph::kToolBrush:
      // The brush must be prepared before the first BrushLineAt. The line from the anchor to
      // itself makes a plain click leave a mark.
      m_doc->PrepareBrush();
      m_anchor = d;
      m_doc->BrushLineAt(this, m_anchor, m_anchor, m_doc->GetBrushSize());
      SetCapture();
      break;
    case ph::kToolSoften:
    case ph::kToolSharpen:
      m_anchor = d;
      m_doc->SoftenSharpenAt(this, m_anchor, tool);
      SetCapture();
      break;
    case ph::kToolLine:
      m_anchor = m_current = ClientToImage(p);
      m_doc->ShowRubberLine(this, m_anchor, m_current);
      SetCapture();
      break;
    case ph::kToolSpray: {
      CSprayParams& spray = m_doc->GetSprayParams();
      spray.FollowCurrentColour(m_doc->GetCurrentPixelValue());
      // The timer is made at the first use, owned by the pane and kept for later sprays;
      // PaintRelease only stops it. It fires from the event loop, so m_anchor, though set last, is
      // in place before the first tick.
      if (!m_sprayTimer) {
        m_sprayTimer = new QTimer(this);
        m_sprayTimer->setInterval(1);
        QObject::connect(m_sprayTimer, &QTimer::timeout, this, [this] { OnTimerTick(kSprayTimerId); });
      }
      m_sprayTimer->start();
      spray.StartSpray();
      SetCapture();
      m_anchor = d;
      break;
    }
    case ph::kToolPaintPolyline:
    case ph::kToolPaintPolygon:
      // The pending rubber line is removed while m_anchor and m_current still hold the points it
      // was drawn with. After clicks at A and then B, the segment A to B is drawn for good, B
      // becomes the anchor and a new rubber line starts there with no length. The polygon also
      // collects each click in bitmap coordinates for the final fill.
      if (inProgress) m_doc->ShowRubberLine(this, m_anchor, m_current);
      m_current = ClientToImage(p);
      if (inProgress) {
        m_doc->PencilLineAt(this, ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
        m_anchor = m_current;
      } else {
        if (tool == ph::kToolPaintPolygon) m_vertices.clear();
        m_anchor = ClientToImage(p);
      }
      if (tool == ph::kToolPaintPolygon) m_vertices.push_back(d);
      m_doc->ShowRubberLine(this, m_anchor, m_current);
      SetCapture();
      break;
    case ph::kToolEmptyRect:
    case ph::kToolFilledRect:
      m_anchor = m_current = ClientToImage(p);
      m_doc->ShowRubberRectangle(this, ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
      SetCapture();
      break;
    case ph::kToolEmptyEllipse:
    case ph::kToolFilledEllipse:
      m_anchor = m_current = ClientToImage(p);
      m_doc->ShowRubberEllipse(this, ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
      SetCapture();
      break;
    case ph::kToolFillArea:
      // The fill is complete at the press, so it takes no capture and ends the tracking at once.
      m_anchor = d;
      m_doc->FloodFill(m_anchor);
      InvalidateImage();
      m_tracking = false;
      break;
    case ph::kToolEyedropper: {
      // A true-colour pixel is split into its bytes: 0x336699 gives 0x33, 0x66 and 0x99. In a
      // palette image the value is the index itself.
      const int v = image->GetPixel(d.x, d.y);
      if (image->GetKind() == Bmp::kTrueColour)
        m_doc->EyedropperRgb(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
      else
        m_doc->EyedropperIndex(v);
      m_tracking = false;
      break;
    }
    default: m_tracking = false; break;
  }
}

void CLumisetView::PaintDrag(Point p) {
  const Point d = ClientToDib(p);
  // Positions outside the picture are skipped and the anchor stays, so a stroke that leaves and
  // comes back is joined by a straight line from its last point inside.
  if (!Image()->IsInside(d.x, d.y)) return;
  switch (m_doc->GetToolId()) {
    case ph::kToolPencil:
      m_doc->PencilLineAt(this, p, m_anchor);
      m_anchor = p;
      break;
    case ph::kToolBrush:
      m_doc->BrushLineAt(this, d, m_anchor, m_doc->GetBrushSize());
      m_anchor = d;
      break;
    case ph::kToolSoften:
    case ph::kToolSharpen:
      // At a high zoom many mouse moves fall on the same image pixel; without this test each would
      // apply the filter there again.
      if (d == m_anchor) break;
      m_anchor = d;
      m_doc->SoftenSharpenAt(this, m_anchor, m_doc->GetToolId());
      break;
    case ph::kToolLine:
    case ph::kToolPaintPolyline:
    case ph::kToolPaintPolygon:
      // Showing the same line twice removes it, so the old one must go before m_current changes.
      // The rectangle and ellipse cases below keep the same order.
      m_doc->ShowRubberLine(this, m_anchor, m_current);
      m_current = ClientToImage(p);
      m_doc->ShowRubberLine(this, m_anchor, m_current);
      break;
    // Moving only shifts the centre of the spray; OnTimerTick puts down the dots.
    case ph::kToolSpray: m_anchor = d; break;
    case ph::kToolEmptyRect:
    case ph::kToolFilledRect:
      m_doc->ShowRubberRectangle(this, ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
      m_current = ClientToImage(p);
      m_doc->ShowRubberRectangle(this, ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
      break;
    case ph::kToolEmptyEllipse:
    case ph::kToolFilledEllipse:
      m_doc->ShowRubberEllipse(this, ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
      m_current = ClientToImage(p);
      m_doc->ShowRubberEllipse(this, ImageToClientCentred(m_anchor), ImageToClientCentred(m_current));
      break;
    default: break;
  }
}

void CLumisetView::PaintRelease(Point) {
  const int tool = m_doc->GetToolId();
  // The figures end at m_current, the last position inside the picture, not at the release point.
  // For tools that keep m_anchor in other coordinates these two values mean nothing, and their
  // cases do not use them.
  const Point a = ImageToClientCentred(m_current), b = ImageToClientCentred(m_anchor);
  switch (tool) {
    case ph::kToolLine:
      m_doc->ShowRubberLine(this, m_anchor, m_current);
      m_doc->PencilLineAt(this, a, b);
      break;
    case ph::kToolSpray:
      if (m_sprayTimer) m_sprayTimer->stop();
      break;
    case ph::kToolEmptyRect:
    case ph::kToolFilledRect:
      // The points go in as anchor, then current, the order used when the rubber figure was shown.
      // Figure equality compares a with a and b with b, so the order matters for matching.
      m_doc->ShowRubberRectangle(this, b, a);
      if (tool == ph::kToolEmptyRect)
        m_doc->EmptyRectangleAt(this, a, b);
      else
        m_doc->FillRectangleAt(this, a, b);
      break;
    case ph::kToolEmptyEllipse:
    case ph::kToolFilledEllipse:
      m_doc->ShowRubberEllipse(this, b, a);
      if (tool == ph::kToolEmptyEllipse)
        m_doc->EmptyEllipseAt(this, a, b);
      else
        m_doc->FilledEllipseAt(this, a, b);
      break;
    default: break;
  }
  // Polylines and polygons go on after the button is released; PaintRightPress ends them.
  if (tool != ph::kToolPaintPolyline && tool != ph::kToolPaintPolygon) {
    ReleaseCapture();
    m_tracking = false;
  }
}

void CLumisetView::PaintRightPress(Point) {
  const int tool = m_doc->GetToolId();
  if (tool != ph::kToolPaintPolyline && tool != ph::kToolPaintPolygon) return;
  ToggleMaskOutline();
  // The piece from the last click to the mouse is removed and not drawn. A polygon is then filled
  // from the clicked vertices alone, written straight into the image, so the pane has to be
  // invalidated here.
  m_doc->ShowRubberLine(this, m_anchor, m_current);
  if (tool == ph::kToolPaintPolygon) {
    Image()->FillPolygon(m_vertices, m_doc->GetCurrentPixelValue());
    m_doc->SetGreyFlag(false);
    InvalidateImage();
  }
  m_tracking = false;
  ReleaseCapture();
  ToggleMaskOutline();
}

void CLumisetView::OnTimerTick(int id) {
  // Ticks that arrive after the tool, its family or the document has changed do nothing.
  if (id != kSprayTimerId || !m_doc || m_doc->GetToolFamily() != ph::kFamilyPaint ||
      m_doc->GetToolId() != ph::kToolSpray || !Image())
    return;
  CSprayParams& spray = m_doc->GetSprayParams();
  const bool kind3 = Image()->GetKind() == Bmp::kTrueColour;
  int i = 0;
  bool marker = false;
  // One tick puts down up to GetSpeed() dots and stops early when the button is up or NextDot
  // returns kNoDot. With a speed of 20, i runs from 0 to 19. Only a tick that ended without kNoDot
  // calls StartSpray again.
  for (;;) {
    const bool held = g_toolsButtonHeld >= 0 ? g_toolsButtonHeld != 0
                                             : (QApplication::mouseButtons() & Qt::LeftButton) != 0;
    if (!held || i >= spray.GetSpeed()) break;
    Point q;
    const int v = spray.NextDot(m_anchor, q);
    if (v == ph::kNoDot) {
      marker = true;
      break;
    }
    // The dot is in bitmap coordinates with rows from the bottom, so y is flipped to an image row
    // before the mapping to the pane. In true colour each dot brings its own colour in v;
    // otherwise the current colour is plotted.
    const Point c = ImageToClientCentred(Point{q.x, Image()->GetHeight() - 1 - q.y});
    if (kind3)
      m_doc->PlotColourAt(this, c, v);
    else
      m_doc->PlotCurrentAt(this, c);
    // The cursor is read again after each dot because no mouse move is handled while this loop
    // runs. The next dot is then placed around the new position.
    const QPoint cursor = g_toolsButtonHeld >= 0 ? QPoint(g_toolsCursor.x, g_toolsCursor.y) : mapFromGlobal(QCursor::pos());
    m_anchor = ClientToDib(Point{cursor.x(), cursor.y()});
    ++i;
  }
  if (!marker) spray.StartSpray();
}

// ---- commands on the mask and the clipboard

void CLumisetView::FillMask(bool inside) {
  m_doc->TakeUndoSnapshot();
  m_doc->FillByMask(inside, m_doc->GetCurrentPixelValue());
  m_doc->SetGreyFlag(false);
  if (inside)
    m_doc->RedrawPanes();
  else
    InvalidateImage();
}

void CLumisetView::StrokeMask() {
  m_doc->TakeUndoSnapshot();
  const BmpPolylineArray lines = m_doc->GetMask().ToDibPolylines();
  m_doc->PrepareBrush();
  for (const BmpPolyline& line : lines) {
    const size_t n = line.size();
    // The modulo closes the contour: with 4 points the segments are 0-1, 1-2, 2-3 and 3-0. An
    // empty polyline skips the loop, so there is no modulo by zero.
    for (size_t j = 0; j < n; ++j) m_doc->BrushLineAt(this, line[j], line[(j + 1) % n], m_doc->GetBrushSize());
  }
  InvalidateImage();
}

void CLumisetView::CopyToClipboard() {
  Bmp* image = Image();
  if (!image || !m_doc->GetMask().HasShape()) return;
  std::unique_ptr<Bmp> shape = m_doc->MaskShape();
  const Rect box = CMask::BoundsOf(m_doc->GetMask().ToDibPolylines());
  // The mask may reach beyond the picture, so its bounds are cut to valid pixels: in an image 100
  // wide, -5 to 120 becomes 0 to 99. Picture and shape are cropped with the same box, so equal
  // coordinates in both belong together when pasting.
  const int x1 = std::clamp(box.left, 0, image->GetWidth() - 1), x2 = std::clamp(box.right, 0, image->GetWidth() - 1);
  const int y1 = std::clamp(box.top, 0, image->GetHeight() - 1), y2 = std::clamp(box.bottom, 0, image->GetHeight() - 1);
  PhotraImageClipboard& clip = m_doc->GetClipboard();
  clip.image.reset(image->Crop(x1, y1, x2, y2));
  clip.shape.reset(shape ? shape->Crop(x1, y1, x2, y2) : nullptr);
  // If either crop is missing, both are dropped. The command state is then refreshed, since paste
  // depends on the clipboard.
  if (!clip.image || !clip.shape) m_doc->ClearClipboard();
  if (m_doc->GetEditor()) m_doc->GetEditor()->UpdateCommandUi();
}

void CLumisetView::PasteFromClipboard() {
  Bmp* image = Image();
  PhotraImageClipboard& clip = m_doc->GetClipboard();
  if (!image || !clip.HasImage() || !clip.shape) return;
  m_doc->TakeUndoSnapshot();
  const Rect box = CMask::BoundsOf(m_doc->GetMask().ToDibPolylines());
  // The picture lands at the low corner of the current mask's bounds in bitmap coordinates or,
  // with no mask, at 0,0, which is the bottom left because rows count from the bottom.
  const int ox = m_doc->GetMask().HasShape() ? box.left : 0, oy = m_doc->GetMask().HasShape() ? box.top : 0;
  const Bmp& source = *clip.image;
  const bool sameKind = source.GetKind() == image->GetKind();
  for (int y = 0; y < source.GetHeight(); ++y)
    for (int x = 0; x < source.GetWidth(); ++x) {
      // Only pixels set in the copied shape are pasted, and those falling outside the target are
      // skipped: at ox 90 in an image 100 wide, columns from 10 on are left out.
      if (!clip.shape->GetPixel(x, y) || !image->IsInside(ox + x, oy + y)) continue;
      int v = source.GetPixel(x, y);
      if (!sameKind) {
        // A picture of another kind comes in through its colours.
        const int rgb = source.GetKind() == Bmp::kTrueColour ? v & 0xFFFFFF : source.GetPalette().GetAt(v).Pack();
        v = image->GetKind() == Bmp::kTrueColour ? rgb : image->GetPalette().FindNearest(BmpColor(rgb));
      }
      image->SetPixel(ox + x, oy + y, v);
    }
  m_doc->SetGreyFlag(false);
  InvalidateImage();
}
