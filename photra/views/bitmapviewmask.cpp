// The mask tools of the bitmap pane (tool family 1): rectangle, ellipse and n-gon by a dragged
// box, polyline by clicks, free contour by dragging, move and resize through the tracker
// rectangle, rotation, tapers, vertex pulling and the magic wand.
#include <algorithm>
#include <cmath>
#include <memory>

#include "imagelib/bmp.h"
#include "photra/dialogs/magicwanddlg.h"
#include "photra/lumisetdoc.h"
#include "photra/views/bitmapview.h"
#include "ui/msgbox.h"

using photra::Point;
using photra::Rect;
namespace ph = photra;

namespace {

// The tracker part under a client point: 0 none, 1 inside (move), 2..9 the eight handles.
int MaskTrackerHit(const Rect& r, Point p) {
  // The sides are sorted first, so a rectangle whose edges were handed over crossed is tested like
  // any other.
  const int L = std::min(r.left, r.right), R = std::max(r.left, r.right);
  const int T = std::min(r.top, r.bottom), B = std::max(r.top, r.bottom);
  const int cx = (L + R) / 2, cy = (T + B) / 2;
  // The handles are 8 by 8 client pixels and lie outside the rectangle: four corners first,
  // clockwise from the top left, then top, bottom, right and left. The index plus 2 is the part
  // number that MaskDrag switches on, so the order here and the cases there must change together.
  const Rect handles[8] = {{L - 8, T - 8, L, T}, {R, T - 8, R + 8, T}, {R, B, R + 8, B + 8}, {L - 8, B, L, B + 8},
                           {cx - 4, T - 8, cx + 4, T}, {cx - 4, B, cx + 4, B + 8}, {R, cy - 4, R + 8, cy + 4},
                           {L - 8, cy - 4, L, cy + 4}};
  // Handles are tested before the inside and exclude their right and bottom edges. For a rectangle
  // from 20,20 to 60,60, the point 40,15 gives 6 (top) and the edge point 60,40 gives 8 (right),
  // while 20,40 on the left edge falls through to 1.
  for (int i = 0; i < 8; ++i)
    if (p.x >= handles[i].left && p.x < handles[i].right && p.y >= handles[i].top && p.y < handles[i].bottom) return 2 + i;
  if (p.x >= L && p.x <= R && p.y >= T && p.y <= B) return 1;
  return 0;
}

// State of one move or resize gesture: the part that was hit, the press position and the rectangle
// at the press, the last two in client coordinates. MaskPress fills them in and MaskDrag reads
// them without changing them.
int g_maskTrackerPart = 0;
Point g_maskTrackerStart{0, 0};
Rect g_maskTrackerRect{0, 0, 0, 0};

}  // namespace

int CLumisetView::MaskTrackerPartAt(Point client) const {
  return MaskTrackerHit(ImageRectToClientRounded(m_doc->GetMask().GetPlacement()), client);
}

void CLumisetView::MaskPress(Point client) {
  CMask& mask = m_doc->GetMask();
  const int tool = m_doc->GetToolId();
  const Point p = ClientToImage(client);
  // Only the first click of a polyline clears the old mask. MaskRelease leaves m_tracking set for
  // this tool, so later clicks skip this block and extend the line.
  if (!m_tracking && (tool == ph::kToolPolyline || tool == ph::kToolFreeContour)) {
    ToggleMaskOutline();
    mask.Clear();
  }
  m_tracking = true;
  if (mask.HasShape()) ToggleMaskOutline();
  switch (tool) {
    case ph::kToolRectangle:
      mask.SetRectangle(p, p);
      SetCapture();
      break;
    case ph::kToolEllipse:
    case ph::kToolNgon:
      m_anchor = p;
      mask.SetEllipse(p, p, tool == ph::kToolEllipse ? 80 : mask.GetEdges());
      SetCapture();
      break;
    case ph::kToolPolyline:
      SetOutlineClosed(0);
      // The last point is a floating one that follows the mouse. Clicks at A, B and C build A A,
      // then A B B, then A B C C: each click fixes the floating point and appends a new one on the
      // same spot.
      if (mask.HasShape()) {
        mask.SetLastPoint(p);
        mask.AppendPoint(p);
      } else {
        mask.AppendPolyline(p, p);
      }
      SetCapture();
      break;
    case ph::kToolFreeContour:
      SetOutlineClosed(0);
      mask.AppendPolyline(p, p);
      m_anchor = p;
      SetCapture();
      break;
    case ph::kToolMoveMask: {
      const Rect r = ImageRectToClientRounded(mask.GetPlacement());
      g_maskTrackerPart = MaskTrackerHit(r, client);
      g_maskTrackerStart = client;
      g_maskTrackerRect = r;
      // A press that misses both the rectangle and its handles starts no gesture, so the mouse is
      // not captured.
      if (g_maskTrackerPart) {
        SetCapture();
      } else {
        m_tracking = false;
      }
      break;
    }
    case ph::kToolRotate:
      // The reference is saved at the press, before the first drag calls Rotate with an absolute
      // angle. The taper and pull tools below do the same and then pass the whole distance from
      // m_anchor.
      mask.SaveReference();
      SetCapture();
      break;
    case ph::kToolTaperH:
    case ph::kToolTaperV:
    case ph::kToolPullVertices:
      m_anchor = p;
      mask.SaveReference();
      SetCapture();
      break;
    case ph::kToolMagicWand: SetCapture(); break;
    default: break;
  }
  ToggleMaskOutline();
}

