/*
 * Holds a placed bitmap as one malloc'ed block, header, palette and rows together, and turns its
 * pixels into engraving points. Pictures from memory, a QImage or a BMP file are brought to that
 * layout and go through SetDIB, which checks and copies them; Serialize runs the same check on
 * what it reads, and both hand a block to Take. The accessors compute sizes and positions from the
 * block's own header at each call, so they depend on CheckDIB having accepted it. CountContours
 * and Export share ForEachPoint, which keeps the count and the written points in step. The schema
 * of the archive being read is file-wide state, cleared through ResetLoadedSchema.
 */
#include "objects/image.h"

#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "objects/exportwriter.h"
#include "objects/loadedschema.h"

// VERSIONABLE_SCHEMA lets the archive hand over objects of an older schema instead of throwing,
// and Serialize then branches on the number. A new stored field needs a higher number here and in
// g_imageSchema, and a test when reading.
IMPLEMENT_SERIAL(CImage, CObDraftaFin, VERSIONABLE_SCHEMA | 2)

double ImagePointDepth = 0.0;

namespace {

CLoadedSchema g_imageSchema(2);

// Offsets of the information header.
constexpr int kWidthAt = 4, kHeightAt = 8, kPlanesAt = 12, kBitCountAt = 14, kColorsUsedAt = 32;
constexpr int kXPerMetreAt = 24, kYPerMetreAt = 28, kCompressionAt = 16;
// The offsets above count from the information header, so LoadBMP adds these 14 bytes first; a
// packed DIB in memory does not have them.
constexpr int kFileHeaderSize = 14;
constexpr int kBitFields = 3;

// Built byte by byte because the address may be unaligned: in a BMP file the information header
// starts at offset 14. The shifts are done unsigned, since a top byte of 0x80 or more would
// overflow a signed int.
int32_t Get32(const unsigned char* p) {
  uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(v);
}
int Get16(const unsigned char* p) { return p[0] | p[1] << 8; }
void Put32(unsigned char* p, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
void Put16(unsigned char* p, int v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// Palette entries of an information header: colours-used when not 0, else by the bit count.
// (Every DIB the object holds has passed CheckDIB, which takes the 40-byte header only.)
long long PaletteCount(const unsigned char* dib) {
  // Taken as unsigned so that a header value with the top bit set becomes a huge count, which the
  // limit in CheckDIB refuses, and not a negative one that would slip under it.
  const uint32_t used = static_cast<uint32_t>(Get32(dib + kColorsUsedAt));
  if (used != 0) return used;
  const int bits = Get16(dib + kBitCountAt);
  return bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
}

// Rounds the bits up to bytes, then the bytes up to a multiple of 4. At 24 bits and width 5: 120
// bits are 15 bytes, padded to 16. The arithmetic is 64-bit because 32 bits times a large width
// does not fit an int.
long long RowSize(long long bits, long long width) { return ((bits * width + 7) / 8 + 3) / 4 * 4; }

// Value of column x of a row at a bit count of 1 to 32 (x inside the row).
inline unsigned PixelOfRow(const unsigned char* row, int bits, int x) {
  switch (bits) {
    case 1:
      // The leftmost pixel is the top bit: x = 10 is in byte 1, shifted right by 7 - 2 = 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 4:
      // The even column is in the high half of the byte, the odd one in the low half.
      return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8:
      return row[x];
    case 16:
      return static_cast<unsigned>(row[2 * x]) | static_cast<unsigned>(row[2 * x + 1]) << 8;
    case 24:
      return static_cast<unsigned>(row[3 * x]) | static_cast<unsigned>(row[3 * x + 1]) << 8 |
             static_cast<unsigned>(row[3 * x + 2]) << 16;
    default:
      return static_cast<unsigned>(Get32(row + 4 * x));
  }
}

}  // namespace

void CImage::ResetLoadedSchema() { g_imageSchema.Reset(); }

bool CImage::CheckDIB(const void* block, long long size) {
  // The size is tested before any field is read, since the reads below reach up to byte 35. The
  // upper limit exists because the object keeps the size in an int.
  if (!block || size < kHeaderSize || size > std::numeric_limits<int>::max()) return false;
  const auto* dib = static_cast<const unsigned char*>(block);
  if (Get32(dib) != kHeaderSize) return false;
  const long long width = Get32(dib + kWidthAt), height = Get32(dib + kHeightAt);
  const int bits = Get16(dib + kBitCountAt);
  // A negative height, which marks a top-down DIB, is refused as well: the accessors and the
  // export take the rows as bottom-up.
  if (width <= 0 || height <= 0) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  const long long palette = PaletteCount(dib);
  if (palette > 256) return false;
  // The rows must fit in what follows the palette; dividing keeps the arithmetic inside 64 bits
  // whatever the header says (a row alone can reach 2^33 bytes).
  const long long available = size - kHeaderSize - 4 * palette;
  const long long rowSize = RowSize(bits, width);
  // The order of the tests matters: a block too short for its palette gives a negative value and
  // stops at the first. The row size is at least 4 here, so the division is defined. Example: 10
  // by 3 pixels at 1 bit need 40 + 8 + 3 * 4 = 60 bytes; with 60, available is 12 and 12 / 4 = 3
  // rows just fit.
  return available >= 0 && rowSize <= available && height <= available / rowSize;
}

CImage::CImage() : m_x1(0), m_y1(0), m_x2(0), m_y2(0), m_z(0), m_dib(nullptr), m_dibSize(0), m_colour(0) {}

CImage::CImage(const CImage& other)
    : CObDraftaFin(other),
      m_x1(other.m_x1),
      m_y1(other.m_y1),
      m_x2(other.m_x2),
      m_y2(other.m_y2),
      m_z(other.m_z),
      m_dib(nullptr),
      m_dibSize(0),
      m_colour(other.m_colour) {
  // Each object owns its block and frees it in the destructor, so sharing the pointer would free
  // it twice. The size is set after the copy succeeds; an empty source leaves a null pointer and
  // size 0.
  if (other.m_dib && other.m_dibSize > 0) {
    m_dib = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(other.m_dibSize)));
    if (!m_dib) AfxThrowMemoryException();
    std::memcpy(m_dib, other.m_dib, static_cast<size_t>(other.m_dibSize));
    m_dibSize = other.m_dibSize;
  }
}

