#include "ui/controls.h"

#include "ui/dialogfit.h"
#include "ui/msgbox.h"

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace qv::ui {

namespace {

// The loaded object (program or library) that holds an address, and where it is mapped. Plug-ins
// register their control classes and templates as they load and are unloaded when their command
// ends, the entries staying behind: a factory or table of an unloaded plug-in points into memory
// that is unmapped, or holds another library since. An entry is used only while the object that
// held it when it was registered is loaded at the same place; otherwise it is forgotten, and the
// plug-in loaded again registers its own.
struct Holder {
  std::string file;
  const void* base = nullptr;
  bool operator==(const Holder&) const = default;
};

Holder HolderOf(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info)) return {};
  return {info.dli_fname ? info.dli_fname : "", info.dli_fbase};
}

const void* CodeAddress(ControlFactory factory) { return reinterpret_cast<const void*>(factory); }
// A template's table and caption lie in the module that defines it.
const void* DataAddress(const DialogTemplate& tmpl) {
  return tmpl.controls.empty() ? static_cast<const void*>(tmpl.caption) : tmpl.controls.data();
}

struct Factory {
  ControlFactory make = nullptr;
  Holder holder;
};

std::map<std::string, Factory>& Factories() {
  static std::map<std::string, Factory> factories;
  return factories;
}

struct Registered {
  DialogTemplate tmpl;
  Holder holder;
};

std::unordered_map<UINT, Registered>& Templates() {
  static std::unordered_map<UINT, Registered> templates;
  return templates;
}

// The factory of a class whose module is still loaded where it was; nullptr otherwise.
ControlFactory LiveFactory(const char* className) {
  auto& factories = Factories();
  auto it = factories.find(className ? className : "");
  if (it == factories.end()) return nullptr;
  if (HolderOf(CodeAddress(it->second.make)) == it->second.holder) return it->second.make;
  factories.erase(it);
  return nullptr;
}

// Buttons that close or drive the dialog sit in the bottom row. 0x3021 is the Apply button of a sheet.
bool IsRowButton(const ControlSpec& c) {
  return c.kind == Ctl::Button && (c.id == IDOK || c.id == IDCANCEL || c.id == IDHELP || c.id == 0x3021);
}

bool IsField(Ctl kind) {
  return kind == Ctl::Edit || kind == Ctl::DropDown || kind == Ctl::DropList || kind == Ctl::ListBox ||
         kind == Ctl::Custom;
}

QString Text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }
// The caption of a button, a box or a label that has a buddy: Qt reads its "&" as a mnemonic.
QString Caption(const char* s) { return ShownCaption(Text(s)); }

// Push buttons that follow one another in a template share rows, four to a row, left-aligned:
// stacked one per row they made dialogs taller than a small screen. Hidden buttons take no cell, so
// the rows close up when a dialog hides some.
class ButtonFlow : public QLayout {
 public:
  static constexpr int kPerRow = 4;
  ~ButtonFlow() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }
  void addItem(QLayoutItem* item) override {
    m_items.push_back(item);
    invalidate();
  }
  int count() const override { return static_cast<int>(m_items.size()); }
  QLayoutItem* itemAt(int i) const override { return i >= 0 && i < count() ? m_items[static_cast<size_t>(i)] : nullptr; }
  QLayoutItem* takeAt(int i) override {
    if (i < 0 || i >= count()) return nullptr;
    QLayoutItem* item = m_items[static_cast<size_t>(i)];
    m_items.erase(m_items.begin() + i);
    invalidate();
    return item;
  }
  Qt::Orientations expandingDirections() const override { return {}; }
  QSize sizeHint() const override { return Arranged(QRect(), false); }
  QSize minimumSize() const override { return Arranged(QRect(), false); }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    Arranged(contentsRect(), true);
  }

 private:
  int Gap() const { return spacing() >= 0 ? spacing() : 6; }
  QSize Arranged(const QRect& area, bool place) const {
    int cellW = 0, cellH = 0, visible = 0;
    for (const QLayoutItem* item : m_items) {
      if (item->isEmpty()) continue;
      const QSize s = item->sizeHint().expandedTo(item->minimumSize());
      cellW = std::max(cellW, s.width());
      cellH = std::max(cellH, s.height());
      ++visible;
    }
    if (!visible) return QSize(0, 0);
    const int gap = Gap();
    int k = 0;
    for (QLayoutItem* item : m_items) {
      if (item->isEmpty()) continue;
      if (place) {
        const int x = area.x() + (k % kPerRow) * (cellW + gap), y = area.y() + (k / kPerRow) * (cellH + gap);
        item->setGeometry(QRect(x, y, cellW, cellH));
      }
      ++k;
    }
    const int cols = std::min(visible, kPerRow), rows = (visible + kPerRow - 1) / kPerRow;
    const QMargins m = contentsMargins();
    return QSize(cols * cellW + (cols - 1) * gap + m.left() + m.right(),
                 rows * cellH + (rows - 1) * gap + m.top() + m.bottom());
  }
  std::vector<QLayoutItem*> m_items;
};

