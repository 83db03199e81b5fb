/*
 * Holds a painting context and an optional relief context, and sends shared commands to whichever
 * of the two m_current points at. SetKind makes that choice, and the image commands branch on the
 * same m_kind. New and Open build a complete image first, then hand it to SetImage, repaint the
 * panes and set the name, so a failed read or allocation leaves the old document in place. The
 * relief side plugs in through a maker and a table of hooks kept in file-level variables, and a
 * null entry turns its command into a harmless default. Drawing calls add the other pane and clear
 * the grey flag.
 */
#include "photra/lumisetdoc.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>
#include <cstdio>
#include <filesystem>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpstandardpalette.h"
#include "imagelib/bmpstatus.h"
#include "imagelib/dialogs/newimagedlg.h"
#include "photra/colourslots.h"
#include "photra/editorwnd.h"
#include "photra/photramodule.h"
#include "ui/msgbox.h"
#include "photra/views/viewbase.h"

using photra::Point;

namespace {

// Read once, in the document's constructor: a maker installed later gives no relief context to a
// document that already exists.
PhotraReliefContextMaker g_photraReliefMaker = nullptr;
// Looked up again at each call, unlike the maker, so a table installed later also serves documents
// that already exist.
PhotraReliefHooks g_photraReliefHooks;
PhotraPathAsker g_photraPathAsker = nullptr;

constexpr char kBmpFilter[] = "Fichiers Bmp(*.bmp)|*.bmp|";
constexpr char kZazFilter[] = "Fichiers Zaz(*.zaz)|*.zaz|";

// "Name(*.ext)|*.ext|" as the window system's file dialog wants it: "Name (*.ext)".
QString DocQtFilter(const char* filter) {
  // The bars separate pairs of name and pattern. "Fichiers Bmp(*.bmp)|*.bmp|" splits into
  // "Fichiers Bmp(*.bmp)" and "*.bmp"; the name is cut at its bracket and the result is "Fichiers
  // Bmp (*.bmp)". A last name without a pattern is dropped by the loop's bound.
  const QStringList parts = QString::fromUtf8(filter).split('|', Qt::SkipEmptyParts);
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i].section('(', 0, 0) + " (" + parts[i + 1] + ")";
  return out.join(";;");
}

// The initial pattern is not used here. A cancelled dialog returns a null QString, which becomes
// the empty string that callers test for.
std::string DocDefaultAsker(QWidget* parent, bool open, const char* filter, const char*) {
  const QString path = open ? QFileDialog::getOpenFileName(parent, QString(), QString(), DocQtFilter(filter))
                            : QFileDialog::getSaveFileName(parent, QString(), QString(), DocQtFilter(filter));
  return path.toStdString();
}

// Reads the image of the file; null for a file that cannot be opened or that the reader refuses.
// `status` holds the BMP reader's reason for a refused file, and stays kOk where no reader said why.
Bmp* DocReadImage(const std::string& path, bool heights, BmpStatus& status, const char** why) {
  status = BmpStatus::kOk;
  BmpDiskFile file(path.c_str(), "rb");
  if (!file.IsOpen()) return nullptr;
  if (heights) return Bmp::ReadHeightFile(file);
  return Bmp::ReadBmpFile(file, status, why);
}

}  // namespace

void PhotraSetReliefContextMaker(PhotraReliefContextMaker maker) { g_photraReliefMaker = maker; }
void PhotraSetReliefHooks(const PhotraReliefHooks& hooks) { g_photraReliefHooks = hooks; }
void PhotraSetPathAsker(PhotraPathAsker asker) { g_photraPathAsker = asker; }

std::string PhotraAskPath(QWidget* parent, bool open, const char* filter, const char* initial) {
  return (g_photraPathAsker ? g_photraPathAsker : &DocDefaultAsker)(parent, open, filter, initial);
}

// m_current starts on the painting context and SetKind only swaps it for the relief context when
// there is one, so the methods below use it without a null test.
CLumisetDoc::CLumisetDoc() : m_current(&m_paint) {
  if (g_photraReliefMaker) m_relief.reset(g_photraReliefMaker(*this));
}

