// The drawing's side of the vectoriser: the picture object's pixels go to the raster image
// library (a colour picture through the colour reduction window first), and the library's curve
// records come back as curve objects in the picture's place and size, at its height.
#include "cam/editingraster.h"

#include <memory>
#include <vector>

#include "curves/courbe.h"
#include "imagelib/bmp.h"
#include "imagelib/dialogs/colorreductiondlg.h"
#include "imagelib/vectorise.h"
#include "imagelib/dialogs/vectorizedlg.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "shell/mainframe.h"
#include "ui/dialog.h"

namespace {

// The foreground index of a two-colour picture, as last handed to the library.
int g_rasterOnBlack = static_cast<int>(kVectorizeDefaults[kVecOnBlack]);

// The progress window, as the library's runs see it.
class RasterVecProgress : public VecProgress {
 public:
  void NextContour() override { VecNextContour(); }
  void SetGlobalProgress(double fraction) override { VecSetGlobalProgress(fraction); }
  void SetLocalProgress(double fraction) override { VecSetLocalProgress(fraction); }
  bool PumpMessages() override { return VecPumpMessages() != 0; }
};

// Remembers the window for the library's progress functions while a run lasts.
class RasterProgressScope {
 public:
  explicit RasterProgressScope(CVectorizeProgressDlg* dialog) { VecSetProgressDialog(dialog); }
  ~RasterProgressScope() { VecSetProgressDialog(nullptr); }
  RasterProgressScope(const RasterProgressScope&) = delete;
  RasterProgressScope& operator=(const RasterProgressScope&) = delete;
};

// A curve object of the record's contours at height z; null when no contour has a segment.
CCourbe* RasterCurveOf(const VecCurve& record, double z) {
  auto curve = std::make_unique<CCourbe>();
  for (const VecContour& contour : record.contours) {
    const size_t n = contour.points.size() < contour.kinds.size() ? contour.points.size() : contour.kinds.size();
    if (n < 2) continue;
    auto at = [&](size_t i) { return CVect3D(contour.points[i].x, contour.points[i].y, z); };
    curve->MoveTo(at(0));
    for (size_t i = 1; i < n;) {
      if (contour.kinds[i] == 1 && i + 2 < n) {
        curve->CurveTo(at(i), at(i + 1), at(i + 2), 0);
        i += 3;
      } else {
        curve->LineTo(at(i), 0);
        ++i;
      }
    }
    if (contour.closed) curve->ClosePath();
  }
  if (curve->GetChildCount() == 0) return nullptr;
  curve->RefreshBox();
  return curve.release();
}

// Adds the curves of the records to the container; the number added.
int RasterAddCurves(const std::vector<VecCurve>& records, double z, CObDrafta* container) {
  int added = 0;
  for (const VecCurve& record : records)
    if (CCourbe* curve = RasterCurveOf(record, z)) {
      container->AddChild(curve);
      ++added;
    }
  return added;
}

}  // namespace

void VectorizeSetParameters(const double values[kVectorizeParameterCount]) {
  g_rasterOnBlack = static_cast<int>(values[kVecOnBlack]);
  VectorizeSetParameters(g_rasterOnBlack, static_cast<int>(values[kVecCenterLine]), values[kVecThinningMax],
                         values[kVecSpotFiltering], values[kVecNoiseFiltering], values[kVecAllowance],
                         values[kVecSmoothing], static_cast<int>(values[kVecFast]));
}

int VectorizeImage(CImage* picture, CDraftaDoc*, CZone* group, CVectorizeProgressDlg* progress) {
  if (!picture || !group || !picture->GetDIB()) return 0;
  const int w = picture->GetPixelWidth(), h = picture->GetPixelHeight();
  if (w <= 0 || h <= 0) return 0;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0;
  picture->GetRect(x1, y1, x2, y2, z);

  RasterProgressScope scope(progress);
  RasterVecProgress reporter;
  VecProgress* shown = progress ? &reporter : nullptr;

  if (picture->GetNbPaletteColors() == 2) {
    const VecRun run = VectorizeMakeRun(x1, y1, x2, y2, w, h, shown);
    VecImage image(w, h);
    const unsigned foreground = static_cast<unsigned>(g_rasterOnBlack);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (picture->GetPixel(x, y) == foreground) image.Set(x, y, true);
    std::vector<VecCurve> curves;
    VectorizeBitmap(image, run, curves);
    // A cancelled run leaves nothing.
    if (run.Pump()) return 0;
    return RasterAddCurves(curves, z, group);
  }

  // Any other picture is brought down to a few colours by the user first.
  std::unique_ptr<Bmp> decoded(Bmp::FromPackedDib(picture->GetDIB(), picture->GetDIBSize()));
  if (!decoded || decoded->GetKind() == Bmp::kFloat || decoded->GetKind() == Bmp::kNone) return 0;
  std::unique_ptr<Bmp32> colour;
  if (decoded->GetKind() == Bmp::kTrueColour) {
    colour = std::make_unique<Bmp32>(static_cast<const Bmp32&>(*decoded));
  } else {
    colour = std::make_unique<Bmp32>(decoded->GetWidth(), decoded->GetHeight(), decoded->GetPhysicalWidth(),
                                     decoded->GetPhysicalHeight());
    colour->FromPaletteImage(*decoded);
  }
  decoded.reset();

  std::vector<std::vector<VecCurve>> groups;
  std::vector<int> chosen;
  {
    CColorReductionDlg reduction(*colour, GetMainFrame());
    reduction.m_reduced = colour->CountColorsUpTo256(reduction.m_colours, reduction.m_counts) ? 1 : 0;
    if (reduction.DoModal() != IDOK || !reduction.m_result || reduction.m_chosen.empty()) return 0;
    chosen = reduction.m_chosen;
    if (!VectorizeColours(*reduction.m_result, chosen, x1, y1, x2, y2, shown, groups)) return 0;
  }
  if (chosen.size() == 1) return groups.empty() ? 0 : RasterAddCurves(groups.front(), z, group);
  int added = 0;
  for (const std::vector<VecCurve>& curves : groups) {
    auto zone = std::make_unique<CZone>();
    if (RasterAddCurves(curves, z, zone.get()) == 0) continue;
    zone->RefreshBox();
    group->AddChild(zone.release());
    ++added;
  }
  return added;
}
