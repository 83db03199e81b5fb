// CEditorSplitter: the editor window's split window with two side-by-side panes: the two bitmap
// panes in the bitmap modes, the 2D relief pane and the 3D pane in the relief viewer. Only the
// pair of the current mode is made; the panes are children of the editor window, which keeps
// them as long as it lives.
#pragma once

#include "splitterkx.h"

class CViewKx;
class CLumisetView;
class QWidget;

// The relief viewer's two panes come from the relief side of the editor, which installs their
// maker; without one the viewer's panes are plain empty panes.
using PhotraReliefPanesMaker = void (*)(QWidget* parent, CViewKx*& reliefPane, CViewKx*& perspectivePane);
void PhotraSetReliefPanesMaker(PhotraReliefPanesMaker maker);

class CEditorSplitter : public CSplitterKX {
 public:
  CEditorSplitter() = default;

  // Makes the two panes of the mode in the splitter's window: relief panes when relief is set,
  // else bitmap panes, the second of width 0 when single is set.
  void CreatePanes(QWidget* parent, bool relief, bool single);
  void BringPanesToTop();
  CViewKx* GetPane(bool second) const { return second ? m_right : m_left; }
  CLumisetView* GetBitmapPane(bool second) const { return second ? m_bitmap2 : m_bitmap1; }
  bool IsReliefMode() const { return m_relief; }
  // After the user released a dragged bar: lay out again and tell the window (size code
  // 0x1000000 marks the end of a drag).
  void OnLButtonUp(QPoint point) override;

 private:
  CLumisetView* m_bitmap1 = nullptr;
  CLumisetView* m_bitmap2 = nullptr;
  CViewKx* m_left = nullptr;
  CViewKx* m_right = nullptr;
  bool m_relief = false;
};
