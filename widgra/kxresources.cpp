#include "kxresources.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>

namespace {

QHash<QByteArray, QImage>& Bitmaps() {
  static QHash<QByteArray, QImage> bitmaps;
  return bitmaps;
}

QByteArray Key(const char* name) { return QByteArray(name ? name : "").toUpper(); }
QByteArray Key(UINT id) { return "#" + QByteArray::number(id); }

}  // namespace

void KxRegisterBitmapResource(const char* name, const QImage& image) {
  if (name && *name) Bitmaps().insert(Key(name), image);
}
void KxRegisterBitmapResource(UINT id, const QImage& image) { Bitmaps().insert(Key(id), image); }
void KxUnregisterBitmapResource(const char* name) { Bitmaps().remove(Key(name)); }
void KxUnregisterBitmapResource(UINT id) { Bitmaps().remove(Key(id)); }

QImage KxFindBitmapResource(const char* name) {
  if (!name || !*name) return QImage();
  return Bitmaps().value(Key(name));
}

QImage KxFindBitmapResource(UINT id) { return Bitmaps().value(Key(id)); }
