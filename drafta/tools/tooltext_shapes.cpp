// The texts bound to a shape: tool 64 draws (or, on F2, types) a rectangle and flows a text into
// it; tool 65 lays a text along a curve, preset by its command or clicked, then hands over to
// the text tool.
#include <cmath>

#include "commands/shapedlgs.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "text/caractere.h"
#include "text/paragraphe.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "ui/msgbox.h"

namespace {

constexpr int kRectangleCursor = 31034;
constexpr int kCurveCursor = 31033;
constexpr int kStepIdle = 0;
constexpr int kStepDrawing = 100;

// Tool 64: the press point, the current point and the paragraph to re-frame (none: a new text).
CVect3D g_rectStart;
CVect3D g_rectCurrent;
CParagraphe* g_preset = nullptr;

// Tool 65: the curve the text is laid along.
CCourbe* g_target = nullptr;

// The tool data when it is an object of that class (the commands of tools 64 and 65 leave a
// paragraph or a curve there).
CObject* ToolDataOf(CDraftaDoc* doc, const CRuntimeClass* kind) {
  auto* held = static_cast<CObject*>(doc->GetToolData());
  return held && held->IsKindOf(kind) ? held : nullptr;
}

// The two corners of the box from the start to the current point: with Ctrl a square on the
// dragged side, with Shift centred on the start point.
void RectangleCorners(int flags, CVect3D& first, CVect3D& second) {
  CVect3D current = g_rectCurrent;
  if (flags & kToolFlagCtrl) {
    const double dx = current.x - g_rectStart.x, dy = current.y - g_rectStart.y;
    const double a = std::fabs(dy) >= std::fabs(dx) ? std::fabs(dy) : std::fabs(dx);
    current.x = g_rectStart.x + (current.x > g_rectStart.x ? a : -a);
    current.y = g_rectStart.y + (current.y > g_rectStart.y ? a : -a);
  }
  first = g_rectStart;
  if (flags & kToolFlagShift) {
    first.x = g_rectStart.x - (current.x - g_rectStart.x);
    first.y = g_rectStart.y - (current.y - g_rectStart.y);
  }
  first.z = current.z;
  second = current;
}

// The curve of what was picked on the displayed lines: a control point (recorded by its address),
// or a curve or a part of one.
CCourbe* CurveOf(CObDrafta* picked) {
  auto* object = reinterpret_cast<CObject*>(picked);
  CObDrafta* o = nullptr;
  if (!object) return nullptr;
  if (object->IsKindOf(RUNTIME_CLASS(CPtCtr4D))) {
    CContour* contour = static_cast<CPtCtr4D*>(object)->GetContour();
    o = contour ? contour->GetParent() : nullptr;
  } else if (object->IsKindOf(RUNTIME_CLASS(CObDrafta))) {
    o = picked;
  }
  for (; o; o = o->GetParent())
    if (o->IsKindOf(RUNTIME_CLASS(CCourbe))) return static_cast<CCourbe*>(o);
  return nullptr;
}

}  // namespace

