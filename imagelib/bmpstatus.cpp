// The user's side of the image library's failures: the messages and the box that shows them,
// and the BMP reader for the commands that tell the user at once.
#include "imagelib/bmpstatus.h"

#include "imagelib/bmp.h"
#include "ui/msgbox.h"

const char* BmpStatusMessage(BmpStatus status) {
  switch (status) {
    case BmpStatus::kOk: return "";
    case BmpStatus::kNotBmp: return "Loading Impossible,Bad File format or type not supported";
    case BmpStatus::kUnreadable: return "File Open Error";
    case BmpStatus::kTooLarge: return Bmp::kTooLargeMessage;
  }
  return "";
}

void BmpReportStatus(BmpStatus status) {
  if (status != BmpStatus::kOk) AfxMessageBox(BmpStatusMessage(status), MB_OK);
}

std::string BmpRefusalMessage(BmpStatus status, const char* path, const char* why) {
  if (status == BmpStatus::kOk) return "";
  std::string text = BmpStatusMessage(status);
  if (path && *path) text += std::string(": ") + path;
  if (why && *why && status != BmpStatus::kTooLarge) text += std::string(": ") + why;
  return text + ".";
}

void BmpReportStatus(BmpStatus status, const char* path, const char* why) {
  if (status != BmpStatus::kOk) AfxMessageBox(BmpRefusalMessage(status, path, why), MB_OK);
}

Bmp* Bmp::ReadBmpFile(BmpFile& file) {
  BmpStatus status = BmpStatus::kOk;
  Bmp* image = ReadBmpFile(file, status);
  BmpReportStatus(status);
  return image;
}