CImage::~CImage() { FreeDIB(); }

// Resetting the pointer and size makes a second call harmless, as when LoadBMP frees the picture
// and SetDIB then comes here again through Take.
void CImage::FreeDIB() {
  std::free(m_dib);
  m_dib = nullptr;
  m_dibSize = 0;
}

// The copy is complete before Take frees the old block. The source may therefore lie inside the
// picture already held, and a failed check or allocation leaves the object as it was.
int CImage::SetDIB(const void* dib, int size, double x1, double y1, double x2, double y2, double z) {
  if (!CheckDIB(dib, size)) return 0;
  auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
  if (!copy) AfxThrowMemoryException();
  std::memcpy(copy, dib, static_cast<size_t>(size));
  Take(copy, size, x1, y1, x2, y2, z);
  SetFlags(1);
  return 1;
}

// Ownership of dib passes to the object, and FreeDIB will release it with std::free, so memory
// from new must not be given. The box flag is not touched here; SetDIB sets it itself.
void CImage::Take(unsigned char* dib, int size, double x1, double y1, double x2, double y2, double z) {
  FreeDIB();
  m_dib = dib;
  m_dibSize = dib ? size : 0;
  m_x1 = x1;
  m_y1 = y1;
  m_x2 = x2;
  m_y2 = y2;
  m_z = z;
}

