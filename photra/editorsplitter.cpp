/*
 * Fills the editor's split window with one pair of panes and restacks them after a drag.
 * CreatePanes needs the splitter's window to exist, and PhotraSetReliefPanesMaker to have been
 * called before it if the relief panes are to show anything. m_left and m_right serve both modes;
 * the bitmap pointers stay null in relief mode, so a caller tests GetBitmapPane.
 */
#include "photra/editorsplitter.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QWidget>

#include "photra/views/bitmapview.h"

namespace {

PhotraReliefPanesMaker g_splitterReliefMaker = nullptr;

// A pane with nothing to show, for a viewer whose relief panes are not installed.
class SplitterEmptyPane : public CViewKx {
 public:
  using CViewKx::CViewKx;
  void OnDraw(QPainter&) override {}
};

}  // namespace

void PhotraSetReliefPanesMaker(PhotraReliefPanesMaker maker) { g_splitterReliefMaker = maker; }

void CEditorSplitter::CreatePanes(QWidget* parent, bool relief, bool single) {
  QWidget* w = Window();
  if (!w || !parent) return;
  const QRect client = w->rect();
  // right() is the last column inside, hence the + 1: for 985 columns mid is 492, and the odd
  // column goes to the right pane with 493.
  const int mid = (client.left() + client.right() + 1) / 2;
  const QSize leftSize(mid - client.left(), client.height());
  const QSize rightSize(client.right() + 1 - mid, client.height());
  Init_Subclass(1, 2);
  m_relief = relief;
  if (relief) {
    CViewKx* left = nullptr;
    CViewKx* right = nullptr;
    if (g_splitterReliefMaker) g_splitterReliefMaker(parent, left, right);
    if (!left) left = new SplitterEmptyPane(parent);
    if (!right) right = new SplitterEmptyPane(parent);
    left->setObjectName("Vue3D_1");
    right->setObjectName("Vue3D_2");
    m_left = left;
    m_right = right;
    AttachWin(0, 0, leftSize, m_left);
    AttachWin(0, 1, rightSize, m_right);
  } else {
    m_bitmap1 = new CLumisetView(parent);
    m_bitmap2 = new CLumisetView(parent);
    m_bitmap1->setObjectName("Vue2D_1");
    m_bitmap2->setObjectName("Vue2D_2");
    m_left = m_bitmap1;
    m_right = m_bitmap2;
    const int width = parent->width();
    if (single) {
      // The second pane is made all the same, with no area, so that code walking both panes finds
      // two.
      AttachWin(0, 0, QSize(width, leftSize.height()), m_left);
      AttachWin(0, 1, QSize(0, 0), m_right);
    } else {
      AttachWin(0, 0, QSize(width * 4 / 5, leftSize.height()), m_left);
      AttachWin(0, 1, QSize(width / 5, rightSize.height()), m_right);
    }
  }
  m_left->show();
  m_right->show();
  BringPanesToTop();
}

void CEditorSplitter::BringPanesToTop() {
  if (m_left) m_left->raise();
  if (m_right) m_right->raise();
  RecalcLayout();
}

void CEditorSplitter::OnLButtonUp(QPoint) {
  StopTracking(TRUE);
  RecalcLayout();
  if (QWidget* w = Window())
    if (QWidget* parent = w->parentWidget()) {
      // The end of a drag: the window lays its controls out again without resizing the split
      // window (the private size code 0x1000000).
      parent->setProperty("qvSplitterDragEnd", true);
      // Old and new size are equal, as nothing was resized; sendEvent delivers at once, while the
      // property still marks the drag.
      QResizeEvent event(parent->size(), parent->size());
      QCoreApplication::sendEvent(parent, &event);
      parent->setProperty("qvSplitterDragEnd", false);
    }
}