// The labels and units the builder put beside a field show and hide with it, and a group box that
// the template names only through its controls hides while none of them shows: a dialog hides
// controls by id and would leave their labels, or an empty frame, behind.
constexpr const char* kBuilderLabel = "qvBuilderLabel";
constexpr const char* kAutoGroup = "qvAutoGroup";

void SyncGroup(QWidget* box) {
  if (!box || !box->property(kAutoGroup).toBool()) return;
  bool any = false;
  for (QObject* o : box->children())
    if (o->isWidgetType() && !o->property(kBuilderLabel).toBool() && !static_cast<QWidget*>(o)->isHidden()) any = true;
  if (any == box->isHidden()) box->setHidden(!any);
}

void SyncLabels(QWidget* field) {
  QWidget* parent = field->parentWidget();
  if (!parent) return;
  for (QLabel* l : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (l->buddy() == field && l->property(kBuilderLabel).toBool() && l->isHidden() != field->isHidden())
      l->setHidden(field->isHidden());
}

class VisibilityFollower : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) {
      auto* w = static_cast<QWidget*>(watched);
      SyncLabels(w);
      SyncGroup(w->parentWidget());
    }
    return false;
  }
};

// One grid of rows: label | field | unit.
struct Form {
  QGridLayout* grid = nullptr;
  int rows = 0;
  ButtonFlow* buttons = nullptr;  // the run of push buttons the last rows hold
  QLabel* lastText = nullptr;     // the static text of the last row, if it was one
  int lastTextRow = -1;
};

QWidget* MakeWidget(const ControlSpec& c, QWidget* parent) {
  switch (c.kind) {
    case Ctl::Static: {
      auto* w = new QLabel(Text(c.label), parent);
      w->setWordWrap(true);
      return w;
    }
    case Ctl::Edit:
      if (c.flags & kMultiLine) {
        auto* w = new QPlainTextEdit(parent);
        w->setReadOnly(c.flags & kReadOnly);
        return w;
      } else {
        auto* w = new QLineEdit(parent);
        w->setReadOnly(c.flags & kReadOnly);
        if (c.flags & kPassword) w->setEchoMode(QLineEdit::Password);
        return w;
      }
    case Ctl::Check: {
      auto* w = new QCheckBox(Caption(c.label), parent);
      w->setTristate(c.flags & kTriState);
      return w;
    }
    case Ctl::Radio: return new QRadioButton(Caption(c.label), parent);
    case Ctl::GroupBox: return new QGroupBox(Caption(c.label), parent);
    case Ctl::Button: {
      auto* w = new QPushButton(Caption(c.label), parent);
      w->setAutoDefault(false);
      w->setProperty("qvControlId", c.id);
      DecorateButton(w, c.id);
      return w;
    }
    case Ctl::DropDown:
    case Ctl::DropList: {
      auto* w = new QComboBox(parent);
      w->setEditable(c.kind == Ctl::DropDown);
      if (c.kind == Ctl::DropDown) w->setInsertPolicy(QComboBox::NoInsert);
      if (c.flags & kSort) w->setProperty(kSortProperty, true);
      return w;
    }
    case Ctl::ListBox: {
      auto* w = new QListWidget(parent);
      if (c.flags & kSort) w->setProperty(kSortProperty, true);
      return w;
    }
    case Ctl::Picture: {
      auto* w = new QLabel(parent);
      w->setAlignment(Qt::AlignCenter);
      return w;
    }
    case Ctl::Custom: {
      const ControlFactory make = LiveFactory(c.className);
      return make ? make(parent, c) : nullptr;
    }
  }
  return nullptr;
}

}  // namespace

