// CLumisetDoc: the editor's document, one per editor window. It holds the painting context and
// the relief context and designates the current one, knows the window's panes, status line and
// colour swatch, keeps the image clipboard and the spray parameters, and carries the file commands
// (New, Open, Save As) and the refresh of the panes.
#pragma once

#include <memory>
#include <string>

#include "photra/photradefs.h"
#include "photra/sprayparams.h"
#include "photra/toolcontext.h"
#include "ui/cmdui.h"

class Bmp;
class CColourSlots;
class CEssaisImpToolDlg;
class CLumisetDoc;
class CViewKx;
class QWidget;
struct CRilvanExt;

namespace photra {
// What New makes next: reset by every editor window's start, kept between New commands. The kind
// is the New Image dialog's choice of its radio buttons, kept as the dialog keeps it;
// BmpKindOfNewPicture gives its picture kind.
struct NewImageSettings {
  int width = 100;
  int height = 100;
  double physicalWidth = 0.001;
  double physicalHeight = 0.001;
  int kind = 0;  // 0 two colours, 1 256 colours, 2 true colour
  int grey = 1;
};
NewImageSettings& NewSettings();
// How the editor prints: reset by every editor window's start.
struct PrintSettings {
  double width = 0.01;  // metres
  double height = 0.005;
  int fullSize = 0;
  int centred = 1;
};
PrintSettings& PrintSettingsNow();
}  // namespace photra

// The relief context comes from the relief side of the editor, which installs its maker; without
// one the document has no relief context (a relief document then shows nothing).
using PhotraReliefContextMaker = CToolContext* (*)(CLumisetDoc& doc);
void PhotraSetReliefContextMaker(PhotraReliefContextMaker maker);
// What the relief side does with the host's relief: take it (ReliefFromHost) or refresh from it
// (UpdateFromHost, true when taken again), re-render, hand the edited relief back, and compare the
// copy with what was taken; installed with the relief context.
struct PhotraReliefHooks {
  void (*fromHost)(CToolContext& relief, const CRilvanExt& record) = nullptr;
  bool (*updateFromHost)(CToolContext& relief, const CRilvanExt& record) = nullptr;
  void (*rerender)(CToolContext& relief) = nullptr;
  bool (*handBack)(const CToolContext& relief) = nullptr;
  bool (*isAsTaken)(const CToolContext& relief, const CRilvanExt& record) = nullptr;
  bool (*hasEdits)(const CToolContext& relief) = nullptr;
  void (*keepEditsOver)(CToolContext& relief, const CRilvanExt& record) = nullptr;
};
void PhotraSetReliefHooks(const PhotraReliefHooks& hooks);

// Asks the user for a file (open or save) with the filter; empty when cancelled. The editor's
// tests script it.
using PhotraPathAsker = std::string (*)(QWidget* parent, bool open, const char* filter, const char* initial);
void PhotraSetPathAsker(PhotraPathAsker asker);
std::string PhotraAskPath(QWidget* parent, bool open, const char* filter, const char* initial);

// The image clipboard: the part of the image under the mask and its shape.
struct PhotraImageClipboard {
  std::unique_ptr<Bmp> shape;  // two colours, 1 inside the mask
  std::unique_ptr<Bmp> image;
  bool HasImage() const { return image != nullptr; }
};

class CLumisetDoc : public CCmdTarget {
 public:
  CLumisetDoc();
  ~CLumisetDoc() override;

  // Set-up by the editor window.
  void SetKind(int kind);
  void SetPanes(CViewKx* first, CViewKx* second, CEssaisImpToolDlg* editor);
  void SetStatusLine(QWidget* control) { m_statusLine = control; }
  void SetEditor(CEssaisImpToolDlg* editor) { m_editor = editor; }
  void LinkColourSwatch(CColourSlots* colours, QWidget* swatch, QWidget* window);
  void SetCursorId(int id) { m_cursorId = id; }
  int GetCursorId() const { return m_cursorId; }

  // Access.
  CToolContext* GetCurrentContext() const { return m_current; }
  CPaintContext& GetPaintContext() { return m_paint; }
  CToolContext* GetReliefContext() const { return m_relief.get(); }
  int GetKind() const { return m_kind; }
  CMask& GetMask() { return m_current->GetMask(); }
  Bmp* GetImage() const { return m_current->ImageField(); }
  bool IsImageLoaded() const { return m_current->GetImageLoaded(); }
  bool GetGreyFlag() const { return m_paint.GetGreyFlag(); }
  bool GetMaskShown() const { return m_current->GetMaskShown(); }
  void SetMaskShown(bool shown) { m_current->SetMaskShown(shown); }
  int GetToolFamily() const { return m_current->GetToolFamily(); }
  int GetToolId() const { return m_current->GetToolId(); }
  void SetTool(int family, int id) {
    m_current->SetToolFamily(family);
    m_current->SetToolId(id);
  }
  bool HasUndo() const { return m_current->HasUndo(); }
  const std::string& GetImageName() const { return m_current->GetImageName(); }
  photra::EditorMode GetEditorMode() const;
  CEssaisImpToolDlg* GetEditor() const { return m_editor; }
  CViewKx* GetPane(int index) const { return index ? m_second : m_first; }
  CViewKx* GetActivePane() const { return m_active; }
  void SetActivePane(CViewKx* pane) { m_active = pane; }
  CSprayParams& GetSprayParams() { return m_spray; }
  PhotraImageClipboard& GetClipboard() { return m_clipboard; }
  QWidget* GetStatusLine() const { return m_statusLine; }

