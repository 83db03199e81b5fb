// The options, questions and collections the relief work commands share.
#include "commands/relief/relieftexture_support.h"

#include "afx/collections.h"
#include "document/docservices.h"
#include "commands/relief/reliefmode.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "relief/dialogs/combinationdlgs.h"
#include "relief/dialogs/fillareadlg.h"
#include "relief/object/vbitmap.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"

namespace reliefwork {

namespace {

// Byte offsets in the global block. The marker tells a block that holds these options from one
// that never did (whose bytes are all 0).
constexpr size_t kOptionsMarker = 67200;
// This must differ from 0, which an unused block holds at the marker. Changing it makes
// LoadOptions pass over stored options and return the start values.
constexpr int32_t kOptionsMarkerValue = 0x52454C31;
// These offsets are a storage layout: an int takes 4 bytes and a double 8. Moving one makes blocks
// stored earlier give their values to the wrong options.
constexpr size_t kLinearColumns = 67204, kLinearRows = 67208, kCircularCount = 67212, kCircularRotate = 67216;
constexpr size_t kPerlingRotate = 67220, kPerlingNumber = 67224, kPerlingMode = 67228, kPerlingDistance = 67232;
constexpr size_t kSliceStep = 67240, kSliceCount = 67248, kSliceDirection = 67252;
constexpr size_t kSweepType = 67256, kSweepExterior = 67260, kSweepInner = 67264, kSweepCompression = 67268,
                 kSweepTwoProfiles = 67272, kSweepThin = 67276;
// The last double, at 67304, ends just before 67312, where the fill settings begin, so this range
// has no room for a further option.
constexpr size_t kSkinWidth = 67280, kSkinAngular = 67288, kSkinConstantZ = 67292, kSkinAngle = 67296,
                 kSkinZ = 67304;

// The fill settings: a marker of their own, five switches, then six lengths and the angle.
constexpr size_t kPatternMarker = 67312, kPatternInts = 67316, kPatternDoubles = 67336;
constexpr int32_t kPatternMarkerValue = 0x52454C32;

}  // namespace

void StorePatternSettings() {
  const FillSettings& f = GetFillSettings();
  ParameterBlock& b = g_ParameterBlock;
  b.SetInt(kPatternMarker, kPatternMarkerValue);
  // The order of both arrays fixes each setting's place, so it must match the arrays in
  // RestorePatternSettings.
  const int ints[5] = {f.defaultSize, f.keepRatio, f.rotation, f.position, f.fit};
  for (int i = 0; i < 5; ++i) b.SetInt(kPatternInts + 4 * i, ints[i]);
  // The angle takes the first slot, at 67336, and offsetY the last, at 67376.
  const double doubles[6] = {f.angle, f.width, f.height, f.zMax, f.offsetX, f.offsetY};
  for (int i = 0; i < 6; ++i) b.SetDouble(kPatternDoubles + 8 * i, doubles[i]);
}

void RestorePatternSettings() {
  const ParameterBlock& b = g_ParameterBlock;
  // Without the marker the current settings stay as they are, whereas LoadOptions returns start
  // values in that case.
  if (b.GetInt(kPatternMarker) != kPatternMarkerValue) return;
  FillSettings& f = GetFillSettings();
  // Arrays of pointers let the loops write straight into the fields of the shared settings.
  int* ints[5] = {&f.defaultSize, &f.keepRatio, &f.rotation, &f.position, &f.fit};
  for (int i = 0; i < 5; ++i) *ints[i] = b.GetInt(kPatternInts + 4 * i);
  double* doubles[6] = {&f.angle, &f.width, &f.height, &f.zMax, &f.offsetX, &f.offsetY};
  for (int i = 0; i < 6; ++i) *doubles[i] = b.GetDouble(kPatternDoubles + 8 * i);
}

Options LoadOptions() {
  Options o;
  const ParameterBlock& b = g_ParameterBlock;
  // The marker vouches for the whole set: without it no field is read, and the initial values of
  // the struct apply.
  if (b.GetInt(kOptionsMarker) != kOptionsMarkerValue) return o;
  o.linearColumns = b.GetInt(kLinearColumns);
  o.linearRows = b.GetInt(kLinearRows);
  o.circularCount = b.GetInt(kCircularCount);
  o.circularRotate = b.GetInt(kCircularRotate);
  o.perlingRotate = b.GetInt(kPerlingRotate);
  o.perlingNumber = b.GetInt(kPerlingNumber);
  o.perlingMode = b.GetInt(kPerlingMode);
  o.perlingDistance = b.GetDouble(kPerlingDistance);
  o.sliceStep = b.GetDouble(kSliceStep);
  o.sliceCount = b.GetInt(kSliceCount);
  o.sliceDirection = b.GetInt(kSliceDirection);
  o.sweepType = b.GetInt(kSweepType);
  o.sweepExterior = b.GetInt(kSweepExterior);
  o.sweepInner = b.GetInt(kSweepInner);
  o.sweepCompression = b.GetInt(kSweepCompression);
  o.sweepTwoProfiles = b.GetInt(kSweepTwoProfiles);
  o.sweepThin = b.GetInt(kSweepThin);
  o.skinWidth = b.GetDouble(kSkinWidth);
  o.skinAngular = b.GetInt(kSkinAngular);
  o.skinConstantZ = b.GetInt(kSkinConstantZ);
  o.skinAngle = b.GetDouble(kSkinAngle);
  o.skinZ = b.GetDouble(kSkinZ);
  return o;
}

void SaveOptions(const Options& o) {
  ParameterBlock& b = g_ParameterBlock;
  // The marker goes in with every save, so from the first save on LoadOptions reads the block.
  // Each field below needs its counterpart there, with the same offset and type.
  b.SetInt(kOptionsMarker, kOptionsMarkerValue);
  b.SetInt(kLinearColumns, o.linearColumns);
  b.SetInt(kLinearRows, o.linearRows);
  b.SetInt(kCircularCount, o.circularCount);
  b.SetInt(kCircularRotate, o.circularRotate);
  b.SetInt(kPerlingRotate, o.perlingRotate);
  b.SetInt(kPerlingNumber, o.perlingNumber);
  b.SetInt(kPerlingMode, o.perlingMode);
  b.SetDouble(kPerlingDistance, o.perlingDistance);
  b.SetDouble(kSliceStep, o.sliceStep);
  b.SetInt(kSliceCount, o.sliceCount);
  b.SetInt(kSliceDirection, o.sliceDirection);
  b.SetInt(kSweepType, o.sweepType);
  b.SetInt(kSweepExterior, o.sweepExterior);
  b.SetInt(kSweepInner, o.sweepInner);
  b.SetInt(kSweepCompression, o.sweepCompression);
  b.SetInt(kSweepTwoProfiles, o.sweepTwoProfiles);
  b.SetInt(kSweepThin, o.sweepThin);
  b.SetDouble(kSkinWidth, o.skinWidth);
  b.SetInt(kSkinAngular, o.skinAngular);
  b.SetInt(kSkinConstantZ, o.skinConstantZ);
  b.SetDouble(kSkinAngle, o.skinAngle);
  b.SetDouble(kSkinZ, o.skinZ);
}

bool AskCombinationMode() {
  CCombinationModeDlg dlg;
  dlg.m_mode = reliefcmd::CombinationMode();
  dlg.m_restrict = reliefcmd::DefinedAreaOnly() ? 1 : 0;
  // Cancel returns before both setters, so mode and switch change together or not at all.
  if (dlg.DoModal() != IDOK) return false;
  reliefcmd::SetCombinationMode(dlg.m_mode);
  reliefcmd::SetDefinedAreaOnly(dlg.m_restrict != 0);
  return true;
}

int SelectedCurves(CDraftaDoc& doc, CObList& out) {
  // Emptying the list first keeps it in step with the returned 0 when there is no selection, even
  // if the caller reuses a filled list.
  out.RemoveAll();
  CSelectionList* selection = doc.GetSelection();
  return selection ? selection->GetCurves(out) : 0;
}

int SelectedMarkers(CDraftaDoc& doc, CObList& out) {
  out.RemoveAll();
  CSelectionList* selection = doc.GetSelection();
  return selection ? selection->GetMarkers(out) : 0;
}

std::vector<CVbitmap*> ReliefsOf(CObList& list) {
  std::vector<CVbitmap*> out;
  // GetNext also moves pos forward, so it must run exactly once per pass. Objects that are not
  // reliefs are skipped, and the result may be shorter than the list.
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (auto* relief = dynamic_cast<CVbitmap*>(list.GetNext(pos))) out.push_back(relief);
  return out;
}

std::vector<CVbitmap*> SelectedReliefs(CDraftaDoc& doc) {
  CObList list;
  // The local list holds only pointers, and the returned ones are not owned by the caller: they
  // point to the selected objects themselves.
  if (CSelectionList* selection = doc.GetSelection()) selection->GetReliefs(list);
  return ReliefsOf(list);
}

CCube3D ListBox(CObList& list) {
  CCube3D box, one;
  // Starting from the empty box lets the first union give just the first object's box.
  box.SetEmpty();
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // The cast is unchecked, so the list may hold nothing but CObDrafta objects; ReliefsOf, by
    // contrast, tests each one.
    auto* object = static_cast<CObDrafta*>(list.GetNext(pos));
    object->UpdateBox();
    // GetBox uses one as its buffer, which is reused for each object.
    box.Union(box, object->GetBox(one));
  }
  return box;
}

