#include "ui/iconstore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QStringList>
#include <QtGui/QIcon>
#include <QtGui/QIconEngine>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "win/cachefile.h"

namespace qv::ui {

namespace {

using qv::AppendText;
using qv::AppendU32;

// The file's first bytes; a new layout takes a new tag.
const char kStoreTag[8] = {'Q', 'V', 'B', 'I', 'C', 'N', '0', '1'};
// Each picture's record starts with this mark.
constexpr uint32_t kRecordMark = 0x52495651u;
// Sanity bounds: a larger value is no file of ours.
constexpr uint32_t kMaxKey = 1u << 20;
constexpr uint32_t kMaxText = 4096;
constexpr uint32_t kMaxSide = 1024;
constexpr size_t kMaxFile = 64u << 20;

enum Origin : uint32_t { kOwn = 1, kTheme = 2 };

// A check of a record's bytes, eight at a time (each step a bijection of the running value, so
// that any one changed word changes the result): a record cut short or overwritten is not taken.
uint32_t Checksum(const char* p, size_t n) {
  uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 0x100000001B3ull;
  }
  for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001B3ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// The themes Qt looks in for `theme`: itself, those its index inherits from, and "hicolor".
std::vector<std::string> ThemeChain(const std::string& theme, const QStringList& paths) {
  std::vector<std::string> chain;
  if (!theme.empty()) chain.push_back(theme);
  for (const QString& path : paths) {
    std::string index;
    if (theme.empty() || !qv::ReadCacheFile(path.toStdString() + "/" + theme + "/index.theme", &index, kMaxFile)) continue;
    const size_t at = index.find("\nInherits=");
    if (at != std::string::npos) {
      const size_t begin = at + 10;
      const size_t end = index.find_first_of("\r\n", begin);
      const std::string list = index.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
      size_t from = 0;
      while (from <= list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(from, comma - from);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (!name.empty() && name.find('/') == std::string::npos) chain.push_back(name);
        from = comma + 1;
      }
    }
    break;  // the first index found is the one Qt reads
  }
  chain.push_back("hicolor");
  return chain;
}

// A picture drawn for one size and state.
struct Picture {
  int width = 0, height = 0;  // the size asked for
  uint32_t state = 0;
  QImage image;
  QPixmap modes[4];  // normal, disabled, active, selected, made when first asked for
};

// What is kept of one icon: that it exists (Qt draws it), the sizes it tells, its pictures.
struct Kept {
  std::string stamp;  // of our file; empty for the theme
  bool known = false;
  QList<QSize> sizes;
  std::vector<Picture> pictures;
};

enum RecordKind : uint32_t { kKnown = 1, kPicture = 2 };

std::string Record(uint32_t kind, uint32_t origin, const std::string& source, const Kept& icon, const Picture* p) {
  std::string body;
  AppendU32(body, kind);
  AppendU32(body, origin);
  AppendText(body, source);
  AppendText(body, icon.stamp);
  if (kind == kKnown) {
    AppendU32(body, static_cast<uint32_t>(icon.sizes.size()));
    for (const QSize& size : icon.sizes) {
      AppendU32(body, static_cast<uint32_t>(size.width()));
      AppendU32(body, static_cast<uint32_t>(size.height()));
    }
  } else {
    AppendU32(body, static_cast<uint32_t>(p->width));
    AppendU32(body, static_cast<uint32_t>(p->height));
    AppendU32(body, p->state);
    AppendU32(body, static_cast<uint32_t>(p->image.format()));
    AppendU32(body, static_cast<uint32_t>(p->image.width()));
    AppendU32(body, static_cast<uint32_t>(p->image.height()));
    const size_t row = static_cast<size_t>(p->image.width()) * 4;
    for (int y = 0; y < p->image.height(); ++y)
      body.append(reinterpret_cast<const char*>(p->image.constScanLine(y)), row);
  }
  std::string out;
  AppendU32(out, kRecordMark);
  AppendU32(out, static_cast<uint32_t>(body.size()));
  out.append(body);
  AppendU32(out, Checksum(body.data(), body.size()));
  return out;
}

bool StorableFormat(uint32_t format) {
  return format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
         format == QImage::Format_RGB32;
}

bool Storable(const Picture& p) {
  return p.width > 0 && p.height > 0 && p.width <= int(kMaxSide) && p.height <= int(kMaxSide) &&
         p.image.width() > 0 && p.image.height() > 0 && p.image.width() <= int(kMaxSide) &&
         p.image.height() <= int(kMaxSide) && StorableFormat(static_cast<uint32_t>(p.image.format()));
}

// One record read into `kind`, `origin`, `source`, `stamp` and either `sizes` or `p`; false when
// the bytes are no record of ours.
struct ReadRecordResult {
  uint32_t kind = 0, origin = 0;
  std::string source, stamp;
  QList<QSize> sizes;
  Picture picture;
};

bool ReadRecord(qv::CacheReader& r, ReadRecordResult* out) {
  uint32_t mark = 0, length = 0, sum = 0;
  if (!r.U32(&mark) || mark != kRecordMark || !r.U32(&length) || length > r.left || r.left - length < 4) return false;
  const char* body = r.p;
  qv::CacheReader b{body, length};
  r.p += length;
  r.left -= length;
  if (!r.U32(&sum) || sum != Checksum(body, length)) return false;
  if (!b.U32(&out->kind) || (out->kind != kKnown && out->kind != kPicture) || !b.U32(&out->origin) ||
      (out->origin != kOwn && out->origin != kTheme) || !b.Text(&out->source, kMaxText) || out->source.empty() ||
      !b.Text(&out->stamp, kMaxText))
    return false;
  if (out->kind == kKnown) {
    uint32_t count = 0;
    if (!b.U32(&count) || count > b.left / 8 || b.left != static_cast<size_t>(count) * 8) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t w = 0, h = 0;
      b.U32(&w);
      b.U32(&h);
      if (w > kMaxSide * 16 || h > kMaxSide * 16) return false;
      out->sizes.push_back(QSize(static_cast<int>(w), static_cast<int>(h)));
    }
    return true;
  }
  Picture& p = out->picture;
  uint32_t w = 0, h = 0, format = 0, iw = 0, ih = 0;
  if (!b.U32(&w) || !b.U32(&h) || !b.U32(&p.state) || !b.U32(&format) || !b.U32(&iw) || !b.U32(&ih)) return false;
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || p.state > 1 || !StorableFormat(format) || iw == 0 ||
      ih == 0 || iw > kMaxSide || ih > kMaxSide || b.left != static_cast<size_t>(iw) * ih * 4)
    return false;
  p.width = static_cast<int>(w);
  p.height = static_cast<int>(h);
  p.image = QImage(static_cast<int>(iw), static_cast<int>(ih), static_cast<QImage::Format>(format));
  if (p.image.isNull()) return false;
  const size_t row = static_cast<size_t>(iw) * 4;
  for (uint32_t y = 0; y < ih; ++y) std::memcpy(p.image.scanLine(static_cast<int>(y)), b.p + y * row, row);
  return true;
}

