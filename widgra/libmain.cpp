// Library start: the window classes "SplitterKX" and "BulleKX" become known to the whole process
// (a dialog description can ask for them) as soon as the library is loaded.
#include "kxbulle.h"
#include "splitterkx.h"

namespace {

const int g_registered = [] {
  const int splitter = DeclareClassWin_Splitter(nullptr);
  const int bulle = DeclareClassWin_Bulle(nullptr);
  return splitter && bulle ? 1 : 0;
}();

}  // namespace
