// Button pictures kept across starts.
//
// Drawing an SVG icon means parsing its file, and Qt's engines parse it more than once (to check
// it when the icon is made, again to draw it). The pictures the buttons show are kept instead, per
// icon and size, in the user's cache folder ($XDG_CACHE_HOME/quilvar/button-icons.cache, else
// ~/.cache/quilvar/...), so that a later start draws them without reading one SVG. An icon of our
// own is known by its file and what stat tells of it (times, size); an icon of the theme by its
// name, under a key of the whole file: Qt's version, the theme's name, its search paths and the
// index and icon cache of the theme and of those it inherits from (a package that changes the
// theme rewrites both). A picture not kept yet is drawn by Qt's own engine, as before, and kept.
// The pictures of the other modes (disabled, active, selected) are made from the normal one by
// the style, as Qt's engines make them.
#pragma once

#include <string>

class QIcon;

namespace qv::ui {

// The file; empty when neither $XDG_CACHE_HOME nor $HOME names a folder (nothing is then kept).
std::string IconStoreFile();

// What stat tells of a regular file (times to the nanosecond, size); empty when `file` is no
// regular file.
std::string IconFileStamp(const std::string& file);

// The icon of our own SVG `file` of that stamp; null when the file is no icon Qt can draw.
QIcon StoredOwnIcon(const std::string& file, const std::string& stamp);
// The icon of the theme of that name; null when the theme has none.
QIcon StoredThemeIcon(const char* name);

// Forgets what was read of the file and the pictures held in memory, as a new start would.
void ForgetStoredIcons();

}  // namespace qv::ui