int CImage::SetBitmap(const QImage& bitmap, double x1, double y1, double x2, double y2, double z) {
  if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0) return 0;
  QImage source;
  int bits;
  if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB) {
    source = bitmap.convertToFormat(QImage::Format_Mono);  // most significant bit first, as a DIB
    bits = 1;
  } else if (bitmap.format() == QImage::Format_Indexed8) {
    source = bitmap;
    bits = 8;
  } else {
    source = bitmap.convertToFormat(QImage::Format_RGB32);
    bits = 32;
  }
  const int width = source.width(), height = source.height();
  // These counts, 2 or 256, are what PaletteCount derives from the bit count, because the
  // colours-used field is left at 0.
  const long long paletteCount = bits <= 8 ? (1LL << bits) : 0;
  const long long rowSize = RowSize(bits, width);
  // Example: 100 by 50 pixels at 8 bits take 40 + 1024 + 100 * 50 = 6064 bytes.
  const long long size = kHeaderSize + 4 * paletteCount + rowSize * height;
  if (size > std::numeric_limits<int>::max()) return 0;
  // The zero fill supplies what is not written below: no compression, colours used 0, the reserved
  // byte of each palette entry and 32-bit pixel, and the row padding.
  std::vector<unsigned char> dib(static_cast<size_t>(size), 0);
  unsigned char* h = dib.data();
  Put32(h, kHeaderSize);
  Put32(h + kWidthAt, width);
  Put32(h + kHeightAt, height);
  Put16(h + kPlanesAt, 1);
  Put16(h + kBitCountAt, bits);
  Put32(h + kXPerMetreAt, kDefaultPixelsPerMetre);
  Put32(h + kYPerMetreAt, kDefaultPixelsPerMetre);
  unsigned char* palette = h + kHeaderSize;
  const QList<QRgb> table = source.colorTable();
  // The colour table may be shorter than the palette; the entries left over stay black.
  for (long long i = 0; i < paletteCount && i < table.size(); ++i) {
    const QRgb c = table[static_cast<int>(i)];
    palette[4 * i] = static_cast<unsigned char>(qBlue(c));
    palette[4 * i + 1] = static_cast<unsigned char>(qGreen(c));
    palette[4 * i + 2] = static_cast<unsigned char>(qRed(c));
  }
  unsigned char* rows = palette + 4 * paletteCount;
  for (int r = 0; r < height; ++r) {
    const uchar* line = source.constScanLine(height - 1 - r);  // rows bottom-up
    unsigned char* out = rows + rowSize * r;
    if (bits == 32) {
      for (int x = 0; x < width; ++x) {
        const QRgb c = reinterpret_cast<const QRgb*>(line)[x];
        out[4 * x] = static_cast<unsigned char>(qBlue(c));
        out[4 * x + 1] = static_cast<unsigned char>(qGreen(c));
        out[4 * x + 2] = static_cast<unsigned char>(qRed(c));
      }
    } else {
      // Copies the bytes that hold pixels and leaves the padding at zero.
      std::memcpy(out, line, static_cast<size_t>((static_cast<long long>(bits) * width + 7) / 8));
    }
  }
  return SetDIB(dib.data(), static_cast<int>(size), x1, y1, x2, y2, z);
}

