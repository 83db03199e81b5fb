#include "ui/dialogfit.h"

#include "ui/buttonicons.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <vector>

#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/iconstore.h"
#include "win/windefs.h"

namespace qv::ui {

namespace {

// Where the builder's layouts are recognised: the root of a dialog and its bottom button row.
constexpr const char* kBuiltRoot = "qvBuiltRoot";
constexpr const char* kButtonRow = "qvButtonRow";
constexpr const char* kAutoTip = "qvAutoTip";

// The builder's body items (group boxes, forms) top to bottom, flowing into a new column when the
// next one would pass the height limit. The columns are worked out again at every layout pass, so
// controls a dialog shows or hides later reflow; the arrangement depends on the limit alone, not on
// the window's current size, so that it never oscillates.
class ColumnLayout : public QLayout {
 public:
  explicit ColumnLayout(int heightLimit) : m_limit(heightLimit) {}
  ~ColumnLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  void AddBodyItem(QLayoutItem* item) {
    if (QLayout* l = item->layout()) addChildLayout(l);
    m_items.push_back(item);
    invalidate();
  }
  void addItem(QLayoutItem* item) override {
    m_items.push_back(item);
    invalidate();
  }
  int count() const override { return static_cast<int>(m_items.size()); }
  QLayoutItem* itemAt(int index) const override {
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)] : nullptr;
  }
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    if (QLayout* l = item->layout()) l->setParent(nullptr);
    invalidate();
    return item;
  }
  Qt::Orientations expandingDirections() const override { return Qt::Vertical | Qt::Horizontal; }
  QSize sizeHint() const override { return Total(Columns()); }
  QSize minimumSize() const override { return Total(Columns()); }

  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const std::vector<Column> columns = Columns();
    if (columns.empty()) return;
    const int gap = Gap();
    const QSize total = Total(columns);
    const int spareWidth = std::max(0, rect.width() - total.width());
    int x = area.x();
    for (size_t c = 0; c < columns.size(); ++c) {
      const Column& col = columns[c];
      // Spare width goes to the columns in equal shares, the last one taking the remainder.
      int width = col.width + spareWidth / static_cast<int>(columns.size());
      if (c + 1 == columns.size()) width = area.right() + 1 - x;
      // Spare height goes to the items that grow (lists, several-line edits), else stays below.
      int growing = 0;
      for (int i : col.items)
        if (m_items[static_cast<size_t>(i)]->expandingDirections() & Qt::Vertical) ++growing;
      const int spareHeight = std::max(0, area.height() - col.height);
      int y = area.y();
      for (int i : col.items) {
        QLayoutItem* item = m_items[static_cast<size_t>(i)];
        int h = Hint(item).height();
        if (growing && (item->expandingDirections() & Qt::Vertical)) h += spareHeight / growing;
        item->setGeometry(QRect(x, y, width, h));
        y += h + gap;
      }
      x += width + gap;
    }
  }

 private:
  struct Column {
    std::vector<int> items;
    int width = 0, height = 0;
  };

  int Gap() const {
    const int s = spacing();
    return s >= 0 ? s : 6;
  }
  static QSize Hint(const QLayoutItem* item) { return item->sizeHint().expandedTo(item->minimumSize()); }

  std::vector<Column> Columns() const {
    std::vector<Column> columns;
    const QMargins m = contentsMargins();
    const int limit = m_limit - m.top() - m.bottom();
    const int gap = Gap();
    Column col;
    for (size_t i = 0; i < m_items.size(); ++i) {
      const QLayoutItem* item = m_items[i];
      if (item->isEmpty()) continue;  // hidden controls take no room
      const QSize s = Hint(item);
      if (!col.items.empty() && col.height + gap + s.height() > limit) {
        columns.push_back(col);
        col = Column();
      }
      col.height += (col.items.empty() ? 0 : gap) + s.height();
      col.width = std::max(col.width, s.width());
      col.items.push_back(static_cast<int>(i));
    }
    if (!col.items.empty()) columns.push_back(col);
    return columns;
  }

  QSize Total(const std::vector<Column>& columns) const {
    int w = 0, h = 0;
    for (const Column& c : columns) {
      w += c.width;
      h = std::max(h, c.height);
    }
    if (!columns.empty()) w += Gap() * static_cast<int>(columns.size() - 1);
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
  }

  std::vector<QLayoutItem*> m_items;
  int m_limit;
};

