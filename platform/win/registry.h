// Stand-in for the few registry values the system writes (the language chosen in the options,
// under "SOFTWARE\VB and VBA Program Settings\Tarvelin\Common"). They are kept in an ini file
// of the user's configuration folder: $XDG_CONFIG_HOME/quilvar/registry.ini, else
// ~/.config/quilvar/registry.ini. A registry key path is the section, a value name the key.
// The machine-wide and the per-user hives are one store here.
#pragma once
#include <string>

namespace qv {

// The file in use; empty when neither $XDG_CONFIG_HOME nor $HOME is set.
std::string RegistryFile();

// Points the store at another file (tests); an empty path returns to the default.
void SetRegistryFile(const std::string& path);

// Writes a string value, creating the folder and the file as needed; false when that fails.
bool RegistrySetString(const char* key, const char* name, const char* value);

// Reads a string value; false (and `value` untouched) when the key or value is absent.
bool RegistryGetString(const char* key, const char* name, std::string* value);

// Removes a value; true when it is absent afterwards.
bool RegistryDeleteValue(const char* key, const char* name);

}  // namespace qv