class Store {
 public:
  static Store& Get() {
    static Store store;
    return store;
  }

  std::mutex lock;

  // Reads the file when not yet read or when the theme Qt uses changed since.
  void Ensure() {
    const QString theme = QIcon::themeName();
    const QStringList paths = QIcon::themeSearchPaths();
    if (m_loaded && theme == m_theme && paths == m_paths) return;
    Forget();
    m_loaded = true;
    m_theme = theme;
    m_paths = paths;
    m_file = IconStoreFile();
    m_key = std::string("qt ") + qVersion() + "\ntheme " + theme.toStdString() + "\n";
    for (const std::string& name : ThemeChain(theme.toStdString(), paths))
      for (const QString& path : paths) {
        const std::string folder = path.toStdString() + "/" + name;
        qv::AppendPathStamp(m_key, folder);
        qv::AppendPathStamp(m_key, folder + "/index.theme");
        qv::AppendPathStamp(m_key, folder + "/icon-theme.cache");
      }
    for (const QString& path : QIcon::fallbackSearchPaths()) qv::AppendPathStamp(m_key, path.toStdString());
    Read();
  }

  void Forget() {
    m_loaded = false;
    m_rewrite = true;
    m_icons.clear();
  }

  // What is kept of the icon when it is known to exist (it was made before), else null.
  const Kept* Known(uint32_t origin, const std::string& source, const std::string& stamp) {
    Kept* icon = Find(origin, source, stamp);
    return icon && icon->known ? icon : nullptr;
  }

