// CEssaisImpToolDlg: the editor window, in one of three modes fixed before it is created: photo
// (0) and bitmap edit (1), run modally on an image the host hands over, and the relief viewer
// (2), modeless. It owns the document, makes the mode's tool bars and panes, keeps its placement
// from one run to the next, draws the status line and the colour swatch, routes commands to the
// panes before its own handlers and keeps menu items and buttons enabled and checked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "photra/colourslots.h"
#include "photra/photradefs.h"
#include "ui/cmdui.h"
#include "ui/dialog.h"

class Bmp;
class CEditorSplitter;
class CLumisetDoc;
class CViewKx;
class QAction;
class QDialog;
class QMenuBar;
class CToolBarTips;
class QWidget;
class EditorWindowWidget;

class CEssaisImpToolDlg : public CCmdTarget, public CWnd {
 public:
  explicit CEssaisImpToolDlg(QWidget* parent = nullptr);
  ~CEssaisImpToolDlg() override;

  // The editor of a window, or null for another window.
  static CEssaisImpToolDlg* FromWidget(QWidget* window);

  void SetMode(photra::EditorMode mode) { m_mode = mode; }
  photra::EditorMode GetMode() const { return m_mode; }
  // The image the window starts from (taken over), the caller's image pointer that Quit fills,
  // and the caption.
  void SetStartup(Bmp* image, Bmp** callerImage, const std::string& title);
  // Modes 0 and 1: 1 after Quit, 2 for any other way out.
  int DoModal();
  // Mode 2: creates and shows the window; false when it could not be made.
  bool CreateModeless();
  void DestroyWindow();
  QDialog* GetDialog() const;
  bool IsInitialised() const { return m_initialised; }

  void SetStatusText(const std::string& text);
  const std::string& GetStatusText() const { return m_status; }
  // Enables and checks every menu item and tool-bar button from the handlers.
  void UpdateCommandUi();
  // Routes a command: the first pane, the second pane, then the window. True when handled.
  bool Command(UINT id);
  // The state the handlers give a command now.
  bool IsCommandEnabled(UINT id);
  bool IsCommandChecked(UINT id);
  // Mode 2: takes the host's relief again when it changed; when the viewer holds edits not handed
  // back, the user says whether they go back over the change or are dropped.
  void RefreshFromHost();

  CLumisetDoc& GetDocument() { return *m_doc; }
  CColourSlots& GetColourMemory() { return m_colours; }
  CEditorSplitter& GetSplitter() { return *m_splitter; }
  QWidget* GetSwatch() const { return m_swatch; }
  QWidget* GetStatusLine() const { return m_statusLine; }
  CToolBarTips* GetToolBar(int resource) const;
  bool IsExtraBarShown() const { return m_extraShown; }

  // Window events the dialog widget hands over.
  void OnSize(int cx, int cy, bool splitterDrag);
  void OnClose();
  void OnActivate();
  bool OnKeyDown(int key);
  bool OnKeyUp(int key);
  void OnSwatchClick(int x, bool right);
  void SaveWindowPlacement();
  bool RestoreWindowPlacement();
  // The profile section of the mode ("Photo", "Bmp", "RilvanViewer").
  const char* PlacementSection() const;
  int GetModifierHeld() const { return m_modifier; }

  // Commands of the window itself (editorcommands.cpp).
  void MapEditorCommands();
  void Cut(bool keepInside);
  void SelectMaskTool(int tool, int cursor);

 private:
  // The groups of the window's command table (editorcommands.cpp).
  void MapFileCommands();
  void MapConversionCommands();
  void MapImageDialogCommands();
  void MapMaskToolCommands();
  void MapMaskCommands();
  void MapMaskPlacementCommands();
  void MapPhotoCommands();
  bool Build(bool modal);
  void CreateToolBars();
  void InitialiseWindow();
  void PlaceZoomBars();
  void Quit();

  friend class EditorWindowWidget;
  std::unique_ptr<CLumisetDoc> m_doc;
  std::unique_ptr<CEditorSplitter> m_splitter;
  EditorWindowWidget* m_dialog = nullptr;
  QWidget* m_parent = nullptr;
  QMenuBar* m_menu = nullptr;
  std::vector<std::pair<int, CToolBarTips*>> m_bars;
  std::vector<QAction*> m_actions;
  QWidget* m_statusLine = nullptr;
  QWidget* m_swatch = nullptr;
  CColourSlots m_colours;
  std::string m_title;
  std::string m_status;
  Bmp* m_startImage = nullptr;
  Bmp** m_callerImage = nullptr;
  photra::EditorMode m_mode = photra::kModeBitmap;
  int m_minWidth = 0, m_minHeight = 0;
  int m_paneWidth = 0, m_paneHeight = 0;
  int m_modifier = 0;
  bool m_extraShown = false;
  bool m_layoutReady = false;
  bool m_initialised = false;
  bool m_quit = false;
  bool m_refreshing = false;
};