// The body of a dialog that still does not fit: it opens as large as the body needs up to the
// limit, and scrolls past it.
class BodyScroller : public QScrollArea {
 public:
  explicit BodyScroller(QSize limit) : m_limit(limit) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
  }
  QSize sizeHint() const override {
    QSize body = widget() ? widget()->sizeHint() : QSize(0, 0);
    int w = body.width(), h = body.height();
    if (h > m_limit.height()) {
      h = m_limit.height();
      w += verticalScrollBar()->sizeHint().width();
    }
    if (w > m_limit.width()) {
      w = m_limit.width();
      h = std::min(m_limit.height(), h + horizontalScrollBar()->sizeHint().height());
    }
    return QSize(w, h);
  }
  QSize minimumSizeHint() const override { return QSize(120, 80); }

 private:
  QSize m_limit;
};

// The width a dialog keeps for its title: a spacer of no height at the top of its layout (a minimum
// width set on the window would take the window's minimum size out of the layout's hands). It stays
// out of the body's columns.
class TitleWidth : public QSpacerItem {
 public:
  explicit TitleWidth(int width) : QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed) {}
};

QString Normalised(const QString& caption) {
  QString t = caption;
  t.remove(QLatin1Char('&'));
  t = t.trimmed().toLower();
  while (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char(':')) || t.endsWith(QLatin1Char('>')))
    t.chop(1);
  while (t.startsWith(QLatin1Char('<'))) t.remove(0, 1);
  return t.trimmed();
}

struct CaptionIcon {
  const char* caption;  // normalised: lower case, no mnemonic, no trailing dots
  const char* icon;
};

// Whole captions first, then the first word of the caption.
constexpr CaptionIcon kCaptions[] = {
    {"ok", "dialog-ok"},
    {"cancel", "dialog-cancel"},
    {"apply", "dialog-ok-apply"},
    {"apply now", "dialog-ok-apply"},
    {"help", "help-contents"},
    {"close", "window-close"},
    {"yes", "dialog-ok"},
    {"no", "dialog-cancel"},
    {"finish", "dialog-ok"},
    {"done", "dialog-ok"},
    {"browse", "document-open"},
    {"open", "document-open"},
    {"load", "document-open"},
    {"change", "document-edit"},
    {"choose", "view-list-details"},
    {"restore", "document-revert"},
    {"exit", "application-exit"},
    {"quit", "application-exit"},
    {"unselect", "edit-select-none"},
    {"erase", "edit-clear"},
    {"move", "transform-move"},
    {"pick", "color-picker"},
    {"end", "go-last"},
    {"+", "list-add"},
    {"-", "list-remove"},
    {"save", "document-save"},
    {"save as", "document-save-as"},
    {"add", "list-add"},
    {"insert", "list-add"},
    {"remove", "list-remove"},
    {"delete", "edit-delete"},
    {"new", "document-new"},
    {"edit", "document-edit"},
    {"modify", "document-edit"},
    {"rename", "edit-rename"},
    {"default", "document-revert"},
    {"defaults", "document-revert"},
    {"reset", "edit-reset"},
    {"next", "go-next"},
    {"back", "go-previous"},
    {"previous", "go-previous"},
    {"up", "go-up"},
    {"down", "go-down"},
    {"preview", "document-preview"},
    {"print", "document-print"},
    {"spooler", "document-print"},
    {"about", "help-about"},
    {"run", "media-playback-start"},
    {"start", "media-playback-start"},
    {"stop", "media-playback-stop"},
    {"zoom", "zoom-in"},
    {"zoom in", "zoom-in"},
    {"zoom out", "zoom-out"},
    {"zoom all", "zoom-fit-best"},
    {"zoom prev", "zoom-previous"},
    {"copy", "edit-copy"},
    {"paste", "edit-paste"},
    {"cut", "edit-cut"},
    {"clear", "edit-clear"},
    {"refresh", "view-refresh"},
    {"update", "view-refresh"},
    {"retry", "view-refresh"},
    {"find", "edit-find"},
    {"search", "edit-find"},
    {"import", "document-import"},
    {"export", "document-export"},
    {"select all", "edit-select-all"},
    {"select", "edit-select"},
    {"undo", "edit-undo"},
    {"redo", "edit-redo"},
    {"parameters", "configure"},
    {"options", "configure"},
    {"settings", "configure"},
    {"setup", "configure"},
    {"properties", "document-properties"},
    {"more", "configure"},
    {"font", "preferences-desktop-font"},
    {"colour", "color-management"},
    {"color", "color-management"},
    {"test", "system-run"},
    {"calculate", "system-run"},
    {"compute", "system-run"},
};

