/*
 * Gives dialogs null-tolerant access to their controls, a replaceable file chooser and a notice
 * when a field loses the focus. A file request goes to the installed chooser if there is one, else
 * to a Qt dialog, and both report through the same result check. For the focus notice, a Qt event
 * filter maps each watched widget to its control id and calls the owner's function, one call at a
 * time.
 */
#include "shell/optionsfields.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QFocusEvent>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>
#include <unordered_map>

#include "document/docservices.h"
#include "shell/kxfileopensave.h"
#include "ui/dialog.h"

namespace {

// A function-local static is built on first use, so the chooser can be set or called at any point
// of the program's start.
OptionsFileChooser& Chooser() {
  static OptionsFileChooser chooser;
  return chooser;
}

// "Text (*.x)|*.x||" as the Qt file dialog writes its filters: "Text (*.x)", one a line.
QString QtFilter(const std::string& filter) {
  QStringList names;
  size_t start = 0;
  bool isName = true;
  // Parts alternate between name and pattern, and only names are kept, as Qt takes the pattern
  // from their parentheses. For "Text (*.x)|*.x||" the first part is kept, the second skipped, and
  // the empty third ends the loop.
  while (start < filter.size()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string::npos) bar = filter.size();
    const std::string part = filter.substr(start, bar - start);
    if (part.empty()) break;
    if (isName) names << QString::fromUtf8(part.c_str());
    isName = !isName;
    start = bar + 1;
  }
  return names.join(QStringLiteral(";;"));
}

bool StandardChooser(const std::string& filter, const std::string& folder, const std::string& name,
                     std::string* path) {
  // No dialog can be answered without a screen: cancelled, as a user would.
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) return false;
  QFileDialog dlg(QApplication::activeWindow());
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setNameFilter(QtFilter(filter));
  dlg.setDirectory(QString::fromUtf8(FileDialogStartFolder(folder).c_str()));
  if (!name.empty()) dlg.selectFile(QString::fromUtf8(name.c_str()));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  *path = dlg.selectedFiles().front().toStdString();
  return true;
}

}  // namespace

std::string OptionsString(unsigned id, const char* fallback) { return DocString(id, fallback); }

void EnableDlgControl(CDialog* dlg, int id, bool enable) {
  if (CWnd* w = dlg ? dlg->GetDlgItem(id) : nullptr) w->EnableWindow(enable);
}

void ShowDlgControl(CDialog* dlg, int id, bool show) {
  if (CWnd* w = dlg ? dlg->GetDlgItem(id) : nullptr) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool ChooseOptionsFile(const std::string& filter, const std::string& folder, const std::string& name,
                       std::string* path) {
  std::string chosen;
  const bool ok = Chooser() ? Chooser()(filter, folder, name, &chosen) : StandardChooser(filter, folder, name, &chosen);
  // An empty path counts as a cancel even if the chooser reports success; the caller's path is
  // written only on a real choice.
  if (!ok || chosen.empty()) return false;
  *path = chosen;
  return true;
}

void SetOptionsFileChooser(OptionsFileChooser chooser) { Chooser() = std::move(chooser); }

// Owned by the FieldLeaveWatch, so the watching ends with it: Qt drops the filter and its
// connections when this object is destroyed.
class FieldLeaveWatch::Filter : public QObject {
 public:
  explicit Filter(std::function<void(int)> left) : m_left(std::move(left)) {}
  void Add(QWidget* w, int id) {
    // Adding a widget again replaces its id, and Qt does not install the same filter twice, so one
    // leave still gives one call.
    m_ids[w] = id;
    w->installEventFilter(this);
    // The entry goes with its widget; otherwise a later widget at the same address could be taken
    // for the old one.
    connect(w, &QObject::destroyed, this, [this, w] { m_ids.erase(w); });
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Another window taking the focus (a message box, a menu) does not leave the field; nor does
    // anything that happens while the owner handles a leave.
    if (event->type() == QEvent::FocusOut && !m_busy) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      auto it = m_ids.find(watched);
      // A window being closed or taken down loses its focus too: that is no leave either.
      const bool shown = watched->isWidgetType() && static_cast<QWidget*>(watched)->isVisible();
      if (it != m_ids.end() && m_left && shown && reason != Qt::ActiveWindowFocusReason &&
          reason != Qt::PopupFocusReason) {
        // The owner's handler may show a message box or move the focus, which sends further
        // FocusOut events; the flag keeps them from calling it again.
        m_busy = true;
        m_left(it->second);
        m_busy = false;
      }
    }
    // The event is passed on in every case, so the widget still does its own focus handling.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(int)> m_left;
  std::unordered_map<QObject*, int> m_ids;
  bool m_busy = false;
};

FieldLeaveWatch::FieldLeaveWatch(std::function<void(int)> left) : m_filter(std::make_unique<Filter>(std::move(left))) {}

FieldLeaveWatch::~FieldLeaveWatch() = default;

void FieldLeaveWatch::Watch(CDialog* dlg, int id) {
  if (QWidget* w = dlg ? dlg->GetDlgItemWidget(id) : nullptr) m_filter->Add(w, id);
}
