// The font records that the text builders of the programming interface take, as the metafile
// import plug-ins hand them over: a logical font (one-byte or wide face name) and the metafile
// record of an extended logical font. Plain records of fixed-size fields (4-byte integers, bytes,
// 16-bit characters), so their layout is the same on both sides of the plug-in boundary.
#pragma once

#include <cstdint>

// The logical font, with a face name of one-byte (Windows-1252) or of 16-bit (UTF-16)
// characters, zero-terminated.
template <class Char>
struct LogFontRecord {
  int32_t lfHeight;  // < 0: character height; > 0: cell height; 0: the default size
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  Char lfFaceName[32];
};
struct LOGFONTA : LogFontRecord<char> {};
struct LOGFONTW : LogFontRecord<char16_t> {};

struct EXTLOGFONTW {
  LOGFONTW elfLogFont;
  char16_t elfFullName[64];
  char16_t elfStyle[32];
  uint32_t elfVersion;
  uint32_t elfStyleSize;
  uint32_t elfMatch;
  uint32_t elfReserved;
  uint8_t elfVendorId[4];
  uint32_t elfCulture;
  uint8_t elfPanose[10];
};

struct EMR {
  uint32_t iType;
  uint32_t nSize;
};

struct EMREXTCREATEFONTINDIRECTW {
  EMR emr;
  uint32_t ihFont;
  EXTLOGFONTW elfw;
};

static_assert(sizeof(LOGFONTA) == 60 && sizeof(LOGFONTW) == 92, "logical font layout");
static_assert(sizeof(EMREXTCREATEFONTINDIRECTW) == 12 + 320, "font record layout");