const char* IconForCaption(const QString& normalised) {
  for (const CaptionIcon& c : kCaptions)
    if (normalised == QLatin1String(c.caption)) return c.icon;
  const QString first = normalised.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
  if (first != normalised)
    for (const CaptionIcon& c : kCaptions)
      if (first == QLatin1String(c.caption)) return c.icon;
  return nullptr;
}

const char* IconForId(int id) {
  switch (id) {
    case IDOK: return "dialog-ok";
    case IDCANCEL: return "dialog-cancel";
    case 3: return "process-stop";   // abort
    case 4: return "view-refresh";   // retry
    case 5: return "go-next";        // ignore
    case 6: return "dialog-ok";      // yes
    case 7: return "dialog-cancel";  // no
    case 8: return "window-close";   // close
    case IDHELP: return "help-contents";
    case 0x3021: return "dialog-ok-apply";  // Apply of a property sheet
    default: return nullptr;
  }
}

QString Tip(const QString& caption) {
  QString t = caption;
  t.replace(QLatin1String("&&"), QLatin1String("\x01"));
  t.remove(QLatin1Char('&'));
  t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return t.trimmed();
}

}  // namespace

QSize DialogFrameAllowance() { return QSize(12, 40); }

namespace {

// The frame a window manager puts around a top-level window: measured on a shown one (the window
// itself, the active window or any other shown window), else the usual allowance (or none, with
// `guess` off). Its top (the title bar) and its sides.
struct FrameMargins {
  int top, side;
};
FrameMargins FrameOf(const QWidget* window, bool guess = true) {
  auto measured = [](const QWidget* w, FrameMargins& out) {
    if (!w || !w->isWindow() || !w->isVisible()) return false;
    const QRect outer = w->frameGeometry(), inner = w->geometry();
    out = {inner.top() - outer.top(), inner.left() - outer.left()};
    return out.top >= 0 && out.side >= 0;
  };
  FrameMargins m{};
  if (measured(window, m) || measured(QApplication::activeWindow(), m)) return m;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (measured(w, m)) return m;
  if (!guess) return {0, 0};
  const QSize frame = DialogFrameAllowance();
  return {frame.height() - frame.width() / 2, frame.width() / 2};
}

}  // namespace

QRect KeptOnScreen(const QRect& client, const QWidget* window) {
  const QScreen* screen = nullptr;
  int most = -1;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect common = s->availableGeometry().intersected(client);
    const int area = common.isEmpty() ? 0 : common.width() * common.height();
    if (area > most) most = area, screen = s;
  }
  if (most <= 0) screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return client;
  const QRect area = screen->availableGeometry();
  // The frame: a title bar above the client, thin borders on the other sides.
  const FrameMargins frame = FrameOf(window);
  const int side = frame.side, top = frame.top;
  QRect r = client;
  r.moveLeft(std::max(area.left() + side, std::min(r.left(), area.right() - side - r.width() + 1)));
  r.moveTop(std::max(area.top() + top, std::min(r.top(), area.bottom() - side - r.height() + 1)));
  return r;
}

