// Pictures from scanners and cameras: choosing the source ("Select scanner...") and acquiring
// one picture from the default source ("Scan...", and "Vectorize" without a picture). The
// acquisition walks the states manager loaded, manager open, source open, source enabled and
// transfer ready, and back, within the one call; each failed step reports its message in a
// "TWAIN Error" box and unwinds what was reached. Scanners are reached through SANE
// (platform/scan); the chosen source is remembered as the default for the next acquisition.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWnd;
namespace qv::scan {
struct Picture;
struct Settings;
}

// The user's choice of the source among those present.
void TwainSelectSource(CWnd* window);

// One picture from the default source as a packed device-independent bitmap (the 40-byte
// header, the palette, the rows bottom-up padded to 4 bytes), placed on the rectangle given:
// left, top, right and bottom in metres, which the picture's size and the scanned area change.
// 1 when every step succeeded (the bitmap stays empty when the source gave no picture), 0
// after a reported failure.
int TwainAcquire(CWnd* window, double& left, double& top, double& right, double& bottom,
                 std::vector<unsigned char>& dib);

// The bodies of the two above. The two entries live in an object file of their own
// (scanentry.cpp), so that a program giving other bodies of them links without it and can still
// reach the real acquisition here.
void ScanSelectSource(CWnd* window);
int ScanAcquire(CWnd* window, double& left, double& top, double& right, double& bottom,
                std::vector<unsigned char>& dib);

// Whether a scanner is there to scan from (the scanner library loads and lists a device); asks
// quietly, reporting nothing.
bool ScannerPresent();

// Fixed-point values of the acquisition: Whole + Frac / 65536.
struct TW_FIX32 {
  int16_t Whole = 0;
  uint16_t Frac = 0;
};
double Fix32ToDouble(TW_FIX32 value);
// The nearest value; out of range values are held at the ends of the range.
TW_FIX32 DoubleToFix32(double value);

// The scanned area in inches from the source's top-left corner.
struct TW_FRAME {
  TW_FIX32 Left, Top, Right, Bottom;
};

// Places a picture of imageWidth x imageLength pixels at the resolutions given (dots per
// inch): when the scanned frame has the picture's size, the frame is laid from the top-left
// corner (left, top) given; otherwise the picture keeps the centre of the rectangle given.
void TwainPlaceImage(int imageWidth, int imageLength, TW_FIX32 xResolution, TW_FIX32 yResolution,
                     const TW_FRAME& frame, double& left, double& top, double& right, double& bottom);

// The packed bitmap of a scanned picture: 1 bit (black, white), 8-bit grey or 24-bit colour.
// False, and `dib` untouched, for a picture whose sizes do not add up.
bool TwainMakeDib(const qv::scan::Picture& picture, double xResolution, double yResolution,
                  std::vector<unsigned char>& dib);

// Shows the sources and returns the index chosen, or -1 when the user cancels. The program's
// chooser is a list dialog; a test installs its own. Returns the previous chooser.
using TwainSourceChooser = int (*)(const std::vector<std::string>& sources, int current);
TwainSourceChooser SetTwainSourceChooser(TwainSourceChooser chooser);

// Shows the settings of the next scan that the source offers (resolution, mode, area) for the
// user to change; false when the user cancels, and no scan follows. The program's editor is a
// dialog; a test installs its own. Returns the previous editor.
using ScanSettingsEditor = bool (*)(qv::scan::Settings& settings);
ScanSettingsEditor SetScanSettingsEditor(ScanSettingsEditor editor);
