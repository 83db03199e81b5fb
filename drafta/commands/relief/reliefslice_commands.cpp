// The relief commands "Slices" (ID_SLICES) and "Cut" (ID_RELIEF_CUT).
#include <cstdlib>
#include <memory>
#include <vector>

#include "afx/collections.h"
#include "cam/editingraster.h"
#include "commands/relief/reliefmode.h"
#include "commands/relief/reliefslice.h"
#include "commands/relief/relieftexture_support.h"
#include "document/draftadoc.h"
#include "imagelib/bmp.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "relief/dialogs/combinationdlgs.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/undostack.h"
#include "ui/frame.h"
#include "ui/winapp.h"

using namespace reliefwork;

namespace {

// The vectoriser's settings for slice pictures: outlines of the black cells, no thinning, no
// smoothing, spots of up to 12 pixels dropped.
void SetSliceVectoriser() {
  double values[kVectorizeParameterCount];
  for (int i = 0; i < kVectorizeParameterCount; ++i) values[i] = kVectorizeDefaults[i];
  values[kVecOnBlack] = 1;
  values[kVecCenterLine] = 0;
  values[kVecThinningMax] = 0;
  values[kVecSpotFiltering] = -12.0;
  values[kVecNoiseFiltering] = 0;
  values[kVecAllowance] = 0.1;
  values[kVecSmoothing] = 0;
  values[kVecFast] = 0;
  VectorizeSetParameters(values);
}

}  // namespace

void CDraftaDoc::OnSlices() {
  CVbitmap* edited = GetEditedRelief();
  CCalque* layer = GetCurrentLayer();
  if (!edited || !layer) return;
  ZmVectoriel& map = edited->GetZMap();
  GxVector3 low, high;
  ZmVectoriel::GetBoundingBox(map, low, high);
  const double zmin = low[2], zmax = high[2];
  Options options = LoadOptions();
  CSlicesDlg dlg;
  dlg.m_topOffset = 0.0;
  dlg.m_bottomOffset = 0.0;
  dlg.m_step = options.sliceStep;
  dlg.m_count = options.sliceCount;
  dlg.m_direction = options.sliceDirection;
  dlg.m_total = zmax - zmin;
  if (dlg.DoModal() != IDOK) return;
  options.sliceStep = dlg.m_step;
  options.sliceCount = dlg.m_count;
  options.sliceDirection = dlg.m_direction;
  SaveOptions(options);
  int nx = 0, ny = 0;
  map.GetSize(nx, ny);
  if (nx < 1 || ny < 1) return;
  Bmp1 image(nx, ny, 1.0, 1.0);
  image.SetBlackWhitePalette();
  const double xmin = low[0], ymin = low[1], xmax = high[0], ymax = high[1];
  SetSliceVectoriser();
  std::vector<CZone*> groups;
  for (int i = 0; i < options.sliceCount; ++i) {
    const float level = SliceLevel(i, options.sliceDirection, zmin, zmax, dlg.m_topOffset, dlg.m_bottomOffset,
                                   options.sliceStep);
    DrawSlice(map, level, image);
    int size = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> dib(image.ToPackedDib(size), &std::free);
    if (!dib) continue;
    // The picture lies at the level, so the traced curves do too.
    CImage picture;
    if (!picture.SetDIB(dib.get(), size, xmin, ymax, xmax, ymin, level)) continue;
    dib.reset();
    auto group = std::make_unique<CZone>();
    CVectorizeProgressDlg progress(AfxGetMainWnd());
    progress.Create();
    const int added = VectorizeImage(&picture, this, group.get(), &progress);
    const bool stopped = progress.IsAborted() != 0;
    progress.Destroy();
    if (stopped) {
      // A stopped slice ends the command; the groups traced so far are dropped with it.
      for (CZone* g : groups) delete g;
      return;
    }
    if (added <= 0 || group->GetChildCount() == 0) continue;
    group->SetFlags(1);
    group->UpdateBox();
    groups.push_back(group.release());
  }
  if (groups.empty()) return;
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kLabelSlices);
  for (CZone* g : groups) undo->AddAppend(layer, g);
  undo->EndStep(0);
}

void CDraftaDoc::OnCutRelief() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited || !GetCurrentLayer()) return;
  CObList curves;
  SelectedCurves(*this, curves);
  std::unique_ptr<Bmp1> mask(RasterizeObjectMask(curves, *edited));
  if (!mask) return;
  // An inside area of one column or one row would give a grid without spacing: nothing is cut.
  CVbitmap* cut = CutRelief(*edited, *mask);
  if (!cut) return;
  AppendNewGroup(*this, {cut}, kLabelCutRelief);
}
