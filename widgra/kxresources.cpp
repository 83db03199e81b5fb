/*
 * Keeps one table of pictures, filled by registration and, when a number is missing, from the
 * installation's PICTURES folder. Lookups by number remember their result, even a null image,
 * while lookups by name consult the table alone.
 */
#include "kxresources.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QString>

#include "win/installroot.h"

namespace {

// Built on first use, so static initialisers in other files can already register pictures.
QHash<QByteArray, QImage>& Bitmaps() {
  static QHash<QByteArray, QImage> bitmaps;
  return bitmaps;
}

// Upper case makes names case-insensitive; number 12 becomes "#12".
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

namespace {
// The installed picture PICTURES/<folder><id>.svg (or .png), or a null image.
QImage InstalledPicture(const QString& folder, UINT id) {
  QImage image;
  const QString base = QString::fromStdString(qv::InstallRoot()) + QStringLiteral("/PICTURES/") + folder;
  for (const char* suffix : {".svg", ".png"}) {
    const QString path = base + QString::number(id) + QLatin1String(suffix);
    // A .svg that exists but fails to load still lets the .png be tried.
    if (QFile::exists(path) && image.load(path)) break;
  }
  return image;
}
}  // namespace

QImage KxFindBitmapResource(UINT id) {
  const QByteArray key = Key(id);
  const auto found = Bitmaps().constFind(key);
  if (found != Bitmaps().constEnd()) return found.value();
  // Pictures that no library registers are drawn as files of the installation: PICTURES/<id>.svg
  // (or .png). What was read, or that nothing is there, is remembered.
  const QImage image = InstalledPicture(QString(), id);
  Bitmaps().insert(key, image);
  return image;
}

QImage KxFindModuleBitmapResource(const char* module, UINT id) {
  if (!module || !*module) return KxFindBitmapResource(id);
  // Module "abc" with id 12 gives "ABC#12", apart from the plain "#12".
  const QByteArray key = Key(module) + Key(id);
  const auto found = Bitmaps().constFind(key);
  if (found != Bitmaps().constEnd()) return found.value();
  QImage image = InstalledPicture(QString::fromUtf8(module) + QLatin1Char('/'), id);
  if (image.isNull()) image = KxFindBitmapResource(id);
  // A fallback picture is stored under the module's key too, so registering the plain number
  // afterwards does not change what this module gets.
  Bitmaps().insert(key, image);
  return image;
}
