#include "ui/controls.h"

#include "ui/msgbox.h"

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
#include <map>
#include <string_view>
#include <unordered_set>

namespace qv::ui {

namespace {

std::map<std::string, ControlFactory>& Factories() {
  static std::map<std::string, ControlFactory> factories;
  return factories;
}

std::unordered_map<UINT, DialogTemplate>& Templates() {
  static std::unordered_map<UINT, DialogTemplate> templates;
  return templates;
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

// One grid of rows: label | field | unit.
struct Form {
  QGridLayout* grid = nullptr;
  int rows = 0;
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
      auto* w = new QCheckBox(Text(c.label), parent);
      w->setTristate(c.flags & kTriState);
      return w;
    }
    case Ctl::Radio: return new QRadioButton(Text(c.label), parent);
    case Ctl::GroupBox: return new QGroupBox(Text(c.label), parent);
    case Ctl::Button: {
      auto* w = new QPushButton(Text(c.label), parent);
      w->setAutoDefault(false);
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
      auto it = Factories().find(c.className ? c.className : "");
      return it == Factories().end() ? nullptr : it->second(parent, c);
    }
  }
  return nullptr;
}

}  // namespace

void RegisterDialogTemplate(const DialogTemplate& tmpl) { Templates()[tmpl.id] = tmpl; }

const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  return it == Templates().end() ? nullptr : &it->second;
}

void RegisterControlClass(const char* className, ControlFactory factory) {
  if (className && factory) Factories()[className] = factory;
}

bool IsControlClassRegistered(const char* className) {
  return className && Factories().count(className) != 0;
}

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
  std::vector<QLabel*> pendingBuddy;  // static texts whose mnemonic goes to the next field

  auto boxFor = [&](const char* title, QGroupBox* existing) -> Box& {
    auto it = boxes.find(title);
    if (it != boxes.end()) return it->second;
    QGroupBox* box = existing ? existing : new QGroupBox(Text(title), host);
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
      auto* box = new QGroupBox(Text(c.label), host);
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
      int row = form.rows++;
      if (IsField(c.kind)) {
        int col = 0, span = 2;
        if (c.label && *c.label && !(c.flags & kNoLabel)) {
          auto* label = new QLabel(Text(c.label), parent);
          label->setBuddy(w);
          form.grid->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
          col = 1;
          span = 1;
        }
        form.grid->addWidget(w, row, col, 1, span);
        if (c.unit && *c.unit) form.grid->addWidget(new QLabel(Text(c.unit), parent), row, 2);
      } else if (c.kind == Ctl::Button) {
        form.grid->addWidget(w, row, 0, 1, 3, Qt::AlignLeft);
      } else {
        form.grid->addWidget(w, row, 0, 1, 3);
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
    if (c.kind == Ctl::Static && c.label && std::string_view(c.label).find('&') != std::string_view::npos)
      pendingBuddy.push_back(static_cast<QLabel*>(w));
    else if (IsField(c.kind) && !pendingBuddy.empty()) {
      for (QLabel* l : pendingBuddy) l->setBuddy(w);
      pendingBuddy.clear();
    }

    if (c.flags & kDisabled) w->setEnabled(false);
    if (c.flags & kHidden) w->setHidden(true);
    if (c.id != -1) {
      out.byId[c.id] = w;
      out.indexOf[c.id] = i;
    }
  }

  if (buttons) {
    buttons->insertStretch(0, 1);
    root->addLayout(buttons);
  }
  if (!defaultButton) defaultButton = okButton;
  if (defaultButton) defaultButton->setDefault(true);
  return true;
}

}  // namespace qv::ui
