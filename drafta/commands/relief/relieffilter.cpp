// Relief filters and height operations: smoothing and 3 x 3 convolutions, male/female, die and
// stamp, the depth dynamic, erasing an area, and the preparation of a relief for a finishing tool.
#include <cmath>
#include <iterator>
#include <memory>

#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/dialogs/dynamiceditiondlg.h"
#include "relief/dialogs/filterdlgs.h"
#include "relief/dialogs/modifyfortooldlg.h"
#include "relief/dialogs/zalignmentdlgs.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "reliefmode.h"
#include "relieffilter.h"
#include "shell/draftalistdestr.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"

using namespace reliefcmd;

namespace reliefcmd {

// Rows from the row below the node to the row above, each from left to right. The gradients
// "northeast" and "west" sum to 0 like the other gradients: with a sum of 2 they came out halved
// and tilted.
const float kReliefKernels[kReliefKernelCount][9] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1},          // "Arithmetic mean"
    {1, 2, 1, 2, 4, 2, 1, 2, 1},          // "Low pass"
    {-1, -1, -1, -1, 9, -1, -1, -1, -1},  // "Hight pass"
    {0, -1, 0, -1, 4, -1, 0, -1, 0},      // "Laplacien"
    {-1, -2, -1, 0, 0, 0, 1, 2, 1},       // "Gradient north"
    {-1, 0, 1, -2, 0, 2, -1, 0, 1},       // "Gradient northeast"
    {1, 0, -1, 2, 0, -2, 1, 0, -1},       // "Gradient west"
    {1, 2, 1, 0, 0, 0, -1, -2, -1},       // "Gradient southeast"
    {0, -1, -2, 1, 0, -1, 2, 1, 0},       // "Gradient east"
    {2, 1, 0, 1, 0, -1, 0, -1, -2},       // "Gradient southwest"
    {0, 1, 2, -1, 0, 1, -2, -1, 0},       // "Gradient south"
    {-2, -1, 0, -1, 0, 1, 0, 1, 2},       // "Gradient northwest"
};

std::unique_ptr<CVbitmap> SmoothRelief(const CVbitmap& relief, int passes, int kernel, CVbitmap* mask,
                                       ReliefProgress* progress) {
  if (kernel < 0 || kernel >= kReliefKernelCount || passes < 1) return nullptr;
  std::unique_ptr<CVbitmap> out(static_cast<CVbitmap*>(const_cast<CVbitmap&>(relief).Clone()));
  if (!out) return nullptr;
  // One pass at a time, so that a stop asked between two passes drops the work.
  for (int pass = 0; pass < passes; ++pass) {
    if (progress && !progress->Show(pass)) return nullptr;
    if (!out->Convolve(1, 3, kReliefKernels[kernel], mask)) return nullptr;
  }
  return out;
}

std::unique_ptr<CVbitmap> BuildDie(const CVbitmap& relief, double offset, bool clip) {
  std::unique_ptr<CVbitmap> die(static_cast<CVbitmap*>(const_cast<CVbitmap&>(relief).Clone()));
  if (!die) return nullptr;
  die->InvertAbout(0.0f);
  die->MirrorColumns();
  if (offset > 0.0) die->OffsetForTool(-offset, clip ? 1 : 0);
  die->ShiftTopTo(0.0f);
  return die;
}

std::unique_ptr<CVbitmap> BuildStamp(const CVbitmap& relief, double offset, bool clip) {
  std::unique_ptr<CVbitmap> stamp(static_cast<CVbitmap*>(const_cast<CVbitmap&>(relief).Clone()));
  if (!stamp) return nullptr;
  if (offset > 0.0) stamp->OffsetForTool(-offset, clip ? 1 : 0);
  stamp->ShiftTopTo(0.0f);
  return stamp;
}

}  // namespace reliefcmd

