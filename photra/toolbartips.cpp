/*
 * Places tool buttons on a fixed grid and reports the prompt of the one under the mouse. AddButton
 * stores each button and lays the bar out again; a button's Enter event passes through the event
 * filter to OnToolHitTest, which looks up the command's text and hands its first part to the
 * status sink. Leaving the bar clears the status.
 */
#include "photra/toolbartips.h"

#include <QtCore/QEvent>
#include <QtGui/QAction>
#include <QtWidgets/QToolButton>

#include "photra/photramodule.h"

namespace {
constexpr int kTipsButtonSize = 24;
}

// Without a line feed the whole text is the prompt and the tip is empty.
void PhotraSplitCommandText(const std::string& text, std::string& prompt, std::string& tip) {
  const size_t cut = text.find('\n');
  prompt = text.substr(0, cut);
  tip = cut == std::string::npos ? std::string() : text.substr(cut + 1);
}

CToolBarTips::CToolBarTips(QWidget* parent, int resource, int rows) : QWidget(parent), m_resource(resource), m_rows(rows < 1 ? 1 : rows) {
  setMouseTracking(true);
}

void CToolBarTips::AddButton(QAction* action) {
  auto* button = new QToolButton(this);
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setFixedSize(kTipsButtonSize, kTipsButtonSize);
  button->setIconSize(QSize(16, 16));
  button->installEventFilter(this);
  m_buttons.push_back(button);
  Relayout();
}

void CToolBarTips::Relayout() {
  const int n = static_cast<int>(m_buttons.size());
  // Rounded up: 7 buttons in 3 rows need (7 + 2) / 3 = 3 columns.
  const int columns = (n + m_rows - 1) / m_rows;
  for (int i = 0; i < n; ++i) {
    const int row = m_rows == 1 ? 0 : i / std::max(1, columns);
    const int col = m_rows == 1 ? i : i % std::max(1, columns);
    m_buttons[static_cast<size_t>(i)]->move(col * kTipsButtonSize, row * kTipsButtonSize);
  }
  // Counts the rows really filled, which can be fewer than asked for: 4 buttons in 3 rows make 2
  // columns and so 2 rows.
  const int rows = m_rows == 1 ? 1 : (n + std::max(1, columns) - 1) / std::max(1, columns);
  resize(std::max(1, (m_rows == 1 ? n : columns)) * kTipsButtonSize, std::max(1, rows) * kTipsButtonSize);
}

int CToolBarTips::OnToolHitTest(QPoint point) {
  for (QToolButton* button : m_buttons) {
    if (!button->geometry().contains(point)) continue;
    QAction* action = button->defaultAction();
    // The action's data must hold the command id; 0 counts as no command.
    const int id = action ? action->data().toInt() : 0;
    std::string prompt, tip;
    PhotraSplitCommandText(PhotraString(static_cast<unsigned>(id), ""), prompt, tip);
    if (m_status) m_status(prompt);
    return id == 0 ? -1 : id;
  }
  if (m_status) m_status(std::string());
  return -1;
}

bool CToolBarTips::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    if (auto* button = qobject_cast<QToolButton*>(watched)) OnToolHitTest(button->geometry().center());
  }
  return QWidget::eventFilter(watched, event);
}

void CToolBarTips::leaveEvent(QEvent* event) {
  if (m_status) m_status(std::string());
  QWidget::leaveEvent(event);
}