QRect KeptReachable(const QRect& client, const QWidget* window) {
  const int wanted = std::min(client.width(), 100);
  // The title bar's top, when a shown window tells how high it is.
  const int top = client.top() - FrameOf(window, false).top;
  for (const QScreen* s : QGuiApplication::screens()) {
    const QRect area = s->availableGeometry();
    const int across = std::min(client.right(), area.right()) - std::max(client.left(), area.left()) + 1;
    if (across >= wanted && top >= area.top() && top <= area.bottom() - 20) return client;
  }
  return KeptOnScreen(client, window);
}

QSize LargestDialogSize(const QWidget* window) {
  QSize limit(1366, 730);
  // The offscreen platform's screen is a fixed placeholder (800 x 600): there dialogs are laid out
  // for the laptop screen they must fit.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) limit = limit.boundedTo(screen->availableGeometry().size());
  }
  return limit.expandedTo(QSize(320, 240));
}

namespace {

// Moves every item of the builder's root layout but its button row into a column layout of that
// height, in their place; returns the column layout, or null when the root is not the builder's.
ColumnLayout* FlowBody(QWidget* host, int heightLimit) {
  auto* root = qobject_cast<QVBoxLayout*>(host ? host->layout() : nullptr);
  if (!root || !root->property(kBuiltRoot).toBool() || !root->isEnabled()) return nullptr;
  auto* columns = new ColumnLayout(heightLimit);
  columns->setSpacing(root->spacing() >= 0 ? root->spacing() : 6);
  columns->setContentsMargins(0, 0, 0, 0);
  std::vector<QLayoutItem*> body;
  for (int i = 0; i < root->count();) {
    QLayoutItem* item = root->itemAt(i);
    if (QLayout* l = item->layout(); (l && l->objectName() == QLatin1String(kButtonRow)) || dynamic_cast<TitleWidth*>(item)) {
      ++i;
      continue;
    }
    body.push_back(root->takeAt(i));
  }
  for (QLayoutItem* item : body) columns->AddBodyItem(item);
  root->insertLayout(0, columns, 1);
  root->activate();
  return columns;
}

}  // namespace

void FitPageToHeight(QWidget* page, int heightLimit) {
  if (!page || !page->layout()) return;
  page->layout()->activate();
  if (page->sizeHint().height() <= heightLimit) return;
  const QMargins m = page->layout()->contentsMargins();
  FlowBody(page, heightLimit - m.top() - m.bottom());
}

