/*
 * Both entries only forward: the caller's references pass straight through, and ScanAcquire's
 * result returns unchanged.
 */
#include "imagelib/scan.h"

void TwainSelectSource(CWnd* window) { ScanSelectSource(window); }

int TwainAcquire(CWnd* window, double& left, double& top, double& right, double& bottom,
                 std::vector<unsigned char>& dib) {
  return ScanAcquire(window, left, top, right, bottom, dib);
}
