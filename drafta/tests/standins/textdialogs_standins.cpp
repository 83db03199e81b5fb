// TEST-ONLY stand-ins for the text commands' dialogs; see textdialogs_standins.h.
#include "textdialogs_standins.h"

#include "commands/textverticaldlg.h"
#include "ui/msgbox.h"

// DoModal counts the opening, then runs the script from the same static state, so the script
// already sees its own opening counted.
TextDialogStandIns& TextDialogState() {
  static TextDialogStandIns state;
  return state;
}

void ResetTextDialogStandIns() { TextDialogState() = TextDialogStandIns(); }

CVerticalTextDlg::CVerticalTextDlg(CWnd* parent) : m_parent(parent) {}
CVerticalTextDlg::~CVerticalTextDlg() = default;
int CVerticalTextDlg::DoModal() {
  ++TextDialogState().opened;
  // Held by reference, so the script must not reset the state while running.
  const auto& script = TextDialogState().vertical;
  return script ? script(*this) : IDCANCEL;
}
