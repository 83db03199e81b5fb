/*
 * Turns a command id into a button picture by way of an icon name. The id is looked up in the
 * installed table, and the name then goes to the program's own SVG folder and, when no such file
 * is there, to the icon theme. Two paths share that order: one reports the file, the other builds
 * the QIcon through the icon store. When the picture lookup ends without an icon, it gives one
 * shared drawn picture and a single line on stderr per distinct message.
 */
#include "ui/buttonicons.h"

#include <QtCore/QStringList>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "ui/iconstore.h"
#include "win/installroot.h"

namespace qv::ui {

namespace {

constexpr const char kThemeName[] = "breeze";
constexpr const char kThemeFolder[] = "/usr/share/icons";

std::span<const CommandIconEntry>& Table() {
  static std::span<const CommandIconEntry> table;
  return table;
}

bool IsFile(const std::filesystem::path& p) {
  // With an error code, a missing or unreadable path counts as no file instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// The theme's file of a name: every context folder of the theme, the sizes the bars show first.
std::string ThemeFile(const std::string& name) {
  // Size order counts only inside one context folder: 22/name.svg, 22/name.png, then 16/name.svg
  // and so on. The first context folder holding the name in any size ends the search.
  static const char* const kSizes[] = {"22", "16", "24", "32", "48", "64", "symbolic"};
  for (const QString& base : QIcon::themeSearchPaths()) {
    const std::filesystem::path theme = std::filesystem::path(base.toStdString()) / kThemeName;
    std::error_code ec;
    if (!std::filesystem::is_directory(theme, ec)) continue;
    for (const auto& context : std::filesystem::directory_iterator(theme, ec)) {
      if (!context.is_directory(ec)) continue;
      for (const char* size : kSizes)
        for (const char* ext : {".svg", ".png"}) {
          const std::filesystem::path file = context.path() / size / (name + ext);
          if (IsFile(file)) return file.string();
        }
    }
  }
  return {};
}

// One line per missing name, so a bar remade many times does not flood the output.
void ReportOnce(const std::string& what) {
  static std::mutex lock;
  static std::set<std::string> reported;
  std::lock_guard<std::mutex> guard(lock);
  if (reported.insert(what).second) std::fprintf(stderr, "button icons: %s\n", what.c_str());
}

}  // namespace

void InstallCommandIcons(std::span<const CommandIconEntry> table) { Table() = table; }

std::span<const CommandIconEntry> InstalledCommandIcons() { return Table(); }

const char* FindCommandIconName(UINT id) {
  for (const CommandIconEntry& e : Table())
    if (e.id == id) return e.name;
  return nullptr;
}

std::string OwnIconFolder() { return qv::InstallRoot() + "/ICONS"; }

void SetUpIconTheme() {
  static std::once_flag once;
  // Runs once per process, even when the theme is absent, so a theme installed later is noticed
  // only after a restart.
  std::call_once(once, [] {
    if (!IsFile(std::filesystem::path(kThemeFolder) / kThemeName / "index.theme")) return;
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QLatin1String(kThemeFolder))) paths.prepend(QLatin1String(kThemeFolder));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QLatin1String(kThemeName));
  });
}

IconLocation LocateIcon(const char* name) {
  if (!name || !*name) return {};
  const std::string own = OwnIconFolder() + "/" + name + ".svg";
  if (IsFile(own)) return {IconOrigin::Own, own};
  // Must come before ThemeFile, which walks the search paths set here.
  SetUpIconTheme();
  std::string theme = ThemeFile(name);
  if (!theme.empty()) return {IconOrigin::Theme, std::move(theme)};
  return {};
}

const QIcon& MissingIcon() {
  // A dashed frame around a small diamond: plainly a picture that stands in for another.
  static const QIcon icon = [] {
    // QPixmap needs the GUI application object, so the first call has to come after that is
    // constructed.
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0x23, 0x26, 0x29), 1, Qt::DashLine);
    p.setPen(pen);
    p.drawRoundedRect(QRectF(3.5, 3.5, 15, 15), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x23, 0x26, 0x29));
    // The frame runs from 3.5 to 18.5, so its centre is (11, 11); the diamond's corners lie 3
    // pixels from it.
    const QPointF diamond[] = {{11, 8}, {14, 11}, {11, 14}, {8, 11}};
    p.drawPolygon(diamond, 4);
    p.end();
    return QIcon(pm);
  }();
  return icon;
}

QIcon NamedIcon(const char* name) {
  // As LocateIcon, without looking for the theme's file: Qt's theme lookup finds it.
  // The pictures come from those kept across starts when there are some (ui/iconstore.h).
  QIcon icon;
  if (name && *name) {
    const std::string own = OwnIconFolder() + "/" + name + ".svg";
    SetUpIconTheme();
    const std::string stamp = IconFileStamp(own);
    // The stamp decides the source: the theme is asked only when the own file yields none.
    if (!stamp.empty())
      icon = StoredOwnIcon(own, stamp);
    else
      icon = StoredThemeIcon(name);
  }
  if (!icon.isNull()) return icon;
  ReportOnce(std::string("no icon named \"") + (name ? name : "") + "\" in " + OwnIconFolder() + " or the " +
             kThemeName + " theme");
  return MissingIcon();
}

QIcon CommandIcon(UINT id) {
  const char* name = FindCommandIconName(id);
  if (!name) {
    ReportOnce("command " + std::to_string(id) + " has no icon in the table");
    return MissingIcon();
  }
  return NamedIcon(name);
}

}  // namespace qv::ui
