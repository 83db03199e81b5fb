// The frame the command dialogs share, for their bodies in this folder and in relief/dialogs/.
//
// The classes the commands and tools see (shapedlgs.h, cornerdlg.h ...) only carry values; their
// DoModal builds a CommandDialog on the dialog's template, bound to those values through the
// exchange it is given, and runs it. What the command reads afterwards is what the exchange left:
// on any answer other than IDOK the carried values are put back as they were, so that a field read
// by a focus rule before Cancel never reaches the command.
#pragma once

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "kxdialog.h"

class FieldLeaveWatch;

class CommandDialog : public KxDialog {
 public:
  using Exchange = std::function<void(CDataExchange*)>;

  CommandDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent, Exchange exchange);
  ~CommandDialog() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // After the base initialisation (the values are in the controls).
  std::function<void()> onInit;
  // In place of the base's OK: the values are read and the dialog ends only when it says so.
  // Without it, OK reads the controls and ends with IDOK when the exchange passes.
  std::function<bool()> onOK;
  // A click on a button other than OK and Cancel.
  std::function<void(UINT id)> onClick;
  // The rule of a field, run each time it loses the keyboard focus.
  void OnLeave(int id, std::function<void()> rule);

  // Reads the controls into the values (false when a field fails), and writes them back.
  bool Read() { return UpdateData(TRUE) != FALSE; }
  void Show() { UpdateData(FALSE); }
  // Shows or hides and enables or disables a control.
  void Display(int id, bool visible);
  void Enable(int id, bool enabled);
  // Gives the keyboard focus to a control (an edit has its text selected).
  void Focus(int id);

 private:
  Exchange m_exchange;
  std::vector<std::pair<int, std::function<void()>>> m_rules;
  std::unique_ptr<FieldLeaveWatch> m_watch;
  bool m_exchanging = false;
};

// Runs the dialog; on any answer but IDOK the fields are put back as they were before.
template <class... Fields>
int RunKeeping(CDialog& dialog, Fields&... fields) {
  const std::tuple<Fields...> kept(fields...);
  const int result = dialog.DoModal();
  if (result != IDOK) std::tie(fields...) = kept;
  return result;
}
