// What the editor leaves behind once the program has freed the plug-in after its bitmap command:
// the editor runs through the plug-in as the program loads it, in a window of a host window, with
// the buttons and dialogs a user reaches; once the library is freed, no object of the application may
// be of a class of the plug-in, parented or not, and every child of every window is read (a
// sanitizer build reports one that points to freed memory); then every window is minimised,
// restored, hidden and shown again, as the window manager does, which walks all their children.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QHelpEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QToolButton>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dialogdriving.h"
#include "imagelib/bmp.h"
#include "photra/bmpedit.h"
#include "photra/dialogs/valuedlg.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"
#include "win/profile.h"

namespace fs = std::filesystem;
namespace dd = dialogdriving;

// Qt's table of object hooks (exported by QtCore for debuggers): the constructor of every QObject
// calls entry 3, its destructor entry 4.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace {

constexpr int kUnloadHookAdd = 3, kUnloadHookRemove = 4;

// Every QObject made while the object lives and not destroyed yet, parented or not.
class LiveObjects {
 public:
  LiveObjects() {
    Instance() = this;
    m_add = qtHookData[kUnloadHookAdd];
    m_remove = qtHookData[kUnloadHookRemove];
    qtHookData[kUnloadHookAdd] = reinterpret_cast<quintptr>(&Added);
    qtHookData[kUnloadHookRemove] = reinterpret_cast<quintptr>(&Removed);
  }
  ~LiveObjects() {
    qtHookData[kUnloadHookAdd] = m_add;
    qtHookData[kUnloadHookRemove] = m_remove;
    Instance() = nullptr;
  }
  LiveObjects(const LiveObjects&) = delete;
  LiveObjects& operator=(const LiveObjects&) = delete;

  std::vector<const QObject*> All() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_live.begin(), m_live.end()};
  }

 private:
  static LiveObjects*& Instance() {
    static LiveObjects* instance = nullptr;
    return instance;
  }
  static void Added(QObject* o) {
    if (LiveObjects* self = Instance()) {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      self->m_live.insert(o);
    }
  }
  static void Removed(QObject* o) {
    if (LiveObjects* self = Instance()) {
      std::lock_guard<std::mutex> lock(self->m_mutex);
      self->m_live.erase(o);
    }
  }

  std::mutex m_mutex;
  std::unordered_set<const QObject*> m_live;
  quintptr m_add = 0, m_remove = 0;
};

// The application object, its top-level widgets and windows.
std::vector<QObject*> Roots() {
  std::vector<QObject*> roots{qApp};
  for (QWidget* w : QApplication::topLevelWidgets()) roots.push_back(w);
  for (QWindow* w : QGuiApplication::allWindows()) roots.push_back(w);
  return roots;
}

// The address ranges the loaded segments of a module take.
std::vector<std::pair<uintptr_t, uintptr_t>> ModuleRanges(HMODULE module) {
  struct Search {
    uintptr_t base;
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges;
  } search{0, {}};
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
  search.base = map->l_addr;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_addr != s->base) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& p = info->dlpi_phdr[i];
          if (p.p_type == PT_LOAD)
            s->ranges.emplace_back(info->dlpi_addr + p.p_vaddr, info->dlpi_addr + p.p_vaddr + p.p_memsz);
        }
        return 1;
      },
      &search);
  return search.ranges;
}

bool InRanges(const void* address, const std::vector<std::pair<uintptr_t, uintptr_t>>& ranges) {
  const auto a = reinterpret_cast<uintptr_t>(address);
  for (const auto& [lo, hi] : ranges)
    if (a >= lo && a < hi) return true;
  return false;
}

// The table of virtual functions of an object: its first word.
const void* VirtualTable(const QObject* o) { return *reinterpret_cast<const void* const*>(o); }

// Every object below the roots is read (a sanitizer build reports a child pointer to freed
// memory at once) and none may be of a class of the freed module; one that is is not looked into.
void Walk(const QObject* o, const std::string& path, const std::vector<std::pair<uintptr_t, uintptr_t>>& freed,
          std::set<const QObject*>& seen, std::vector<std::string>& faults) {
  if (!seen.insert(o).second) return;
  const QObjectList children = o->children();
  for (qsizetype i = 0; i < children.size(); ++i) {
    const QObject* child = children[i];
    const std::string at = path + "/" + std::to_string(i);
    if (InRanges(VirtualTable(child), freed)) {
      faults.push_back("child " + at + " '" + child->objectName().toStdString() +
                       "' is of a class of the freed plug-in");
      continue;
    }
    Walk(child, at + "(" + child->metaObject()->className() + ")", freed, seen, faults);
  }
}

// The tool button of the editor's bars for that command.
QToolButton* BarButton(QWidget* window, int id) {
  for (QToolButton* b : window->findChildren<QToolButton*>())
    if (b->defaultAction() && b->defaultAction()->data().toInt() == id) return b;
  return nullptr;
}

// Clicks the editor's button for the command, as the user does; false when it is not there or
// not enabled.
bool Press(QWidget* window, int id) {
  QToolButton* button = BarButton(window, id);
  if (!button || !button->isEnabled()) {
    ADD_FAILURE() << "no enabled button " << id;
    return false;
  }
  // The pointer rests on the button (its prompt on the status line, its tip shown), then clicks.
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(button, &enter);
  const QPoint middle = button->rect().center();
  QHelpEvent tip(QEvent::ToolTip, middle, button->mapToGlobal(middle));
  QApplication::sendEvent(button, &tip);
  button->click();
  return true;
}

