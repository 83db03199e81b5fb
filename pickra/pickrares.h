// Pictures and texts of the library: the 30 x 20 pictures of the font families and of the family
// headers, and the headers' labels. The labels live in the library's string table
// LANGUAGE/US/PickraUS.DLL under the installation root (built from data/strings/US/Pickra.txt).
#pragma once
#include "win/windefs.h"

#include <QtGui/QImage>
#include <string>

// Picture numbers.
enum : UINT {
  IDB_FONT_TRUETYPE = 297,
  IDB_FONT_ADOBE = 353,
  IDB_FONT_PARTNER = 354,
  IDB_FONT_SUITE = 355,
  IDB_FONT_BAUBLYS = 759,
  IDB_FAMILY_CLOSED = 263,
  IDB_FAMILY_OPEN = 420,
};
// String numbers of the family headers.
enum : UINT {
  IDS_FAMILY_TRUETYPE = 161,
  IDS_FAMILY_ADOBE = 162,
  IDS_FAMILY_SUITE = 163,
  IDS_FAMILY_PARTNER = 164,
  IDS_FAMILY_BAUBLYS = 165,
};

inline constexpr const char* kPickraModule = "Pickra";

// A null image for a number the library does not have.
const QImage& PickraBitmap(UINT id);
// The text of a string number from the library's table; empty when no table holds it.
std::string PickraString(UINT id);
