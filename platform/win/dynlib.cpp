/*
 * Provides the Windows library calls on top of the dlopen family. A module name first goes through
 * ModuleFilePath, which yields the path of an existing regular file or an empty string, and dlopen
 * sees only that path, not the caller's name. The module handle is the dlopen handle itself, cast.
 * Failure texts go into one string per thread.
 */
#include "dynlib.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include "installroot.h"
#include "nocase.h"
#include "filepaths.h"

namespace {

thread_local std::string t_lastError;

void Fail(std::string text) { t_lastError = std::move(text); }

bool IsRegular(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// In `folder`, the first candidate present: exact spelling first, then without regard to case.
std::string FindInFolder(const std::string& folder, const std::string* candidates, size_t count) {
  // An exact spelling of a later candidate wins over an earlier candidate that differs in case,
  // because the folder is scanned only after this loop.
  for (size_t i = 0; i < count; ++i)
    if (IsRegular(folder + "/" + candidates[i])) return folder + "/" + candidates[i];
  DIR* d = opendir(folder.c_str());
  if (!d) return std::string();
  std::string found;
  size_t foundRank = count;
  while (const dirent* e = readdir(d)) {
    for (size_t i = 0; i < count; ++i) {
      if (!qv::EqualNoCase(e->d_name, candidates[i])) continue;
      // Rank decides first and byte order breaks ties, so the result does not depend on the order
      // readdir delivers. With LIBPHOTRA.SO and photra.so present, "Photra" takes the former.
      if ((i < foundRank || (i == foundRank && found.compare(e->d_name) > 0)) && IsRegular(folder + "/" + e->d_name)) {
        found = e->d_name;
        foundRank = i;
      }
      break;
    }
  }
  closedir(d);
  return found.empty() ? std::string() : folder + "/" + found;
}

std::string Undecorate(std::string_view name) {
  // "_Name@12" (the standard calling convention's decoration) -> "Name"
  const size_t at = name.rfind('@');
  // An empty result means the name is not decorated, and GetProcAddress then makes no second
  // lookup. "Name@" ends here, "Name@1x" in the loop below.
  if (at == std::string_view::npos || at + 1 == name.size()) return std::string();
  for (size_t i = at + 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return std::string();
  name = name.substr(0, at);
  if (!name.empty() && name[0] == '_') name.remove_prefix(1);
  return std::string(name);
}

// True when the symbol lies in the module itself and not in one of the libraries it links.
bool DefinedIn(void* handle, void* symbol) {
  link_map* map = nullptr;
  Dl_info info;
  // When the loader cannot tell where the symbol lies, it counts as the module's own.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(symbol, &info) || !info.dli_fname) return true;
  if (!map->l_name || !*map->l_name) return true;  // the program itself
  return std::strcmp(info.dli_fname, map->l_name) == 0;
}

}  // namespace

namespace qv {

std::string ModuleFilePath(const char* name) {
  if (!name || !*name) return std::string();
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  const std::string root = InstallRoot();
  std::string folder = root + "/bin";
  const size_t slash = n.rfind('/');
  if (slash != std::string::npos) {
    std::string dir = n.substr(0, slash + 1);
    // The drive goes first, so that what remains can be judged absolute or relative to the root.
    if (dir.size() >= 2 && dir[1] == ':') dir.erase(0, 2);
    if (dir.empty() || dir[0] != '/') dir = root + "/" + dir;
    char full[4096];
    // Folds ".." before the comparison with the root below, which works on text alone. That
    // comparison includes the "/" after the root, so with root /opt/app the folder /opt/app2 does
    // not pass.
    if (!_fullpath(full, dir.c_str(), sizeof full)) return std::string();
    std::string f = full;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    // Code is loaded from the installation only.
    if (f != root && f.compare(0, root.size() + 1, root + "/") != 0) return std::string();
    folder = MatchCase(f);
    n.erase(0, slash + 1);
  }
  if (n.size() > 4 && qv::EqualNoCase(std::string_view(n).substr(n.size() - 4), ".dll")) n.resize(n.size() - 4);
  if (n.empty()) return std::string();
  // A name that already ends in ".so" is taken as a complete file name, with no prefix or suffix
  // tried.
  if (n.size() > 3 && qv::EqualNoCase(std::string_view(n).substr(n.size() - 3), ".so")) {
    const std::string one[1] = {n};
    return FindInFolder(folder, one, 1);
  }
  const std::string candidates[2] = {"lib" + n + ".so", n + ".so"};
  return FindInFolder(folder, candidates, 2);
}

const char* LastLibraryError() { return t_lastError.c_str(); }

}  // namespace qv

HMODULE LoadLibrary(LPCSTR name) {
  const std::string path = qv::ModuleFilePath(name);
  if (path.empty()) {
    Fail(std::string("no library \"") + (name ? name : "") + "\" in " + qv::InstallRoot() + "/bin");
    return nullptr;
  }
  // RTLD_NOW makes an unresolved function fail here and not at its first call. RTLD_LOCAL keeps
  // the library's symbols out of the lookups of libraries loaded later, so plug-ins can export the
  // same entry names.
  void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* why = dlerror();
    Fail(why ? why : ("cannot load " + path));
    return nullptr;
  }
  return static_cast<HMODULE>(h);
}

FARPROC GetProcAddressOf(HMODULE module, const void* self) {
  Dl_info info{};
  // The nearest symbol below an address that starts none (a function the program does not export)
  // names another function: only a symbol that starts at `self` is its own.
  if (!module || !dladdr(self, &info) || !info.dli_sname || info.dli_saddr != self) return nullptr;
  return GetProcAddress(module, info.dli_sname);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!module || !name) {
    Fail("no module or entry name");
    return nullptr;
  }
  std::string symbol;
  // A value below 0x10000 is an ordinal packed into the pointer and must not be read as a string.
  if (IS_INTRESOURCE(name)) {
    const uintptr_t ordinal = reinterpret_cast<uintptr_t>(name);
    if (ordinal != 1) {
      Fail("only ordinal 1 is exported, not " + std::to_string(ordinal));
      return nullptr;
    }
    symbol = QV_ORDINAL1_NAME;
  } else {
    symbol = name;
  }
  dlerror();
  void* p = dlsym(module, symbol.c_str());
  // The name as given is tried first, so a symbol really exported with its decoration wins. After
  // the retry, symbol holds the plain name, and the failure text reports that one.
  if (!p && !IS_INTRESOURCE(name)) {
    const std::string plain = Undecorate(symbol);
    if (!plain.empty()) {
      symbol = plain;
      p = dlsym(module, symbol.c_str());
    }
  }
  // dlsym on a handle also searches the libraries the module depends on. A hit there is treated as
  // missing, or a plug-in lacking an entry would seem to have another library's function of that
  // name.
  if (p && !DefinedIn(module, p)) p = nullptr;
  if (!p) {
    Fail("entry \"" + symbol + "\" not found");
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(p);
}

// Gives back one reference. dlopen counts each load, so each successful LoadLibrary needs its own
// call.
BOOL FreeLibrary(HMODULE module) {
  if (!module) {
    Fail("no module");
    return FALSE;
  }
  if (dlclose(module) != 0) {
    const char* why = dlerror();
    Fail(why ? why : "cannot free the library");
    return FALSE;
  }
  return TRUE;
}

HMODULE GetModuleHandle(LPCSTR name) {
  if (!name) return static_cast<HMODULE>(dlopen(nullptr, RTLD_NOW));
  const std::string path = qv::ModuleFilePath(name);
  void* h = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!h) {
    Fail(std::string("library \"") + name + "\" is not loaded");
    return nullptr;
  }
  dlclose(h);  // RTLD_NOLOAD counted a reference; the library stays loaded by its owner
  return static_cast<HMODULE>(h);
}

DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string path;
  if (!module) {
    path = qv::ExecutablePath();
  } else {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map)
      path = (map->l_name && *map->l_name) ? map->l_name : qv::ExecutablePath();
  }
  if (path.empty()) {
    Fail("no file name for the module");
    buffer[0] = '\0';
    return 0;
  }
  // The size includes the terminator. A path of 10 characters with size 10 is cut to 9 and returns
  // 10; with size 11 it is copied whole and also returns 10. Only a return equal to size means
  // cut.
  if (path.size() + 1 > size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    return size;
  }
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}