int TitleBarWidth(const QString& title) {
  if (title.isEmpty()) return 0;
  QFont font = QApplication::font();
  font.setBold(true);
  return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

void FitDialogToScreen(QWidget* window) {
  if (!window) return;
  auto* root = qobject_cast<QVBoxLayout*>(window->layout());
  if (!root || !root->property(kBuiltRoot).toBool() || !root->isEnabled()) return;
  const QSize limit = LargestDialogSize(window) - DialogFrameAllowance();
  // A dialog of a few narrow controls is narrower than its title: the window manager then cuts the
  // title short ("Draw r... angle").
  if (const int title = std::min(TitleBarWidth(window->windowTitle()), limit.width()); title > 0)
    root->insertSpacerItem(0, new TitleWidth(title));
  root->activate();
  QSize hint = window->sizeHint();
  if (hint.height() <= limit.height() && hint.width() <= limit.width()) return;

  // The body is everything above the button row.
  int rowHeight = 0;
  for (int i = 0; i < root->count(); ++i)
    if (QLayout* l = root->itemAt(i)->layout(); l && l->objectName() == QLatin1String(kButtonRow))
      rowHeight = l->sizeHint().height() + std::max(0, root->spacing());
  const QMargins m = root->contentsMargins();
  const int bodyLimit = std::max(100, limit.height() - rowHeight - m.top() - m.bottom());
  ColumnLayout* columns = FlowBody(window, bodyLimit);
  if (!columns) return;
  hint = window->sizeHint();
  if (hint.height() <= limit.height() && hint.width() <= limit.width()) return;

  // A single group taller than the screen, or too many columns: the body scrolls.
  root->removeItem(columns);
  auto* content = new QWidget();
  content->setLayout(columns);
  auto* scroller = new BodyScroller(QSize(limit.width() - m.left() - m.right(), bodyLimit));
  scroller->setWidget(content);
  root->insertWidget(0, scroller, 1);
  root->activate();
}

namespace {

// The theme's icon of a name, drawn from the pictures kept across starts when the theme has it
// under that very name; else what Qt's theme look-up gives (a shorter name's icon, or none).
QIcon KeptThemeIcon(const char* name) {
  QIcon icon = StoredThemeIcon(name);
  return icon.isNull() ? QIcon::fromTheme(QLatin1String(name)) : icon;
}

}  // namespace

QIcon StandardButtonIcon(int id, const QString& caption) {
  SetUpIconTheme();
  const char* name = IconForCaption(Normalised(caption));
  if (!name) name = IconForId(id);
  if (!name) return QIcon();
  return KeptThemeIcon(name);
}

void DecorateButton(QAbstractButton* button, int id) {
  if (!button) return;
  const QString text = button->text();
  if (button->icon().isNull()) {
    SetUpIconTheme();
    QIcon icon = StandardButtonIcon(id, text);
    // A button that opens a window ("...") shows the properties picture, any other one the arrow
    // of an action.
    if (icon.isNull())
      icon = KeptThemeIcon(text.trimmed().endsWith(QLatin1String("..")) ? "document-properties" : "arrow-right");
    button->setIcon(icon);
  }
  if (button->toolTip().isEmpty() || button->property(kAutoTip).toBool()) {
    const QString tip = Tip(text);
    if (!tip.isEmpty()) {
      button->setToolTip(tip);
      button->setProperty(kAutoTip, true);
    }
  }
}

void DecorateButtons(QWidget* window) {
  if (!window) return;
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
    DecorateButton(b, b->property("qvControlId").isValid() ? b->property("qvControlId").toInt() : -1);
  }
}

namespace {

bool LooksLikeResourceName(const QString& caption) {
  QString t = caption;
  t.remove(QLatin1Char('&'));
  if (t.size() < 3) return false;
  bool digitOrUnderscore = false;
  for (QChar ch : t) {
    if (ch.isDigit() || ch == QLatin1Char('_')) digitOrUnderscore = true;
    else if (!(ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))) return false;
  }
  return digitOrUnderscore || t.size() >= 6;
}

// A caption whose "&" comes before a blank or a sign: Qt underlines that character in place of
// showing the ampersand ("X & Y" drawn "X _Y").
bool TakesABlankForMnemonic(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] == QLatin1Char('&')) ++i;
    else if (!text[i + 1].isLetterOrNumber()) return true;
  }
  return false;
}

// Buttons that belong to other widgets (tab scroll arrows, clear buttons of edits, spin arrows).
bool IsPartOfAnotherWidget(const QAbstractButton* b) {
  if (auto* tool = qobject_cast<const QToolButton*>(b); tool && tool->arrowType() != Qt::NoArrow) return true;
  const QWidget* parent = b->parentWidget();
  return parent && (parent->inherits("QTabBar") || parent->inherits("QLineEdit") || parent->inherits("QAbstractSpinBox") ||
                    parent->inherits("QComboBox") || parent->inherits("QScrollBar") || parent->inherits("QCalendarWidget"));
}

}  // namespace

