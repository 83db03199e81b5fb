/*
 * Draws the library's pictures in code and looks up its texts by number. The pictures are painted
 * together at the first request and then kept, so PickraBitmap can return references, while
 * PickraString goes to the string table on each call.
 */
#include "pickrares.h"

#include "ui/stringtable.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <map>

namespace {

// A font picture: a letter mark on a tinted card.
QImage FontCard(const char* mark, QRgb tint) {
  QImage img(30, 20, QImage::Format_RGB32);
  img.fill(0xFFFFFFFF);
  QPainter p(&img);
  p.fillRect(QRect(1, 1, 28, 18), QColor(tint));
  p.setPen(QColor(0x80, 0x80, 0x80));
  // A one-pixel pen makes drawRect reach one pixel beyond its size, so 29 x 19 outlines the full
  // 30 x 20 card.
  p.drawRect(QRect(0, 0, 29, 19));
  QFont f("DejaVu Sans");
  f.setPixelSize(14);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, 30, 20), Qt::AlignCenter, QString::fromLatin1(mark));
  return img;
}

// A family header: a box with a plus (closed) or a minus (open).
QImage HeaderCard(bool open) {
  QImage img(30, 20, QImage::Format_RGB32);
  img.fill(0xFFFFFFFF);
  QPainter p(&img);
  p.setPen(QColor(0x80, 0x80, 0x80));
  p.drawRect(QRect(9, 4, 11, 11));
  p.setPen(Qt::black);
  p.drawLine(11, 9, 17, 9);
  // The upright crosses the bar at (14, 9) and turns the minus into a plus.
  if (!open) p.drawLine(14, 6, 14, 12);
  return img;
}

const std::map<UINT, QImage>& Bitmaps() {
  // Painting text needs the Qt application object, so the first call has to come after that
  // exists.
  static const std::map<UINT, QImage> bitmaps = {
      {IDB_FONT_TRUETYPE, FontCard("TT", 0xFFD8E4F8)}, {IDB_FONT_ADOBE, FontCard("a", 0xFFF8D8D8)},
      {IDB_FONT_PARTNER, FontCard("F", 0xFFE8F0D0)},   {IDB_FONT_SUITE, FontCard("T", 0xFFF8F0C8)},
      {IDB_FONT_BAUBLYS, FontCard("B", 0xFFE8D8F0)},   {IDB_FAMILY_CLOSED, HeaderCard(false)},
      {IDB_FAMILY_OPEN, HeaderCard(true)},
  };
  return bitmaps;
}

}  // namespace

const QImage& PickraBitmap(UINT id) {
  static const QImage none;
  auto it = Bitmaps().find(id);
  return it == Bitmaps().end() ? none : it->second;
}

std::string PickraString(UINT id) {
  qv::ui::EnsureModuleStrings(kPickraModule);
  std::string text;
  if (qv::ui::FindModuleString(kPickraModule, id, text)) return text;
  return std::string();
}
