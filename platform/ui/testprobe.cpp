// The widget listing for the whole-program tests. With QV_TEST_PROBE naming a file, a timer of the
// event loop watches for "<file>.ask"; on finding it the program writes the file anew (through a
// temporary name, then renamed, so a reader never sees half of it) and removes the request. The
// listing names every shown window, its shown widgets and the actions of its menus with their
// screen rectangles, so a driver outside the program clicks real positions; an answer at all shows
// that the event loop is running (a hang leaves the request unanswered).
//
//   probe <number of the answer>
//   modal <index of the modal window or -1>
//   T <index> <class> <x> <y> <w> <h> <flags> <title>        a shown window
//   W <index> <kind> <class> <x> <y> <w> <h> <flags> <text>   a shown widget of window <index>
//   A <index> <x> <y> <w> <h> <flags> <text>                  a shown action of a menu or menu bar
//   I <index> <x> <y> <w> <h> <flags> <text>                  a shown row of a list or tree
//   K <index> <shortcut> <flags> <text>                       a key bound in window <index>: a menu
//                                                             command's, an accelerator, a shortcut
//
// An accelerator's text is its command's caption, its state the menu item's of the same command.
// A widget's text is its caption or contents, else its tool tip, else its object name.
// Flags: e enabled, a a key of the whole application, f has the keyboard focus, m a menu (sub-menu for an action), d a file, print
// or colour dialog (answered by Escape). Kinds: button, edit, combo, list, slider, tab, other.
#include "ui/testprobe.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QShortcut>
#include <QtPrintSupport/QAbstractPrintDialog>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTextEdit>

#include <map>
#include <set>
#include <vector>

#include "ui/frame.h"

namespace qv::ui {

namespace {

QString OneLine(QString text) {
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return text;
}

const char* Kind(QWidget* w) {
  if (qobject_cast<QAbstractButton*>(w)) return "button";
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QTextEdit*>(w) ||
      qobject_cast<QPlainTextEdit*>(w))
    return "edit";
  if (qobject_cast<QComboBox*>(w)) return "combo";
  if (qobject_cast<QAbstractItemView*>(w)) return "list";
  if (qobject_cast<QAbstractSlider*>(w)) return "slider";
  if (qobject_cast<QTabBar*>(w)) return "tab";
  return "other";
}

QString Text(QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
  else if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
  else if (auto* c = qobject_cast<QComboBox*>(w)) text = c->currentText();
  else if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
  if (text.isEmpty()) text = w->toolTip();
  return text.isEmpty() ? w->objectName() : text;
}

// The shown rows of a list or tree, at most a few hundred, with their rectangles on the screen.
void ListItems(QTextStream& out, int index, QAbstractItemView* view) {
  QAbstractItemModel* model = view->model();
  if (!model) return;
  QWidget* port = view->viewport();
  const QRect shown = port->rect();
  int listed = 0;
  std::vector<QModelIndex> pending{QModelIndex()};
  while (!pending.empty() && listed < 400) {
    const QModelIndex parent = pending.back();
    pending.pop_back();
    for (int row = 0; row < model->rowCount(parent) && listed < 400; ++row) {
      const QModelIndex item = model->index(row, 0, parent);
      if (model->hasChildren(item)) pending.push_back(item);
      const QRect r = view->visualRect(item);
      if (r.isEmpty() || !shown.intersects(r)) continue;
      const QRect on = r.intersected(shown);
      const QPoint at = port->mapToGlobal(on.topLeft());
      out << "I " << index << ' ' << at.x() << ' ' << at.y() << ' ' << on.width() << ' ' << on.height() << ' '
          << ((model->flags(item) & Qt::ItemIsEnabled) ? "e" : "-") << ' '
          << OneLine(model->data(item, Qt::DisplayRole).toString()) << '\n';
      ++listed;
    }
  }
}

// The tabs of a tab bar, as rows with their rectangles on the screen.
void ListTabs(QTextStream& out, int index, QTabBar* bar) {
  for (int i = 0; i < bar->count(); ++i) {
    const QRect r = bar->tabRect(i).intersected(bar->rect());
    if (r.isEmpty()) continue;
    const QPoint at = bar->mapToGlobal(r.topLeft());
    out << "I " << index << ' ' << at.x() << ' ' << at.y() << ' ' << r.width() << ' ' << r.height() << ' '
        << (bar->isTabEnabled(i) ? "e" : "-") << ' ' << OneLine(bar->tabText(i)) << '\n';
  }
}

bool AnsweredByEscape(QWidget* w) {
  return qobject_cast<QFileDialog*>(w) || qobject_cast<QAbstractPrintDialog*>(w) ||
         qobject_cast<QPageSetupDialog*>(w) || qobject_cast<QColorDialog*>(w) || qobject_cast<QFontDialog*>(w);
}

void ListActions(QTextStream& out, int index, QWidget* owner, const QList<QAction*>& actions,
                 QRect (*geometry)(QWidget*, QAction*)) {
  for (QAction* a : actions) {
    if (a->isSeparator() || !a->isVisible()) continue;
    const QRect r = geometry(owner, a);
    if (r.isEmpty()) continue;
    const QPoint at = owner->mapToGlobal(r.topLeft());
    out << "A " << index << ' ' << at.x() << ' ' << at.y() << ' ' << r.width() << ' ' << r.height() << ' '
        << (a->isEnabled() ? "e" : "-") << (a->menu() ? "m" : "") << ' ' << OneLine(a->text()) << '\n';
  }
}

// The menu commands under `actions` by their command ids, whose state an accelerator of the same
// command follows.
void CommandItems(const QList<QAction*>& actions, std::map<UINT, QAction*>& items, int depth) {
  if (depth > 6) return;
  for (QAction* a : actions) {
    if (a->menu()) CommandItems(a->menu()->actions(), items, depth + 1);
    if (const UINT id = ActionCommandId(a)) items.emplace(id, a);
  }
}

// The keys bound in one window, each action or shortcut once (an action of a menu and a bar is
// one binding).
struct KeyLister {
  QTextStream& out;
  int index;
  std::map<UINT, QAction*> items;
  std::set<const QObject*> listed;