CLumisetDoc::~CLumisetDoc() {
  // This body runs before the members are destroyed, so the context behind m_current still exists.
  if (m_current) m_current->DropUndo();
}

photra::EditorMode CLumisetDoc::GetEditorMode() const { return m_editor ? m_editor->GetMode() : photra::kModeBitmap; }

void CLumisetDoc::SetKind(int kind) {
  m_kind = kind;
  // Kind 1 without a relief context falls back to the painting context while m_kind stays 1. Code
  // that needs a relief must therefore test m_relief as well as the kind.
  m_current = kind == 1 && m_relief ? m_relief.get() : &m_paint;
  if (Bmp* image = m_current->ImageField()) m_current->GetMask().SetImageSize(image->GetWidth(), image->GetHeight());
}

// Either pane may be null: the loops over the panes skip a null one, and a dynamic_cast of null
// gives null. The second pane starts as the active one.
void CLumisetDoc::SetPanes(CViewKx* first, CViewKx* second, CEssaisImpToolDlg* editor) {
  m_first = first;
  m_second = second;
  m_editor = editor;
  m_active = second;
  if (second) second->setFocus();
}

void CLumisetDoc::LinkColourSwatch(CColourSlots* colours, QWidget* swatch, QWidget* window) {
  m_swatch = swatch;
  m_paint.SetColourMemory(colours);
  m_paint.SetColourSwatch(swatch, window);
}

void CLumisetDoc::Undo() {
  m_current->SwapUndo();
  // The size is read after the swap, because the image now current may have other dimensions and
  // the mask flips its rows by the image height.
  if (Bmp* image = m_current->ImageField()) m_current->GetMask().SetImageSize(image->GetWidth(), image->GetHeight());
}

// Only an image whose kind lies from kOneBit to kTrueColour fills the slots. The swatch is
// refreshed in every case, even with no image or no colour memory.
void CLumisetDoc::ReloadColours() {
  if (CColourSlots* colours = m_paint.GetColourMemory())
    if (Bmp* image = m_paint.ImageField())
      if (image->GetKind() >= Bmp::kOneBit && image->GetKind() <= Bmp::kTrueColour) colours->InitFromImage(*image);
  RefreshColourSwatch();
}

void CLumisetDoc::RefreshColoursFromPalette() {
  if (CColourSlots* colours = m_paint.GetColourMemory())
    if (Bmp* image = m_paint.ImageField()) colours->RefreshFromPalette(*image);
  RefreshColourSwatch();
}

void CLumisetDoc::ReliefFromHost(const CRilvanExt& record) {
  if (!m_relief || !g_photraReliefHooks.fromHost) return;
  g_photraReliefHooks.fromHost(*m_relief, record);
  // The loaded flag is only ever raised here; a hook that leaves no image does not clear it.
  if (m_relief->ImageField()) m_relief->SetImageLoaded(true);
  for (CViewKx* pane : {m_first, m_second})
    if (auto* scroll = dynamic_cast<CScrollViewKx*>(pane)) scroll->ScrollToPosition(Point{0, 0});
}

bool CLumisetDoc::UpdateFromHost(const CRilvanExt& record) {
  if (!m_relief || !g_photraReliefHooks.updateFromHost) return false;
  // When the hook reports that nothing was taken again, the flag and the scroll positions stay as
  // they are, so the user keeps their place in the picture.
  if (!g_photraReliefHooks.updateFromHost(*m_relief, record)) return false;
  if (m_relief->ImageField()) m_relief->SetImageLoaded(true);
  for (CViewKx* pane : {m_first, m_second})
    if (auto* scroll = dynamic_cast<CScrollViewKx*>(pane)) scroll->ScrollToPosition(Point{0, 0});
  return true;
}

// Without a relief or a hook the answer is true, since there is no copy that could be out of date.
// HasReliefEdits answers false in the same case.
bool CLumisetDoc::IsHostReliefAsTaken(const CRilvanExt& record) const {
  return !m_relief || !g_photraReliefHooks.isAsTaken || g_photraReliefHooks.isAsTaken(*m_relief, record);
}

