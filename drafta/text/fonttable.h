// The document font table: characters in memory name their font by its index in the installed-font
// list, which differs between installations, so a stored drawing carries the names of the fonts
// its texts use and every stored character names its font by its position in that table.
//
// Stored form, written ahead of the objects: a 32-bit count, then count fields of 64 bytes, each a
// font name terminated by NUL and padded with zeros, in the order of the installed-font list.
//
// One map at a time, shared by saving and loading:
//   saving:  FontTableBeginSave; every text marks its fonts (FontTableMarkUsed); FontTableWrite;
//            the objects are written, each character storing FontTableSaveIndex of its font;
//            FontTableEndSave.
//   loading: FontTableBeginLoad; FontTableRead; the objects are read, each character translating
//            its stored number with FontTableLoadIndex; FontTableEndLoad (also before abandoning).
// A number outside the map translates to entry 0; without a map numbers pass unchanged.
#pragma once

#include <string>

class CArchive;
class CString;

// Makes the save map, one unused (-1) entry per installed font; returns the number of fonts.
int FontTableBeginSave();
// Marks an installed font as used; ignored without a map or outside it.
void FontTableMarkUsed(int index);
// Numbers the used fonts in list order and writes the table; nothing without a map.
void FontTableWrite(CArchive& ar);
int FontTableSaveIndex(int index);
void FontTableEndSave();

void FontTableBeginLoad();
// Reads the table and makes the load map. Returns 1 when every name is installed; otherwise 0,
// the missing fonts map to the fallback ("Arial", or font 0) and, when `missing` is given, a line
// "- <name>\r\n" is appended to it for each, in table order, for the caller to ask about;
// without `missing` the user is told of them (FontWarnMissing). A damaged table raises the
// archive's exception and leaves the map and `missing` as they were.
int FontTableRead(CArchive& ar, CString* missing);
// Tells the user in a message box that the font is not installed and is replaced by the
// fallback; each name once while the installed list stays as it is, so that pasting, reading
// symbols or choosing a style again does not tell it again. 1 when told; 0 for an empty or
// already told name. The names of one table go in one box (FontTableRead).
int FontWarnMissing(const char* name);
// A missing-font message as the program shows it: "Arial" in it is the font the missing ones
// are really replaced by (Arial when it is installed, else the first installed font).
std::string FontNameFallback(std::string message);
int FontTableLoadIndex(int stored);
void FontTableEndLoad();
