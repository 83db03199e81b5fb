// Tifra: the import of a TIFF picture (file type "TIFF (Ver5.0) files", the height variant of the
// import entry, importers/common/importentry.h) as one picture of the drawing at its real size,
// centred on the working box. libtiff decodes the file; every size and count it reports is checked
// before anything is allocated, and a file it cannot read whole is refused with its reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWnd;
class CZone;

namespace tifra {

// The picture as a packed device-independent bitmap: a 40-byte information header (24 bits a
// pixel, rows bottom-up, each padded to 4 bytes), then the rows; resolutions in pixels per metre
// (2953, 75 dots per inch, where the file gives none). False, with the reason, when the file is
// not a TIFF picture that can be read whole.
bool LoadTiffInDib(const char* path, std::vector<unsigned char>& dib, std::string& error);

// The whole import: 1 when the picture was added, 0 after a failure (its box shown) or Cancel.
int TiffImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z);

}  // namespace tifra