  void Line(const QKeySequence& key, bool enabled, bool application, const QString& text) {
    out << "K " << index << ' ' << key.toString(QKeySequence::PortableText).remove(QLatin1Char(' ')) << ' '
        << (enabled ? "e" : "-") << (application ? "a" : "") << ' ' << OneLine(text) << '\n';
  }
  void Action(QAction* a) {
    if (a->isSeparator() || !listed.insert(a).second) return;
    const auto item = items.find(ActionCommandId(a));
    const bool enabled = a->isEnabled() && (item == items.end() || item->second->isEnabled());
    for (const QKeySequence& key : a->shortcuts())
      if (!key.isEmpty()) Line(key, enabled, a->shortcutContext() == Qt::ApplicationShortcut, a->text());
  }
  void Actions(const QList<QAction*>& actions, int depth) {
    if (depth > 6) return;
    for (QAction* a : actions) {
      if (a->menu()) Actions(a->menu()->actions(), depth + 1);
      Action(a);
    }
  }
  void Shortcut(QShortcut* s) {
    if (!listed.insert(s).second) return;
    for (const QKeySequence& key : s->keys())
      if (!key.isEmpty())
        Line(key, s->isEnabled(), s->context() == Qt::ApplicationShortcut, s->whatsThis().isEmpty() ? s->objectName() : s->whatsThis());
  }
};

void Answer(const QString& file, int number) {
  QSaveFile save(file);
  if (!save.open(QIODevice::WriteOnly)) return;
  QTextStream out(&save);
  out << "probe " << number << '\n';
  QWidget* modal = QApplication::activeModalWidget();
  QWidget* focus = QApplication::focusWidget();
  int modalIndex = -1, index = 0;
  QString body;
  QTextStream list(&body);
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible()) continue;
    if (top == modal) modalIndex = index;
    const QRect g(top->mapToGlobal(QPoint(0, 0)), top->size());
    list << "T " << index << ' ' << top->metaObject()->className() << ' ' << g.x() << ' ' << g.y() << ' '
         << g.width() << ' ' << g.height() << ' ' << (top->isEnabled() ? "e" : "-")
         << (qobject_cast<QMenu*>(top) ? "m" : "") << (AnsweredByEscape(top) ? "d" : "") << ' '
         << OneLine(top->windowTitle()) << '\n';
    KeyLister keys{list, index, {}, {}};
    if (auto* main = qobject_cast<QMainWindow*>(top); main && main->menuWidget())
      if (auto* bar = qobject_cast<QMenuBar*>(main->menuWidget())) CommandItems(bar->actions(), keys.items, 0);
    if (auto* menu = qobject_cast<QMenu*>(top))
      ListActions(list, index, menu, menu->actions(), [](QWidget* o, QAction* a) {
        return static_cast<QMenu*>(o)->actionGeometry(a);
      });
    for (QWidget* w : top->findChildren<QWidget*>()) {
      // Widgets of this window only: a dialog made a child of the window lists its own.
      if (!w->isVisible() || w->window() != top || w->width() <= 0 || w->height() <= 0) continue;
      const QPoint at = w->mapToGlobal(QPoint(0, 0));
      list << "W " << index << ' ' << Kind(w) << ' ' << w->metaObject()->className() << ' ' << at.x() << ' '
           << at.y() << ' ' << w->width() << ' ' << w->height() << ' ' << (w->isEnabled() ? "e" : "-")
           << (w == focus ? "f" : "") << ' ' << OneLine(Text(w)) << '\n';
      if (auto* view = qobject_cast<QAbstractItemView*>(w)) ListItems(list, index, view);
      if (auto* tabs = qobject_cast<QTabBar*>(w)) ListTabs(list, index, tabs);
      if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        ListActions(list, index, bar, bar->actions(), [](QWidget* o, QAction* a) {
          return static_cast<QMenuBar*>(o)->actionGeometry(a);
        });
        keys.Actions(bar->actions(), 0);
      }
      keys.Actions(w->actions(), 0);
    }
    // The window's own keys: the accelerators a frame binds beside its menus, its shortcuts.
    keys.Actions(top->actions(), 0);
    for (QShortcut* s : top->findChildren<QShortcut*>())
      if (s->parentWidget() && s->parentWidget()->window() == top) keys.Shortcut(s);
    ++index;
  }
  list.flush();
  out << "modal " << modalIndex << '\n' << body;
  out.flush();
  save.commit();
}

}  // namespace

void StartTestProbe() {
  const QString file = QString::fromLocal8Bit(qgetenv("QV_TEST_PROBE"));
  if (file.isEmpty() || !QApplication::instance()) return;
  auto* timer = new QTimer(QApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [file]() {
    QFile ask(file + QStringLiteral(".ask"));
    if (!ask.exists() || !ask.open(QIODevice::ReadOnly)) return;
    const int number = ask.readAll().trimmed().toInt();
    ask.close();
    ask.remove();
    Answer(file, number);
  });
  timer->start(50);
}

}  // namespace qv::ui
