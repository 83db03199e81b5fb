// TEST-ONLY stand-ins for the editing commands; see editing_standins.h.
#include "editing_standins.h"

#include "cam/editingraster.h"
#include "imagelib/scan.h"


// Plays the scanner from one static state that tests fill beforehand and read afterwards.
EditingStandIns& EditingState() {
  static EditingStandIns state;
  return state;
}

void ResetEditingStandIns() { EditingState() = EditingStandIns(); }

void TwainSelectSource(CWnd*) { EditingState().log.push_back("select source"); }

int TwainAcquire(CWnd*, double& left, double& top, double& right, double& bottom, std::vector<unsigned char>& dib) {
  EditingStandIns& s = EditingState();
  s.log.push_back("acquire");
  // Saved before the in/out rectangle can be overwritten below.
  s.askedRect[0] = left, s.askedRect[1] = top, s.askedRect[2] = right, s.askedRect[3] = bottom;
  // Runs before the outcome is chosen, so the callback can still change the picture or rectangle
  // used below.
  if (s.whileRunning) s.whileRunning();
  if (s.realScanner) return ScanAcquire(nullptr, left, top, right, bottom, dib);
  if (s.scannedDib.empty()) return 0;
  // One non-zero side replaces all four: 0, 0, 2, 3 is reported whole.
  if (s.scannedRect[0] || s.scannedRect[1] || s.scannedRect[2] || s.scannedRect[3]) {
    left = s.scannedRect[0], top = s.scannedRect[1], right = s.scannedRect[2], bottom = s.scannedRect[3];
  }
  dib = s.scannedDib;
  return 1;
}