QString ShownCaption(const QString& caption) {
  QString shown;
  shown.reserve(caption.size() + 2);
  for (qsizetype i = 0; i < caption.size(); ++i) {
    const QChar ch = caption[i];
    if (ch != QLatin1Char('&')) {
      shown += ch;
    } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
      shown += QLatin1String("&&");
      ++i;
    } else if (i + 1 < caption.size() && caption[i + 1].isLetterOrNumber()) {
      shown += ch;
    } else {
      shown += QLatin1String("&&");
    }
  }
  return shown;
}

bool HasMnemonic(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] == QLatin1Char('&')) ++i;
    else if (caption[i + 1].isLetterOrNumber()) return true;
  }
  return false;
}

namespace {
std::vector<const DialogTemplate*>& Listed() {
  static std::vector<const DialogTemplate*> listed;
  return listed;
}
}  // namespace

DialogTemplate::DialogTemplate(UINT id_, const char* caption_, std::span<const ControlSpec> controls_)
    : id(id_), caption(caption_), controls(controls_), m_listed(true) {
  Listed().push_back(this);
}

DialogTemplate::~DialogTemplate() {
  if (!m_listed) return;
  auto& listed = Listed();
  listed.erase(std::remove(listed.begin(), listed.end(), this), listed.end());
}

std::vector<const DialogTemplate*> AllDialogTemplates() { return Listed(); }

void RegisterDialogTemplate(const DialogTemplate& tmpl) {
  Registered& entry = Templates()[tmpl.id];
  entry.tmpl = tmpl;
  entry.holder = HolderOf(DataAddress(tmpl));
}

const DialogTemplate* FindDialogTemplate(UINT id) {
  auto& templates = Templates();
  auto it = templates.find(id);
  if (it == templates.end()) return nullptr;
  if (HolderOf(DataAddress(it->second.tmpl)) == it->second.holder) return &it->second.tmpl;
  templates.erase(it);
  return nullptr;
}

void RegisterControlClass(const char* className, ControlFactory factory) {
  if (className && factory) Factories()[className] = Factory{factory, HolderOf(CodeAddress(factory))};
}

bool IsControlClassRegistered(const char* className) { return className && LiveFactory(className); }