void Escape(QWidget* window) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
}

// Command ids of the editor's buttons.
constexpr int kUnloadBrush = 32879, kUnloadPolyline = 32898, kUnloadErrorDiffusion = 32785, kUnloadMagicWand = 32876,
              kUnloadEllipse = 32882, kUnloadNegative = 32873, kUnloadZoomOut = 32850, kUnloadFilledEllipse = 32883,
              kUnloadPencil = 32878, kUnloadFilledRect = 32881, kUnloadHalftone = 32786, kUnloadChooseMask = 32845,
              kUnloadZoomArea = 32848;

}  // namespace

TEST(PhotraUnload, NothingOfTheEditorOutlivesTheFreedPlugin) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  const fs::path folder = fs::temp_directory_path() / ("photra_unload_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  qv::SetProfileFile((folder / "PHOTRA.INI").string());
  // The program's main window, with a dock as the program's, owns the editor's window.
  QMainWindow host;
  host.setCentralWidget(new QLabel("drawing"));
  auto* dock = new QDockWidget("Layers", &host);
  dock->setWidget(new QLabel("layers"));
  host.addDockWidget(Qt::LeftDockWidgetArea, dock);
  host.resize(1200, 800);
  host.show();
  QApplication::processEvents();
  ASSERT_GT(qtHookData[1], quintptr{kUnloadHookRemove}) << "Qt has no object hooks";
  LiveObjects live;

  std::vector<std::pair<uintptr_t, uintptr_t>> freed;
  // Two runs, as a user went: a new grey image painted, dithered and zoomed; then one of a single
  // pixel masked and dithered; each closed with Escape. The plug-in is freed after each, as the
  // program's bitmap command frees it.
  const auto run = [&](int width, int height, const std::function<void(QWidget*)>& driver) {
    HMODULE module = LoadLibrary(kPhotraLibrary);
    ASSERT_NE(module, nullptr) << qv::LastLibraryError();
    auto edit = reinterpret_cast<DoBmpEditProc>(GetProcAddress(module, kPhotraEditEntry));
    ASSERT_NE(edit, nullptr);
    // Each load's place: an object of the first run is looked for where that run's code was.
    const auto ranges = ModuleRanges(module);
    ASSERT_FALSE(ranges.empty());
    freed.insert(freed.end(), ranges.begin(), ranges.end());
    bool driven = false;
    QTimer::singleShot(0, [&] {
      QPointer<QWidget> window = QApplication::activeModalWidget();
      ASSERT_NE(window, nullptr);
      QApplication::processEvents();
      // The check sees the plug-in's classes: the editor's window is one.
      EXPECT_TRUE(InRanges(VirtualTable(window), freed));
      driver(window);
      driven = true;
      if (window && window->isVisible()) Escape(window);
    });
    Bmp* handed = new Bmp8(width, height, width * 1e-4, height * 1e-4);
    EXPECT_EQ(edit(&host, "Bitmap Editor", &handed, 0), 2);
    delete handed;
    EXPECT_TRUE(driven);
    ASSERT_TRUE(FreeLibrary(module));
  };
  run(640, 480, [](QWidget* window) {
    for (int id : {kUnloadBrush, kUnloadPolyline}) Press(window, id);
    {
      qv::ui::NextModal levels([](QWidget* dlg) { dd::Click(dlg, CValueDlg::IDC_OK); });
      Press(window, kUnloadErrorDiffusion);
    }
    for (int id : {kUnloadMagicWand, kUnloadEllipse}) Press(window, id);
    {
      qv::ui::NextModal levels([](QWidget* dlg) { dd::Click(dlg, CValueDlg::IDC_OK); });
      Press(window, kUnloadErrorDiffusion);
    }
    for (int id : {kUnloadNegative, kUnloadZoomOut, kUnloadFilledEllipse, kUnloadPencil, kUnloadFilledEllipse,
                   kUnloadFilledRect, kUnloadHalftone, kUnloadZoomOut})
      Press(window, id);
  });
  run(1, 1, [](QWidget* window) {
    {
      qv::ui::NextModal mask([](QWidget* dlg) { dd::Click(dlg, IDCANCEL); });
      Press(window, kUnloadChooseMask);
    }
    for (int id : {kUnloadZoomArea, kUnloadHalftone}) Press(window, id);
  });
  std::error_code ignored;
  fs::remove_all(folder, ignored);

  // Before any event is processed: nothing of the plug-in is left alive, however it is reached.
  std::vector<std::string> faults;
  for (const QObject* o : live.All())
    if (InRanges(VirtualTable(o), freed)) faults.push_back("a living object is of a class of the freed plug-in");
  std::set<const QObject*> seen;
  for (QObject* root : Roots()) Walk(root, root->metaObject()->className(), freed, seen, faults);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  EXPECT_EQ(boxes.Count(), 0u);
  if (!faults.empty()) return;  // the walk below would touch what is gone

  // The window manager minimises and restores every window, hides and shows it again.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    QPointer<QWidget> window = w;
    const Qt::WindowStates was = window->windowState();
    window->setWindowState(was | Qt::WindowMinimized);
    QApplication::processEvents();
    if (window) window->setWindowState(was);
    QApplication::processEvents();
    if (window) window->hide();
    QApplication::processEvents();
    if (window) window->show();
    QApplication::processEvents();
  }
  EXPECT_TRUE(host.isVisible());
}
