// The drawing file: its header record, the reading and writing of that record, the font
// registration walk and the thumbnail.
//
// A drawing file holds, in this order and with no padding:
//   the header record (10842 bytes, see DocFileHeader and WriteDocFileHeader),
//   the font table (a 4-byte count and that many 64-byte font names, written by the text
//   subsystem, text/fonttable.h),
//   the root work plate as an object of the archive's object format.
// All integers are little-endian.
#pragma once

#include <ctime>

#include "win/time32.h"
#include "win/windefs.h"

class CArchive;
class CObDrafta;
class CObList;
class CTravail;

// Header of a 100 x 100 device-independent bitmap, 40 bytes in the file.
struct DocBitmapInfoHeader {
  DWORD biSize = 0;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 0;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

// One palette entry: blue, green, red, 0.
struct DocPaletteEntry {
  BYTE blue = 0, green = 0, red = 0, reserved = 0;
};

// The header record of a drawing file, as the document keeps it. Written field by field (the
// in-memory layout is not the file layout).
struct DocFileHeader {
  static constexpr int kMagic = 2296167;          // 0x00230967
  static constexpr int kWrittenSize = 10848;       // the value stored in the size field
  static constexpr int kFileSize = 10842;          // the bytes the record takes in the file
  static constexpr int kVersion = 420;             // the version this program writes
  static constexpr int kCustomerSize = 255;
  static constexpr int kCreatorSize = 255;
  static constexpr int kCommentsSize = 5000;
  static constexpr int kThumbSide = 100;
  static constexpr int kThumbRowBytes = 52;        // 100 pixels of 4 bits, padded to 4 bytes
  static constexpr int kThumbBytes = 5200;         // 100 rows, bottom row first
  static constexpr int kPaletteEntries = 16;

  int magic = 0;
  int headerSize = 0;
  int version = 0;
  char customer[kCustomerSize] = {};   // zero-terminated
  char creator[kCreatorSize] = {};     // zero-terminated
  char comments[kCommentsSize] = {};   // zero-terminated
  time32_t creationTime = 0;           // seconds since 1970
  time32_t lastSaveTime = 0;           // in memory: start of the current working period
  double workingSeconds = 0;           // accumulated editing time
  DocBitmapInfoHeader thumbInfo;
  DocPaletteEntry thumbPalette[kPaletteEntries];
  BYTE thumbPixels[kThumbBytes] = {};
};

// Reads magic, size and version (12 bytes). With the right magic, reads the rest of the record
// and returns 1. Otherwise empties the three texts, zeroes the three times, leaves the
// thumbnail as it was and returns 0 (the twelve bytes stay consumed). The texts read are
// always zero-terminated within their fields. A short file throws the archive's end-of-file
// exception.
int ReadDocFileHeader(CArchive& ar, DocFileHeader& header);
// Tells the user that a drawing file comes from a later version of the program (string 250).
void ReportLaterDrawingVersion();
// Writes every field in file order: 10842 bytes.
void WriteDocFileHeader(CArchive& ar, const DocFileHeader& header);

// The thumbnail of an empty drawing: header of a 100 x 100 4-bit image (5200 bytes, 75 dots
// per inch), the 16-colour palette, every pixel white.
void FillBlankThumbnail(DocFileHeader& header);

// Draws the root into the 100 x 100 thumbnail of the header (info, palette and pixels).
// The drawing of objects installs it; while none is installed, FillBlankThumbnail is used.
// Returns the image size the drawing produced (more than 5200 brings the size message).
using ThumbnailRenderer = unsigned (*)(CTravail& root, DocFileHeader& header);
void SetThumbnailRenderer(ThumbnailRenderer renderer);
ThumbnailRenderer GetThumbnailRenderer();
// Renders the thumbnail of `root` into the header with the installed renderer or the blank
// image, and shows the size message when the image does not fit.
void RenderThumbnail(CTravail& root, DocFileHeader& header);

// Font registration for the font table being built for a save. RegisterObjectFonts descends
// layers and groups under a container and asks the marker installed for each other child's
// class (texts, tables of cells, dials) to mark the fonts it uses; children of classes without
// a marker are skipped. RegisterListFonts does it for every object of a list: a layer or group
// of the list is descended, any other object of it is asked through its marker.
void RegisterObjectFonts(CObDrafta* container);
void RegisterListFonts(CObList& list);
using FontMarker = void (*)(CObDrafta* object);
// Installs the marker of a class, by class name (the class itself may live in a later
// subsystem); a null marker removes it.
void SetFontMarker(const char* className, FontMarker marker);

// The whole drawing file. WriteDrawing refreshes the root's boxes, sets the header's
// identification and times (the working time grows by the time since the last save), renders
// the thumbnail and writes the header, the font table and the root. ReadDrawing reads them into
// `header` and a new root, which it returns (owned by the caller); it throws the archive's exceptions on damaged data
// (cause badIndex for a wrong magic; generic with no file name when the user declined to go on
// without missing fonts) and then leaves no trace: nothing is allocated, the current variables
// table is the one before. The header's last save time becomes the load time.
void WriteDrawing(CArchive& ar, CTravail& root, DocFileHeader& header);
CTravail* ReadDrawing(CArchive& ar, DocFileHeader& header);
// The part of ReadDrawing after the header: `header` was read by ReadDocFileHeader (its version
// decides the form of the root); its last save time becomes the load time.
CTravail* ReadDrawingBody(CArchive& ar, DocFileHeader& header);

// Recomputes the boxes that a root holds stale (marked to be refreshed), the toolpath tree's
// included: after a load (objects stored so) and before a save, so that a drawing read and
// stored again gives the same file.
void RefreshRootBoxes(CTravail& root);

// After a drawing was read (a file or a crash copy): takes the notes of the objects that
// could not be read and were left out, frees those objects and, when there were any, tells the
// user, one line per kind of object with its count.
void ReportLeftOutObjects();

// The clock of the header's times (creation, last save, working time): the system's time
// unless a test installs its own.
using DocClock = time_t (*)();
void SetDocumentClock(DocClock clock);
time32_t DocumentNow();
// Fills the thumbnail info and the 16-colour palette (the pixels are left alone).
void FillThumbnailInfo(DocFileHeader& header, DWORD imageSize);
