// CToolBarTips: a tool bar of the editor window laid out in a given number of rows; each button
// shows its command's tool tip, and while the mouse rests on it the editor's status line shows
// the command's longer prompt (the text of the command's string before its line feed).
#pragma once

#include <QtWidgets/QWidget>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QToolButton;

class CToolBarTips : public QWidget {
 public:
  CToolBarTips(QWidget* parent, int resource, int rows);
  void AddButton(QAction* action);
  void Relayout();
  int GetResource() const { return m_resource; }
  const std::vector<QToolButton*>& Buttons() const { return m_buttons; }
  // The prompt of the button under the point (bar coordinates) goes to the status; off any
  // button the status is cleared. The command id, or -1.
  int OnToolHitTest(QPoint point);
  void SetStatusSink(std::function<void(const std::string&)> sink) { m_status = std::move(sink); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int m_resource;
  int m_rows;
  std::vector<QToolButton*> m_buttons;
  std::function<void(const std::string&)> m_status;
};

// The prompt and the tool tip of a command's text "prompt\ntip".
void PhotraSplitCommandText(const std::string& text, std::string& prompt, std::string& tip);