bool CLumisetDoc::HasReliefEdits() const {
  return m_relief && g_photraReliefHooks.hasEdits && g_photraReliefHooks.hasEdits(*m_relief);
}

void CLumisetDoc::KeepReliefEditsOver(const CRilvanExt& record) {
  if (m_relief && g_photraReliefHooks.keepEditsOver) g_photraReliefHooks.keepEditsOver(*m_relief, record);
}

bool CLumisetDoc::HandReliefBack() const {
  return m_relief && g_photraReliefHooks.handBack && g_photraReliefHooks.handBack(*m_relief);
}

void CLumisetDoc::Rerender() {
  if (!m_relief || !g_photraReliefHooks.rerender) return;
  // Qt stacks override cursors, so this one needs exactly one restore; the early return comes
  // before it for that reason.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  g_photraReliefHooks.rerender(*m_relief);
  QApplication::restoreOverrideCursor();
}

// Takes ownership of the image. For kind 0 the old image is deleted before the new one is stored,
// so the caller must not pass the pointer the context already holds. Null empties the document and
// clears the loaded flag.
void CLumisetDoc::SetImage(Bmp* image) {
  if (m_kind == 0) {
    if (m_paint.ImageField()) {
      delete m_paint.ImageField();
      m_paint.SetImage(nullptr);
      // The undo state goes with the image it was taken from, so that Undo cannot bring back part
      // of the replaced picture.
      m_current->DropUndo();
    }
    m_paint.SetImage(image);
    m_paint.SetImageLoaded(image != nullptr);
    if (image) m_paint.GetMask().SetImageSize(image->GetWidth(), image->GetHeight());
  } else if (m_relief) {
    if (m_relief->ImageField()) m_current->DropUndo();
    m_relief->SetImage(image);
    m_relief->SetImageLoaded(image != nullptr);
  } else {
    // Nothing can hold the image without a relief context, so it is freed here and the caller must
    // not use the pointer afterwards.
    delete image;
  }
  for (CViewKx* pane : {m_first, m_second})
    if (auto* scroll = dynamic_cast<CScrollViewKx*>(pane)) scroll->ScrollToPosition(Point{0, 0});
}

// Call it after SetImage: besides the name, it sizes the mask from the image that is current at
// that moment.
void CLumisetDoc::SetName(const std::string& name) {
  m_current->SetImageName(name);
  if (Bmp* image = m_current->ImageField()) m_current->GetMask().SetImageSize(image->GetWidth(), image->GetHeight());
}

// The sender is left out of the repaint because it has drawn itself; a null sender repaints both
// panes. update() only queues a paint event, so several calls in a row cost little.
void CLumisetDoc::UpdatePanes(CViewKx* sender) {
  for (CViewKx* pane : {m_first, m_second})
    if (pane && pane != sender) pane->update();
  for (CViewKx* pane : {m_first, m_second})
    if (pane) pane->raise();
}

// Works on the painting context even when the relief is current. A point outside the image returns
// early and leaves the grey flag alone.
void CLumisetDoc::FloodFill(Point dib) {
  Bmp* image = m_paint.ImageField();
  if (!image || !image->IsInside(dib.x, dib.y)) return;
  image->FloodFill(dib.x, dib.y, m_paint.CurrentPixelValue(), PhotraShiftHeld());
  SetGreyFlag(false);
}

namespace photra {
// One object for the whole process, built on the first call, so all editor windows share the same
// settings.
NewImageSettings& NewSettings() {
  static NewImageSettings settings;
  return settings;
}
PrintSettings& PrintSettingsNow() {
  static PrintSettings settings;
  return settings;
}
}  // namespace photra