bool ReliefWorkEnabled(CDraftaDoc& doc) { return reliefcmd::ReliefCommandEnabled(doc); }

void ShowReliefMessage(UINT id) {
  static const struct {
    UINT id;
    const char* text;
  } kReliefMessages[] = {
      {kTextCurveCount, "Number of curve is not correct ! "},
      {kTextInvalidSelection, "Invalide selection !"},
      {kTextCompressionCurve, "Invalide compression curve . It must be a left to right curve !!!"},
      {kTextMaskNotClosed, "Mask is not a closed curve !!!"},
      {kTextTopViewOpen, "Curve for top view is not close !"},
      {kTextLeftViewOpen, "Curve for left view isn't close !"},
      {kTextFitMarker, "Fit function needs one marker !"},
      {kTextFitHeights, "Heights of lateral and top view are too much different !"},
      {kTextFitTopView, "Invalide top view !"},
      {kTextFitLateralView, "Invalide lateral view !"},
  };
  // An id that is not in the table shows nothing, so a new message needs an entry here as well as
  // its constant.
  for (const auto& m : kReliefMessages)
    if (m.id == id) {
      AfxMessageBox(DocString(id, m.text), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
}

CObDrafta* AppendNewGroup(CDraftaDoc& doc, const std::vector<CObDrafta*>& objects, UINT label) {
  CCalque* layer = doc.GetCurrentLayer();
  if (!layer) {
    // The objects are taken over on this path too, so the caller must neither delete nor use them
    // after the call, whatever it returns.
    for (CObDrafta* o : objects) delete o;
    return nullptr;
  }
  auto* group = new CZone;
  for (CObDrafta* o : objects) group->AddChild(o);
  group->SetFlags(1);
  // The box depends on the children, so it is updated after all of them are added and before the
  // group reaches the layer.
  group->UpdateBox();
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  // The group goes to the layer through the undo stack, with no separate insertion here. Begin and
  // end enclose this one append, so a single undo takes back the whole group.
  undo->AddAppend(layer, group);
  undo->EndStep(0);
  return group;
}

}  // namespace reliefwork