  // Keeps that the icon exists and the sizes it tells.
  void KeepKnown(uint32_t origin, const std::string& source, const std::string& stamp, const QList<QSize>& sizes) {
    Kept& icon = Slot(origin, source, stamp);
    if (icon.known) return;
    icon.known = true;
    icon.sizes = sizes;
    if (source.size() <= kMaxText && stamp.size() <= kMaxText && sizes.size() < 4096)
      Write(Record(kKnown, origin, source, icon, nullptr));
  }

  // The kept picture of that size and state in `mode`; null when none is kept.
  QPixmap Take(uint32_t origin, const std::string& source, const std::string& stamp, const QSize& size,
               uint32_t state, QIcon::Mode mode) {
    Kept* icon = Find(origin, source, stamp);
    if (!icon) return QPixmap();
    for (Picture& p : icon->pictures)
      if (p.width == size.width() && p.height == size.height() && p.state == state) return InMode(p, mode);
    return QPixmap();
  }

  // Keeps the normal picture drawn for that size and state, and gives it in `mode`.
  QPixmap Keep(uint32_t origin, const std::string& source, const std::string& stamp, const QSize& size,
               uint32_t state, const QPixmap& normal, QIcon::Mode mode) {
    Picture p;
    p.width = size.width();
    p.height = size.height();
    p.state = state;
    p.image = normal.toImage();
    if (!StorableFormat(static_cast<uint32_t>(p.image.format())))
      p.image = p.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    p.modes[QIcon::Normal] = normal;
    Kept& icon = Slot(origin, source, stamp);
    icon.pictures.push_back(std::move(p));
    Picture& kept = icon.pictures.back();
    if (Storable(kept) && source.size() <= kMaxText && stamp.size() <= kMaxText)
      Write(Record(kPicture, origin, source, icon, &kept));
    return InMode(kept, mode);
  }

 private:
  static std::string SlotName(uint32_t origin, const std::string& source) {
    return std::string(1, static_cast<char>('0' + origin)) + source;
  }

  // The entry of an icon, made empty when it was of an older state of our file.
  Kept& Slot(uint32_t origin, const std::string& source, const std::string& stamp) {
    Kept& icon = m_icons[SlotName(origin, source)];
    if (icon.stamp != stamp) {
      if (icon.known || !icon.pictures.empty()) m_rewrite = true;
      icon = Kept();
      icon.stamp = stamp;
    }
    return icon;
  }

  Kept* Find(uint32_t origin, const std::string& source, const std::string& stamp) {
    auto it = m_icons.find(SlotName(origin, source));
    if (it == m_icons.end()) return nullptr;
    if (it->second.stamp != stamp) {
      m_rewrite = true;
      m_icons.erase(it);
      return nullptr;
    }
    return &it->second;
  }