namespace {

constexpr UINT kLabelSmoothing = 16301;    // ": Lissage Relivo"
constexpr UINT kLabelMaleFemale = 16302;   // ": Relivo Male/Femelle"
constexpr UINT kLabelDieStamp = 16303;     // ": Die / Stamp"
constexpr UINT kLabelDynamic = 16304;      // ": Depth dynamic"
constexpr UINT kLabelEraseArea = 16305;    // ": Erase a Relivo area\n Erase zone"
constexpr UINT kLabelForTool = 16306;      // ": Preparation of Relivo for finishing"
constexpr int kLowPassKernel = 1;
constexpr double kStartOffsetDieStamp = 0.0005;
// Parameter block slots: die and stamp offsets (metres), whether they were ever set (so that a
// confirmed offset of 0 stays 0), and "Only dilatation".
constexpr size_t kSlotDieOffset = 67016;
constexpr size_t kSlotStampOffset = 67024;
constexpr size_t kSlotDieStampSet = 67032;
constexpr size_t kSlotOnlyDilatation = 67036;

double RememberedFilterOffset(size_t slot) {
  return g_ParameterBlock.GetInt(kSlotDieStampSet) ? g_ParameterBlock.GetDouble(slot) : kStartOffsetDieStamp;
}

}  // namespace

void CDraftaDoc::OnReliefSmoothing() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  int passes = 1, kernel = kLowPassKernel;
  if (CommandKeyState() & kKeyControl) {
    CConvolutionDlg dlg;
    dlg.m_passes = 1;
    dlg.m_filter = 0;
    if (dlg.DoModal() != IDOK) return;
    passes = static_cast<int>(dlg.m_passes);
    kernel = dlg.m_filter;
  } else {
    CMeanFilterDlg dlg;
    dlg.m_passes = 1;
    if (dlg.DoModal() != IDOK) return;
    passes = static_cast<int>(dlg.m_passes);
  }
  std::unique_ptr<CVbitmap> result;
  {
    docstructure::WaitCursor wait;
    const std::vector<CObDrafta*> picked = SelectionOldestFirst(*this);
    std::unique_ptr<CVbitmap> mask = picked.empty() ? nullptr : ShapeMask(picked.front(), *edited);
    ReliefProgress progress(passes);
    result = SmoothRelief(*edited, passes, kernel, mask.get(), &progress);
  }
  if (result) CommitEditedRelief(*this, std::move(result), kLabelSmoothing);
}

void CDraftaDoc::OnReliefMaleFemale() {
  std::unique_ptr<CVbitmap> result;
  {
    docstructure::WaitCursor wait;
    result = CloneEdited(*this);
    if (!result) return;
    if (CommandKeyState() & kKeyControl)
      result->NegateHeights();
    else
      result->MirrorNegate();
  }
  CommitEditedRelief(*this, std::move(result), kLabelMaleFemale);
}

void CDraftaDoc::OnReliefDieStamp() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited || !edited->GetParent()) return;
  CDieStampDlg dlg;
  dlg.m_operation = CDieStampDlg::kDie;
  dlg.m_dieOffset = RememberedFilterOffset(kSlotDieOffset);
  dlg.m_stampOffset = RememberedFilterOffset(kSlotStampOffset);
  dlg.m_clip = 1;
  if (dlg.DoModal() != IDOK) return;
  const double dieOffset = dlg.m_dieOffset, stampOffset = dlg.m_stampOffset;
  g_ParameterBlock.SetDouble(kSlotDieOffset, dieOffset);
  g_ParameterBlock.SetDouble(kSlotStampOffset, stampOffset);
  g_ParameterBlock.SetInt(kSlotDieStampSet, 1);
  const bool clip = dlg.m_clip != 0;
  docstructure::WaitCursor wait;
  if (dlg.m_operation == CDieStampDlg::kDie) {
    CommitEditedRelief(*this, BuildDie(*edited, dieOffset, clip), kLabelDieStamp);
    return;
  }
  if (dlg.m_operation == CDieStampDlg::kStamp) {
    CommitEditedRelief(*this, BuildStamp(*edited, stampOffset, clip), kLabelDieStamp);
    return;
  }
  // Die and stamp: the stamp takes the edited relief's place, the die goes beside it into a new
  // layer, with mirrored copies of the selected objects; one step, so that one undo takes all.
  std::unique_ptr<CVbitmap> die = BuildDie(*edited, dieOffset, clip);
  std::unique_ptr<CVbitmap> stamp = BuildStamp(*edited, stampOffset, clip);
  if (!die || !stamp) return;
  CCalque* layer = CreateLayer(0);
  layer->SetName("Noname");
  layer->SetLocked(0);
  layer->SetVisible(1);
  auto* group = new CZone;
  CSelectionList* selection = GetSelection();
  if (selection->GetCount() > 0) {
    selection->UpdateBox();
    const CCube3D& box = selection->GetBoxRef();
    // The mirror line runs through the middle of the selection's box.
    const double c = box.GetMin().x + (box.GetMax().x - box.GetMin().x) / 2.0;
    edited->UpdateBox();
    const double x0 = edited->GetBoxPtr()->GetMin().x, x1 = edited->GetBoxPtr()->GetMax().x;
    die->Translate((c - x0) * 2.0 - (x1 - x0), 0.0, 0.0);
    std::unique_ptr<CDraftaListDestr> copies(MakeMirroredCopies(selection, CVect3D(c, 0, 0), CVect3D(c, 100, 0)));
    if (copies)
      while (!copies->IsEmpty()) group->AddChild(static_cast<CObDrafta*>(copies->RemoveHead()));
  }
  die->SetFlags(1);
  die->UpdateBox();
  group->AddChild(die.release());
  group->RefreshBox();
  stamp->SetFlags(1);
  stamp->UpdateBox();
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kLabelDieStamp);
  undo->AddAppend(GetTravail(), layer);
  undo->AddReplace(edited->GetParent(), edited, stamp.release());
  undo->AddAppend(layer, group);
  undo->EndStep(0);
}

