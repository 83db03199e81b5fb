// The relief texturing tools: 700 takes the pitch of a matrix of copies of the selected reliefs
// from a drag (Ctrl: the copies side by side), 701 a reference point and the centre of copies
// round it; both preview the copies (or their frames) while the pointer moves and hand the gesture
// to the document on release. Step 0 waits for the first press, step 100 is the gesture; one
// gesture runs at a time, so its state is file-static.
#include <algorithm>
#include <cmath>

#include "afx/collections.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooltransform_model.h"

namespace {

constexpr int kTexStepIdle = 0;
constexpr int kTexStepGesture = 100;
// Copies previewed as clones at most; past it the frames alone are drawn.
constexpr long long kTexPreviewClones = 250;

struct TextureGesture {
  CObList motif;  // the selected reliefs, taken when the tool starts (not owned)
  CVect3D corners[4];
  double width = 0.0, height = 0.0;
  CVect3D first;
  int columns = 1, rows = 1;  // tool 700
  int count = 1, rotate = 0;  // tool 701
};

TextureGesture tg;
CVect3D g_texFrames[4 * CElasticBoxes::kMaxBoxes];

// The motif and its box's top face, from the selection as it is now.
void TakeMotif(CDraftaDoc& doc) {
  tg.motif.RemoveAll();
  if (CSelectionList* selection = doc.GetSelection()) selection->GetReliefs(tg.motif);
  CCube3D box;
  box.SetEmpty();
  CCube3D one;
  for (POSITION pos = tg.motif.GetHeadPosition(); pos;) {
    auto* relief = static_cast<CObDrafta*>(tg.motif.GetNext(pos));
    box.Union(box, relief->GetBox(one));
  }
  tooltransform::TopFace(box, tg.corners);
  tg.width = std::fabs(box.GetMax().x - box.GetMin().x);
  tg.height = std::fabs(box.GetMax().y - box.GetMin().y);
}

void BeginTextureGesture(CDrawCanvas& canvas, CDraftaDoc& doc, const CCursorPoint& cursor) {
  CElasticBoxes* band = tooltransform::NewBoxes(canvas, doc);
  tg.first = cursor.world;
  band->Begin(cursor, nullptr);
  doc.SetToolStep(kTexStepGesture);
}

// The pitch of tool 700 at the cursor: the drag, or the motif's size with Ctrl.
void TexturePitch(const CCursorPoint& cursor, int flags, double& dx, double& dy) {
  if (flags & kToolFlagCtrl) {
    dx = tg.width;
    dy = tg.height;
  } else {
    dx = cursor.world.x - tg.first.x;
    dy = cursor.world.y - tg.first.y;
  }
}

// The gesture both tools share: the counts read when the tool starts, the preview while the
// pointer moves past 5 pixels, and the document's operation on release (or on a second click).
template <class Activate, class Preview, class Apply>
void RunTexturingTool(CDrawCanvas& canvas, CDraftaDoc& doc, int event, int flags, int cursorId, Activate activate,
                      Preview preview, Apply apply) {
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  if (event == kToolEventActivate) {
    activate();
    TakeMotif(doc);
  }
  if (tooltransform::HandleIdleStart(canvas, event, flags, cursorId)) return;
  switch (event) {
    case kToolEventMove:
      if (tooltransform::GestureMoved(canvas)) preview(cursor);
      break;
    case kToolEventRelease:
      if (tooltransform::GestureMoved(canvas)) canvas.DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventApply:
      if (doc.GetToolStep() == kTexStepIdle) {
        BeginTextureGesture(canvas, doc, cursor);
      } else if (doc.GetToolStep() == kTexStepGesture) {
        canvas.EndElastic();
        apply(cursor);
      }
      break;
    default: break;
  }
}

}  // namespace

void CDrawCanvas::LinearTexturingTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  RunTexturingTool(
      *this, *doc, event, flags, 31014,
      [&] {
        tg.columns = static_cast<int>(doc->GetToolValue());
        tg.rows = static_cast<int>(doc->GetToolValue2());
      },
      [&](const CCursorPoint& cursor) {
        double dx, dy;
        TexturePitch(cursor, flags, dx, dy);
        const long long cells = static_cast<long long>(tg.rows) * tg.columns;
        if (doc->IsPreview() && cells * tg.motif.GetCount() <= kTexPreviewClones) {
          tooltransform::ShowCopies(*this, doc->MakeLinearCopies(tg.motif, dx, dy, tg.rows, tg.columns), cursor);
        } else if (CElasticBoxes* band = tooltransform::Boxes(*this)) {
          const int shown = static_cast<int>(std::clamp<long long>(cells, 0, CElasticBoxes::kMaxBoxes));
          doc->MakeLinearPreview(tg.corners, dx, dy, tg.rows, tg.columns, g_texFrames, shown);
          band->MoveToBoxes(cursor, g_texFrames + 4, shown - 1);
        }
        tooltransform::PromptMove(*doc, cursor.world.x - tg.first.x, cursor.world.y - tg.first.y,
                                  cursor.world.z - tg.first.z);
      },
      [&](const CCursorPoint& cursor) {
        double dx, dy;
        TexturePitch(cursor, flags, dx, dy);
        const int rows = tg.rows, columns = tg.columns;
        doc->EndTemporaryTool();
        doc->ApplyLinearTexturing(dx, dy, rows, columns);
      });
}

void CDrawCanvas::CircularTexturingTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  RunTexturingTool(
      *this, *doc, event, flags, 31015,
      [&] {
        tg.count = static_cast<int>(doc->GetToolValue());
        tg.rotate = static_cast<int>(doc->GetToolValue2());
      },
      [&](const CCursorPoint& cursor) {
        if (doc->IsPreview() && static_cast<long long>(tg.count) * tg.motif.GetCount() <= kTexPreviewClones) {
          tooltransform::ShowCopies(*this, doc->MakeCircularCopies(tg.motif, cursor.world, tg.first, tg.count,
                                                                   tg.rotate),
                                    cursor);
        } else if (CElasticBoxes* band = tooltransform::Boxes(*this)) {
          const int shown = std::clamp(tg.count, 0, CElasticBoxes::kMaxBoxes);
          doc->MakeCircularPreview(tg.corners, cursor.world, tg.first, tg.count, tg.rotate, g_texFrames, shown);
          band->MoveToBoxes(cursor, g_texFrames, shown);
        }
      },
      [&](const CCursorPoint& cursor) {
        const CVect3D centre = cursor.world, reference = tg.first;
        const int count = tg.count, rotate = tg.rotate;
        doc->EndTemporaryTool();
        doc->ApplyCircularTexturing(centre, reference, count, rotate);
      });
}
