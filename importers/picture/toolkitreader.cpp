// Pictures through the toolkit's image readers (JPEG, PNG, ...): the orientation the file gives
// applied, transparency laid over white, the resolution the file states (72 dots per inch else).
// A JPEG is also walked segment by segment: its JFIF density or, as cameras write it, the
// resolution of its EXIF block, and whether its data reach the end marker.
#include <QtCore/QFile>
#include <QtCore/QtGlobal>
#include <QtGui/QImage>
#include <QtGui/QImageIOHandler>
#include <QtGui/QImageReader>

#include <cstdio>
#include <cstring>

#include "picture.h"

namespace picture {

namespace {

unsigned Big16(const unsigned char* p) { return unsigned{p[0]} << 8 | p[1]; }
uint32_t Big32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

// The resolution a PNG header (pHYs) states; false when it states none.
bool PngResolution(const unsigned char* d, size_t n, double& x, double& y) {
  if (n <= 8 || std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  for (size_t at = 8; at + 12 <= n;) {
    const uint32_t length = Big32(d + at);
    if (length > n - at - 12) return false;
    if (std::memcmp(d + at + 4, "pHYs", 4) == 0 && length >= 9) {
      const uint32_t px = Big32(d + at + 8), py = Big32(d + at + 12);
      if (d[at + 16] != 1 || px == 0 || py == 0) return false;
      x = px * 0.0254;
      y = py * 0.0254;
      return true;
    }
    if (std::memcmp(d + at + 4, "IDAT", 4) == 0) return false;
    at += 12 + length;
  }
  return false;
}

// The TIFF structure of an EXIF block, read in its own byte order; every read is checked against
// the block's end.
class TiffBlock {
 public:
  TiffBlock(const unsigned char* data, size_t size) : d_(data), n_(size) {
    little_ = n_ >= 8 && d_[0] == 'I' && d_[1] == 'I';
    unsigned magic = 0;
    valid_ = n_ >= 8 && (little_ || (d_[0] == 'M' && d_[1] == 'M')) && U16(2, magic) && magic == 42;
  }
  bool Valid() const { return valid_; }
  bool U16(size_t at, unsigned& v) const {
    if (at > n_ || n_ - at < 2) return false;
    v = little_ ? unsigned{d_[at]} | unsigned{d_[at + 1]} << 8 : Big16(d_ + at);
    return true;
  }
  bool U32(size_t at, uint32_t& v) const {
    if (at > n_ || n_ - at < 4) return false;
    v = little_ ? uint32_t{d_[at]} | uint32_t{d_[at + 1]} << 8 | uint32_t{d_[at + 2]} << 16 | uint32_t{d_[at + 3]} << 24
                : Big32(d_ + at);
    return true;
  }
  size_t Size() const { return n_; }

 private:
  const unsigned char* d_;
  size_t n_;
  bool little_ = false, valid_ = false;
};

// The resolution of an EXIF block's first directory (XResolution, YResolution, ResolutionUnit:
// inches unless it says centimetres), dots per inch; false when it states none.
bool ExifResolution(const unsigned char* data, size_t size, double& x, double& y) {
  const TiffBlock t(data, size);
  uint32_t directory = 0;
  unsigned count = 0;
  if (!t.Valid() || !t.U32(4, directory) || !t.U16(directory, count)) return false;
  if ((t.Size() - directory - 2) / 12 < count) return false;
  double rx = 0, ry = 0;
  unsigned unit = 2;
  for (unsigned i = 0; i < count; ++i) {
    const size_t entry = directory + 2 + 12 * size_t{i};
    unsigned tag = 0, type = 0;
    uint32_t values = 0;
    if (!t.U16(entry, tag) || !t.U16(entry + 2, type) || !t.U32(entry + 4, values) || values < 1) continue;
    if ((tag == 0x011A || tag == 0x011B) && type == 5) {
      uint32_t at = 0, numerator = 0, denominator = 0;
      if (!t.U32(entry + 8, at) || !t.U32(at, numerator) || !t.U32(size_t{at} + 4, denominator) || denominator == 0)
        continue;
      (tag == 0x011A ? rx : ry) = double(numerator) / denominator;
    } else if (tag == 0x0128 && type == 3) {
      t.U16(entry + 8, unit);
    }
  }
  if (!(rx > 0) || !(ry > 0) || (unit != 2 && unit != 3)) return false;
  x = unit == 2 ? rx : rx * 2.54;
  y = unit == 2 ? ry : ry * 2.54;
  return true;
}

// What the segments of a JPEG say: the JFIF density, the EXIF resolution, and whether the data
// reach the end marker.
struct JpegFacts {
  bool jfif = false, exif = false, whole = false;
  double jfifX = 0, jfifY = 0, exifX = 0, exifY = 0;
};

JpegFacts WalkJpeg(const unsigned char* d, size_t n) {
  JpegFacts f;
  if (n < 4 || d[0] != 0xFF || d[1] != 0xD8) return f;
  size_t at = 2;
  while (at < n) {
    if (d[at] != 0xFF) {
      ++at;  // a stray byte before a marker, which the reader skips (and calls corrupt data)
      continue;
    }
    while (at < n && d[at] == 0xFF) ++at;  // fill bytes
    if (at >= n) return f;
    const unsigned marker = d[at++];
    if (marker == 0xD9) {
      f.whole = true;
      return f;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a length
    if (n - at < 2) return f;
    const size_t length = Big16(d + at);
    if (length < 2 || length > n - at) return f;
    const unsigned char* body = d + at + 2;
    const size_t bodySize = length - 2;
    if (marker == 0xE0 && !f.jfif && bodySize >= 12 && std::memcmp(body, "JFIF", 5) == 0) {
      const unsigned units = body[7], dx = Big16(body + 8), dy = Big16(body + 10);
      if (dx != 0 && dy != 0 && (units == 1 || units == 2)) {
        f.jfif = true;
        f.jfifX = units == 1 ? dx : dx * 2.54;
        f.jfifY = units == 1 ? dy : dy * 2.54;
      }
    } else if (marker == 0xE1 && !f.exif && bodySize >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
      f.exif = ExifResolution(body + 6, bodySize - 6, f.exifX, f.exifY);
    }
    at += length;
    if (marker == 0xDA) {
      // The coded data of the scan run to the next marker: 0xFF followed by neither a stuffed 0
      // nor a restart.
      while (at < n) {
        if (d[at] != 0xFF) {
          ++at;
          continue;
        }
        if (at + 1 >= n) return f;
        const unsigned next = d[at + 1];
        if (next == 0 || (next >= 0xD0 && next <= 0xD7)) {
          at += 2;
        } else if (next == 0xFF) {
          ++at;
        } else {
          break;
        }
      }
    }
  }
  return f;
}

uint32_t Little32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Whether a PNG's chunks run whole to its end chunk.
bool PngWhole(const unsigned char* d, size_t n) {
  for (size_t at = 8; at + 12 <= n;) {
    const uint32_t length = Big32(d + at);
    if (length > n - at - 12) return false;
    if (std::memcmp(d + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

// Skips the data sub-blocks of a GIF block (a size byte, that many bytes, ..., a size of 0);
// false when the data end first.
bool GifSubBlocks(const unsigned char* d, size_t n, size_t& at) {
  for (;;) {
    if (at >= n) return false;
    const size_t size = d[at++];
    if (size == 0) return true;
    if (size > n - at) return false;
    at += size;
  }
}

// Whether a GIF's blocks run whole: to its trailer, or to the end of the file right after a whole
// block (some writers leave the trailer out; nothing of the picture is missing then).
bool GifWhole(const unsigned char* d, size_t n) {
  if (n < 13) return false;
  size_t at = 13;
  if (d[10] & 0x80) at += 3 * (size_t{2} << (d[10] & 7));
  while (at < n) {
    const unsigned block = d[at++];
    if (block == 0x3B) return true;
    if (block == 0x21) {
      ++at;  // the extension's label
      if (!GifSubBlocks(d, n, at)) return false;
    } else if (block == 0x2C) {
      if (n - at < 9) return false;
      const unsigned flags = d[at + 8];
      at += 9;
      if (flags & 0x80) at += 3 * (size_t{2} << (flags & 7));
      ++at;  // the code size
      if (!GifSubBlocks(d, n, at)) return false;
    } else {
      return false;
    }
  }
  return at == n;
}

// Whether a BMP holds all its rows: plain rows must fit between the file header's offset and the
// end, run-length rows must reach their end-of-picture code. Embedded JPEG or PNG rows are left to
// their reader.
bool BmpWhole(const unsigned char* d, size_t n, long long fileSize) {
  if (n < 30) return false;
  const uint32_t info = Little32(d + 14), offset = Little32(d + 10);
  long long width, height;
  unsigned bits, compression = 0;
  if (info == 12) {
    width = d[18] | d[19] << 8;
    height = d[20] | d[21] << 8;
    bits = d[24] | unsigned{d[25]} << 8;
  } else {
    if (n < 34) return false;
    width = static_cast<int32_t>(Little32(d + 18));
    height = static_cast<int32_t>(Little32(d + 22));
    bits = d[28] | unsigned{d[29]} << 8;
    compression = Little32(d + 30);
  }
  if (height < 0) height = -height;
  if (compression == 0 || compression == 3 || compression == 6) {
    const long long row = (width * bits + 31) / 32 * 4;
    return width >= 0 && offset <= fileSize && (fileSize - offset) / (row > 0 ? row : 1) >= height;
  }
  if (compression != 1 && compression != 2) return true;
  // Run lengths: (count, value) pairs; 0 then 0 ends a row, 0 then 1 the picture, 0 then 2 moves,
  // 0 then n copies n pixels padded to a word.
  for (size_t at = offset; at + 2 <= n;) {
    const unsigned count = d[at], code = d[at + 1];
    at += 2;
    if (count != 0 || code == 0) continue;
    if (code == 1) return true;
    if (code == 2) {
      at += 2;
      continue;
    }
    const size_t bytes = compression == 1 ? code : (code + 1) / 2;
    at += (bytes + 1) / 2 * 2;
  }
  return false;
}

// Whether the bytes of an XBM (the text of a C array) reach the array's closing brace.
bool XbmWhole(const unsigned char* d, size_t n) {
  const auto* open = static_cast<const unsigned char*>(std::memchr(d, '{', n));
  return open && std::memchr(open, '}', n - static_cast<size_t>(open - d)) != nullptr;
}

// What the toolkit's JPEG reader says while it reads: its warnings of damaged data, which it only
// logs, are gathered here (the reading runs in the program's main thread).
QtMessageHandler g_previousHandler = nullptr;
std::string* g_readerWarnings = nullptr;

void GatherReaderWarning(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_readerWarnings && type == QtWarningMsg &&
      (text.contains(QLatin1String("Corrupt JPEG data")) || text.contains(QLatin1String("Premature end of JPEG")))) {
    if (g_readerWarnings->empty()) *g_readerWarnings = text.trimmed().toStdString();
    return;
  }
  if (g_previousHandler) g_previousHandler(type, context, text);
}

// Gathers those warnings while it lives: around every use of the reader, which reads a part of
// the file already when it is asked for the picture's size.
class ReaderWarnings {
 public:
  ReaderWarnings() {
    g_readerWarnings = &first_;
    g_previousHandler = qInstallMessageHandler(GatherReaderWarning);
  }
  ~ReaderWarnings() {
    qInstallMessageHandler(g_previousHandler);
    g_previousHandler = nullptr;
    g_readerWarnings = nullptr;
  }
  ReaderWarnings(const ReaderWarnings&) = delete;
  ReaderWarnings& operator=(const ReaderWarnings&) = delete;
  // The first warning of damaged data, empty when none.
  const std::string& First() const { return first_; }

 private:
  std::string first_;
};

}  // namespace

bool ReadToolkitPicture(const char* path, Picture& picture, std::string& error) {
  picture = Picture();
  const ReaderWarnings warnings;
  QImageReader reader(QString::fromUtf8(path ? path : ""));
  reader.setAutoTransform(true);
  if (!reader.canRead()) {
    error = "The picture cannot be read: " + reader.errorString().toStdString();
    return false;
  }
  const QByteArray format = reader.format();
  const bool jpeg = format == "jpeg", png = format == "png", gif = format == "gif", bmp = format == "bmp",
             xbm = format == "xbm";
  // The formats whose end is checked here are read whole (their pictures are bounded by the
  // sizes a picture holds); of the others, the start that holds their headers.
  QFile file(QString::fromUtf8(path));
  const bool walked = jpeg || png || gif || xbm;
  const QByteArray bytes =
      file.open(QIODevice::ReadOnly) ? (walked ? file.readAll() : file.read(1 << 20)) : QByteArray();
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
  const size_t n = static_cast<size_t>(bytes.size());
  const JpegFacts facts = jpeg ? WalkJpeg(d, n) : JpegFacts();
  // A file cut short would come in at its full size with a band the file does not hold: the
  // toolkit's readers fill the rest without a word (those of the other formats refuse it).
  const char* cut = nullptr;
  if (jpeg && !facts.whole)
    cut = "The JPEG file is damaged: it is cut short (its data end before the end marker).";
  else if (png && !PngWhole(d, n))
    cut = "The PNG file is damaged: it is cut short (its data end before the end chunk).";
  else if (gif && !GifWhole(d, n))
    cut = "The GIF file is damaged: it is cut short (its data end before the trailer).";
  else if (bmp && !BmpWhole(d, n, file.size()))
    cut = "The BMP file is damaged: it is cut short (its rows end before the picture's last row).";
  else if (xbm && !XbmWhole(d, n))
    cut = "The XBM file is damaged: it is cut short (its data end before the closing brace).";
  if (cut) {
    error = std::string(cut) + " (" + path + ")";
    return false;
  }
  const QSize stored = reader.size();
  if (stored.isValid() && !PictureFits(stored.width(), stored.height())) {
    error = PictureTooLarge();
    return false;
  }
  const bool turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
  QImage image = reader.read();
  if (image.isNull()) {
    error = "The picture cannot be read: " + reader.errorString().toStdString();
    return false;
  }
  if (!PictureFits(image.width(), image.height())) {
    error = PictureTooLarge();
    return false;
  }
  if (jpeg && !warnings.First().empty())
    picture.note = "The JPEG file is damaged (" + warnings.First() + "): parts of the picture may be wrong.";
  image = image.convertToFormat(QImage::Format_ARGB32);
  picture.width = image.width();
  picture.height = image.height();
  picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    uint32_t* out = picture.pixels.data() + size_t(picture.height - 1 - y) * size_t(picture.width);
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = in[x], a = c >> 24;
      if (a == 255) {
        out[x] = c;
        continue;
      }
      // Over white, the alpha kept.
      auto over = [a](uint32_t v) { return (v * a + 255 * (255 - a) + 127) / 255; };
      out[x] = a << 24 | over((c >> 16) & 255) << 16 | over((c >> 8) & 255) << 8 | over(c & 255);
    }
  }
  double x = 72, y = 72;
  bool stated = false;
  if (jpeg) {
    // The JFIF density first; the EXIF resolution where there is none.
    stated = facts.jfif || facts.exif;
    x = facts.jfif ? facts.jfifX : facts.exifX;
    y = facts.jfif ? facts.jfifY : facts.exifY;
  } else {
    stated = PngResolution(d, n, x, y);
  }
  if (stated) {
    // The resolutions are those of the stored rows and columns: a quarter turn swaps them with
    // the sides.
    TakeResolution(turned && jpeg ? y : x, turned && jpeg ? x : y, jpeg ? "JPEG" : "PNG", picture);
  }
  return true;
}

void TakeResolution(double x, double y, const char* format, Picture& picture) {
  const auto usable = [](double v) { return v >= 10 && v <= 10000; };
  if (usable(x) && usable(y)) {
    picture.xDpi = x;
    picture.yDpi = y;
    return;
  }
  // A resolution no picture has (a fraction of a dot, or the screen's size written there) would
  // make the picture kilometres or microns wide.
  picture.xDpi = picture.yDpi = 72;
  if (!(x > 0) && !(y > 0)) return;  // none stated
  char text[200];
  std::snprintf(text, sizeof text,
                "The %s file states a resolution of %.6g x %.6g dots per inch, outside 10 to 10,000: it counts as "
                "none, and the picture is taken at 72 dots per inch.",
                format, x, y);
  picture.remark = text;
}

}  // namespace picture