void CLumisetView::MaskDrag(Point client) {
  CMask& mask = m_doc->GetMask();
  const int tool = m_doc->GetToolId();
  const Point p = ClientToImage(client);
  // For the rotation m_anchor holds the centre of the shape in client coordinates, worked out anew
  // from the current outline at each drag. Bitmap rows count from the bottom, hence the flip of y:
  // in an image 100 high, row 0 becomes 99.
  if (tool == ph::kToolRotate && mask.HasShape()) {
    const BmpPolylineArray dib = mask.ToDibPolylines();
    const Point c = CMask::CentroidOf(dib);
    m_anchor = ImageToClientCentred(Point{c.x, Image()->GetHeight() - 1 - c.y});
  }
  ToggleMaskOutline();
  switch (tool) {
    case ph::kToolRectangle: mask.DragRectangleCorner(p); break;
    case ph::kToolEllipse: mask.SetEllipse(m_anchor, p, 80); break;
    case ph::kToolNgon: mask.SetEllipse(m_anchor, p, mask.GetEdges()); break;
    case ph::kToolPolyline: mask.SetLastPoint(p); break;
    case ph::kToolFreeContour: {
      const double dx = p.x - m_anchor.x, dy = p.y - m_anchor.y;
      // The distance is cut to a whole number, so a new point needs at least 2 image pixels: a
      // step of 1,1 (1.41) is skipped and 2,0 is taken. The anchor moves only when a point is
      // added, so small steps add up.
      if (static_cast<int>(std::sqrt(dx * dx + dy * dy)) >= 2) {
        mask.SetLastPoint(p);
        mask.AppendPoint(p);
        m_anchor = p;
      }
      break;
    }
    case ph::kToolMoveMask: {
      // The offset is measured from the press and applied to the rectangle saved there, so
      // rounding between client and image coordinates does not build up over a long drag.
      const int dx = client.x - g_maskTrackerStart.x, dy = client.y - g_maskTrackerStart.y;
      Rect r = g_maskTrackerRect;
      switch (g_maskTrackerPart) {
        case 1: r = Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; break;
        case 2: r.left += dx; r.top += dy; break;
        case 3: r.right += dx; r.top += dy; break;
        case 4: r.right += dx; r.bottom += dy; break;
        case 5: r.left += dx; r.bottom += dy; break;
        case 6: r.top += dy; break;
        case 7: r.bottom += dy; break;
        case 8: r.right += dx; break;
        case 9: r.left += dx; break;
        default: break;
      }
      // An edge may be dragged past its opposite. With left 10 and right 50, pulling the left
      // handle by 60 gives 70 and 50, which are swapped before the placement is set.
      Rect image = ClientRectToImage(r);
      mask.SetPlacement(Rect{std::min(image.left, image.right), std::min(image.top, image.bottom),
                             std::max(image.left, image.right), std::max(image.top, image.bottom)});
      break;
    }
    case ph::kToolRotate: {
      // The angle is 0 with the mouse left of the centre, 90 above it, 180 to the right and 270
      // below. The arc cosine covers only 0 to 180, so a mouse below the centre (dy negative)
      // takes 360 minus the angle. A mouse exactly on the centre has its length raised to 1 to
      // avoid a division by zero.
      const double dx = m_anchor.x - client.x, dy = m_anchor.y - client.y;
      double l = std::sqrt(dx * dx + dy * dy);
      if (l <= 0) l = 1;
      double angle = std::acos(std::clamp(dx / l, -1.0, 1.0)) * 180.0 / 3.141592654;
      if (dy < 0) angle = 360 - angle;
      if (angle < 0) angle += 360;
      if (angle >= 360) angle -= 360;
      mask.Rotate(angle);
      break;
    }
    case ph::kToolTaperH: mask.TaperHorizontal(p.x - m_anchor.x); break;
    case ph::kToolTaperV: mask.TaperVertical(p.y - m_anchor.y); break;
    case ph::kToolPullVertices: mask.PullVertices(p.x - m_anchor.x); break;
    default: break;
  }
  ToggleMaskOutline();
}