std::vector<std::string> ScreenFitProblems(QWidget* window) {
  std::vector<std::string> problems;
  if (!window) return problems;
  const QSize limit = LargestDialogSize(window) - DialogFrameAllowance();
  const QSize size = window->isVisible() ? window->size() : window->sizeHint().expandedTo(window->minimumSize());
  const QString title = window->windowTitle();
  if (size.width() > limit.width() || size.height() > limit.height())
    problems.push_back(QStringLiteral("\"%1\" is %2 x %3, more than %4 x %5")
                           .arg(title).arg(size.width()).arg(size.height()).arg(limit.width()).arg(limit.height())
                           .toStdString());
  const QSize minimum = window->minimumSize();
  if (minimum.width() > limit.width() || minimum.height() > limit.height())
    problems.push_back(QStringLiteral("\"%1\" cannot be made smaller than %2 x %3")
                           .arg(title).arg(minimum.width()).arg(minimum.height()).toStdString());
  if (window->isWindow() && size.width() < std::min(TitleBarWidth(title), limit.width()))
    problems.push_back(QStringLiteral("\"%1\" is %2 wide, too narrow for its title (%3)")
                           .arg(title).arg(size.width()).arg(TitleBarWidth(title)).toStdString());
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->isVisibleTo(window) && !IsPartOfAnotherWidget(b) && TakesABlankForMnemonic(b->text()))
      problems.push_back(QStringLiteral("\"%1\": \"%2\" is drawn with a mnemonic where it shows an ampersand")
                             .arg(title, b->text()).toStdString());
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) continue;
    if (!b->isVisibleTo(window) || IsPartOfAnotherWidget(b)) continue;
    const QString id = b->property("qvControlId").isValid() ? QString::number(b->property("qvControlId").toInt())
                                                            : QStringLiteral("?");
    if (b->icon().isNull() || b->icon().pixmap(QSize(16, 16)).isNull())
      problems.push_back(QStringLiteral("\"%1\": button %2 \"%3\" has no picture").arg(title, id, b->text()).toStdString());
    if (LooksLikeResourceName(b->text()))
      problems.push_back(QStringLiteral("\"%1\": button %2 shows the resource name \"%3\"").arg(title, id, b->text()).toStdString());
    if (b->toolTip().isEmpty())
      problems.push_back(QStringLiteral("\"%1\": button %2 \"%3\" has no tooltip").arg(title, id, b->text()).toStdString());
  }
  return problems;
}

std::vector<TemplateCheck> CheckAllTemplates() {
  std::vector<TemplateCheck> checks;
  std::vector<const DialogTemplate*> all = AllDialogTemplates();
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  for (const DialogTemplate* t : all) {
    TemplateCheck check;
    check.id = t->id;
    check.caption = t->caption ? t->caption : "";
    for (const ControlSpec& c : t->controls)
      if (c.kind == Ctl::Custom && !IsControlClassRegistered(c.className))
        check.skipped = std::string("control class ") + (c.className ? c.className : "(none)") + " not registered";
    if (check.skipped.empty()) {
      CDialog dialog(*t);
      if (!dialog.Create()) {
        check.skipped = "cannot be built";
      } else {
        check.problems = ScreenFitProblems(dialog.GetDialog());
        dialog.DestroyWindow();
      }
    }
    checks.push_back(std::move(check));
  }
  std::sort(checks.begin(), checks.end(), [](const TemplateCheck& a, const TemplateCheck& b) { return a.id < b.id; });
  return checks;
}

void SaveWindowPicture(QWidget* window, const char* name) {
  const QByteArray folder = qgetenv("QV_DIALOG_PICTURES");
  if (!window || folder.isEmpty() || !name) return;
  // Pages and layouts shown a moment ago are laid out by the event loop.
  QCoreApplication::processEvents();
  window->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromUtf8(name) + QStringLiteral(".png"));
}

void MarkBuiltLayout(QLayout* root, QLayout* buttonRow) {
  if (root) root->setProperty(kBuiltRoot, true);
  if (buttonRow) buttonRow->setObjectName(QLatin1String(kButtonRow));
}

}  // namespace qv::ui
