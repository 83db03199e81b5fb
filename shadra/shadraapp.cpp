/*
 * Keeps the plug-in's process-wide state, a set of folder paths and an abort flag, and prepares
 * the paths at start-up. BonjourShadra derives them from the installation root, lets the host
 * replace the help file, and only then selects the profile, creates the folders and resets the
 * current bases. Later callers get a reference to that same static set, so they see what start-up
 * assigned.
 */
#include "shadraapp.h"

#include <atomic>
#include <filesystem>

#include "resourcedb.h"
#include "ui/msgbox.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

ShadraFolders& ShadraFolderState() {
  // Built on the first call, so the paths are usable before BonjourShadra has run; that function
  // then assigns over this same object.
  static ShadraFolders folders = ShadraFoldersUnder(qv::InstallRoot());
  return folders;
}

// Read by the material preview thread too.
std::atomic<bool> g_shadraAbort{false};

}  // namespace

ShadraFolders ShadraFoldersUnder(const std::string& root) {
  ShadraFolders f;
  f.root = root;
  f.profile = root + "/CONFIG/Shadra.ini";
  f.help = root + "/LANGUAGE/US/HELP/index.html";
  f.data = root + "/RxTrace";
  f.materials = f.data + "/Materials";
  f.images = f.data + "/Images";
  f.bumpMaps = f.data + "/BumpMaps";
  f.scenes = f.data + "/Scenes";
  f.defaultScene = f.data + "/Default.vrx";
  f.userDefaultScene = f.data + "/UserDefault.vrx";
  return f;
}

std::vector<std::string> CreateShadraWorkingFolders(const ShadraFolders& folders) {
  std::vector<std::string> failed;
  // The data folder has to come first: the other four lie inside it, and create_directory makes
  // one level only.
  for (const std::string* folder : {&folders.data, &folders.scenes, &folders.materials, &folders.images,
                                    &folders.bumpMaps}) {
    std::error_code ec;
    // A file or folder of that name counts as found, as the data bases then report what fails.
    if (std::filesystem::exists(*folder, ec)) continue;
    if (!std::filesystem::create_directory(*folder, ec)) failed.push_back(*folder);
  }
  return failed;
}

const ShadraFolders& ShadraCurrentFolders() { return ShadraFolderState(); }

bool ShadraAborted() { return g_shadraAbort; }
void SetShadraAborted(bool aborted) { g_shadraAbort = aborted; }

int32_t BonjourShadra(ShadraLookupFn lookup) {
  ShadraFolders& folders = ShadraFolderState();
  folders = ShadraFoldersUnder(qv::InstallRoot());
  if (lookup)
    if (const char* help = lookup(nullptr, "DRAFTA", "HLP")) folders.help = help;
  qv::SetProfileFile(folders.profile);
  const std::vector<std::string> failed = CreateShadraWorkingFolders(folders);
  if (!failed.empty()) {
    std::string text = "Unable to find or create the following working directories:";
    for (const std::string& f : failed) text += "\n" + f;
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
  }
  ResetShadraCurrentBases();
  return 1;
}
