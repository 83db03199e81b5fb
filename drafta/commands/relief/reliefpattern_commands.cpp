// The relief commands "Define pattern and fill" (ID_PATTERN_FILL, the Fill area window and its Fill
// button) and "Color map" (ID_COLOR_MAP).
#include <QtWidgets/QDialog>

#include <cstdlib>
#include <memory>

#include "afx/collections.h"
#include "commands/relief/reliefmode.h"
#include "commands/relief/reliefpattern.h"
#include "commands/relief/relieftexture_support.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "imagelib/bmp.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "relief/dialogs/fillareadlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "ui/frame.h"
#include "ui/winapp.h"

using namespace reliefwork;

// Runs the pattern fill and the colour map on the edited relief. The fill gathers the window's
// settings, a pattern model, and the selected curves and markers into a PatternTiling, tiles an
// empty relief on the same grid, then combines that with the edited relief and commits the result.
// The colour map leaves the relief alone and adds a picture of the selection beside it. Both give
// up silently when something they need is absent.
void CDraftaDoc::OnPatternFill() {
  // A new window opens with the settings of the last run's fills.
  if (!GetFillAreaWindow()) RestorePatternSettings();
  ToggleFillAreaWindow(AfxGetMainWnd());
}

void CDraftaDoc::FillWithPattern() { ApplyPatternFill(); }

namespace {

// The model the window shows when it holds one, else the one of the remembered path.
std::unique_ptr<ZmVectoriel> LoadPatternModel() {
  std::string path = GetFillSettings().lastModelPath;
  if (FillAreaModel* model = GetFillAreaModel(); model && model->IsLoaded()) path = model->GetPath();
  // Null ends the fill, though by then the window's settings have already been stored.
  if (path.empty()) return nullptr;
  return std::unique_ptr<ZmVectoriel>(LoadReliefModel(path.c_str()));
}

}  // namespace

void CDraftaDoc::ApplyPatternFill() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  // The keys are read before the mode question can open, so Shift counts as it was at the start.
  // Control skips the question and keeps the remembered mode.
  const int keys = CommandKeyState();
  if (!(keys & kKeyControl) && !AskCombinationMode()) return;
  SaveFillSettings();
  StorePatternSettings();
  const FillSettings settings = GetFillSettings();
  std::unique_ptr<ZmVectoriel> pattern = LoadPatternModel();
  if (!pattern) return;
  CObList curves, markers;
  SelectedCurves(*this, curves);
  SelectedMarkers(*this, markers);
  GxVector3 low, high;
  ZmVectoriel::GetBoundingBox(*pattern, low, high);
  const double sx = high[0] - low[0], sy = high[1] - low[1], zr = high[2] - low[2];

  PatternTiling tiling;
  // Sizes left unset in the window are the model's own.
  tiling.tileWidth = settings.width > 0.0 ? settings.width : sx;
  tiling.tileHeight = settings.height > 0.0 ? settings.height : sy;
  // Unlike the sizes, a height of 0 is a real setting here and flattens the pattern to its lowest
  // height; only a negative one falls back to the model's range.
  tiling.heightRange = settings.zMax >= 0.0 ? settings.zMax : zr;
  tiling.gapX = settings.offsetX;
  tiling.gapY = settings.offsetY;
  tiling.rotation = settings.rotation != 0;
  tiling.angle = settings.angle;
  CCube3D area;
  if (curves.IsEmpty()) {
    edited->UpdateBox();
    edited->GetBox(area);
  } else {
    area = ListBox(curves);
  }
  const double aw = area.GetMax().x - area.GetMin().x, ah = area.GetMax().y - area.GetMin().y;
  // Fitting overrides the window's width, height and zMax, scaling heights by the same factor. A
  // 20 x 10 model 3 high in a 100 x 40 area gets scale 4: tiles of 80 x 40, 12 high.
  if (settings.fit && sx > 0.0 && sy > 0.0)
    tiling.heightRange = zr * FitPatternTile(sx, sy, aw, ah, tiling.tileWidth, tiling.tileHeight);
  if (auto* marker = markers.IsEmpty() ? nullptr : dynamic_cast<CMarker*>(markers.GetHead())) {
    CVect3D p;
    marker->GetPositionInto(p);
    tiling.origin = GxVector3(p.x, p.y, p.z);
  } else {
    tiling.origin = GxVector3((area.GetMin().x + area.GetMax().x) / 2.0, (area.GetMin().y + area.GetMax().y) / 2.0,
                              (area.GetMin().z + area.GetMax().z) / 2.0);
  }
  // TilePattern takes the origin as a tile's corner, so half a tile is subtracted to centre an
  // unturned tile on the point. This must follow the fit, which may change the tile size.
  if (settings.position == 0)
    tiling.origin = tiling.origin - GxVector3(tiling.tileWidth / 2.0, tiling.tileHeight / 2.0, 0.0);

  std::unique_ptr<CVbitmap> work = reliefcmd::EmptyOnGrid(*edited);
  std::unique_ptr<Bmp1> mask(RasterizeObjectMask(curves, *edited));
  if (!work || !mask) return;
  // TilePattern writes where the pixel is 0, so inverting the mask exchanges the filled and
  // skipped sides.
  if (keys & kKeyShift) mask->Negative();
  if (!TilePattern(work->GetZMap(), *pattern, mask.get(), tiling)) return;
  work->SetFlags(1);
  // No shape list is passed, because the mask already limited what was written into work.
  std::unique_ptr<CVbitmap> result =
      reliefcmd::CombineIntoEdited(*this, *work, reliefcmd::CombinationMode(), reliefcmd::DefinedAreaOnly());
  if (!result) return;
  reliefcmd::CommitEditedRelief(*this, std::move(result), kLabelPatternFill);
}

void CDraftaDoc::OnColorMap() {
  CVbitmap* edited = GetEditedRelief();
  CSelectionList* selection = GetSelection();
  if (!edited || !selection || !GetCurrentLayer()) return;
  edited->UpdateBox();
  CCube3D box;
  edited->GetBox(box);
  // One pixel a node over the relief's own extent, so that the map lies on the relief's grid.
  std::unique_ptr<Bmp32> picture(RenderObjectsToImage(*selection, edited->GetNbX(), edited->GetNbY(), &box));
  if (!picture) return;
  const double xmin = box.GetMin().x, ymin = box.GetMin().y, xmax = box.GetMax().x, ymax = box.GetMax().y;
  // The picture is shifted by 1.1 widths, leaving a gap of a tenth: a relief from 0 to 100 gets
  // its picture from 110 to 210.
  const double d = 1.1 * (xmax - xmin);
  int size = 0;
  std::unique_ptr<unsigned char, decltype(&std::free)> dib(picture->ToPackedDib(size), &std::free);
  if (!dib) return;
  auto* image = new CImage;
  CSupport* support = GetTravail() ? GetTravail()->GetSupport() : nullptr;
  const double z = support ? support->GetSurfaceZ() : 0.0;
  if (!image->SetDIB(dib.get(), size, xmin + d, ymax, xmax + d, ymin, z)) {
    // Nothing owns the image until it is put in a group, so a failure must delete it here.
    delete image;
    return;
  }
  AppendNewGroup(*this, {image}, kLabelColorMap);
}
