// The shared frame of the command dialogs (commanddialog.h).
#include "commands/commanddialog.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "shell/optionsfields.h"

CommandDialog::CommandDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent, Exchange exchange)
    : KxDialog(tmpl, parent), m_exchange(std::move(exchange)) {}

CommandDialog::~CommandDialog() = default;

void CommandDialog::DoDataExchange(CDataExchange* pDX) {
  // A refused field takes the focus from the exchange: that is no leave of the field the focus
  // was in, whose rule would read the dialog again and tell the same refusal twice.
  struct Exchanging {
    bool& flag;
    explicit Exchanging(bool& f) : flag(f) { flag = true; }
    ~Exchanging() { flag = false; }
  } exchanging(m_exchanging);
  if (m_exchange) m_exchange(pDX);
}

BOOL CommandDialog::OnInitDialog() {
  KxDialog::OnInitDialog();
  // Every control answers to its id, as the buttons do, for whoever drives the window.
  if (const qv::ui::BuiltControls* built = GetBuiltControls())
    for (const auto& [id, w] : built->byId) w->setProperty("qvControlId", id);
  if (!m_rules.empty()) {
    m_watch = std::make_unique<FieldLeaveWatch>([this](int id) {
      if (m_exchanging) return;
      for (const auto& [watched, rule] : m_rules)
        if (watched == id) rule();
    });
    for (const auto& rule : m_rules) m_watch->Watch(this, rule.first);
  }
  if (onInit) onInit();
  return TRUE;
}

void CommandDialog::OnOK() {
  if (!onOK) {
    KxDialog::OnOK();
    return;
  }
  if (onOK()) EndDialog(IDOK);
}

BOOL CommandDialog::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && onClick && GetDialog()) {
    onClick(id);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CommandDialog::OnLeave(int id, std::function<void()> rule) { m_rules.emplace_back(id, std::move(rule)); }

namespace {
// The field and the texts of its row (its label and its unit), which follow it.
template <class Apply>
void WithRow(CDialog& dialog, int id, Apply apply) {
  QWidget* w = dialog.GetDlgItemWidget(id);
  if (!w) return;
  apply(w);
  if (QDialog* window = dialog.GetDialog())
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->buddy() == w) apply(label);
}
}  // namespace

void CommandDialog::Display(int id, bool visible) {
  WithRow(*this, id, [visible](QWidget* w) { w->setVisible(visible); });
}

void CommandDialog::Enable(int id, bool enabled) {
  WithRow(*this, id, [enabled](QWidget* w) { w->setEnabled(enabled); });
}

void CommandDialog::Focus(int id) { GotoDlgCtrl(GetDlgItem(id)); }
