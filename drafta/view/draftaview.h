// CDraftaView: the drawing view of a document window.
//
// Only what the shell needs of it for now: a window with an empty client area in the child
// frame, the print-preview flag the child frame reads, and the status values it hands to its
// frame. The canvas comes with the drawing view (with it the rulers, the layer bar, the scroll
// bars, the drawing and printing); until then the view draws nothing.
#pragma once

#include "ui/document.h"

class CCalque;
class CChildFrame;
class QFont;

class CDraftaView : public CView {
  DECLARE_DYNCREATE(CDraftaView)

 public:
  CDraftaView();
  ~CDraftaView() override;

  QWidget* CreateViewWidget(QWidget* parent) override;
  // A new document window starts in objects mode with the selection tool, in the program's
  // workspace mode (commands 33092 or 33100 of its document).
  void OnInitialUpdate() override;

  // 1 while a print preview runs.
  int m_bPrintPreview = 0;

  // The canvas's current layer: none while the view has no canvas.
  CCalque* GetCurrentLayer() const { return nullptr; }
  // Writes into the child frame the current layer's name, or string 274 ("none").
  void UpdateStatusLayer();
  // Stores the cursor coordinates and their display unit in the child frame.
  void SetStatusCoordinates(double x, double y, double z, int unit);
  // The layer bar's font and contents; the view has no layer bar yet, so these do nothing.
  void SetLayerBarFont(const QFont& font);
  void RefreshLayerBar();

  CChildFrame* GetChildFrame() const;
};
