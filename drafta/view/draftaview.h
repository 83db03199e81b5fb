// CDraftaView: the drawing view of a document window.
//
// The view draws nothing itself: it lays out its child windows (the canvas, two rulers with the
// zero-point button in their corner, the horizontal scroll bar and the layer bar), carries the
// view commands (zooms, redraw, view directions, display mode, cursor position, snap mode,
// preview, printing), turns the document's update notifications into incremental redraws of the
// canvas, and prints the drawing.
//
// Update hints (OnUpdate): 1 an undo step just performed, 2 one undo action, 3 selection marks of
// an object, 4 snap marks, 5 an object drawn in XOR, 6 an object redrawn into the display list,
// 7 an object erased from it, 8 a curve drawn in XOR; any other value redraws everything. Hints
// that arrive before the initial update has finished are ignored.
//
// Source: draftaview.cpp (creation, layout, updates, commands), draftaviewprint.cpp (printing).
#pragma once

#include <memory>

#include "shell/commandids.h"
#include "shell/prefview.h"
#include "ui/document.h"
#include "view/drawcanvas.h"

class CCalque;
class CChildFrame;
class CLayerBar;
class CViewRuler;
class QFont;
class QImage;
class QPushButton;
class QScrollBar;
class QWidget;

// The view's print commands: the framework's Print and Print preview, handled by the view. Its
// other commands (ID_VIEW_...) are in shell/commandids.h.
inline constexpr UINT ID_FILE_PRINT_VIEW = ID_FILE_PRINT;
inline constexpr UINT ID_FILE_PRINT_PREVIEW_VIEW = ID_FILE_PRINT_PREVIEW;

// What a printed page needs to know: the printable rectangle in device pixels, the device's
// pixels per inch and its physical size in millimetres, and the choices of the print dialog.
struct DraftaPrintPage {
  RECT printable = {0, 0, 0, 0};
  int dpiX = 600, dpiY = 600;
  double widthMm = 210.0, heightMm = 297.0;
  int selection = 0;   // print the selection (else the layers)
  int useScale = 1;    // 1 the scale below, 0 adjust to the page
  double scale = 1.0;  // 1.0 = 100 %
  int centre = 1;
  int info = 1;
};

// The world window of a printed page: with the extent (x0, y0)-(x1, y1) on the view plane and the
// page's size in metres. Adjusting to the page fits the larger relative extent exactly; an extent
// of zero width or height (or a scale that is not a positive finite number) prints at scale 1.
// Centre: the extent's centre lies at the page's centre; otherwise the world origin lies at the
// page's bottom-left corner. The scale used is returned in `scale`.
void ComputePrintWindow(const DraftaPrintPage& page, double x0, double y0, double x1, double y1, double window[4],
                        double& scale);

class CDraftaView : public CView {
  DECLARE_DYNCREATE(CDraftaView)

 public:
  // Child window ids.
  static constexpr int kRulerVId = 102, kRulerHId = 103, kCanvasId = 104, kZeroId = 104, kHScrollId = 105,
                       kLayerBarId = 108;
  // Scroll range of both scroll bars.
  static constexpr int kScrollMin = -16000, kScrollMax = 16000;

  CDraftaView();
  ~CDraftaView() override;

  // ---- framework
  // Creation of the children (OnCreate) inside the view's window.
  QWidget* CreateViewWidget(QWidget* parent) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, intptr_t hint, CObject* hintObject) override;
  // Lays out the children for a client area of W by H pixels.
  void OnSize(int cx, int cy);
  // The focus goes to the canvas (after the text bar heard that it lost it).
  void OnSetFocus();
  int IsInitialised() const { return m_bInitialised; }
  // Called by the view's window as it goes: the children go with it.
  void OnWindowDestroyed();

  // ---- children
  CDrawCanvas& GetCanvas() { return m_canvas; }
  CPrefDraftaView& GetPreferences() { return m_pref; }
  CViewRuler* GetHRuler() const { return m_rulerH; }
  CViewRuler* GetVRuler() const { return m_rulerV; }
  QPushButton* GetZeroButton() const { return m_zero; }
  QScrollBar* GetHScrollBar() const { return m_hbar; }
  CLayerBar* GetLayerBar() const { return m_layerBar; }

  // ---- status and layer
  CCalque* GetCurrentLayer() const { return m_canvas.GetCurrentLayer(); }
  void SetCurrentLayer(CCalque* layer) { m_canvas.SetCurrentLayer(layer); }
  int IsCurrentLayerEditable() const;
  // Writes into the child frame the current layer's name, or string 274 ("none").
  void UpdateStatusLayer();
  // Copies the canvas's view direction into the child frame.
  void UpdateStatusViewName();
  // Stores the cursor coordinates and their display unit in the child frame.
  void SetStatusCoordinates(double x, double y, double z, int unit);
  void SetLayerBarFont(const QFont& font);
  // Binds the layer bar to the child frame's document and rebuilds its tabs.
  void RefreshLayerBar();
  CChildFrame* GetChildFrame() const;

  // ---- scroll bars: bar 0 the horizontal scroll bar control, bar 1 the canvas's vertical bar;
  // other bars (or a bar without window) have no effect and position -1.
  void GetScrollRangeOf(int bar, int& min, int& max) const;
  int GetScrollPosOf(int bar) const;
  void SetScrollPosOf(int bar, int pos, BOOL redraw);

  // ---- commands
  void OnZoomWindow() { m_canvas.BeginZoomWindow(); }
  void OnZoomPrevious() { m_canvas.ZoomPrevious(); }
  void OnZoomAll() { m_canvas.ZoomAll(); }
  void OnZoomMaterial() { m_canvas.ZoomMaterial(); }
  void OnZoomSelection();
  void OnRedraw();
  // What an import added: brought into view when it is not wholly there, then everything redrawn.
  void ShowImported(CObDrafta* imported);
  void OnFastRedraw();
  // Directions 1 to 5: the direction with angles 0, zoom all, the child frame's view name.
  void OnViewDirection(int direction);
  void OnWireSens();
  void OnWireColor();
  void OnFillColor();
  // Applies the view preferences (command ID_VIEW_APPLYPREFS and the options sheet).
  void ApplyPreferences();
  void OnCursorPosition();
  void OnSnapMode();
  void OnEnter();
  void OnPreview(int shift, int ctrl);
  void OnEscape();
  // Keys the canvas passes on: Escape, Enter, F3, F4.
  void OnCanvasKey(UINT key);
  // Saves the preferences unless the document is in relief or CAM mode.
  void SavePreferences();

  // ---- printing (draftaviewprint.cpp)
  // Draws one page into the image (white, the printable rectangle of the page) with a copy of
  // the view's preferences; the view's own preferences are left as they are.
  void PrintPage(QImage& image, const DraftaPrintPage& page);
  // The print command: the print dialog, then one page on the chosen printer.
  void OnFilePrint();
  void OnFilePrintPreview();

  // 1 while a print preview runs.
  int m_bPrintPreview = 0;

 private:
  friend class CDrawCanvas;
  int m_bInitialised = 0;
  QScrollBar* m_hbar = nullptr;
  CLayerBar* m_layerBar = nullptr;
  CPrefDraftaView m_pref;
  CDrawCanvas m_canvas;
  CViewRuler* m_rulerH = nullptr;
  CViewRuler* m_rulerV = nullptr;
  QPushButton* m_zero = nullptr;
  QWidget* m_window = nullptr;
};