void CDraftaDoc::OnReliefDynamic() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  std::unique_ptr<CVbitmap> result(EditReliefDynamic(edited));
  if (!result) return;
  CommitEditedRelief(*this, std::move(result), kLabelDynamic);
}

void CDraftaDoc::OnReliefEraseArea() {
  CObList curves;
  if (GetSelection()->GetCurves(curves) == 0) return;
  std::unique_ptr<CVbitmap> result = CloneEdited(*this);
  if (!result) return;
  std::unique_ptr<Bmp1> pixels(RasterizeObjectMask(curves, *result));
  if (!pixels) return;
  // Without a key the relief is cut back to the shapes; with Ctrl or Shift the shapes are cut out.
  const unsigned erased = (CommandKeyState() & (kKeyControl | kKeyShift)) ? 0 : 1;
  for (int j = 0; j < result->GetNbY(); ++j)
    for (int i = 0; i < result->GetNbX(); ++i)
      if (static_cast<unsigned>(pixels->GetPixel(i, j)) == erased) result->SetPixel(i, j, CVbitmap::kEmpty);
  Select(nullptr);
  CommitEditedRelief(*this, std::move(result), kLabelEraseArea);
}

void CDraftaDoc::OnReliefForTool() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  std::unique_ptr<CVbitmap> result = CloneEdited(*this);
  if (!result) return;
  result->Erase();
  CModifyForToolDlg dlg(edited->GetZMap(), result->GetZMap());
  dlg.m_onlyDilatation = g_ParameterBlock.GetInt(kSlotOnlyDilatation) ? 1 : 0;
  if (dlg.DoModal() != IDOK) return;
  g_ParameterBlock.SetInt(kSlotOnlyDilatation, dlg.m_onlyDilatation ? 1 : 0);
  CommitEditedRelief(*this, std::move(result), kLabelForTool);
}

void CDraftaDoc::MapReliefFilterCommands() {
  const ReliefCommandEntry commands[] = {
      {ID_SMOOTHING, &CDraftaDoc::OnReliefSmoothing, nullptr},
      {ID_MALE_FEMALE, &CDraftaDoc::OnReliefMaleFemale, nullptr},
      {ID_DIE_STAMP, &CDraftaDoc::OnReliefDieStamp, nullptr},
      {ID_ADJUST_DYNAMIC, &CDraftaDoc::OnReliefDynamic, nullptr},
      {ID_ERASE_RELIEF_AREA, &CDraftaDoc::OnReliefEraseArea, ReliefSelectionNotEmpty},
      {ID_MODIFY_FOR_TOOL, &CDraftaDoc::OnReliefForTool, nullptr},
  };
  MapReliefCommandTable(*this, commands, std::size(commands));
}
