// A plug-in for the tests of the control registry: as the program's dialog plug-ins do, it registers
// a control class of its own and a dialog template that uses it as it loads, and leaves both
// registered when it is unloaded.
#include <QtWidgets/QLabel>

#include "ui/controls.h"
#include "ui/msgbox.h"

namespace {

constexpr const char kClass[] = "QvUiTestPluginControl";

// A widget class of the plug-in's own: its code goes with the plug-in.
class PluginControl : public QLabel {
 public:
  explicit PluginControl(QWidget* parent) : QLabel("made by the plug-in", parent) {
    setObjectName("pluginControl");
  }
};

QWidget* MakeControl(QWidget* parent, const qv::ui::ControlSpec&) { return new PluginControl(parent); }

const qv::ui::ControlSpec kControls[] = {
    {2001, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kClass},
    {IDOK, qv::ui::Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
};
const qv::ui::DialogTemplate kTemplate{4711, "Plug-in dialog", kControls};

const bool kRegistered = [] {
  if (!qv::ui::IsControlClassRegistered(kClass)) qv::ui::RegisterControlClass(kClass, MakeControl);
  qv::ui::RegisterDialogTemplate(kTemplate);
  return true;
}();

}  // namespace
