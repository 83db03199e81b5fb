// The texturing commands of the relief (linear, circular, procedural) and the command map of the
// relief work commands.
#include <QtWidgets/QDialog>

#include <memory>

#include "afx/collections.h"
#include "commands/relief/reliefmode.h"
#include "commands/relief/relieftexture.h"
#include "commands/relief/relieftexture_support.h"
#include "document/docduplicate.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "relief/dialogs/fillareadlg.h"
#include "relief/dialogs/texturesheetdlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

using namespace reliefwork;

void CDraftaDoc::MapReliefWorkCommands() {
  using Enable = bool (*)(CDraftaDoc&);
  // Objects of any kind satisfy this test, so a command that needs reliefs must still look for
  // them itself, as StartTexturingTool does.
  const auto withSelection = [](CDraftaDoc& d) { return ReliefWorkEnabled(d) && d.GetSelectionCount() > 0; };
  const auto always = [](CDraftaDoc& d) { return ReliefWorkEnabled(d); };
  const struct {
    UINT id;
    void (CDraftaDoc::*command)();
    Enable enable;
  } commands[] = {
      {ID_LINEAR_TEXTURING, &CDraftaDoc::OnLinearTexturing, withSelection},
      {ID_CIRCULAR_TEXTURING, &CDraftaDoc::OnCircularTexturing, withSelection},
      {ID_PROCEDURAL_TEXTURING, &CDraftaDoc::OnProceduralTexturing, always},
      {ID_FACET, &CDraftaDoc::OnFacet, withSelection},
      {ID_CURVES_SWEEPING, &CDraftaDoc::OnCurvesSweeping, withSelection},
      {ID_FLAT_SKIN, &CDraftaDoc::OnFlatSkin, always},
      {ID_SLICES, &CDraftaDoc::OnSlices, always},
      {ID_RELIEF_CUT, &CDraftaDoc::OnCutRelief, withSelection},
      {ID_PATTERN_FILL, &CDraftaDoc::OnPatternFill, always},
      {ID_COLOR_MAP, &CDraftaDoc::OnColorMap, withSelection},
      {ID_REALISTIC_RENDERING, &CDraftaDoc::OnRealisticRendering, always},
      {ID_LIGHT_DIRECTION, &CDraftaDoc::OnLightDirection, always},
      {ID_TEST_FOR_TOOL, &CDraftaDoc::OnToolTest, always},
      {ID_PERLING, &CDraftaDoc::OnPerling, withSelection},
  };
  for (const auto& c : commands) {
    // The handlers outlive this method, while the table and the loop variable do not. The command,
    // the id and the enable function are therefore captured by value; capturing c by reference
    // would leave it dangling.
    MapCommand(c.id, [this, command = c.command] { (this->*command)(); });
    MapUpdate(c.id, [this, enable = c.enable, id = c.id](CCmdUI* ui) {
      ui->Enable(enable(*this));
      // The texturing commands are checked while their canvas tool runs.
      if (id == ID_LINEAR_TEXTURING) ui->SetCheck(GetTool() == 700);
      // The numbers 700 and 701 must stay the same as those OnLinearTexturing and
      // OnCircularTexturing pass to StartTexturingTool, or the check mark no longer follows the
      // running tool.
      if (id == ID_CIRCULAR_TEXTURING) ui->SetCheck(GetTool() == 701);
      // The fill command is checked while its window shows.
      if (id == ID_PATTERN_FILL) ui->SetCheck(GetFillAreaWidget() && GetFillAreaWidget()->isVisible());
    });
  }
}

namespace {

// The common start of the two texturing commands: chosen again while its tool runs, the command
// leaves the tool; otherwise the selected reliefs, the combination mode and the two counts of the
// dialog, which become the tool's values.
template <class Dialog>
void StartTexturingTool(CDraftaDoc& doc, int tool, int Dialog::*first, int Dialog::*second, int& a, int& b) {
  if (doc.GetTool() == tool) {
    doc.EndTemporaryTool();
    return;
  }
  // The selection is tested before either dialog opens, so the user does not answer questions for
  // a command that cannot run.
  if (SelectedReliefs(doc).empty()) {
    ShowReliefMessage(kTextInvalidSelection);
    return;
  }
  // OK here stores the mode at once; cancelling the next dialog does not take it back.
  if (!AskCombinationMode()) return;
  Dialog dlg;
  // The member pointers let one template serve both dialogs: the pair is columns and rows for tool
  // 700, and the count and the rotate switch for tool 701.
  dlg.*first = a;
  dlg.*second = b;
  if (dlg.DoModal() != IDOK) return;
  // The caller's values change only after OK. On the earlier returns they keep what was loaded, so
  // the caller can save its options in every case.
  a = dlg.*first;
  b = dlg.*second;
  doc.SetToolValue(a);
  doc.SetToolValue2(b);
  doc.SetTemporaryTool(tool);
}

}  // namespace

