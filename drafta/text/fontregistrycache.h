// The system's TrueType list kept across starts. Listing the installed styles through fontconfig
// and matching the three common families costs more than the rest of the font start-up together,
// and its result only changes when fonts or fontconfig's set-up change. The list is stored in the
// user's cache folder ($XDG_CACHE_HOME/quilvar/system-fonts.cache, else ~/.cache/quilvar/...)
// under a key that names everything it was made from: fontconfig's version, its configuration
// files and folders and its font folders with their modification times, the default languages
// and the variables that move fontconfig's files. A start whose key differs lists afresh and
// replaces the file.
#pragma once

#include <string>
#include <vector>

struct _FcConfig;

// One listed style: the name it is listed under, its file and face index (a named instance in the
// upper 16 bits).
struct TtListedFont {
  std::string name, file;
  int index = 0;
};

// The cache file; empty when neither $XDG_CACHE_HOME nor $HOME names a folder.
std::string TtFontListCacheFile();
// What the list made under the configuration depends on (see above).
std::string TtFontListKey(_FcConfig* config);
// The stored list when the file is whole and was made under `key`; false (list untouched)
// otherwise.
bool TtFontListRead(const std::string& file, const std::string& key, std::vector<TtListedFont>* list);
// Replaces the file (written aside, then renamed, so that a reader meets a whole file or none).
bool TtFontListWrite(const std::string& file, const std::string& key, const std::vector<TtListedFont>& list);
