// The preview of drawing files: the header read with every size checked, the thumbnail, the texts.
#include "shell/kxfileopensavepreview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>
#include <cstring>
#include <memory>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "document/docfile.h"
#include "win/codepage.h"

namespace {

// Closes the descriptor the file was opened with.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

DocHeaderRead ReadDocumentHeader(const char* path, DocFileHeader& header) {
  if (!path || !*path) return DocHeaderRead::kCannotOpen;
  struct stat st {};
  if (::stat(path, &st) != 0) return DocHeaderRead::kCannotOpen;
  // A folder or a special file holds no drawing; a pipe would block the dialog on its opening.
  if (!S_ISREG(st.st_mode)) return DocHeaderRead::kInvalid;
  Descriptor d;
  d.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (d.fd < 0) return DocHeaderRead::kCannotOpen;
  if (::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode)) return DocHeaderRead::kInvalid;

  auto read = std::make_unique<DocFileHeader>();
  int valid = 0;
  try {
    CFile file(d.fd);
    CArchive ar(&file, CArchive::load, 8192);
    ar.m_strFileName = path;
    valid = ReadDocFileHeader(ar, *read);
    ar.Close();
  } catch (CException* e) {
    // A file shorter than its header.
    e->Delete();
    valid = 0;
  }
  if (!valid) return DocHeaderRead::kInvalid;
  header = *read;
  return DocHeaderRead::kValid;
}

bool IsThumbnailSound(const DocFileHeader& h) {
  const DocBitmapInfoHeader& bi = h.thumbInfo;
  return bi.biSize == 40 && bi.biWidth == DocFileHeader::kThumbSide && bi.biHeight == DocFileHeader::kThumbSide &&
         bi.biPlanes == 1 && bi.biBitCount == 4 && bi.biCompression == 0 &&
         bi.biSizeImage == static_cast<DWORD>(DocFileHeader::kThumbBytes) &&
         (bi.biClrUsed == 0 || bi.biClrUsed == static_cast<DWORD>(DocFileHeader::kPaletteEntries));
}

bool DecodeThumbnail(const DocFileHeader& h, QImage& out) {
  if (!IsThumbnailSound(h)) return false;
  constexpr int n = DocFileHeader::kThumbSide;
  QImage image(n, n, QImage::Format_RGB32);
  QRgb colours[DocFileHeader::kPaletteEntries];
  for (int i = 0; i < DocFileHeader::kPaletteEntries; ++i)
    colours[i] = qRgb(h.thumbPalette[i].red, h.thumbPalette[i].green, h.thumbPalette[i].blue);
  for (int row = 0; row < n; ++row) {
    // Stored bottom row first, two pixels a byte, the left one in the high nibble.
    const BYTE* src = h.thumbPixels + static_cast<size_t>(n - 1 - row) * DocFileHeader::kThumbRowBytes;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(row));
    for (int x = 0; x < n; ++x) {
      const BYTE b = src[x / 2];
      dst[x] = colours[(x % 2 == 0) ? (b >> 4) : (b & 0x0F)];
    }
  }
  out = std::move(image);
  return true;
}

std::string HeaderText(const char* field, size_t fieldSize) {
  const size_t n = strnlen(field, fieldSize);
  const std::string_view bytes(field, n);
  if (qv::IsValidUtf8(bytes)) return std::string(bytes);
  return qv::Cp1252ToUtf8(bytes);
}

void SetHeaderText(char* field, size_t fieldSize, const std::string& text) {
  if (fieldSize == 0) return;
  std::memset(field, 0, fieldSize);
  std::string bytes;
  bool single = qv::Utf8ToCp1252Exact(text, bytes);
  if (!single && qv::IsValidUtf8(text)) {
    bytes = text;
  } else if (!single) {
    // Malformed bytes stand for themselves; characters beyond Windows-1252 become '?'.
    bytes = qv::Utf8ToCp1252(text);
    single = true;
  }
  size_t n = bytes.size() < fieldSize - 1 ? bytes.size() : fieldSize - 1;
  // Never cut a UTF-8 character in two: step back over its continuation bytes.
  if (!single && n < bytes.size())
    while (n > 0 && (static_cast<unsigned char>(bytes[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, bytes.data(), n);
}

void PaintDocumentPreview(QWidget* frame, const QImage* thumbnail, int inset) {
  auto* label = qobject_cast<QLabel*>(frame);
  if (!label) return;
  const QSize size = label->size().isValid() && !label->size().isEmpty() ? label->size() : label->sizeHint();
  if (size.width() <= 0 || size.height() <= 0) return;
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(label->palette().color(QPalette::Window));
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  if (thumbnail) {
    const QRect r(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    if (r.width() > 0 && r.height() > 0)
      p.drawImage(r, thumbnail->scaled(r.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
  } else {
    // The frame shrunk by one pixel: white, crossed by its diagonals.
    const QRect r(1, 1, size.width() - 2, size.height() - 2);
    if (r.width() > 0 && r.height() > 0) {
      p.fillRect(r, Qt::white);
      p.setPen(QPen(Qt::black, 0));
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomLeft());
    }
  }
  p.end();
  label->setPixmap(QPixmap::fromImage(picture));
}

void SetPreviewFrameSize(QWidget* frame) {
  if (!frame) return;
  // Dialog units: a quarter of the average character width across, an eighth of its height down.
  const QFontMetrics fm(frame->font());
  const int w = 100 * fm.averageCharWidth() / 4;
  const int h = 100 * fm.height() / 8;
  frame->setFixedSize(w > 0 ? w : 150, h > 0 ? h : 160);
}
