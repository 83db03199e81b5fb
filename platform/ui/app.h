// Start-up of Qt for the main program, the plug-ins' hosts and the tests.
#pragma once
#include <string>

class QApplication;

namespace qv::ui {

// Owns the process's QApplication when it created it. The main program makes one on its stack
// before anything else touches a widget; a second one, or one made when Qt is already running,
// simply uses the existing application.
class Application {
 public:
  // argc and argv must outlive the object (Qt keeps references to them).
  Application(int& argc, char** argv, const char* title);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  int Exec();                    // runs the event loop
  QApplication* Qt() const;      // the application, owned or not
 private:
  QApplication* m_owned = nullptr;
};

// Makes sure a QApplication exists (tests and libraries used without the main program) and
// returns it. The application made here lives until the process ends.
QApplication* EnsureApplication();

// The title message boxes carry as their caption ("Quilvar" until the program sets its own).
const std::string& AppTitle();
void SetAppTitle(const char* title);

}  // namespace qv::ui