  static QPixmap InMode(Picture& p, QIcon::Mode mode) {
    const int m = static_cast<int>(mode);
    if (m < 0 || m > 3) return QPixmap();
    if (p.modes[QIcon::Normal].isNull()) p.modes[QIcon::Normal] = QPixmap::fromImage(p.image);
    if (mode == QIcon::Normal || !p.modes[m].isNull()) return p.modes[m];
    // As Qt's icon engines make the other modes: the style's picture of the normal one.
    QPixmap made = p.modes[QIcon::Normal];
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption option(0);
      option.palette = QGuiApplication::palette();
      const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, made, &option);
      if (!generated.isNull()) made = generated;
    }
    p.modes[m] = made;
    return made;
  }

  void Read() {
    std::string bytes;
    if (m_file.empty() || !qv::ReadCacheFile(m_file, &bytes, kMaxFile) || bytes.size() < sizeof kStoreTag ||
        std::memcmp(bytes.data(), kStoreTag, sizeof kStoreTag) != 0)
      return;
    qv::CacheReader r{bytes.data() + sizeof kStoreTag, bytes.size() - sizeof kStoreTag};
    std::string key;
    if (!r.Text(&key, kMaxKey) || key != m_key) return;
    bool whole = true;
    while (r.left > 0) {
      ReadRecordResult read;
      if (!ReadRecord(r, &read)) {
        whole = false;
        break;
      }
      Kept& icon = Slot(read.origin, read.source, read.stamp);
      if (read.kind == kKnown) {
        icon.known = true;
        icon.sizes = std::move(read.sizes);
      } else {
        icon.pictures.push_back(std::move(read.picture));
      }
    }
    m_rewrite = !whole;
  }

  std::string Header() const {
    std::string header(kStoreTag, sizeof kStoreTag);
    AppendText(header, m_key);
    return header;
  }

  // Adds the record at the end of the file when the file is whole and of the same key, else
  // writes the file anew with all that is kept.
  void Write(const std::string& record) {
    if (m_file.empty()) return;
    if (!m_rewrite) {
      const int fd = open(m_file.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
      if (fd >= 0) {
        // Another start may have written the file anew meanwhile, under another key.
        const std::string header = Header();
        std::string head(header.size(), '\0');
        const bool same = pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) && head == header;
        const bool done = same && qv::WriteAllTo(fd, record);
        close(fd);
        if (done) return;
      }
    }
    std::string bytes = Header();
    for (const auto& [slot, icon] : m_icons) {
      const uint32_t origin = static_cast<uint32_t>(slot[0] - '0');
      const std::string source = slot.substr(1);
      if (icon.known) bytes.append(Record(kKnown, origin, source, icon, nullptr));
      for (const Picture& p : icon.pictures)
        if (Storable(p)) bytes.append(Record(kPicture, origin, source, icon, &p));
    }
    if (!qv::WriteCacheFile(m_file, bytes)) return;
    m_rewrite = false;
  }

  bool m_loaded = false;
  bool m_rewrite = true;
  QString m_theme;
  QStringList m_paths;
  std::string m_file;
  std::string m_key;
  std::unordered_map<std::string, Kept> m_icons;
};

