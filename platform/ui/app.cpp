#include "ui/app.h"

#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QStyleFactory>

#include <map>
#include <mutex>

#include "ui/testprobe.h"

namespace qv::ui {

namespace {
std::string& TitleStore() {
  static std::string title = "Quilvar";
  return title;
}

// Fusion with the pictures of the title bar and dock widget buttons made once. Fusion makes them
// from its XPM data at every call, the same pictures whatever the option or widget, and every
// dock widget asks for them when it is made and whenever it floats, docks or changes features:
// about a hundred and fifty times at each start.
class KeptButtonPicturesStyle final : public QProxyStyle {
 public:
  KeptButtonPicturesStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))) {}

  QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override {
    switch (picture) {
      case SP_TitleBarNormalButton:
      case SP_TitleBarMinButton:
      case SP_TitleBarCloseButton:
      case SP_DockWidgetCloseButton: {
        std::lock_guard<std::mutex> guard(m_lock);
        QIcon& kept = m_kept[picture];
        if (kept.isNull()) kept = QProxyStyle::standardIcon(picture, option, widget);
        return kept;
      }
      default:
        return QProxyStyle::standardIcon(picture, option, widget);
    }
  }

 private:
  mutable std::mutex m_lock;
  mutable std::map<int, QIcon> m_kept;
};

// The application's style: Fusion, where Qt picks it, keeps its button pictures.
void InstallStyle() {
  if (QApplication::style() && QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0)
    QApplication::setStyle(new KeptButtonPicturesStyle);
}
}  // namespace

const std::string& AppTitle() { return TitleStore(); }

void SetAppTitle(const char* title) { TitleStore() = title ? title : ""; }

Application::Application(int& argc, char** argv, const char* title) {
  if (!QApplication::instance()) {
    m_owned = new QApplication(argc, argv);
    InstallStyle();
  }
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
  auto* app = new QApplication(argc, argv);
  InstallStyle();
  return app;
}

}  // namespace qv::ui
