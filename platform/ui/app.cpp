#include "ui/app.h"

#include <QtWidgets/QApplication>

#include "ui/testprobe.h"

namespace qv::ui {

namespace {
std::string& TitleStore() {
  static std::string title = "Quilvar";
  return title;
}
}  // namespace

const std::string& AppTitle() { return TitleStore(); }

void SetAppTitle(const char* title) { TitleStore() = title ? title : ""; }

Application::Application(int& argc, char** argv, const char* title) {
  if (!QApplication::instance()) m_owned = new QApplication(argc, argv);
  if (title) {
    SetAppTitle(title);
    QApplication::setApplicationName(QString::fromUtf8(title));
  }
  StartTestProbe();
}

Application::~Application() { delete m_owned; }

int Application::Exec() { return QApplication::exec(); }

QApplication* Application::Qt() const { return qobject_cast<QApplication*>(QApplication::instance()); }

QApplication* EnsureApplication() {
  if (auto* app = qobject_cast<QApplication*>(QApplication::instance())) return app;
  static int argc = 1;
  static char name[] = "quilvar";
  static char* argv[] = {name, nullptr};
  // Deliberately never destroyed: widgets made by tests may outlive any scope we could pick.
  return new QApplication(argc, argv);
}

}  // namespace qv::ui