bool BuildControls(QWidget* host, std::span<const ControlSpec> controls, BuiltControls& out, std::string* error,
                   bool buttonRow) {
  out = BuiltControls();
  out.specs = controls;

  // Check the whole table before making anything, so that a bad template builds nothing.
  std::unordered_set<int> seen;
  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlSpec& c = controls[i];
    if (c.kind == Ctl::Custom && !IsControlClassRegistered(c.className)) {
      if (error) *error = std::string("window class not registered: ") + (c.className ? c.className : "(none)");
      return false;
    }
    if (c.id != -1 && !seen.insert(c.id).second) {
      if (error) *error = "control id given twice: " + std::to_string(c.id);
      return false;
    }
  }

  auto* root = new QVBoxLayout(host);
  Form rootForm;
  struct Box {
    QGroupBox* box;
    Form form;
  };
  std::map<std::string, Box> boxes;
  QHBoxLayout* buttons = nullptr;
  QButtonGroup* radioGroup = nullptr;
  QPushButton* defaultButton = nullptr;
  QPushButton* okButton = nullptr;
  auto* follower = new VisibilityFollower(host);
  std::vector<QLabel*> pendingBuddy;  // static texts whose mnemonic goes to the next field

  auto boxFor = [&](const char* title, QGroupBox* existing) -> Box& {
    auto it = boxes.find(title);
    if (it != boxes.end()) return it->second;
    QGroupBox* box = existing ? existing : new QGroupBox(Caption(title), host);
    if (!existing) box->setProperty(kAutoGroup, true);
    Box& b = boxes[title];
    b.box = box;
    b.form.grid = new QGridLayout(box);
    root->addWidget(box);
    rootForm = Form();  // later top-level rows go below this box
    return b;
  };
  auto formFor = [&](const ControlSpec& c) -> Form& {
    if (c.group && *c.group) return boxFor(c.group, nullptr).form;
    if (!rootForm.grid) {
      rootForm.grid = new QGridLayout();
      root->addLayout(rootForm.grid);
    }
    return rootForm;
  };

  for (size_t i = 0; i < controls.size(); ++i) {
    const ControlSpec& c = controls[i];
    if (c.flags & kGroup) radioGroup = nullptr;

    QWidget* w = nullptr;
    if (c.kind == Ctl::GroupBox) {
      auto* box = new QGroupBox(Caption(c.label), host);
      Box& b = boxFor(c.label ? c.label : "", box);
      w = b.box;
      if (w != box) delete box;
    } else if (buttonRow && IsRowButton(c)) {
      if (!buttons) buttons = new QHBoxLayout();
      w = MakeWidget(c, host);
      buttons->addWidget(w);
    } else {
      Form& form = formFor(c);
      QWidget* parent = form.grid->parentWidget() ? form.grid->parentWidget() : host;
      w = MakeWidget(c, parent);
      if (c.kind == Ctl::Button && form.buttons) {
        form.buttons->addWidget(w);
      } else if (c.kind == Ctl::Button) {
        form.buttons = new ButtonFlow();
        form.buttons->setContentsMargins(0, 0, 0, 0);
        form.grid->addLayout(form.buttons, form.rows++, 0, 1, 3, Qt::AlignLeft);
        form.buttons->addWidget(w);
      } else {
        form.buttons = nullptr;
        int row = form.rows++;
        if (IsField(c.kind)) {
          int col = 0, span = 2;
          const bool labelled = c.label && *c.label && !(c.flags & kNoLabel);
          // A text just before a field without a label of its own is that field's label: they share the row.
          if (!labelled && form.lastText && form.lastTextRow == row - 1) {
            form.grid->removeWidget(form.lastText);
            --form.rows;
            row = form.rows - 1;
            form.grid->addWidget(form.lastText, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
            // A label with a buddy reads its "&" as a mnemonic, as a button does.
            form.lastText->setText(ShownCaption(form.lastText->text()));
            form.lastText->setBuddy(w);
            form.lastText->setWordWrap(false);
            col = 1;
            span = 1;
          }
          if (labelled) {
            auto* label = new QLabel(Caption(c.label), parent);
            label->setProperty(kBuilderLabel, true);
            label->setBuddy(w);
            form.grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
            col = 1;
            span = 1;
          }
          form.grid->addWidget(w, row, col, 1, span);
          if (c.unit && *c.unit) {
            auto* unit = new QLabel(Text(c.unit), parent);
            unit->setProperty(kBuilderLabel, true);
            unit->setBuddy(w);
            form.grid->addWidget(unit, row, 2);
          }
        } else {
          form.grid->addWidget(w, row, 0, 1, 3);
        }
        form.lastText = nullptr;
        if (c.kind == Ctl::Static && c.label && *c.label) {
          form.lastText = static_cast<QLabel*>(w);
          form.lastTextRow = row;
        }
      }
      form.grid->setColumnStretch(1, 1);
    }

    if (c.kind == Ctl::Radio) {
      if (!radioGroup) {
        radioGroup = new QButtonGroup(host);
        radioGroup->setExclusive(true);
      }
      radioGroup->addButton(static_cast<QRadioButton*>(w));
    }
    if (c.kind == Ctl::Button) {
      auto* b = static_cast<QPushButton*>(w);
      if (c.flags & kDefault) defaultButton = b;
      if (c.id == IDOK) okButton = b;
    }
    if (c.kind == Ctl::Static && c.label && HasMnemonic(Text(c.label)))
      pendingBuddy.push_back(static_cast<QLabel*>(w));
    else if (IsField(c.kind) && !pendingBuddy.empty()) {
      for (QLabel* l : pendingBuddy) {
        l->setText(ShownCaption(l->text()));
        l->setBuddy(w);
      }
      pendingBuddy.clear();
    }

    if (c.tip && *c.tip) {
      // The template's own tip: the caption-made one the button got when it was made gives way
      // for good, or the dialog's decoration would put it back.
      w->setToolTip(Text(c.tip));
      w->setProperty("qvAutoTip", QVariant());
    }
    if (c.kind != Ctl::GroupBox) w->installEventFilter(follower);
    if (c.flags & kDisabled) w->setEnabled(false);
    if (c.flags & kHidden) w->setHidden(true);
    if (c.id != -1) {
      out.byId[c.id] = w;
      out.indexOf[c.id] = i;
      // Also what lets a test acting as the user find a control of a dialog it only sees.
      if (c.kind != Ctl::GroupBox) w->setProperty("qvControlId", c.id);
    }
  }

  if (buttons) {
    buttons->insertStretch(0, 1);
    root->addLayout(buttons);
  }
  MarkBuiltLayout(root, buttons);
  // Controls the template hides from the start.
  for (const auto& [id, w] : out.byId) SyncLabels(w);
  for (const auto& entry : boxes) SyncGroup(entry.second.box);
  if (!defaultButton) defaultButton = okButton;
  if (defaultButton) defaultButton->setDefault(true);
  return true;
}

}  // namespace qv::ui
