// The TIFF picture decoded by libtiff into a packed bitmap, and the import around it.
#include <tiffio.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>

#include "importentry.h"
#include "objects/image.h"
#include "shell/draftaapi.h"
#include "tifra.h"

namespace {

constexpr uint64_t kTiffLargestPixels = uint64_t(1) << 26;  // 64 million pixels
constexpr double kTiffDefaultResolution = 2953;             // pixels per metre, 75 dots per inch

std::string g_tiffMessage;  // the decoder's last complaint, for the error box
std::string g_tiffReason;   // why the running import failed

void TiffHandler(const char* module, const char* format, va_list args) {
  char text[256];
  std::vsnprintf(text, sizeof text, format, args);
  g_tiffMessage = module && *module ? std::string(module) + ": " + text : text;
}
void TiffQuiet(const char*, const char*, va_list) {}

void PutTiffLe(unsigned char* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Pixels per metre from a resolution tag and its unit (inches unless the file says centimetres).
// A resolution under one pixel a metre would be stored as 0 and divide the picture's size by
// it: the default is taken instead.
double TiffPerMetre(TIFF* tif, ttag_t tag) {
  float value = 0;
  uint16_t unit = RESUNIT_INCH;
  if (!TIFFGetField(tif, tag, &value) || !(value > 0) || !std::isfinite(value)) return kTiffDefaultResolution;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (unit == RESUNIT_NONE) return kTiffDefaultResolution;
  const double perMetre = unit == RESUNIT_CENTIMETER ? value * 100.0 : value / 0.0254;
  return perMetre >= 1 ? perMetre : kTiffDefaultResolution;
}

int ReadTiffFile() {
  importers::ImportState& state = importers::CurrentImport();
  std::vector<unsigned char> dib;
  g_tiffReason.clear();
  if (!tifra::LoadTiffInDib(state.path, dib, g_tiffReason)) {
    state.error = 2;
    return 0;
  }
  int32_t w, h, rx, ry;
  std::memcpy(&w, dib.data() + 4, 4);
  std::memcpy(&h, dib.data() + 8, 4);
  std::memcpy(&rx, dib.data() + 24, 4);
  std::memcpy(&ry, dib.data() + 28, 4);
  double x0, y0, z0, x1, y1, z1;
  TravailGetCooMarge(x0, y0, z0, x1, y1, z1);
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const double halfW = double(w) / rx / 2, halfH = double(h) / ry / 2;
  CImage* image = ImageNew();
  importers::ImportProgress(1);
  if (importers::ImportCancelled()) {
    delete image;
    return 0;
  }
  // The picture lies at the height handed (metres, as every object of the drawing).
  if (!ImageSetDIB(image, dib.data(), static_cast<long>(dib.size()), cx - halfW, cy - halfH, cx + halfW, cy + halfH,
                   state.z)) {
    delete image;
    g_tiffReason = "The decoded picture was refused.";
    state.error = 2;
    return 0;
  }
  ZoneAdd(state.zone, image);
  return 1;
}

std::string TiffErrorBox() {
  return importers::ImportationErrorText(importers::CurrentImport().error) + "\r\n" + g_tiffReason;
}

}  // namespace

namespace tifra {

bool LoadTiffInDib(const char* path, std::vector<unsigned char>& dib, std::string& error) {
  dib.clear();
  g_tiffMessage.clear();
  TIFFErrorHandler oldError = TIFFSetErrorHandler(TiffHandler);
  TIFFErrorHandler oldWarning = TIFFSetWarningHandler(TiffQuiet);
  struct Restore {
    TIFFErrorHandler e, w;
    ~Restore() {
      TIFFSetErrorHandler(e);
      TIFFSetWarningHandler(w);
    }
  } restore{oldError, oldWarning};
  auto fail = [&](const char* what) {
    error = std::string(what) + (g_tiffMessage.empty() ? "" : " (" + g_tiffMessage + ")");
    dib.clear();
    return false;
  };
  TIFF* tif = path ? TIFFOpen(path, "r") : nullptr;
  if (!tif) return fail("The file is not a TIFF picture that can be read.");
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (w == 0 || h == 0 || uint64_t(w) * h > kTiffLargestPixels || w > 0x7FFFFFFF / 4 || h > 0x7FFFFFFF) {
    TIFFClose(tif);
    return fail("The TIFF picture has no size or is too large.");
  }
  const double rx = TiffPerMetre(tif, TIFFTAG_XRESOLUTION), ry = TiffPerMetre(tif, TIFFTAG_YRESOLUTION);
  std::vector<uint32_t> rgba(size_t(w) * h);
  // Stops at the first error: a damaged strip is a damaged picture, not a picture with a hole.
  const int read = TIFFReadRGBAImageOriented(tif, w, h, rgba.data(), ORIENTATION_BOTLEFT, 1);
  TIFFClose(tif);
  if (!read || !g_tiffMessage.empty()) return fail("The TIFF picture is damaged.");
  const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
  dib.assign(40 + stride * h, 0);
  unsigned char* head = dib.data();
  PutTiffLe(head, 40, 4);
  PutTiffLe(head + 4, w, 4);
  PutTiffLe(head + 8, h, 4);
  PutTiffLe(head + 12, 1, 2);
  PutTiffLe(head + 14, 24, 2);
  PutTiffLe(head + 20, static_cast<uint32_t>(stride * h), 4);
  PutTiffLe(head + 24, static_cast<uint32_t>(std::lround(std::min(rx, 1e9))), 4);
  PutTiffLe(head + 28, static_cast<uint32_t>(std::lround(std::min(ry, 1e9))), 4);
  for (uint32_t y = 0; y < h; ++y) {  // the bottom row first, as the packed bitmap has it
    unsigned char* row = dib.data() + 40 + stride * y;
    const uint32_t* src = rgba.data() + size_t(y) * w;
    for (uint32_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(TIFFGetB(src[x]));
      row[3 * x + 1] = static_cast<unsigned char>(TIFFGetG(src[x]));
      row[3 * x + 2] = static_cast<unsigned char>(TIFFGetR(src[x]));
    }
  }
  return true;
}

int TiffImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z) {
  importers::ImportReader reader;
  reader.read = ReadTiffFile;
  reader.errorText = TiffErrorBox;
  reader.rule = importers::ImportReader::Rule::builtDecides;
  return importers::RunImport(main, dialogId, path, zone, z, nullptr, reader);
}

}  // namespace tifra
