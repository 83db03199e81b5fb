// The document's side of the scanner, the vectoriser and the photo commands: which picture is
// used, where the results go, and their undo steps. Acquisition, tracing and the photo dialogs
// belong to the raster image library (cam/editingraster.h).
#include <memory>

#include "cam/editing.h"
#include "cam/editingraster.h"
#include "document/doceditutil.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

// Turns the material's work area into a scanned picture, traces a picture into a group of objects,
// and replaces a selected picture with the photo dialog's result. Scanning and tracing both add a
// new group to the current layer as one undo step, while the photo command swaps a picture inside
// its existing container. This flag is shared by the first two: each refuses to start while it is
// set, and the update handlers grey both commands. Each exit taken after setting it must clear it,
// or both commands stay disabled. The photo command can run the scan command itself, then looks
// for its picture in the selection.
int g_nScannerBusy = 0;

namespace {

constexpr UINT kLabelScan = 16029;       // ": Scan bitmap"
constexpr UINT kLabelVectorize = 16055;  // ": Vectorization"
constexpr UINT kLabelPhoto = 16109;      // ": Photo"

// Kept while the program runs.
double g_vectorizeParameters[kVectorizeParameterCount] = {
    kVectorizeDefaults[0], kVectorizeDefaults[1], kVectorizeDefaults[2], kVectorizeDefaults[3],
    kVectorizeDefaults[4], kVectorizeDefaults[5], kVectorizeDefaults[6], kVectorizeDefaults[7]};
// Stays 0 until the photo dialog is first accepted, then holds the size it was left with.
double g_photoSize = 0;

// A picture from the scanner over the material's working box, or null.
std::unique_ptr<CImage> ScanPicture(CSupport* material) {
  CCube3D box;
  material->GetWorkBox(box);
  // Y grows upwards here, so the top edge is the box's maximum y and the bottom its minimum.
  double left = box.GetMin().x, top = box.GetMax().y, right = box.GetMax().x, bottom = box.GetMin().y;
  std::vector<unsigned char> dib;
  if (!TwainAcquire(GetMainFrame(), left, top, right, bottom, dib) || dib.empty()) return nullptr;
  auto picture = std::make_unique<CImage>();
  if (!picture->SetDIBFromGlobal(dib.data(), static_cast<int>(dib.size()), left, top, right, bottom,
                                 material->GetSurfaceZ()))
    return nullptr;
  return picture;
}

}  // namespace

// A replaceable hook; the vectorize command reads a null pointer as no key held.
bool (*EditingModifierHeld)() = docstructure::ShiftOrControlDown;

void CDraftaDoc::MapEditingScanCommands() {
  MapCommand(ID_SELECT_SCANNER, [] { TwainSelectSource(GetMainFrame()); });
  MapCommand(ID_SCAN, [this] { OnScan(); });
  MapUpdate(ID_SCAN, [this](CCmdUI* ui) {
    ui->Enable(!g_nScannerBusy && GetMode() == kModeObjects && IsCurrentLayerEditable() ? TRUE : FALSE);
  });
  MapCommand(ID_VECTORIZE_PARAMETERS, [this] { EditVectorizeParameters(); });
  MapCommand(ID_VECTORIZE, [this] { OnVectorizeImage(); });
  MapUpdate(ID_VECTORIZE, [this](CCmdUI* ui) {
    // Unlike scanning, tracing is also offered in point mode; the handler repeats this mode test
    // before it uses the selection.
    const int mode = GetMode();
    ui->Enable(!g_nScannerBusy && (mode == kModeObjects || mode == kModePoints) && IsCurrentLayerEditable() ? TRUE
                                                                                                            : FALSE);
  });
  for (UINT id : {ID_PHOTO, ID_RASTER_TREATMENT}) {
    MapCommand(id, [this] { OnPhoto(); });
    MapUpdate(id, [this](CCmdUI* ui) {
      ui->Enable(GetMode() == kModeObjects && IsCurrentLayerEditable() ? TRUE : FALSE);
    });
  }
}

// Returns 1 on OK and 0 on cancel. The dialog works on its own copy of the values, so cancelling
// leaves the kept ones unchanged.
int CDraftaDoc::EditVectorizeParameters() {
  CVectorizeParamDlg dialog(GetMainFrame());
  for (int i = 0; i < kVectorizeParameterCount; ++i) dialog.m_values[i] = g_vectorizeParameters[i];
  if (dialog.DoModal() != IDOK) return 0;
  for (int i = 0; i < kVectorizeParameterCount; ++i) g_vectorizeParameters[i] = dialog.m_values[i];
  return 1;
}

void CDraftaDoc::OnScan() {
  if (g_nScannerBusy) return;
  g_nScannerBusy = 1;
  {
    docstructure::WaitCursor wait;
    CCalque* layer = GetCurrentLayer();
    // Without a current layer the scanner is not started, and control still reaches the line that
    // clears the flag.
    std::unique_ptr<CImage> picture = layer ? ScanPicture(m_pTravail->GetSupport()) : nullptr;
    if (picture) {
      auto* group = new CZone;
      group->AddChild(picture.release());
      AppendGroupAsStep(*this, layer, group, kLabelScan, true);
    }
  }
  g_nScannerBusy = 0;
}

