/*
 * Wraps a tool bar's buttons into rows and posts the bar's click command to the main window when
 * the user presses the bar or rests the cursor on it. CreateEx makes the Watch object and installs
 * it as event filter on the button widget; WatchButtons puts it on the buttons too, again whenever
 * they are made. Watch turns Qt events and its timer into OnLButtonDown and OnFlyByTick, which
 * post the command. The wrapping lives in the buttons' TBBS_WRAPPED style, which CalcDynamicLayout
 * rewrites only when committing and otherwise just measures.
 */
#include "shell/palettetoolbar.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "ui/frame.h"
#include "ui/winapp.h"

// Watches the bar's widget: presses, and the cursor resting on the bar (the fly-by timer).
class CPaletteToolBar::Watch : public QObject {
 public:
  explicit Watch(CPaletteToolBar* bar) : bar(bar) {
    timer.setInterval(300);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* w = this->bar->GetButtonsWidget();
      const bool inside = w && w->isVisible() && w->rect().contains(w->mapFromGlobal(QCursor::pos()));
      // Leaving is noticed here, from the cursor's position at a tick, and not by a Leave event;
      // the timer then rests until the next Enter.
      if (!inside) timer.stop();
      this->bar->OnFlyByTick(inside);
    });
  }
  CPaletteToolBar* bar;
  QTimer timer;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
          bar->OnLButtonDown(qobject_cast<QToolButton*>(o) != nullptr);
        break;
      case QEvent::Enter:
        if (bar->GetBarClickCommand() && !timer.isActive()) timer.start();
        break;
      default:
        break;
    }
    // False lets the event go on to the bar or button, which still has to handle the press itself.
    return false;
  }
};

CPaletteToolBar::CPaletteToolBar() {
  m_rectBorders = {5, 5, 5, 5};
}

CPaletteToolBar::~CPaletteToolBar() = default;

BOOL CPaletteToolBar::CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
  if (!CToolBar::CreateEx(parent, ctrlStyle, style, id)) return FALSE;
  // Most palettes start hidden: their buttons are made when the user first shows them.
  SetDeferredButtons(true);
  m_watch = std::make_unique<Watch>(this);
  if (QWidget* w = GetButtonsWidget()) {
    w->installEventFilter(m_watch.get());
    w->setAttribute(Qt::WA_Hover);
  }
  return TRUE;
}

void CPaletteToolBar::SetButtonsPerRow(int n) {
  m_nButtonsPerRow = n;
  for (int i = 0; i < GetCount(); ++i) {
    const UINT style = GetButtonStyle(i);
    // With n = 2 the buttons 1, 3, 5 and so on end a row; an n of 0 or less clears the wraps,
    // leaving one row.
    const bool wrap = n > 0 && (i + 1) % n == 0;
    SetButtonStyle(i, wrap ? (style | TBBS_WRAPPED) : (style & ~TBBS_WRAPPED));
  }
  WatchButtons();
  CalcDynamicLayout(-1, LM_COMMIT);
  RelayoutButtons();
}

void CPaletteToolBar::OnButtonsMade() { WatchButtons(); }

// The buttons' own filters see presses on buttons too.
void CPaletteToolBar::WatchButtons() {
  // The filter exists only after CreateEx. Qt moves a filter that is already installed instead of
  // adding it twice, so repeated calls cause no double posts.
  if (!m_watch) return;
  if (QWidget* w = GetButtonsWidget())
    for (QToolButton* b : w->findChildren<QToolButton*>()) b->installEventFilter(m_watch.get());
}

SIZE CPaletteToolBar::CalcDynamicLayout(int length, DWORD mode) {
  const SIZE button = GetButtonSize();
  if (GetCount() > 0 && !(GetBarStyle() & CBRS_SIZE_FIXED)) {
    const int count = GetCount();
    auto wrapTo = [&](int columns) {
      if (!(mode & LM_COMMIT)) return;
      for (int i = 0; i < count; ++i) {
        const UINT style = GetButtonStyle(i);
        const bool wrap = columns > 0 && (i + 1) % columns == 0;
        SetButtonStyle(i, wrap ? (style | TBBS_WRAPPED) : (style & ~TBBS_WRAPPED));
      }
    };
    const SIZE current = CalcWrappedSize();
    if ((mode & LM_MRUWIDTH) && m_nMRUWidth != 32767 && m_nMRUWidth > 0) {
      wrapTo(std::max<int>(1, (m_nMRUWidth - m_rectBorders.left - m_rectBorders.right) / button.cx));
    } else if (mode & LM_HORZDOCK) {
      if (current.cy - m_rectBorders.top - m_rectBorders.bottom > 4 * button.cy) wrapTo(0);
    } else if (mode & LM_VERTDOCK) {
      if (current.cx - m_rectBorders.left - m_rectBorders.right > 4 * button.cx) wrapTo(1);
    } else if (length > 0) {
      const bool vertical = (mode & LM_LENGTHY) != 0;
      const LONG span = length + (vertical ? m_rectBorders.top + m_rectBorders.bottom : m_rectBorders.left + m_rectBorders.right);
      const int cells = std::max<int>(1, static_cast<int>(span / (vertical ? button.cy : button.cx)));
      // A vertical length fixes the rows, so the columns are the count divided by them, rounded
      // up: 10 buttons in 4 rows need (10 + 3) / 4 = 3 columns.
      wrapTo(vertical ? std::max(1, (count + cells - 1) / cells) : cells);
    }
  }
  const SIZE size = CalcWrappedSize();
  // Kept for a later LM_MRUWIDTH request, which works out the columns from this floating width.
  if ((mode & LM_COMMIT) && IsFloating() && !(GetBarStyle() & CBRS_SIZE_FIXED)) m_nMRUWidth = size.cx;
  return size;
}

void CPaletteToolBar::OnLButtonDown(bool onButton) {
  // The docked main tool bar cannot be dragged by its empty area, and posts nothing from it.
  if (m_bMainBar && !IsFloating() && !onButton) return;
  if (m_nBarClickCommand && m_pFrame) {
    CFrameWnd* main = AfxGetMainWnd() ? AfxGetMainWnd() : m_pFrame;
    main->PostCommand(m_nBarClickCommand);
  }
}

void CPaletteToolBar::OnFlyByTick(bool cursorInside) {
  if (m_nBarClickCommand && cursorInside && m_pFrame) {
    CFrameWnd* main = AfxGetMainWnd() ? AfxGetMainWnd() : m_pFrame;
    main->PostCommand(m_nBarClickCommand);
  }
}
