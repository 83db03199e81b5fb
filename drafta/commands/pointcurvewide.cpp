// The curve-wide commands of point mode on the edited curve: automatic connection of its open
// contours, refining and exploding it into simpler segments, and refitting it with fewer points.
// Each builds a new curve that replaces the edited one as one undo step and becomes the edited
// curve; everything that can fail is settled before the step opens.
#include <cmath>
#include <memory>

#include "commands/autoconnectdlg.h"
#include "commands/curvesimplificationdlg.h"
#include "commands/pointframe.h"
#include "commands/pointparams.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/modelbrep/curvefit.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/paramblock.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

using namespace pointcommands;

namespace {

constexpr UINT kLabelAutoConnect = 16100;  // ": Auto connect contour"
constexpr UINT kLabelExplode = 16137;      // ": Explode curves" (refine and explode alike)

// Below this the fit has no tolerance to work with.
constexpr double kSmallestAccuracy = 1e-7;

void UseDocumentUnit(CDraftaDoc& doc) {
  CTravail* root = doc.GetTravail();
  if (CSupport* support = root ? root->GetSupport() : nullptr) SetCurrentUnit(support->GetUnit());
}

// The curve rebuilt by `build` (a member of CCourbe making a new curve) in place of the edited
// one, with its pen and brush.
void ReplaceByRebuilt(CDraftaDoc& doc, CCourbe* (CCourbe::*build)()) {
  CCourbe* curve = EditedCourbe(doc);
  if (!curve) return;
  CCourbe* made = (curve->*build)();
  if (!made) return;
  KeepAttributes(*curve, *made);
  made->SetFlags(1);
  made->RefreshBox();
  doc.Select(nullptr);
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(kLabelExplode);
  undo->AddReplace(curve->GetParent(), curve, made);
  undo->EndStep(0);
  doc.SetEditedCurve(made);
}

}  // namespace

int CDraftaDoc::AutoConnectEditedCurve() {
  CCourbe* curve = EditedCourbe(*this);
  if (!curve) return 0;
  SetEditedCurve(nullptr);
  std::unique_ptr<CCourbe> copy(static_cast<CCourbe*>(curve->Clone()));
  if (CommandKeyState() & kKeyControl) {
    UseDocumentUnit(*this);
    CAutoConnectDlg dialog;
    dialog.m_merging = g_ParameterBlock.GetDouble(kMergingDistanceOffset);
    dialog.m_linking = g_ParameterBlock.GetDouble(kLinkingDistanceOffset);
    // Cancel leaves the curve as it was.
    if (dialog.DoModal() != IDOK) {
      SetEditedCurve(curve);
      return 0;
    }
    g_ParameterBlock.SetDouble(kMergingDistanceOffset, dialog.m_merging);
    g_ParameterBlock.SetDouble(kLinkingDistanceOffset, dialog.m_linking);
  }
  copy->AutoConnect(g_ParameterBlock.GetDouble(kLinkingDistanceOffset),
                    g_ParameterBlock.GetDouble(kMergingDistanceOffset));
  copy->SetFlags(1);
  copy->RefreshBox();
  CCourbe* made = copy.release();
  m_pUndo->BeginStep(kLabelAutoConnect);
  m_pUndo->AddReplace(curve->GetParent(), curve, made);
  m_pUndo->EndStep(0);
  SetEditedCurve(made);
  return 1;
}

void CDraftaDoc::OnAutoConnection() {
  if (!IsEnabled(*this, &CDraftaDoc::OnUpdateAutoConnection)) return;
  // The sound tells that the work is done, so it follows only a connection that was made.
  if (AutoConnectEditedCurve()) MessageBeep(0);
}

void CDraftaDoc::OnRefineCurve() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateRefineCurve)) ReplaceByRebuilt(*this, &CCourbe::Refine);
}

void CDraftaDoc::OnExplodeCurve() {
  if (IsEnabled(*this, &CDraftaDoc::OnUpdateExplodeCurve)) ReplaceByRebuilt(*this, &CCourbe::Explode);
}

void CDraftaDoc::OnCurveSimplification() {
  if (!IsEnabled(*this, &CDraftaDoc::OnUpdateCurveSimplification)) return;
  CCourbe* curve = EditedCourbe(*this);
  if (!curve) return;
  UseDocumentUnit(*this);
  CCurveSimplificationDlg dialog;
  dialog.m_accuracy = g_ParameterBlock.GetDouble(kSimplificationAccuracyOffset);
  if (dialog.DoModal() != IDOK) return;
  const double accuracy = std::fabs(dialog.m_accuracy.GetValue());
  if (!std::isfinite(accuracy)) return;
  g_ParameterBlock.SetDouble(kSimplificationAccuracyOffset, accuracy);
  const double tolerance = accuracy > kSmallestAccuracy ? accuracy : kSmallestAccuracy;

  Select(nullptr);
  CContour* contour = curve->GetChildCount() == 1 ? curve->GetContour(0) : nullptr;
  if (!contour) {
    AfxMessageBox("Only a curve of one contour can be simplified.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const int oldCount = contour->GetNbPoints();
  CContour* fitted = nullptr;
  if (!NuNmApproximateContour(contour, 1, 2, tolerance, 2, &fitted) || !fitted) {
    AfxMessageBox("The curve could not be simplified within this accuracy.", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  std::unique_ptr<CContour> owned(fitted);
  if (owned->GetNbPoints() > oldCount) {
    AfxMessageBox("Within this accuracy the curve would get more points: it is kept as it is.",
                  MB_OK | MB_ICONINFORMATION);
    return;
  }
  // A copy without its contours keeps the curve's pen and brush for the refitted contour.
  auto* made = static_cast<CCourbe*>(curve->Clone());
  made->DeleteAllContours();
  made->AddChild(owned.release());
  made->SetFlags(1);
  made->RefreshBox();
  m_pUndo->BeginUnnamedStep();
  m_pUndo->AddReplace(curve->GetParent(), curve, made);
  m_pUndo->EndStep(0);
  SetEditedCurve(made);
}
