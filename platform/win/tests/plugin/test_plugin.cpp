// A plug-in for the library-loading tests: an entry bound by ordinal 1, an entry by name, and
// the plug-in's own application profile.
#include <cstring>

#include "win/dynlib.h"
#include "win/profile.h"

QV_EXPORT int PluginAnswer(int x) { return x + 40; }
QV_EXPORT_ORDINAL1(PluginAnswer)

QV_EXPORT int Import(int a, int b) { return a * b; }

// Sets the plug-in's profile file when given one and returns it.
QV_EXPORT const char* PluginProfileFile(const char* file) {
  if (file) qv::SetProfileFile(file);
  return qv::ModuleProfile().File().c_str();
}
