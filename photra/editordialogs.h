// The editor's image dialogs that the window's commands open: colour correction, histogram,
// colour reduction, filters, deformation, image information, the n-gon vertex choice and the
// numeric value. Each dialog installs itself here; a command whose dialog is not installed is
// disabled, except the numeric value, for which the window system's number input serves.
#pragma once

#include <string>

class Bmp;
class CMask;
class QWidget;

struct PhotraDialogs {
  // Each answers true on OK. Image dialogs work on a copy and write the image back on OK.
  bool (*correctColours)(QWidget* parent, Bmp& image) = nullptr;
  bool (*histogram)(QWidget* parent, Bmp& grey8) = nullptr;
  bool (*reduceColours)(QWidget* parent, Bmp& image) = nullptr;
  bool (*filters)(QWidget* parent, Bmp& image) = nullptr;
  bool (*deform)(QWidget* parent, Bmp& image) = nullptr;
  void (*imageInfo)(QWidget* parent, const Bmp& image, const std::string& name) = nullptr;
  bool (*ngon)(QWidget* parent, CMask& mask) = nullptr;
  bool (*numericValue)(QWidget* parent, const std::string& title, int& value, int low, int high) = nullptr;
};
PhotraDialogs& PhotraInstalledDialogs();
bool PhotraAskNumber(QWidget* parent, const std::string& title, int& value, int low, int high);