int CImage::LoadBMP(const char* path, double cx, double cy, double z) {
  // Done before any test, so that every failure below leaves the object without a picture.
  FreeDIB();
  if (!path) return 0;
  FILE* file = std::fopen(path, "rb");
  if (!file) return 0;
  std::vector<unsigned char> all;
  long long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  // A failed ftell gives -1 and fails the first comparison. The seek back to the start comes last
  // and is needed before the read.
  bool ok = length >= kFileHeaderSize + kHeaderSize && length - kFileHeaderSize <= std::numeric_limits<int>::max() &&
            std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    all.resize(static_cast<size_t>(length));
    ok = std::fread(all.data(), 1, all.size(), file) == all.size();
  }
  std::fclose(file);
  if (!ok) return 0;
  const unsigned char* h = all.data() + kFileHeaderSize;
  // Today's programs write the longer information headers (52, 56, 108 or 124 bytes) and
  // describe plain 16- and 32-bit rows as bit fields with the standard masks. Such a file is
  // held with the 40-byte header it amounts to; the rows are the same bytes.
  const long long infoSize = static_cast<uint32_t>(Get32(h));
  if (infoSize != kHeaderSize && infoSize != 52 && infoSize != 56 && infoSize != 108 && infoSize != 124) return 0;
  if (kFileHeaderSize + infoSize > length) return 0;
  const int compression = Get32(h + kCompressionAt);
  // Bit-field masks follow a 40-byte header, and lie inside the longer ones.
  long long masksEnd = kFileHeaderSize + infoSize;
  if (compression == kBitFields) {
    const unsigned char* masks = h + kHeaderSize;
    // The masks start 40 bytes into the header in both layouts; what differs is where the palette
    // begins. With a 40-byte header that is 14 + 40 + 12 = 66, with a 124-byte one 14 + 124 = 138.
    if (infoSize == kHeaderSize) masksEnd += 12;
    if (masksEnd > length) return 0;
    const uint32_t red = static_cast<uint32_t>(Get32(masks)), green = static_cast<uint32_t>(Get32(masks + 4)),
                   blue = static_cast<uint32_t>(Get32(masks + 8));
    const int bits = Get16(h + kBitCountAt);
    // The masks are dropped from the block kept, so they must describe the layout that
    // uncompressed rows have by default: 8 bits per colour at 32 bits, 5 per colour at 16. A 5-6-5
    // file is refused, as its colours would be misread without its masks.
    const bool plain32 = bits == 32 && red == 0xFF0000u && green == 0xFF00u && blue == 0xFFu;
    const bool plain16 = bits == 16 && red == 0x7C00u && green == 0x3E0u && blue == 0x1Fu;
    if (!plain32 && !plain16) return 0;
  } else if (compression != 0) {
    // Run lengths and embedded formats read as rows would be a picture of noise.
    return 0;
  }
  // The pixels start where the file header says (bfOffBits); most files put them right after
  // the palette, some leave a gap. An offset inside the header or palette, or past the end, is
  // not trusted: the pixels are then taken to follow the palette.
  const long long palette = 4 * PaletteCount(h);
  // The colour count comes straight from the file and has not been limited yet; this keeps the
  // palette copy below inside the buffer.
  if (masksEnd + palette > length) return 0;
  const long long offBits = static_cast<uint32_t>(Get32(all.data() + 10));
  // For 8 bits with a 40-byte header and a full palette, that end is 14 + 40 + 1024 = 1078. An
  // offset of 1080 is used as given, while 54 falls back to 1078.
  const long long rowsAt = offBits >= masksEnd + palette && offBits <= length ? offBits : masksEnd + palette;
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<size_t>(kHeaderSize + palette + (length - rowsAt)));
  // Keeps the first 40 bytes of any header, then corrects the two fields that no longer hold: the
  // header size and the compression. Longer header parts, masks and any gap before the rows are
  // left out.
  bytes.insert(bytes.end(), h, h + kHeaderSize);
  Put32(bytes.data(), kHeaderSize);
  Put32(bytes.data() + kCompressionAt, 0);
  bytes.insert(bytes.end(), all.begin() + masksEnd, all.begin() + masksEnd + palette);
  bytes.insert(bytes.end(), all.begin() + rowsAt, all.end());
  // Checked before the width and height are used, so both are positive from here on.
  if (!CheckDIB(bytes.data(), static_cast<long long>(bytes.size()))) return 0;
  h = bytes.data();
  int xPerMetre = Get32(h + kXPerMetreAt), yPerMetre = Get32(h + kYPerMetreAt);
  if (xPerMetre <= 0) xPerMetre = kDefaultPixelsPerMetre;
  if (yPerMetre <= 0) yPerMetre = kDefaultPixelsPerMetre;
  // Pixels divided by pixels per metre give metres: 5906 pixels at 2953 are 2 m. The rectangle is
  // passed with y1 as the upper edge and y2 as the lower, to match the bottom-up rows.
  const double width = static_cast<double>(Get32(h + kWidthAt)) / xPerMetre;
  const double height = static_cast<double>(Get32(h + kHeightAt)) / yPerMetre;
  return SetDIB(bytes.data(), static_cast<int>(bytes.size()), cx - width / 2, cy + height / 2, cx + width / 2,
                cy - height / 2, z);
}

// Points into the block held, so it is no longer valid once the picture is replaced or freed.
const unsigned char* CImage::GetBits() const {
  if (!m_dib) return nullptr;
  return m_dib + kHeaderSize + 4 * PaletteCount(m_dib);
}

int CImage::GetPixelWidth() const { return m_dib ? Get32(m_dib + kWidthAt) : 0; }
int CImage::GetPixelHeight() const { return m_dib ? Get32(m_dib + kHeightAt) : 0; }
int CImage::GetBitCount() const { return m_dib ? Get16(m_dib + kBitCountAt) : 0; }
int CImage::GetNbPaletteColors() const { return m_dib ? static_cast<int>(PaletteCount(m_dib)) : 0; }
// The cast cannot lose anything: CheckDIB made sure that a row fits in a block whose size is an
// int.
int CImage::GetRowSize() const { return m_dib ? static_cast<int>(RowSize(GetBitCount(), GetPixelWidth())) : 0; }

void CImage::GetRect(double& x1, double& y1, double& x2, double& y2, double& z) const {
  x1 = m_x1;
  y1 = m_y1;
  x2 = m_x2;
  y2 = m_y2;
  z = m_z;
}

// The corners may be in either order, for instance after scaling by a negative factor, hence the
// absolute value here and in GetHeight.
double CImage::GetWidth() const { return std::fabs(m_x1 - m_x2); }
double CImage::GetHeight() const { return std::fabs(m_y1 - m_y2); }

unsigned CImage::GetPixel(int x, int y) const {
  if (!m_dib || x < 0 || y < 0 || x >= GetPixelWidth() || y >= GetPixelHeight()) return 0;
  return PixelOfRow(GetBits() + static_cast<size_t>(GetRowSize()) * y, GetBitCount(), x);
}

