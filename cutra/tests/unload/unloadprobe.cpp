// A program over DraftaCore that does not link the output library: it loads the library as the
// main program does, lets a run's progress give the events their turn (which sets the library's
// key watch on the application), unloads the library and then delivers a key press to a window.
// Exit status 0: the key press went through after the unload; 2: the library did not load;
// 3: no progress entry in it; 4: the library stayed loaded after its release (nothing shown).
#include <dlfcn.h>

#include <cstdio>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QApplication app(argc, argv);
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  // cutra::RunRedraw(), outside a run: the first redraw gives the pending events their turn.
  auto redraw = reinterpret_cast<void (*)()>(dlsym(library, "_ZN5cutra9RunRedrawEv"));
  if (!redraw) return 3;
  redraw();
  dlclose(library);
  if (dlopen(argv[1], RTLD_NOW | RTLD_NOLOAD)) return 4;
  QWidget window;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&window, &press);
  return 0;
}
