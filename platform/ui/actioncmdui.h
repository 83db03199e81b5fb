// Inside the platform layer: the update of a QAction (menu item, tool bar button) and the
// invocation of a command from one, shared by the frames and the bars.
#pragma once

#include <QtGui/QAction>

#include "ui/cmdui.h"

class CFrameWnd;

namespace qv::ui::detail {

// An action carrying a command: the id is kept in the action itself (a dynamic property would
// cost a search through the property names and a list of its own for each of the several hundred
// actions a start makes, and the search again at each read).
class CommandAction final : public QAction {
 public:
  CommandAction(const QString& text, QObject* parent, UINT command) : QAction(text, parent), id(command) {}
  const UINT id;
};

class ActionCmdUI : public CCmdUI {
 public:
  explicit ActionCmdUI(QAction* a) : action(a) {}
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    if (action->isEnabled() != static_cast<bool>(on)) action->setEnabled(on);
  }
  void SetCheck(int check) override {
    CCmdUI::SetCheck(check);
    if (!action->isCheckable()) action->setCheckable(true);
    if (action->isChecked() != (check != 0)) action->setChecked(check != 0);
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    const QString t = QString::fromUtf8(text ? text : "");
    if (action->text() != t) action->setText(t);
  }
  void SetTip(const char* tip) override {
    CCmdUI::SetTip(tip);
    const bool own = !tip || !*tip;
    const QString status = QString::fromUtf8(own ? CommandPrompt(m_nID).c_str() : tip);
    const QString shown = QString::fromUtf8(own ? CommandTip(m_nID).c_str() : tip);
    if (action->statusTip() != status) action->setStatusTip(status);
    if (action->toolTip() != shown) action->setToolTip(shown);
  }
  QAction* action;
};

// Runs the command of an action through the frame once its update says it is enabled (a
// disabled accelerator does nothing, as a disabled item cannot be chosen).
void RunAction(CFrameWnd* frame, UINT id);
// A new action carrying the command, its prompt as status tip, triggering RunAction.
QAction* MakeCommandAction(QObject* parent, CFrameWnd* frame, UINT id, const QString& text);

}  // namespace qv::ui::detail
