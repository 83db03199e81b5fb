// A test-only bitmap editor that fails the way the real one cannot be made to: it takes the image
// over as the real editor does and then throws across the plug-in's entry. The program must report
// the failure and change nothing.
#include <stdexcept>

#include "imagelib/bmp.h"
#include "photra/bmpedit.h"
#include "win/dynlib.h"

QV_EXPORT int DoBmpEdit(PhotraWindow, const char*, Bmp** image, int) {
  delete *image;
  *image = nullptr;
  throw std::runtime_error("the editor failed");
}