  // Forwarding.
  void TakeUndoSnapshot() { m_current->TakeUndoSnapshot(); }
  void Undo();
  void SetGreyFlag(bool grey) { m_paint.SetGreyFlag(grey); }
  void RefreshColourSwatch() { m_paint.RefreshColourSwatch(); }
  void ReloadColours();
  void RefreshColoursFromPalette();
  void ReliefFromHost(const CRilvanExt& record);
  // True when the host's relief was taken again (it was no longer what the viewer took).
  bool UpdateFromHost(const CRilvanExt& record);
  // The viewer's relief handed back to the host as one undo step; false when refused.
  bool HandReliefBack() const;
  // The host's relief is still what the viewer took; the viewer's copy differs from it.
  bool IsHostReliefAsTaken(const CRilvanExt& record) const;
  bool HasReliefEdits() const;
  // The viewer's edits kept over a change of the host's relief: that relief becomes what the copy
  // is measured against.
  void KeepReliefEditsOver(const CRilvanExt& record);
  void Rerender();

  // The document's own operations.
  void SetImage(Bmp* image);
  void SetName(const std::string& name);
  void RedrawPanes() { UpdatePanes(nullptr); }
  void UpdatePanes(CViewKx* sender);
  void FloodFill(photra::Point dib);
  void ClearClipboard() { m_clipboard.image.reset(); m_clipboard.shape.reset(); }
  // The commands: New asks its dialog, Open and Save As their file; the ...File forms do the
  // work on a path the caller chose. False when nothing changed.
  bool New();
  bool NewImage(const photra::NewImageSettings& settings);
  bool Open();
  bool SaveAs();
  bool OpenFile(const std::string& path);
  bool SaveAsFile(const std::string& path);
  // Writes the current image to the path (BMP, or a height file for a relief) through a
  // temporary file renamed over it, so that a failed write keeps the old file.
  bool WriteImageFile(const std::string& path);

  // Drawing entry points the panes call: the other pane is added and the grey flag cleared.
  CImagePane* OtherPaneOf(CImagePane* pane) const;
  void PlotCurrentAt(CImagePane* pane, photra::Point client);
  void PlotColourAt(CImagePane* pane, photra::Point client, int value);
  void PencilLineAt(CImagePane* pane, photra::Point a, photra::Point b);
  void ShowRubberLine(CImagePane* pane, photra::Point a, photra::Point b) { m_paint.RubberLine(pane, OtherPaneOf(pane), a, b); }
  void ShowRubberRectangle(CImagePane* pane, photra::Point a, photra::Point b) { m_paint.RubberRectangle(pane, OtherPaneOf(pane), a, b); }
  void ShowRubberEllipse(CImagePane* pane, photra::Point a, photra::Point b) { m_paint.RubberEllipse(pane, OtherPaneOf(pane), a, b); }
  void BrushLineAt(CImagePane* pane, photra::Point a, photra::Point b, int size);
  void FillRectangleAt(CImagePane* pane, photra::Point a, photra::Point b);
  void EmptyRectangleAt(CImagePane* pane, photra::Point a, photra::Point b);
  void EmptyEllipseAt(CImagePane* pane, photra::Point a, photra::Point b);
  void FilledEllipseAt(CImagePane* pane, photra::Point a, photra::Point b);
  void SoftenSharpenAt(CImagePane* pane, photra::Point dib, int tool) { m_paint.SoftenSharpen(pane, OtherPaneOf(pane), dib, tool); }
  void PrepareBrush() { m_paint.BuildBrush(); }
  int GetCurrentPixelValue() const { return m_paint.CurrentPixelValue(); }
  int GetBrushSize() const { return m_paint.GetBrushSize(); }
  void SetBrushSize(int size) { m_paint.SetBrushSize(size); }
  void EyedropperRgb(int r, int g, int b) { m_paint.AddEyedropperSample(r, g, b); }
  void EyedropperIndex(int index) { m_paint.PickPaletteIndex(index); }
  void ChooseCurrentColour();

  // Mask operations shared by the window's commands and the panes: the two-colour shape of the
  // mask (1 inside), and every pixel inside (or outside) set to the value.
  std::unique_ptr<Bmp> MaskShape();
  void FillByMask(bool inside, int value);

 private:
  QWidget* m_statusLine = nullptr;
  int m_kind = 0;
  CViewKx* m_first = nullptr;
  CViewKx* m_second = nullptr;
  CViewKx* m_active = nullptr;
  CPaintContext m_paint;
  std::unique_ptr<CToolContext> m_relief;
  CToolContext* m_current = nullptr;
  QWidget* m_swatch = nullptr;
  CEssaisImpToolDlg* m_editor = nullptr;
  CSprayParams m_spray;
  PhotraImageClipboard m_clipboard;
  int m_cursorId = 0;
};
