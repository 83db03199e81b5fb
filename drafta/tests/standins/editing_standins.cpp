// TEST-ONLY stand-ins for the editing commands; see editing_standins.h.
#include "editing_standins.h"

#include "cam/editingraster.h"
#include "curves/courbe.h"
#include "imagelib/scan.h"
#include "objects/zone.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

#include <QtWidgets/QDialog>

EditingStandIns& EditingState() {
  static EditingStandIns state;
  return state;
}

void ResetEditingStandIns() { EditingState() = EditingStandIns(); }

void TwainSelectSource(CWnd*) { EditingState().log.push_back("select source"); }

int TwainAcquire(CWnd*, double& left, double& top, double& right, double& bottom, std::vector<unsigned char>& dib) {
  EditingStandIns& s = EditingState();
  s.log.push_back("acquire");
  s.askedRect[0] = left, s.askedRect[1] = top, s.askedRect[2] = right, s.askedRect[3] = bottom;
  if (s.whileRunning) s.whileRunning();
  if (s.realScanner) return ScanAcquire(nullptr, left, top, right, bottom, dib);
  if (s.scannedDib.empty()) return 0;
  if (s.scannedRect[0] || s.scannedRect[1] || s.scannedRect[2] || s.scannedRect[3]) {
    left = s.scannedRect[0], top = s.scannedRect[1], right = s.scannedRect[2], bottom = s.scannedRect[3];
  }
  dib = s.scannedDib;
  return 1;
}

bool VectorizeAvailable() { return EditingState().vectoriserPresent; }

void VectorizeSetParameters(const double* values) {
  EditingState().parameters.assign(values, values + kVectorizeParameterCount);
}

int VectorizeImage(CImage* picture, CDraftaDoc*, CZone* group, CVectorizeProgressDlg* progress) {
  EditingStandIns& s = EditingState();
  s.log.push_back("vectorize");
  auto* window = progress ? dynamic_cast<CDialog*>(progress->GetWindow()) : nullptr;
  s.progressShown = window && window->GetDialog() && window->GetDialog()->isVisible();
  s.tracedPicture = picture;
  if (s.whileRunning) s.whileRunning();
  for (int i = 0; i < s.tracedCurves; ++i) {
    auto* curve = new CCourbe;
    CourbeMoveTo(curve, 0.01 * i, 0, 0);
    CourbeLineTo(curve, 0.01 * i + 0.005, 0.005, 0);
    curve->RefreshBox();
    group->AddChild(curve);
  }
  return s.tracedCurves;
}

