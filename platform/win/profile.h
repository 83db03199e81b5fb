// Ini files with the profile semantics of the original platform.
//
// Reads: a missing file, section or key gives the default; values are trimmed and lose one pair
// of enclosing quotes; section and key names compare without regard to ASCII case; the result
// is cut to the caller's buffer. A null section lists the section names, a null key lists the
// keys of the section, each followed by a NUL and the list by a second NUL.
// Writes go straight to the file, replacing it atomically (temporary file in the same folder,
// then rename): a value is replaced in place, a new key goes after the last line of its section,
// a new section at the end of the file; a null value deletes the key, a null key the section.
// Comment lines (";"), blank lines and unknown lines stay as they are; line ends follow the
// file's own (CRLF for a new file).
// On disk the text is Windows-1252; in memory it is UTF-8. File names may be Windows-style
// (see NativePath): "CONFIG\DRAFTA.INI" lies under the installation root.
#pragma once
#include <string>

#include "win/windefs.h"

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

inline DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                                      LPCSTR fileName) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, fileName);
}
inline UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  return GetPrivateProfileInt(section, key, defaultValue, fileName);
}
inline BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return WritePrivateProfileString(section, key, value, fileName);
}

namespace qv {

// The same reads and writes without a buffer limit.
// ProfileFind gives the value (quotes removed) and false when the file, section or key is absent.
bool ProfileFind(const char* fileName, const char* section, const char* key, std::string* value);
std::string ProfileGetString(const char* fileName, const char* section, const char* key, const char* defaultValue);
int ProfileGetInt(const char* fileName, const char* section, const char* key, int defaultValue);
bool ProfileWriteString(const char* fileName, const char* section, const char* key, const char* value);
bool ProfileWriteInt(const char* fileName, const char* section, const char* key, int value);

// While one is open on a thread, that thread's reads take each file as they first found it in the
// scope: its name resolved once and no status call per key (a driver reads hundreds of keys of one
// machine file). Writes still go straight to the file, and any write through this layer, from any
// thread, makes the scope read the files afresh. Scopes nest; other threads are not affected.
class ProfileReadScope {
 public:
  ProfileReadScope();
  ~ProfileReadScope();
  ProfileReadScope(const ProfileReadScope&) = delete;
  ProfileReadScope& operator=(const ProfileReadScope&) = delete;
};

// The application profile: the ini file a module's profile functions read and write.
class AppProfile {
 public:
  // A native or Windows-style path; a relative one lies under the installation root.
  void SetFile(const std::string& fileName) { file_ = fileName; }
  const std::string& File() const { return file_; }

  std::string GetString(const char* section, const char* key, const char* defaultValue = nullptr) const {
    return ProfileGetString(file_.c_str(), section, key, defaultValue);
  }
  UINT GetInt(const char* section, const char* key, int defaultValue) const {
    return static_cast<UINT>(ProfileGetInt(file_.c_str(), section, key, defaultValue));
  }
  bool WriteString(const char* section, const char* key, const char* value) const {
    return ProfileWriteString(file_.c_str(), section, key, value);
  }
  bool WriteInt(const char* section, const char* key, int value) const {
    return ProfileWriteInt(file_.c_str(), section, key, value);
  }

 private:
  std::string file_;
};

// One application profile per module (program, shared library or plug-in): these functions are
// compiled into each module that calls them and are not shared across modules, so the main
// program's "CONFIG\DRAFTA.INI" and a library's own file do not replace each other.
#pragma GCC visibility push(hidden)
inline AppProfile& ModuleProfile() {
  static AppProfile profile;
  return profile;
}
inline void SetProfileFile(const std::string& fileName) { ModuleProfile().SetFile(fileName); }
inline std::string GetProfileString(const char* section, const char* key, const char* defaultValue = nullptr) {
  return ModuleProfile().GetString(section, key, defaultValue);
}
inline UINT GetProfileInt(const char* section, const char* key, int defaultValue) {
  return ModuleProfile().GetInt(section, key, defaultValue);
}
inline bool WriteProfileString(const char* section, const char* key, const char* value) {
  return ModuleProfile().WriteString(section, key, value);
}
inline bool WriteProfileInt(const char* section, const char* key, int value) {
  return ModuleProfile().WriteInt(section, key, value);
}
#pragma GCC visibility pop

}  // namespace qv
