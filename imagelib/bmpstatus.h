// How the image library fails. Pixel and file code never talks to the user: a reader gives no
// image (null) or an operation gives false, and hands back a BmpStatus that says why. The code
// that runs the user's command turns the status into the user's message with BmpStatusMessage
// and shows it in the box BmpReportStatus shows, so a refused file reads the same wherever it is
// opened. Sizes a picture cannot hold are Bmp::CanHold's; their message is Bmp::kTooLargeMessage.
#pragma once

#include <string>

enum class BmpStatus {
  kOk,
  kNotBmp,      // the file does not start as a BMP file
  kUnreadable,  // a BMP file whose headers, colour table or rows the reader refuses
  kTooLarge,    // a size no picture holds (Bmp::CanHold)
};

// The user's words for a failure; empty for kOk.
const char* BmpStatusMessage(BmpStatus status);
// Shows the failure's message in an OK box; nothing for kOk.
void BmpReportStatus(BmpStatus status);
// The same naming the file and what the reader found in it (may be null).
std::string BmpRefusalMessage(BmpStatus status, const char* path, const char* why);
void BmpReportStatus(BmpStatus status, const char* path, const char* why);
