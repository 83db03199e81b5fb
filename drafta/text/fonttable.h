// The document font table of the text subsystem: the fonts a drawing's texts use, stored in
// the drawing file as a 4-byte count and that many 64-byte font names, in the order of the
// installed font list. Objects refer to fonts by their index in this table. While no table is
// active, font indices are stored as installed-font indices.
//
// Saving: FontTableBeginSave (one slot per installed font, all unused), the objects mark the
// fonts they use (CParagraphe::MarkUsedFonts and the like, through RegisterObjectFonts of the
// document), FontTableWrite, the objects are written, FontTableEndSave.
// Loading: FontTableBeginLoad, FontTableRead, the objects are read, FontTableEndLoad.
#pragma once

class CArchive;
class CString;

void FontTableBeginSave();
void FontTableWrite(CArchive& ar);
void FontTableEndSave();
void FontTableBeginLoad();
// Reads the table. Returns 1 when every font is installed; otherwise 0, and when `missing` is
// not null it receives one line per missing name: a dash, a blank, the name, a line break.
// Missing fonts are replaced by Arial. A damaged table throws the archive's exceptions.
int FontTableRead(CArchive& ar, CString* missing);
void FontTableEndLoad();