bool CLumisetDoc::New() {
  if (m_kind != 0) return false;
  photra::NewImageSettings& s = photra::NewSettings();
  CNewImageDlg dialog(m_editor);
  dialog.m_nPixelWidth = s.width;
  dialog.m_nPixelHeight = s.height;
  dialog.m_dWidth = s.physicalWidth;
  dialog.m_dHeight = s.physicalHeight;
  dialog.m_nType = s.kind;
  dialog.m_bGrey = s.grey;
  // The settings are written back only on OK, and before the image is made: sizes that turn out
  // too large are still offered the next time.
  if (dialog.DoModal() != IDOK) return false;
  s.width = dialog.m_nPixelWidth;
  s.height = dialog.m_nPixelHeight;
  s.physicalWidth = dialog.m_dWidth;
  s.physicalHeight = dialog.m_dHeight;
  s.kind = dialog.m_nType;
  s.grey = dialog.m_bGrey;
  return NewImage(s);
}

bool CLumisetDoc::NewImage(const photra::NewImageSettings& s) {
  if (m_kind != 0 || s.width <= 0 || s.height <= 0) return false;
  Bmp* image =
      BmpNewBlankPicture(BmpKindOfNewPicture(s.kind), s.width, s.height, s.physicalWidth, s.physicalHeight, s.grey != 0);
  // Tested before SetImage, so the old picture survives when the new one cannot be made.
  if (!image) {
    AfxMessageBox(Bmp::kTooLargeMessage, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SetImage(image);
  RedrawPanes();
  SetName("Untitled");
  SetGreyFlag(image->IsGrey() != 0);
  ClearClipboard();
  // ReloadColours refreshes the swatch itself; the call after it serves the other editor modes.
  if (GetEditorMode() == photra::kModeBitmap) ReloadColours();
  RefreshColourSwatch();
  return true;
}

bool CLumisetDoc::Open() {
  const bool heights = m_kind == 1;
  const std::string path = PhotraAskPath(m_editor ? m_editor->GetWidget() : nullptr, true,
                                         heights ? kZazFilter : kBmpFilter, heights ? "*.zaz" : "*.bmp");
  if (path.empty()) return false;
  return OpenFile(path);
}

bool CLumisetDoc::OpenFile(const std::string& path) {
  const bool heights = m_kind == 1;
  // Read into a new image first: a file the reader refuses leaves the document as it was.
  BmpStatus status = BmpStatus::kOk;
  // Filled in by the BMP reader only. A height file or a file that cannot be opened leaves it null
  // and the status at kOk, which selects the general message.
  const char* why = nullptr;
  Bmp* image = DocReadImage(path, heights, status, &why);
  if (!image) {
    // One message for one refused file: the reader's reason with the file and what it found,
    // else the editor's own.
    if (status != BmpStatus::kOk)
      BmpReportStatus(status, path.c_str(), why);
    else
      AfxMessageBox(PhotraString(16400, "The file cannot be read."), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  SetImage(image);
  RedrawPanes();
  SetName(path);
  // The grey flag, clipboard and colours belong to painting, so opening a relief leaves them
  // untouched.
  if (!heights) {
    SetGreyFlag(image->IsGrey() != 0);
    ClearClipboard();
    if (GetEditorMode() == photra::kModeBitmap) ReloadColours();
    RefreshColourSwatch();
  }
  return true;
}

// Kind 0 only: a relief document returns false before any file is asked for.
bool CLumisetDoc::SaveAs() {
  if (m_kind != 0 || !m_paint.ImageField()) return false;
  const std::string path = PhotraAskPath(m_editor ? m_editor->GetWidget() : nullptr, false, kBmpFilter, "*.bmp");
  if (path.empty()) return false;
  return SaveAsFile(path);
}

bool CLumisetDoc::SaveAsFile(const std::string& path) {
  if (m_kind != 0 || !m_paint.ImageField()) return false;
  // The name changes only after the write has succeeded, so a failed save keeps the document under
  // its old name.
  if (!WriteImageFile(path)) return false;
  SetName(path);
  return true;
}

bool CLumisetDoc::WriteImageFile(const std::string& path) {
  Bmp* image = m_current->ImageField();
  if (!image || path.empty()) return false;
  // The temporary file sits beside the target, "a.bmp.tmp" for "a.bmp", so the rename stays within
  // one folder.
  const std::string temporary = path + ".tmp";
  bool written = false;
  {
    BmpDiskFile file(temporary.c_str(), "wb");
    // Close counts as part of the write, because buffered data may only fail to reach the disk
    // then. The block ends the file object's life before the rename or removal below.
    if (file.IsOpen()) written = image->WriteBmpFile(file) && file.Close();
  }
  std::error_code error;
  // The error_code forms of rename and remove report failure without throwing, so the message
  // below is always reached.
  if (written) std::filesystem::rename(temporary, path, error);
  if (!written || error) {
    std::filesystem::remove(temporary, error);
    AfxMessageBox(PhotraString(16401, "The file cannot be written."), MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  return true;
}

// Compares with the first pane only: any other argument gets the first pane back. The result is
// null when that side has no image pane.
CImagePane* CLumisetDoc::OtherPaneOf(CImagePane* pane) const {
  auto* first = dynamic_cast<CImagePane*>(m_first);
  auto* second = dynamic_cast<CImagePane*>(m_second);
  return pane == first ? second : first;
}

// This, PlotColourAt and PencilLineAt draw through m_current and so reach a relief too; the brush,
// rectangle and ellipse calls go to the painting context whatever the kind.
void CLumisetDoc::PlotCurrentAt(CImagePane* pane, Point client) {
  m_current->PlotCurrent(pane, OtherPaneOf(pane), client);
  SetGreyFlag(false);
}

void CLumisetDoc::PlotColourAt(CImagePane* pane, Point client, int value) {
  m_current->PlotColour(pane, OtherPaneOf(pane), client, value);
  SetGreyFlag(false);
}

void CLumisetDoc::PencilLineAt(CImagePane* pane, Point a, Point b) {
  m_current->PencilLine(pane, OtherPaneOf(pane), a, b);
  SetGreyFlag(false);
}

void CLumisetDoc::BrushLineAt(CImagePane* pane, Point a, Point b, int size) {
  m_paint.BrushLine(pane, OtherPaneOf(pane), a, b, size);
  SetGreyFlag(false);
}

void CLumisetDoc::FillRectangleAt(CImagePane* pane, Point a, Point b) {
  m_paint.FillRectangle(pane, OtherPaneOf(pane), a, b);
  SetGreyFlag(false);
}

void CLumisetDoc::EmptyRectangleAt(CImagePane* pane, Point a, Point b) {
  m_paint.EmptyRectangle(pane, OtherPaneOf(pane), a, b);
  SetGreyFlag(false);
}

void CLumisetDoc::EmptyEllipseAt(CImagePane* pane, Point a, Point b) {
  m_paint.EmptyEllipse(pane, OtherPaneOf(pane), a, b);
  SetGreyFlag(false);
}

void CLumisetDoc::FilledEllipseAt(CImagePane* pane, Point a, Point b) {
  m_paint.FilledEllipse(pane, OtherPaneOf(pane), a, b);
  SetGreyFlag(false);
}

void CLumisetDoc::ChooseCurrentColour() {
  // Only a result of 1 repaints the panes.
  if (m_paint.ChooseColour() == 1) RedrawPanes();
}

std::unique_ptr<Bmp> CLumisetDoc::MaskShape() {
  Bmp* image = m_current->ImageField();
  if (!image) return nullptr;
  auto shape = std::make_unique<Bmp1>(image->GetWidth(), image->GetHeight(), 1.0, 1.0);
  shape->Clear();
  CMask& mask = m_current->GetMask();
  // The mask needs the current height before ToDibPolylines, which turns row y into height - 1 -
  // y.
  mask.SetImageSize(image->GetWidth(), image->GetHeight());
  const BmpPolylineArray rings = mask.ToDibPolylines();
  shape->FillPolygonSet(rings);
  return shape;
}

// Compares each pixel of the shape with 1 for inside or 0 for outside and sets the matching image
// pixels. It takes no undo snapshot and repaints nothing, so the caller does both.
void CLumisetDoc::FillByMask(bool inside, int value) {
  Bmp* image = m_current->ImageField();
  std::unique_ptr<Bmp> shape = MaskShape();
  if (!image || !shape) return;
  const int want = inside ? 1 : 0;
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x)
      if (shape->GetPixel(x, y) == want) image->SetPixel(x, y, value);
}