void CDraftaDoc::OnVectorizeImage() {
  // The modifier has opposite effects in the two modes. In Dravenmark mode a plain command shows
  // the parameters first and cancelling them stops it, while the modifier traces at once with the
  // kept values. Otherwise a plain command traces at once, and the modifier only edits the
  // parameters.
  const bool modifier = EditingModifierHeld && EditingModifierHeld();
  if (g_nDravenmarkMode) {
    if (!modifier && !EditVectorizeParameters()) return;
  } else if (modifier) {
    EditVectorizeParameters();
    return;
  }
  if (g_nScannerBusy) return;
  g_nScannerBusy = 1;

  // The picture: the only child of the only selected group, else a scanned one.
  CImage* source = nullptr;
  const int mode = GetMode();
  if ((mode == kModeObjects || mode == kModePoints) && IsCurrentLayerEditable() && GetSelectionCount() == 1) {
    CSelectionList& selection = *GetSelection();
    CObDrafta* only = selection.GetObjectAt(selection.GetHeadPosition());
    // A single child that is not a picture gives null here, so the command goes on to the scanner
    // as if nothing suitable were selected.
    if (only && only->GetChildCount() == 1) source = dynamic_cast<CImage*>(only->GetChild(0));
  }
  std::unique_ptr<CImage> scanned;
  if (!source && !ScannerPresent()) {
    // Nothing to scan from either: what is missing is the picture.
    g_nScannerBusy = 0;
    AfxMessageBox("No picture is selected: select the picture to vectorize (alone in its group), or connect a "
                  "scanner to vectorize a scanned one.",
                  MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!source) {
    scanned = ScanPicture(m_pTravail->GetSupport());
    if (!scanned) {
      g_nScannerBusy = 0;
      return;
    }
    // Only a borrowed pointer: `scanned` keeps ownership and must live until tracing has returned.
    // A picture taken from the selection stays the drawing's.
    source = scanned.get();
  }

  CVectorizeProgressDlg progress(GetMainFrame());
  progress.Create();
  {
    docstructure::WaitCursor wait;
    auto group = std::make_unique<CZone>();
    VectorizeSetParameters(g_vectorizeParameters);
    VectorizeImage(source, this, group.get(), &progress);
    CCalque* layer = GetCurrentLayer();
    // The group is released only when it goes into the undo step. If tracing produced nothing, or
    // there is no current layer, the unique_ptr deletes it and no step is recorded.
    if (group->GetChildCount() > 0 && layer) AppendGroupAsStep(*this, layer, group.release(), kLabelVectorize, true);
  }
  scanned.reset();
  progress.Destroy();
  g_nScannerBusy = 0;
}

void CDraftaDoc::OnPhoto() {
  CObList pictures;
  GetSelection()->GetImages(pictures);
  if (pictures.IsEmpty()) {
    CPhotoWizardDlg wizard(GetMainFrame());
    if (wizard.DoModal() != IDOK) return;
    const int choice = wizard.m_choice;
    if (choice == 1)
      OnCmdMsg(ID_SCAN, nullptr);
    else if (choice == 2)
      OnCmdMsg(ID_IMPORT, nullptr);
    else
      return;
    // The selection is read again because the scan or import just run is expected to have left its
    // picture selected; the cancelled case ends at the next test.
    GetSelection()->GetImages(pictures);
    if (pictures.IsEmpty()) return;  // the source gave no picture
  }
  CSupport* material = m_pTravail->GetSupport();
  SetCurrentUnit(material->GetUnit());
  // The curves selected with the picture limit the engraved surface.
  CObList maskObjects;
  GetSelection()->CollectByKinds(CSelectionList::kCurves, maskObjects);
  CPhotoDlg dialog(GetMainFrame(), pictures);
  // The dialog keeps a pointer to this list, so the list is declared before it and outlives it.
  dialog.m_maskObjects = &maskObjects;
  dialog.m_size = g_photoSize;
  if (dialog.DoModal() != IDOK) return;
  // Kept as soon as the dialog is accepted, even if one of the later checks ends the command.
  g_photoSize = dialog.m_size;

  // The dialog receives the whole list, but only its first picture is replaced.
  auto* first = static_cast<CImage*>(pictures.GetHead());
  CObDrafta* container = first->GetParent();
  if (!container) return;
  CCube3D box;
  first->GetBox(box);
  // The result keeps the old picture's centre but takes the dialog's size. A box from (10, 0) to
  // (30, 10) has its centre at (20, 5); with width 8 and height 6 the new edges are left 16, top
  // 8, right 24 and bottom 2.
  const double cx = (box.GetMin().x + box.GetMax().x) / 2, cy = (box.GetMin().y + box.GetMax().y) / 2;
  const double w = dialog.m_width, h = dialog.m_height;
  // Built completely before the selection or undo stack is touched, so an empty or unreadable
  // result leaves the drawing as it was.
  auto made = std::make_unique<CImage>();
  if (dialog.m_result.empty() ||
      !made->SetDIB(dialog.m_result.data(), static_cast<int>(dialog.m_result.size()), cx - w / 2, cy + h / 2,
                    cx + w / 2, cy - h / 2, material->GetSurfaceZ()))
    return;
  // The selection is emptied before the swap because it can still refer to the picture being
  // replaced; afterwards the container, which stays in place, is selected.
  Select(nullptr);
  m_pUndo->BeginStep(kLabelPhoto);
  m_pUndo->AddReplace(container, first, made.release());
  m_pUndo->EndStep(0);
  Select(container);
}