void CDrawCanvas::TextInRectangleTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventActivate:
      doc->SetCursor(kRectangleCursor);
      OnSetCursor();
      doc->SetToolStep(kStepIdle);
      g_preset = static_cast<CParagraphe*>(ToolDataOf(doc, RUNTIME_CLASS(CParagraphe)));
      break;

    case kToolEventDeactivate:
      doc->SetModeCursor();
      doc->SetToolData(g_preset, 0);
      break;

    case kToolEventPress:
      if (step == kStepIdle) DispatchToolEvent(kToolEventApply, flags);
      break;

    case kToolEventMove:
    case kToolEventRelease: {
      CElasticShape* band = GetRubberBand();
      if (step != kStepDrawing || !band || !band->HasMovedFrom(cursor.device)) break;
      g_rectCurrent = cursor.world;
      CVect3D a, b;
      RectangleCorners(flags, a, b);
      band->MoveTo(cursor, doc->NewRectangleZone(a.x, a.y, b.x, b.y, b.z));
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;
    }

    case kToolEventApply:
      if (step == kStepIdle) {
        g_rectStart = cursor.world;
        EndElastic();
        auto* band = new CElasticObject(doc);
        SetRubberBand(band);
        band->Begin(cursor, nullptr);
        doc->SetToolStep(kStepDrawing);
      } else if (step == kStepDrawing) {
        g_rectCurrent = cursor.world;
        CVect3D a, b;
        RectangleCorners(flags, a, b);
        // The paragraph is re-framed by the document; it is not handed back as tool data.
        g_preset = nullptr;
        doc->CreateTextInBox(CCube3D(a, b));
        doc->EndTemporaryTool();
      }
      break;

    case kToolEventTypePosition: {
      ClaimF2();
      CTravail* root = GetRoot();
      CSupport* material = root ? root->GetSupport() : nullptr;
      if (!material) break;
      CCube3D work;
      material->GetWorkBox(work);
      CRectangleDlg dlg;
      dlg.m_x = work.GetMin().x;
      dlg.m_y = work.GetMin().y;
      dlg.m_width = work.GetMax().x - work.GetMin().x;
      dlg.m_height = work.GetMax().y - work.GetMin().y;
      RectTextOwnerData kept;
      if (g_preset && g_preset->GetOwnerKind() == RectTextOwnerData::kOwnerKind) {
        unsigned char bytes[RectTextOwnerData::kSize];
        if (kept.FromBytes(bytes, g_preset->GetOwnerData(RectTextOwnerData::kSize, bytes))) {
          dlg.m_x = kept.x;
          dlg.m_y = kept.y;
          dlg.m_width = kept.width;
          dlg.m_height = kept.height;
          dlg.m_mode = kept.parameter;
        }
      }
      if (dlg.DoModal() != IDOK) break;
      doc->EndTemporaryTool();
      const double z = material->GetSurfaceZ();
      const double x = dlg.m_x.GetValue(), y = dlg.m_y.GetValue();
      g_preset = nullptr;
      doc->CreateTextInBox(CCube3D(CVect3D(x, y, z), CVect3D(x + dlg.m_width.GetValue(), y + dlg.m_height.GetValue(), z)));
      break;
    }

    default: break;
  }
}

void CDrawCanvas::TextOnCurveTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  switch (event) {
    case kToolEventActivate:
      g_target = nullptr;
      doc->SetCursor(kCurveCursor);
      if (auto* preset = static_cast<CCourbe*>(ToolDataOf(doc, RUNTIME_CLASS(CCourbe)))) {
        g_target = preset;
        DispatchToolEvent(kToolEventApply, flags);
      }
      break;

    case kToolEventDeactivate:
      doc->SetModeCursor();
      doc->SetToolData(nullptr, 0);
      g_target = nullptr;
      break;

    case kToolEventPress: {
      if (doc->GetToolStep() != kStepIdle || doc->GetEditedText()) break;
      CObDrafta* picked = nullptr;
      m_context.PickObjectOnLines(GetCurrentPoint().device, &picked);
      CCourbe* curve = CurveOf(picked);
      if (!curve || curve->IsKindOf(RUNTIME_CLASS(CCaractere))) break;
      doc->SetEditedCurve(curve);
      g_target = curve;
      DispatchToolEvent(kToolEventApply, flags);
      break;
    }

    case kToolEventApply: {
      if (!g_target) break;
      CObDrafta* container = g_target->GetParent();
      g_target = nullptr;
      doc->SetMode(kModeText);
      if (flags & kToolFlagCtrl) break;
      CParagraphe* created = doc->CreateTextOnCurve(container);
      if (!created) break;
      doc->SetEditedText(created);
      doc->SetTextSelection(0, 0);
      doc->UpdateTextBars();
      doc->RefreshSelection();
      doc->SetToolValue(1.0);
      doc->SetTool(4);
      doc->EndTemporaryTool();
      break;
    }

    default: break;
  }
}
