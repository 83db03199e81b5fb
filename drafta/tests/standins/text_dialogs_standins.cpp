// TEST-ONLY stand-ins for the dialogs the text tools open; see text_dialogs_standins.h.
#include "text_dialogs_standins.h"

#include "commands/textdlgs.h"
#include "ui/msgbox.h"

namespace {
// The script and its count belong together: setting a script, even a null one, starts the count at
// 0 again, and DoModal raises it.
std::function<int(CRectangleDlg&)> g_rectangleScript;
int g_rectangleCount = 0;
}  // namespace

void SetTestRectangleDlgScript(std::function<int(CRectangleDlg&)> script) {
  g_rectangleScript = std::move(script);
  g_rectangleCount = 0;
}

int TestRectangleDlgCount() { return g_rectangleCount; }

CRectangleDlg::CRectangleDlg(CWnd* parent) : m_parent(parent) {}
CRectangleDlg::~CRectangleDlg() = default;

int CRectangleDlg::DoModal() {
  // Counted first, so a cancelled opening without a script shows up too.
  ++g_rectangleCount;
  return g_rectangleScript ? g_rectangleScript(*this) : IDCANCEL;
}
