// Pictures of the buttons of tool bars and palettes.
//
// The program installs a table from command id to icon name at start-up. A name is looked up
// first among the program's own SVG icons in the installation tree (ICONS/<name>.svg), then in
// the freedesktop icon theme ("breeze" from /usr/share/icons, when it is there). A command
// without an entry, or whose icon is found nowhere, gets a neutral drawn picture, never letters,
// and one line on the error output.
#pragma once

#include <span>
#include <string>

#include "win/windefs.h"

class QIcon;

namespace qv::ui {

struct CommandIconEntry {
  UINT id = 0;
  const char* name = nullptr;
};

// The table is kept by reference (a static table of the program); a later call replaces it.
void InstallCommandIcons(std::span<const CommandIconEntry> table);
std::span<const CommandIconEntry> InstalledCommandIcons();
// The icon name of a command, null when the table has no entry for it.
const char* FindCommandIconName(UINT id);

// Folder of the program's own icons: ICONS under the installation root.
std::string OwnIconFolder();

// Makes the icon theme known to Qt: theme "breeze", searched in /usr/share/icons, when that
// theme is installed. Called by the lookups; repeated calls do nothing.
void SetUpIconTheme();

// Where a name is found: the file of our own icon, or of the theme's icon of that name.
enum class IconOrigin { Missing, Own, Theme };
struct IconLocation {
  IconOrigin origin = IconOrigin::Missing;
  std::string file;
};
IconLocation LocateIcon(const char* name);

// The icon of a name (our own SVG, else the theme's), or the neutral picture when it is missing.
QIcon NamedIcon(const char* name);
// The button picture of a command.
QIcon CommandIcon(UINT id);
// The neutral picture given to what has no icon (one shared icon, so callers can recognise it
// by its cache key).
const QIcon& MissingIcon();

}  // namespace qv::ui