void CLumisetView::MaskRelease(Point client) {
  CMask& mask = m_doc->GetMask();
  const int tool = m_doc->GetToolId();
  const Point p = ClientToImage(client);
  if (tool != ph::kToolMagicWand) ToggleMaskOutline();
  switch (tool) {
    case ph::kToolRectangle:
      mask.DragRectangleCorner(p);
      m_doc->SetTool(ph::kFamilyMask, ph::kToolMoveMask);
      break;
    case ph::kToolEllipse:
    case ph::kToolNgon:
      mask.SetEllipse(m_anchor, p, tool == ph::kToolEllipse ? 80 : mask.GetEdges());
      m_doc->SetTool(ph::kFamilyMask, ph::kToolMoveMask);
      break;
    case ph::kToolFreeContour:
      SetOutlineClosed(1);
      m_doc->SetTool(ph::kFamilyMask, ph::kToolMoveMask);
      break;
    case ph::kToolMagicWand: MagicWand(client); break;
    default: break;
  }
  if (tool != ph::kToolMagicWand) ToggleMaskOutline();
  // The tool is asked for again because the cases above may have switched to the move tool. A
  // polyline keeps the capture and m_tracking between clicks; MaskRightPress ends it.
  if (m_doc->GetToolId() != ph::kToolPolyline) {
    ReleaseCapture();
    m_tracking = false;
  }
}

void CLumisetView::MaskRightPress(Point) {
  CMask& mask = m_doc->GetMask();
  if (m_doc->GetToolId() != ph::kToolPolyline || !mask.HasShape()) return;
  ToggleMaskOutline();
  // Drops the floating point that MaskPress appended, so A B C C ends as A B C and the mouse
  // position of the right click adds nothing.
  mask.RemoveLastPoint();
  m_tracking = false;
  SetOutlineClosed(1);
  ReleaseCapture();
  m_doc->SetTool(ph::kFamilyMask, ph::kToolMoveMask);
  ToggleMaskOutline();
}

void CLumisetView::MagicWand(Point client) {
  // The capture is given up before the modal dialog runs, since the dialog needs the mouse itself.
  ReleaseCapture();
  Bmp* image = Image();
  std::unique_ptr<Bmp> copy;
  if (image->GetKind() != Bmp::kTrueColour) {
    // The wand compares colours of a 32-bit copy, which may be more than a picture holds.
    if (!Bmp::CanHold(image->GetWidth(), image->GetHeight(), Bmp::kTrueColour)) {
      AfxMessageBox(Bmp::kTooLargeMessage, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    auto* colours = new Bmp32(image->GetWidth(), image->GetHeight(), image->GetPhysicalWidth(), image->GetPhysicalHeight());
    colours->FromPaletteImage(*image);
    copy.reset(colours);
  }
  BmpPolylineArray lines;
  CMagicWandDlg dialog;
  // The dialog works with pointers to the image or its copy and to lines, so these locals must
  // live until DoModal returns. If lines is still empty then, the mask and the tool stay as they
  // were.
  dialog.SetUpWand(copy ? copy.get() : image, &lines, ClientToDib(client));
  dialog.DoModal();
  if (!lines.empty()) {
    m_doc->GetMask().SetFromPolylines(lines);
    m_doc->SetTool(ph::kFamilyMask, ph::kToolMoveMask);
    m_doc->RedrawPanes();
  }
  m_tracking = false;
}