// An icon drawn from the kept pictures; what is not kept yet is drawn by Qt's own icon of the
// file or the theme's name (`inner`, made when first needed) and kept. An icon changed after
// it was made (a picture or file added) is the inner icon's alone.
class StoredIconEngine final : public QIconEngine {
 public:
  StoredIconEngine(uint32_t origin, std::string source, std::string stamp, QIcon inner)
      : m_origin(origin), m_source(std::move(source)), m_stamp(std::move(stamp)), m_inner(std::move(inner)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    QSize size = rect.size();
    if (painter->device()) size *= painter->device()->devicePixelRatio();
    painter->drawPixmap(rect, pixmap(size, mode, state));
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (m_changed) return Inner().pixmap(size, 1.0, mode, state);
    const uint32_t s = state == QIcon::On ? 1 : 0;
    {
      Store& store = Store::Get();
      std::lock_guard<std::mutex> guard(store.lock);
      store.Ensure();
      QPixmap kept = store.Take(m_origin, m_source, m_stamp, size, s, mode);
      if (!kept.isNull()) return kept;
    }
    const QPixmap normal = Inner().pixmap(size, 1.0, QIcon::Normal, state);
    if (normal.isNull()) return normal;
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.lock);
    store.Ensure();
    return store.Keep(m_origin, m_source, m_stamp, size, s, normal, mode);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    if (scale == 1.0 || scale <= 0) return pixmap(size, mode, state);
    // Pictures for another pixel ratio: Qt's icon picks and draws them itself.
    const QSize logical(qRound(size.width() / scale), qRound(size.height() / scale));
    return Inner().pixmap(logical, scale, mode, state);
  }

  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Inner().actualSize(size, mode, state);
  }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    if (!m_changed && mode == QIcon::Normal && state == QIcon::Off) {
      Store& store = Store::Get();
      std::lock_guard<std::mutex> guard(store.lock);
      store.Ensure();
      if (const Kept* icon = store.Known(m_origin, m_source, m_stamp)) return icon->sizes;
    }
    return Inner().availableSizes(mode, state);
  }

  QString iconName() override {
    if (m_changed) return Inner().name();
    return m_origin == kTheme ? QString::fromStdString(m_source) : QString();
  }

  bool isNull() override { return m_changed && Inner().isNull(); }

  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    Inner().addPixmap(pixmap, mode, state);
    m_changed = true;
  }

  void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    Inner().addFile(fileName, size, mode, state);
    m_changed = true;
  }

  QString key() const override { return QStringLiteral("QvStoredIconEngine"); }

  QIconEngine* clone() const override {
    auto* copy = new StoredIconEngine(m_origin, m_source, m_stamp, m_inner);
    copy->m_made = m_made;
    copy->m_changed = m_changed;
    return copy;
  }

 private:
  QIcon& Inner() {
    if (!m_made) {
      m_made = true;
      if (m_inner.isNull())
        m_inner = m_origin == kOwn ? QIcon(QString::fromStdString(m_source))
                                   : QIcon::fromTheme(QString::fromStdString(m_source));
    }
    return m_inner;
  }

  uint32_t m_origin;
  std::string m_source;
  std::string m_stamp;
  QIcon m_inner;
  bool m_made = false;
  bool m_changed = false;
};

bool KnownIcon(uint32_t origin, const std::string& source, const std::string& stamp) {
  Store& store = Store::Get();
  std::lock_guard<std::mutex> guard(store.lock);
  store.Ensure();
  return store.Known(origin, source, stamp) != nullptr;
}

QIcon MadeIcon(uint32_t origin, const std::string& source, const std::string& stamp, QIcon inner) {
  {
    Store& store = Store::Get();
    std::lock_guard<std::mutex> guard(store.lock);
    store.Ensure();
    store.KeepKnown(origin, source, stamp, inner.availableSizes());
  }
  return QIcon(new StoredIconEngine(origin, source, stamp, std::move(inner)));
}

}  // namespace

std::string IconStoreFile() { return qv::UserCacheFile("button-icons.cache"); }

std::string IconFileStamp(const std::string& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  std::string stamp;
  qv::AppendPathStamp(stamp, file);
  return stamp;
}

QIcon StoredOwnIcon(const std::string& file, const std::string& stamp) {
  if (KnownIcon(kOwn, file, stamp)) return QIcon(new StoredIconEngine(kOwn, file, stamp, QIcon()));
  QIcon inner(QString::fromStdString(file));
  if (inner.isNull()) return QIcon();
  return MadeIcon(kOwn, file, stamp, std::move(inner));
}

QIcon StoredThemeIcon(const char* name) {
  if (!name || !*name) return QIcon();
  const std::string source(name);
  if (KnownIcon(kTheme, source, std::string())) return QIcon(new StoredIconEngine(kTheme, source, {}, QIcon()));
  const QString qname = QString::fromUtf8(name);
  if (!QIcon::hasThemeIcon(qname)) return QIcon();
  return MadeIcon(kTheme, source, std::string(), QIcon::fromTheme(qname));
}

void ForgetStoredIcons() {
  Store& store = Store::Get();
  std::lock_guard<std::mutex> guard(store.lock);
  store.Forget();
}

}  // namespace qv::ui