unsigned CImage::GetPaletteColor(unsigned value) const {
  if (!m_dib) return 0;
  const int bits = GetBitCount();
  if (bits != 1 && bits != 4 && bits != 8) return value;
  // A header may declare fewer entries than the bit count allows: with 16 colours at 8 bits, value
  // 200 would otherwise be read from the rows.
  if (value >= static_cast<unsigned long long>(PaletteCount(m_dib))) return 0;
  return static_cast<unsigned>(Get32(m_dib + kHeaderSize + 4 * static_cast<size_t>(value)));
}

void CImage::SetPixel(int x, int y, int value) {
  if (!m_dib || x < 0 || y < 0 || x >= GetPixelWidth() || y >= GetPixelHeight()) return;
  // GetBits returns a const pointer; taking its offset and adding it to m_dib gives a writable one
  // without a cast.
  unsigned char* row = m_dib + (GetBits() - m_dib) + static_cast<size_t>(GetRowSize()) * y;
  switch (GetBitCount()) {
    case 1: {
      // For x = 10 the mask is 0x80 >> 2 = 0x20, in byte 1 of the row; it mirrors the 1-bit case
      // of PixelOfRow.
      const unsigned char bit = static_cast<unsigned char>(0x80u >> (x & 7));
      if (value & 0xFFFF)
        row[x >> 3] |= bit;
      else
        row[x >> 3] &= static_cast<unsigned char>(~bit);
      break;
    }
    case 8:
      row[x] = static_cast<unsigned char>(value);
      break;
    default:
      break;  // the program writes only 1 and 8-bit pictures through it
  }
}

template <class Visit>
void CImage::ForEachPoint(Visit&& visit, const CExportWriter* writer) const {
  if (!m_dib) return;
  const int n = GetNbPaletteColors();
  const int width = GetPixelWidth(), height = GetPixelHeight(), bits = GetBitCount();
  // Only pictures of palette indexes give points. One of more than 8 bits per pixel may carry a
  // palette all the same (colours used not 0), but its pixels are colours: taken as indexes
  // they would ask for depths far beyond the deepest one.
  if (n == 0 || bits > 8) return;
  const double D = ImagePointDepth;
  const size_t rowSize = static_cast<size_t>(GetRowSize());
  const unsigned char* bits0 = GetBits();
  const unsigned char* palette = m_dib + kHeaderSize;
  // The palette colour of a value, as GetPaletteColor gives it.
  auto colourOf = [&](unsigned v) -> unsigned {
    return v < static_cast<unsigned>(n) ? static_cast<unsigned>(Get32(palette + 4 * static_cast<size_t>(v))) : 0u;
  };
  // Decides the direction of the depth scale. When entry 0 is coloured, it is the deepest and the
  // last entry gets depth 0; when entry 0 is black, depth grows with the index.
  const bool firstIsColoured = colourOf(0) != 0;
  // A palette of one or two entries gives every coloured pixel the full depth (the scale
  // below divides by n - 1).
  const double perStep = n > 2 ? D / (n - 1) : 0.0;
  for (int i = 0; i < height; ++i) {
    const unsigned char* row = bits0 + rowSize * i;
    // A pixel is placed at its edge nearer y2, not at its centre. With y2 = 0, y1 = 8 and 4 rows,
    // the rows fall at 0, 2, 4 and 6, so y1 itself is not reached; the columns work likewise from
    // x1.
    const double y = m_y2 + (static_cast<double>(i) / height) * (m_y1 - m_y2);
    for (int j = 0; j < width; ++j) {
      if (writer && writer->IsAborted()) return;
      // Odd rows run backwards, so that the next row starts near where the last one ended: with
      // width 5, row 1 visits columns 4 down to 0.
      const int c = (i & 1) ? width - 1 - j : j;  // serpentine
      const unsigned v = PixelOfRow(row, bits, c);
      // Values past the palette count as black and are skipped too, so v is below n from here on
      // and the depth stays between 0 and D.
      if (colourOf(v) == 0) continue;
      double depth;
      // With n = 256 and D = 0.51 a step is 0.002. Value 255 gives 0.51 when entry 0 is black;
      // when it is coloured, value 255 gives 0 and value 0 gives 0.51.
      if (n <= 2)
        depth = D;
      else if (firstIsColoured)
        depth = perStep * (static_cast<double>(n) - v - 1);
      else
        depth = perStep * v;
      visit(m_x1 + (static_cast<double>(c) / width) * (m_x2 - m_x1), y, depth);
    }
  }
}

