// Dialog templates as compact control tables, and the one layout builder that turns them into widgets.
//
// A dialog lists its controls in template order:
//
//   static const qv::ui::ControlSpec kStarControls[] = {
//     {1188, qv::ui::Ctl::Edit, "&X:", "Centre", "mm"},
//     {1189, qv::ui::Ctl::Edit, "&Y:", "Centre", "mm"},
//     {1191, qv::ui::Ctl::Edit, "&Vertices:"},
//     {1216, qv::ui::Ctl::Radio, "Top left", "Anchor", nullptr, qv::ui::kGroup},
//     {1217, qv::ui::Ctl::Radio, "Top", "Anchor"},
//     {IDOK, qv::ui::Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
//     {IDCANCEL, qv::ui::Ctl::Button, "Cancel"},
//   };
//   static const qv::ui::DialogTemplate kStar{445, "Star", kStarControls};
//
// The builder makes a form: for each field its label on the left, the field, its unit suffix on the
// right; controls naming the same group sit in one QGroupBox titled with the group's name; check boxes,
// radio buttons, texts and pictures take a whole row; OK, Cancel, Apply and Help go to a button row at
// the bottom, right-aligned.
#pragma once
#include "win/windefs.h"
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class QString;
class QWidget;

namespace qv::ui {

enum class Ctl : unsigned char {
  Static,     // text; with an id it can be changed at run time
  Edit,       // one-line edit (kMultiLine: several lines)
  Check,      // check box (kTriState: three states)
  Radio,      // radio button; a group runs from a kGroup radio to the next control marked kGroup
  GroupBox,   // frame titled with its label; controls whose group names that label sit inside
  Button,     // push button
  DropDown,   // combo box with an edit
  DropList,   // combo box choosing from its list only
  ListBox,    // list of lines
  Picture,    // static image
  Custom,     // window class registered by name (className)
};

// Flags of a control.
inline constexpr unsigned kGroup = 0x0001;      // starts a group (of radio buttons)
inline constexpr unsigned kDefault = 0x0002;    // default push button
inline constexpr unsigned kReadOnly = 0x0004;
inline constexpr unsigned kMultiLine = 0x0008;
inline constexpr unsigned kPassword = 0x0010;
inline constexpr unsigned kDisabled = 0x0020;
inline constexpr unsigned kHidden = 0x0040;
inline constexpr unsigned kTriState = 0x0080;
inline constexpr unsigned kSort = 0x0100;       // combo and list box keep their items sorted
inline constexpr unsigned kNoLabel = 0x0200;    // a field without a label column

// Widget property set on combo and list boxes made with kSort: AddString keeps their items in order.
inline constexpr const char* kSortProperty = "qvSort";

struct ControlSpec {
  int id = -1;                      // -1: a control nobody addresses
  Ctl kind = Ctl::Static;
  const char* label = nullptr;      // UTF-8; "&" marks the mnemonic
  const char* group = nullptr;      // group box title this control sits in
  const char* unit = nullptr;       // suffix shown right of a field
  unsigned flags = 0;
  const char* className = nullptr;  // Ctl::Custom: the registered window class
  const char* tip = nullptr;        // tooltip (UTF-8)
};

// A caption as Qt is to draw it, whole as written: "&" before a letter or digit marks the mnemonic,
// "&&" is one ampersand, and any other "&" ("X & Y") is an ampersand too, never the mnemonic of the
// blank after it.
QString ShownCaption(const QString& caption);
// True when the caption marks a mnemonic ("&Radius"; not "X & Y", "Cut && paste").
bool HasMnemonic(const QString& caption);

// A template made with its three values is listed among the program's templates while it lives
// (AllDialogTemplates), so that a test can open every dialog; copies are not listed.
struct DialogTemplate {
  DialogTemplate() = default;
  DialogTemplate(UINT id, const char* caption, std::span<const ControlSpec> controls);
  DialogTemplate(const DialogTemplate& other) : id(other.id), caption(other.caption), controls(other.controls) {}
  DialogTemplate& operator=(const DialogTemplate& other) {
    id = other.id;
    caption = other.caption;
    controls = other.controls;
    return *this;
  }
  ~DialogTemplate();

  UINT id = 0;
  const char* caption = nullptr;
  std::span<const ControlSpec> controls;

 private:
  bool m_listed = false;
};

// Every listed template of the modules loaded, in no particular order.
std::vector<const DialogTemplate*> AllDialogTemplates();

// Registered templates, looked up by a dialog constructed from a template id.
void RegisterDialogTemplate(const DialogTemplate& tmpl);
const DialogTemplate* FindDialogTemplate(UINT id);

// Custom control kinds by window-class name ("SplitterKX", "BulleKX").
using ControlFactory = QWidget* (*)(QWidget* parent, const ControlSpec& spec);
void RegisterControlClass(const char* className, ControlFactory factory);
bool IsControlClassRegistered(const char* className);

// The widgets the builder made, by control id (controls without an id are not listed). Radio groups,
// tab order and template order are kept so that the dialog can walk them as the template lists them.
struct BuiltControls {
  std::unordered_map<int, QWidget*> byId;
  std::span<const ControlSpec> specs;      // the template's table
  std::unordered_map<int, size_t> indexOf; // id -> index in specs
};

// Builds the controls of a template into `host` (a dialog or a property page) with a fresh layout.
// Returns false, with the reason in *error, when a control's window class is not registered or an id is
// given twice; nothing is built then.
bool BuildControls(QWidget* host, std::span<const ControlSpec> controls, BuiltControls& out,
                   std::string* error = nullptr, bool buttonRow = true);

}  // namespace qv::ui
