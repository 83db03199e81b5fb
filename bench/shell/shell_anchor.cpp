// The anchor of the start-up bench: what a Qt developer writes for the program's main window,
// built as a program of its own that links Qt alone, so that its start pays what a plain Qt
// program pays (loading Qt and its platform, the font set-up, the window) and nothing of ours.
//
// A QMainWindow with an MDI area holding one document window, the program's three start-up
// menus, eighteen tool bars, the two dock bars (the text bar with a font combo box over four
// pages, the font edition bar), a status bar of the same panes, the window state restored from
// its settings, and the system's font families (QFontDatabase::families), since ours lists the
// installed fonts at start-up. It prints the faces and families it found and ends as soon as the
// window is up and idle.
#include <stdlib.h>
#include <unistd.h>

#include <QtCore/QSettings>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QFontComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const char* root = getenv("QV_BENCH_PRIVATE_ROOT");
  const std::string g_root = root ? root : "";
  QApplication qt(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quilvar"));
  QSettings settings(QString::fromStdString(g_root + "/CONFIG/theirs.ini"), QSettings::IniFormat);
  QMainWindow w;
  auto* mdi = new QMdiArea(&w);
  w.setCentralWidget(mdi);
  const char* menus[][13] = {
      {"&File", "&New\tCtrl+N", "&Open...\tCtrl+O", "Open model...\tCtrl+M", "&Save\tCtrl+S", "Save &as...",
       "&Print...", "Print preview...", "&Print setup...", "E&xit\tCtrl+Q", nullptr},
      {"&Tools", "Options...\tF10", "Dravenmark Mode", "Scrivane mode", "Setup machines...", "Tools data base...",
       "Find...", nullptr},
      {"&Help", "&Contents\tF1", "&Search for Help on...", "&How to use Help", "&About...", nullptr},
  };
  for (auto& menu : menus) {
    QMenu* m = w.menuBar()->addMenu(QString::fromUtf8(menu[0]));
    for (int i = 1; menu[i]; ++i) {
      const QStringList parts = QString::fromUtf8(menu[i]).split(QLatin1Char('\t'));
      QAction* a = m->addAction(parts[0]);
      if (parts.size() > 1) a->setShortcut(QKeySequence(parts[1]));
    }
  }
  for (int b = 0; b < 18; ++b) {
    auto* bar = new QToolBar(&w);
    bar->setObjectName(QStringLiteral("bar%1").arg(b));
    for (int i = 0; i < 9; ++i) bar->addAction(QStringLiteral("%1").arg(i));
    w.addToolBar(b < 2 ? Qt::TopToolBarArea : Qt::LeftToolBarArea, bar);
    if (b >= 2) bar->hide();
  }
  // The text bar: four pages, the first with the font combo box; the font edition bar.
  auto* textDock = new QDockWidget(&w);
  textDock->setObjectName(QStringLiteral("textbar"));
  auto* pages = new QTabWidget;
  for (int p = 0; p < 4; ++p) {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    if (p == 0) form->addRow(QStringLiteral("Font"), new QFontComboBox);
    form->addRow(QStringLiteral("Height"), new QDoubleSpinBox);
    form->addRow(QStringLiteral("Spacing"), new QDoubleSpinBox);
    form->addRow(QStringLiteral("Align"), new QComboBox);
    form->addRow(new QCheckBox(QStringLiteral("Italic")));
    pages->addTab(page, QStringLiteral("Page %1").arg(p));
  }
  textDock->setWidget(pages);
  w.addDockWidget(Qt::BottomDockWidgetArea, textDock);
  textDock->hide();
  auto* fontDock = new QDockWidget(&w);
  fontDock->setObjectName(QStringLiteral("fontbar"));
  auto* fontBar = new QWidget;
  auto* fontForm = new QFormLayout(fontBar);
  for (int i = 0; i < 6; ++i) fontForm->addRow(new QToolButton);
  fontDock->setWidget(fontBar);
  w.addDockWidget(Qt::BottomDockWidgetArea, fontDock);
  fontDock->hide();
  for (const char* pane : {"   ", "X: 8888.8888  Y: 8888.8888  Z: 8888.8888 mm", "3D view", " 100 % 99999 Mo", "NUM",
                           "REC"})
    w.statusBar()->addPermanentWidget(new QLabel(QString::fromUtf8(pane)));
  const QStringList families = QFontDatabase::families();
  w.restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
  w.restoreState(settings.value(QStringLiteral("state")).toByteArray());
  QMdiSubWindow* sub = mdi->addSubWindow(new QWidget);
  w.showMaximized();
  sub->showMaximized();
  QApplication::processEvents();
  if (!w.isVisible() || !mdi->activeSubWindow()) return 3;
  // Ours lists faces (a family's bold and italic each count): so are theirs counted.
  int faces = 0;
  for (const QString& family : families) faces += static_cast<int>(QFontDatabase::styles(family).size());
  std::printf("%d %d\n", faces, static_cast<int>(families.size()));
  std::fflush(stdout);
  _exit(0);
}

