/*
 * Stores named values in one ini file, with the registry key as section and the value name as ini
 * key. Each accessor gets the path from RegistryFile, gives up when it is empty, and leaves
 * parsing and writing to the profile functions.
 */
#include "registry.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "profile.h"

namespace qv {
namespace {

std::mutex g_mutex;
std::string g_override;

// Creates each missing folder of the file's path (private to the user, as configuration is).
bool MakeFolders(const std::string& file) {
  // Starts past the leading slash: "/a/b/f.ini" makes "/a", then "/a/b", never the file itself.
  for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string folder = file.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

std::string RegistryFile() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_override.empty()) return g_override;
  }
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/quilvar/registry.ini";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/quilvar/registry.ini";
  return std::string();
}

void SetRegistryFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = path;
}

bool RegistrySetString(const char* key, const char* name, const char* value) {
  const std::string file = RegistryFile();
  // A null value is refused because ProfileWriteString would take it as a deletion.
  if (file.empty() || !key || !name || !value || !MakeFolders(file)) return false;
  return ProfileWriteString(file.c_str(), key, name, value);
}

bool RegistryGetString(const char* key, const char* name, std::string* value) {
  const std::string file = RegistryFile();
  if (file.empty() || !key || !name || !value) return false;
  return ProfileFind(file.c_str(), key, name, value);
}

bool RegistryDeleteValue(const char* key, const char* name) {
  const std::string file = RegistryFile();
  if (file.empty() || !key || !name) return false;
  // The null value deletes the entry; one that is already absent also gives true.
  return ProfileWriteString(file.c_str(), key, name, nullptr);
}

}  // namespace qv
