// TEST-ONLY: the two path services the main program exports to its modules, answering what a test
// sets. Loaded into the global scope of the test program, it is the main program as the module
// sees it; unloaded, the module runs without one. (Plain C storage, so that nothing keeps the
// library loaded once the test closes it.)
#include <cstring>

namespace {
char g_languageFile[4096], g_helpFile[4096];
void Keep(char* out, const char* text) {
  out[0] = '\0';
  if (text) std::strncat(out, text, 4095);
}
const char* Answer(const char* s) { return *s ? s : nullptr; }
}  // namespace

extern "C" {
__attribute__((visibility("default"))) void MainProgramSetAnswers(const char* languageFile, const char* helpFile) {
  Keep(g_languageFile, languageFile);
  Keep(g_helpFile, helpFile);
}

// The language file of the module word TOOLRA (kind DLL) of the current language; none otherwise.
__attribute__((visibility("default"))) const char* GetTotalPathLngDRAFTA(const char* code, const char* word,
                                                                         const char* kind) {
  if ((code && *code) || !word || std::strcmp(word, "TOOLRA") != 0 || !kind || std::strcmp(kind, "DLL") != 0)
    return nullptr;
  return Answer(g_languageFile);
}

__attribute__((visibility("default"))) const char* GetTotalPathHelpLngDRAFTA(const char* code) {
  return code && *code ? nullptr : Answer(g_helpFile);
}
}