ContourCounts& CImage::CountContours(ContourCounts& out) {
  out = ContourCounts{};
  int count = 0;
  // Without a writer the walk cannot be aborted, so the count covers the whole picture.
  ForEachPoint([&](double, double, double) { ++count; }, nullptr);
  out.open = count;
  return out;
}

void CImage::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  // Depths are positive downwards, so the sign changes here. The height m_z of the picture takes
  // no part in the point.
  ForEachPoint([&](double x, double y, double depth) { writer.Point(x, y, -depth); }, &writer);
}

// The reading order must mirror the writing order field by field. Reading goes into locals first,
// so an exception raised by bad picture data leaves the old block and rectangle in place, with
// nothing to free.
void CImage::Serialize(CArchive& ar) {
  const UINT schema = g_imageSchema.Take(ar);
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_x1 << m_y1 << m_x2 << m_y2 << m_z;
    const int size = m_dib ? m_dibSize : 0;
    ar << size;
    if (size > 0) ar.Write(m_dib, static_cast<UINT>(size));
    ar << m_colour;
    return;
  }
  double x1, y1, x2, y2, z;
  ar >> x1 >> y1 >> x2 >> y2 >> z;
  int size = 0;
  ar >> size;
  // Must come before the casts to size_t below, where a negative size would turn into an enormous
  // one.
  if (size < 0) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  // Read as the bytes arrive: a size larger than the data allocates no more than the data.
  std::vector<unsigned char> bytes;
  // A size of 100000 is read as 65536 and then 34464 bytes.
  constexpr UINT kChunk = 1u << 16;
  while (bytes.size() < static_cast<size_t>(size)) {
    const size_t at = bytes.size();
    const UINT want = static_cast<UINT>(std::min<size_t>(kChunk, static_cast<size_t>(size) - at));
    bytes.resize(at + want);
    if (ar.Read(bytes.data() + at, want) != want)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  // A picture that the accessors cannot read safely is damage.
  if (size > 0 && !CheckDIB(bytes.data(), size))
    AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  // Schema 1 has no colour field; such pictures get 0.
  int colour = 0;
  if (schema >= 2) ar >> colour;
  unsigned char* dib = nullptr;
  // An image saved without a picture has size 0 and is valid: dib stays null. Otherwise the bytes
  // move from the vector to a malloc'ed block, as FreeDIB requires.
  if (size > 0) {
    dib = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    if (!dib) AfxThrowMemoryException();
    std::memcpy(dib, bytes.data(), static_cast<size_t>(size));
  }
  Take(dib, size, x1, y1, x2, y2, z);
  m_colour = colour;
}

void CImage::Translate(double dx, double dy, double dz) {
  SetFlags(1);
  m_x1 += dx;
  m_x2 += dx;
  m_y1 += dy;
  m_y2 += dy;
  m_z += dz;
}

void CImage::Scale(double factor, const CVect3D& centre) { ScaleAxes(factor, factor, factor, centre); }

// Each coordinate keeps its side of the centre, at a scaled distance: with centre 10 and factor
// 0.5, 14 becomes 12. A negative factor swaps the corners and so mirrors the picture; the pixels
// are not changed.
void CImage::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  SetFlags(1);
  m_x1 = centre.x + (m_x1 - centre.x) * sx;
  m_x2 = centre.x + (m_x2 - centre.x) * sx;
  m_y1 = centre.y + (m_y1 - centre.y) * sy;
  m_y2 = centre.y + (m_y2 - centre.y) * sy;
  m_z = centre.z + (m_z - centre.z) * sz;
}

// The rectangle is stored as edges parallel to the axes, which leaves no place for an angle.
void CImage::Rotate(double, const CVect3D&) {}

// Puts the object itself in the list, not a copy, and at the head, so images collected later come
// first.
void CImage::CollectImages(CObList& list) { list.AddHead(this); }

void CImage::CollectColors(CPtrList& colours) { AddColorOnce(colours, static_cast<COLORREF>(m_colour)); }

void CImage::UpdateBox() {
  m_box.SetInfinite();
  // Minimum and maximum are needed because the corners may be in either order, and the box expects
  // the low corner first. Clearing the flag afterwards marks the box as up to date.
  m_box.Set(std::min(m_x1, m_x2), std::min(m_y1, m_y2), m_z, std::max(m_x1, m_x2), std::max(m_y1, m_y2), m_z);
  SetFlags(0);
}
