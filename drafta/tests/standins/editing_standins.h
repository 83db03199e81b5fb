// TEST-ONLY stand-ins of the raster image library (cam/editingraster.h) for the document's
// editing commands (the vectoriser and the photo dialogs are the library's own): the scanner does
// what the test set up. Every call is logged in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct EditingStandIns {
  std::vector<std::string> log;  // "select source", "acquire"
  // The scanner: the picture it gives (empty: the acquisition fails) and the rectangle it
  // reports (left, top, right, bottom); a rectangle of zeros keeps the one asked for.
  std::vector<unsigned char> scannedDib;
  double scannedRect[4] = {0, 0, 0, 0};
  double askedRect[4] = {0, 0, 0, 0};
  // Set: the image library's own acquisition runs instead (a test points it at a device).
  bool realScanner = false;
  // Called inside the acquisition (to try a second command meanwhile).
  std::function<void()> whileRunning;
};
EditingStandIns& EditingState();
void ResetEditingStandIns();
