// TEST-ONLY stand-ins of the raster image library (cam/editingraster.h) for the document's
// editing commands (the vectoriser's parameters and progress windows and the photo dialogs are the
// library's own): the scanner and the vectoriser do what the test set up. Every call is logged in
// order.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CImage;
class CZone;

struct EditingStandIns {
  std::vector<std::string> log;  // "select source", "acquire", "vectorize"
  // The scanner: the picture it gives (empty: the acquisition fails) and the rectangle it
  // reports (left, top, right, bottom); a rectangle of zeros keeps the one asked for.
  std::vector<unsigned char> scannedDib;
  double scannedRect[4] = {0, 0, 0, 0};
  double askedRect[4] = {0, 0, 0, 0};
  // Set: the image library's own acquisition runs instead (a test points it at a device).
  bool realScanner = false;
  // The vectoriser: present in the program (false: the command says it is missing); adds this many curves to the group; the picture it was given and the
  // parameters it last received.
  bool vectoriserPresent = true;
  int tracedCurves = 0;
  CImage* tracedPicture = nullptr;
  std::vector<double> parameters;
  // Whether the vectoriser was given a progress window that was shown.
  bool progressShown = false;
  // Called inside the acquisition or the vectorisation (to try a second command meanwhile).
  std::function<void()> whileRunning;
};
EditingStandIns& EditingState();
void ResetEditingStandIns();
