// CMetafileImport: a vector picture of the metafile family turned into drawing objects.
//
// Load reads an enhanced metafile (EMF) from a file that is one, or from the enhanced-metafile
// entry of a clipboard file, or translates a Windows metafile (plain, placeable, or the metafile
// picture of a clipboard file) into one, in memory, and checks it whole before anything is built: the
// header, every record's size within the picture, and every count, offset and length inside
// the records that the conversion reads. A damaged picture is refused with a message (GetError)
// and nothing is kept, so that Process never meets a record it cannot read and never leaves a
// half-built drawing.
//
// Process walks the records and builds, in the caller's group: one curve per path record, images
// for the bit-block records and paragraphs for the text records, through the program's exported
// object functions (shell/draftaapi.h). The picture's device coordinates are mapped from its
// bounds rectangle onto its frame in metres (y upwards), through the window and viewport that its
// records set; then the group is scaled to the frame (reduced to the working box when it is far
// larger or far smaller) and centred on the working box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCourbe;
class CZone;

class CMetafileImport {
 public:
  CMetafileImport();
  ~CMetafileImport();
  CMetafileImport(const CMetafileImport&) = delete;
  CMetafileImport& operator=(const CMetafileImport&) = delete;

  // 1 when the picture and its header are ready, else 0 with GetError set and no picture.
  int Load(const char* path);
  // An enhanced metafile already in memory (the clipboard's): the same checks as Load.
  int LoadEnhanced(const unsigned char* bytes, size_t size);
  void Unload();
  int IsLoaded() const { return m_loaded ? 1 : 0; }
  const std::string& GetError() const { return m_error; }
  const std::string& GetPath() const { return m_path; }

  // The header's rectangles: bounds in device units, frame in 0.01 mm (left, top, right, bottom).
  struct Header {
    int32_t bounds[4] = {};
    int32_t frame[4] = {};
    uint32_t records = 0;  // the records of the picture, header and end included
  };
  const Header& GetHeader() const { return m_header; }

  // Set before Process: the group that receives the objects (not owned) and their height z.
  CZone* m_zone = nullptr;
  double m_z = 0.0;
  // Called after each record with the percentage done; false cancels the records that follow
  // (what was built stays and is placed as usual). Empty: no progress.
  std::function<bool(int percent)> m_progress;

  // Builds the objects; the number of objects added to the group (curves, images, paragraphs).
  int Process(int showProgress);
  // Converts the current record; true while records remain.
  int HandleRecord();

 private:
  struct Dc {
    int mapMode = 1;
    double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    double viewportOrgX = 0, viewportOrgY = 0, viewportExtX = 1, viewportExtY = 1;
  };
  bool Fail(const std::string& message);
  bool ReadClipboard(const std::vector<unsigned char>& file);
  bool TakeWindowsMetafile(const unsigned char* bytes, size_t size, int unitsPerInch);
  // A Windows metafile (its 18-byte header first) rewritten as an enhanced metafile.
  static bool TranslateWindowsMetafile(const unsigned char* wmf, size_t size, int unitsPerInch,
                                       std::vector<unsigned char>& emf, std::string& error);
  bool TakeEnhanced(const unsigned char* bytes, size_t size);
  double DeviceX(double x) const;
  double DeviceY(double y) const;
  double MapX(double x) const;
  double MapY(double y) const;
  void AddCurve(CCourbe* curve);
  void DropOpenPath();
  void Polyline(const unsigned char* r, bool wide, bool to);
  void Polygon(const unsigned char* r, bool wide);
  void PolyPoly(const unsigned char* r, bool wide, bool closed);
  void Bezier(const unsigned char* r, bool wide, bool to);
  void Rectangle(const unsigned char* r);
  void Ellipse(const unsigned char* r);
  void RoundRect(const unsigned char* r);
  void Image(const unsigned char* r, uint32_t type);
  void Text(const unsigned char* r, bool wide);

  std::vector<unsigned char> m_picture;  // the enhanced metafile, checked by Load
  std::vector<size_t> m_offsets;         // where each record starts
  Header m_header;
  bool m_loaded = false;
  std::string m_path, m_error;
  size_t m_index = 0;  // records converted
  Dc m_dc;
  double m_frameLeft = 0, m_frameTop = 0, m_frameWidth = 0, m_frameHeight = 0;
  double m_curX = 0, m_curY = 0;
  CCourbe* m_curve = nullptr;  // the path a move record opened
  int m_count = 0;
  std::vector<unsigned char> m_font;  // the last font record, 332 bytes; empty before one
  uint32_t m_textAlign = 0;           // the last text alignment record's flags
};