void CDraftaDoc::OnLinearTexturing() {
  // SaveOptions writes the whole set, so it is loaded first; otherwise the options of the other
  // commands would fall back to their start values. The two fields are passed by reference and
  // come back changed or untouched.
  Options options = LoadOptions();
  StartTexturingTool(*this, 700, &CLinearDuplicationDlg::m_columns, &CLinearDuplicationDlg::m_rows,
                     options.linearColumns, options.linearRows);
  SaveOptions(options);
}

void CDraftaDoc::OnCircularTexturing() {
  Options options = LoadOptions();
  StartTexturingTool(*this, 701, &CCircularDuplicationDlg::m_count, &CCircularDuplicationDlg::m_rotate,
                     options.circularCount, options.circularRotate);
  SaveOptions(options);
}

namespace {

// The work copy combined into the edited relief inside the curves and committed; the selection
// is cleared first when asked.
void CommitTexture(CDraftaDoc& doc, CVbitmap& work, CObList& curves, UINT label, bool clearSelection) {
  // An empty curve list is passed as null, the form for no limit by curves.
  std::unique_ptr<CVbitmap> result = reliefcmd::CombineIntoEdited(
      doc, work, reliefcmd::CombinationMode(), reliefcmd::DefinedAreaOnly(), curves.IsEmpty() ? nullptr : &curves);
  if (!result) return;
  // This waits until there is a result, so a failed combination leaves the selection as it was.
  if (clearSelection) doc.Select(nullptr);
  reliefcmd::CommitEditedRelief(doc, std::move(result), label);
}

}  // namespace

void CDraftaDoc::ApplyLinearTexturing(double dx, double dy, int rows, int columns) {
  if (rows < 1 || columns < 1) return;
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  CObList reliefList, curves;
  // The list is kept here, not just the vector SelectedReliefs would give, because ListBox needs
  // it for the texture box.
  if (CSelectionList* selection = GetSelection()) selection->GetReliefs(reliefList);
  const std::vector<CVbitmap*> textures = ReliefsOf(reliefList);
  if (textures.empty()) return;
  const CCube3D textureBox = ListBox(reliefList);
  SelectedCurves(*this, curves);
  const CCube3D curveBox = ListBox(curves);
  std::unique_ptr<CVbitmap> work = reliefcmd::EmptyOnGrid(*edited);
  if (!work) return;
  // The box is brought up to date before it is read; an outdated one could make
  // LinearTextureOffsets drop copies that do meet the relief.
  edited->UpdateBox();
  CCube3D reliefBox;
  edited->GetBox(reliefBox);
  // Without curves the box test is switched off with null, since curveBox is then just the empty
  // box of an empty list.
  const std::vector<ReliefOffset> offsets =
      LinearTextureOffsets(textureBox, reliefBox, curves.IsEmpty() ? nullptr : &curveBox, dx, dy, rows, columns);
  {
    // The inner block ends the progress object's life before the result is combined and committed.
    reliefcmd::ReliefProgress progress(TextureTriangleCount(textures));
    // A stop only loses the work copy, which its unique_ptr frees; the edited relief has not been
    // touched so far.
    if (!FillLinearTexture(work->GetZMap(), textures, offsets, &progress)) return;
  }
  work->SetFlags(1);
  CommitTexture(*this, *work, curves, kLabelTexturing, true);
}

void CDraftaDoc::ApplyCircularTexturing(const CVect3D& centre, const CVect3D& reference, int count, int rotate) {
  if (count < 1) return;
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  const std::vector<CVbitmap*> textures = SelectedReliefs(*this);
  if (textures.empty()) return;
  CObList curves;
  SelectedCurves(*this, curves);
  std::unique_ptr<CVbitmap> work = reliefcmd::EmptyOnGrid(*edited);
  if (!work) return;
  {
    reliefcmd::ReliefProgress progress(TextureTriangleCount(textures));
    // Unlike the linear case, no copy is left out beforehand: all count copies go to the fill,
    // even those that lie off the relief.
    if (!FillCircularTexture(work->GetZMap(), textures, centre, reference, count, rotate != 0, &progress)) return;
  }
  work->SetFlags(1);
  CommitTexture(*this, *work, curves, kLabelCircularTexturing, true);
}

void CDraftaDoc::OnProceduralTexturing() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  std::unique_ptr<CVbitmap> work = reliefcmd::EmptyOnGrid(*edited);
  if (!work) return;
  if (!AskCombinationMode()) return;
  const std::vector<CVbitmap*> selected = SelectedReliefs(*this);
  // Only the first selected relief serves as input, and null stands for none. The pointer refers
  // to the map inside that relief, not to a copy.
  const ZmVectoriel* input = selected.empty() ? nullptr : &selected.front()->GetZMap();
  // Leaving here drops the work copy, but a combination mode accepted just before stays stored.
  if (!DoTextureSheet(work->GetZMap(), input)) return;
  work->SetFlags(1);
  CObList curves;
  SelectedCurves(*this, curves);
  // The selection stays: the user often textures the same area again.
  CommitTexture(*this, *work, curves, kLabelProceduralTexturing, false);
}
