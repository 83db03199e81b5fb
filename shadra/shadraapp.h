// The rendering plug-in's application state: its root and profile file, the renderer's working
// folders, and its two entries (BonjourShadra at the host's start, SH_RenderRelivo for each
// realistic rendering, declared for the host in drafta/commands/relief/reliefrender.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/dynlib.h"

// The files and folders of the renderer under an installation root.
struct ShadraFolders {
  std::string root;
  std::string profile;         // CONFIG/Shadra.ini
  std::string help;            // LANGUAGE/US/HELP/index.html until the host names its own
  std::string data;            // RxTrace
  std::string materials;       // RxTrace/Materials
  std::string images;          // RxTrace/Images
  std::string bumpMaps;        // RxTrace/BumpMaps
  std::string scenes;          // RxTrace/Scenes
  std::string defaultScene;    // RxTrace/Default.vrx (never written by the plug-in)
  std::string userDefaultScene;  // RxTrace/UserDefault.vrx
};
ShadraFolders ShadraFoldersUnder(const std::string& root);

// Creates each of the data, scenes, materials, images and bump-map folders that is missing, in
// this order; gives the paths that could not be made.
std::vector<std::string> CreateShadraWorkingFolders(const ShadraFolders& folders);

// The folders of the running plug-in (set by BonjourShadra; under the installation root before).
const ShadraFolders& ShadraCurrentFolders();

// The module-wide abort flag: cleared when a rendering call starts, set when its window closes.
bool ShadraAborted();
void SetShadraAborted(bool aborted);

// The host's path lookup: (language or null, module word, kind "HLP" or "DLL") -> path or null.
typedef const char* (*ShadraLookupFn)(const char* language, const char* module, const char* kind);
// Start-up: the help file the host names, the profile file, the working folders (those that
// cannot be made are reported once). Always 1.
QV_EXPORT int32_t BonjourShadra(ShadraLookupFn lookup);
