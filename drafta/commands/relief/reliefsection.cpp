// Relief sections (a bump raised out of the selected shapes along a profile, or laid across
// between two rails) and the grey-level texture of a selected image.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "relief/dialogs/filterdlgs.h"
#include "relief/dialogs/sectionpresetdlg.h"
#include "relief/dialogs/tonavelcurvedlg.h"
#include "relief/object/vbitmap.h"
#include "reliefmode.h"
#include "reliefsection.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

using namespace reliefcmd;

namespace {

// Builds a height field on the edited relief's grid, from selected shapes or from an image, and
// combines it into that relief. The three section commands share one stored combination mode and
// follow one path: a mask from the shapes, a computed section, CombineIntoEdited, then
// CommitSection. Selected objects are read oldest first, so the order of picking decides which one
// is rail, profile, mask or image. In masks and sections alike, CVbitmap::kEmpty marks a node
// without height, and this is how the area is carried from step to step.
constexpr UINT kLabelNewProfile = 16307;     // ": New profile"
constexpr UINT kLabelReliefWrapping = 16308; // ": Relivo wrapping"
constexpr int kGreyTableSize = 255;
// The section commands' own combination mode (0 "Replace" to 5 "Middle").
constexpr size_t kSlotSectionMode = 67084;

// The smaller node step of the relief's box over its counts.
double SectionNodeStep(CVbitmap& relief) {
  // The extents are read from the box right below, so it has to be brought up to date first.
  relief.UpdateBox();
  const CCube3D& box = *relief.GetBoxPtr();
  // The finer axis decides: a box 100 wide and 50 high over 200 by 200 nodes gives min(0.25, 0.5)
  // = 0.25.
  return std::min((box.GetMax().y - box.GetMin().y) / relief.GetNbY(), (box.GetMax().x - box.GetMin().x) / relief.GetNbX());
}

// Clamped on reading as well as on writing, so a stored 9 reads as 5 and a stored -1 as 0.
int SectionMode() { return std::clamp(g_ParameterBlock.GetInt(kSlotSectionMode), 0, 5); }
void SetSectionMode(int mode) { g_ParameterBlock.SetInt(kSlotSectionMode, std::clamp(mode, 0, 5)); }

// The curve held by the object whose first contour is a contour, or null.
CCourbe* SectionCurveOf(CObDrafta* object) {
  // Looks at direct children only. A curve without a first contour is passed over, so callers may
  // dereference GetContour(0) of the result.
  for (int i = 0; object && i < object->GetChildCount(); ++i)
    if (auto* curve = dynamic_cast<CCourbe*>(object->GetChild(i)))
      if (curve->GetContour(0)) return curve;
  return nullptr;
}

// A profile of the grey-level texture: exactly one curve of exactly one open contour.
CContour* GreyProfileOf(CObDrafta* object) {
  if (!object || object->GetChildCount() != 1) return nullptr;
  auto* curve = dynamic_cast<CCourbe*>(object->GetChild(0));
  if (!curve || curve->GetChildCount() != 1) return nullptr;
  CContour* contour = curve->GetContour(0);
  // A closed contour is no profile; the grey-level command then takes its object as the area.
  return contour && !contour->IsClosed() ? contour : nullptr;
}

CImage* FirstImageOf(CObDrafta* object) {
  CObDrafta* first = object && object->GetChildCount() > 0 ? object->GetChild(0) : nullptr;
  return first && first->IsKindOf(RUNTIME_CLASS(CImage)) ? static_cast<CImage*>(first) : nullptr;
}

// The combination-only "Section" dialog on the sections' mode; OK remembers it.
bool AskSectionMode() {
  CSectionCombinationDlg dlg;
  dlg.m_mode = SectionMode();
  if (dlg.DoModal() != IDOK) return false;
  SetSectionMode(dlg.m_mode);
  return true;
}

// The section committed and the selection cleared.
void CommitSection(CDraftaDoc& doc, std::unique_ptr<CVbitmap> result) {
  // A null result ends here with both the relief and the selection untouched.
  if (!result) return;
  CommitEditedRelief(doc, std::move(result), kLabelNewProfile);
  doc.Select(nullptr);
}

// Looser than SectionCurveOf: only the first child counts, and it need not hold a contour.
bool HoldsCurveFirst(CObDrafta* object) {
  return object && object->GetChildCount() > 0 && dynamic_cast<CCourbe*>(object->GetChild(0)) != nullptr;
}

}  // namespace

namespace reliefcmd {

std::unique_ptr<CVbitmap> SectionOverMask(const CVbitmap& mask, double zMin, double zMax, double width, double px,
                                          double py) {
  // The section is raised in a clone, which starts with the mask's defined nodes and leaves the
  // caller's mask alone.
  std::unique_ptr<CVbitmap> section(static_cast<CVbitmap*>(const_cast<CVbitmap&>(mask).Clone()));
  if (!section) return nullptr;
  // Equal heights take the upward branch. With zMin 2, zMax -3 and py -1 the other branch passes
  // -2, 3 and 1, a rising profile, and the negation brings it back to run from 2 down to -3.
  if (zMax >= zMin) {
    if (!section->ApplySection(zMin, zMax, width, px, py)) return nullptr;
  } else {
    // Downwards: the section of the opposite heights, turned over.
    if (!section->ApplySection(-zMin, -zMax, width, px, -py)) return nullptr;
    section->NegateHeights();
  }
  return section;
}

bool InterpolateThroughCurves(CVbitmap& destination, const CVbitmap& curves, const CVbitmap& mask,
                              ReliefProgress* progress) {
  const int nx = destination.GetNbX(), ny = destination.GetNbY();
  // One index k addresses all three grids below, so their counts must agree. The destination is
  // still unwritten when this fails.
  if (curves.GetNbX() != nx || curves.GetNbY() != ny || mask.GetNbX() != nx || mask.GetNbY() != ny) return false;
  // Harmonic heights inside the mask: every free node the mean of its neighbours in the mask,
  // the nodes under the curves held at their heights; relaxed in place, over-relaxed.
  const size_t count = static_cast<size_t>(nx) * ny;
  std::vector<double> z(count, 0.0);
  std::vector<unsigned char> kind(count, 0);  // 0 outside, 1 free, 2 held
  double sum = 0;
  long held = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // Widened before the multiplication, so the index of a large grid does not overflow an int.
      const size_t k = static_cast<size_t>(j) * nx + i;
      // The mask is tested before the curves: a height drawn outside it neither holds a node nor
      // enters the mean.
      if (mask.GetZ(i, j) == CVbitmap::kEmpty) continue;
      const float c = curves.GetZ(i, j);
      if (c != CVbitmap::kEmpty) {
        kind[k] = 2;
        z[k] = c;
        sum += c;
        ++held;
      } else {
        kind[k] = 1;
      }
    }
  // Without a held node there is nothing to interpolate from, and the mean below would divide by
  // zero.
  if (held == 0) return false;
  const double start = sum / held;
  // Free nodes start at the mean of the held ones, 4 for heights 2 and 6. A part of the mask that
  // no curve reaches stays at this value, as its nodes already equal their neighbours.
  for (size_t k = 0; k < count; ++k)
    if (kind[k] == 1) z[k] = start;
  // The factor must stay below 2 for the relaxation to converge; above 1 it overshoots to get
  // there in fewer passes. A node at 4 whose neighbours average 5 moves by 1.9 to 5.9.
  constexpr double kOverRelaxation = 1.9;
  for (int pass = 0; pass < kInterpolationPasses; ++pass) {
    // A stop leaves the destination unwritten, since heights are copied into it only after the
    // loop. A null progress runs without reporting.
    if (progress && !progress->Step(pass)) return false;
    double largest = 0;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const size_t k = static_cast<size_t>(j) * nx + i;
        if (kind[k] != 1) continue;
        double s = 0;
        int n = 0;
        // The border test comes first: at i = 0, k - 1 would be the last node of the previous row.
        // Nodes outside the mask are not counted, so their stored zeros do not pull the surface
        // down. The left and lower-index neighbours already carry this pass's values.
        if (i > 0 && kind[k - 1]) s += z[k - 1], ++n;
        if (i + 1 < nx && kind[k + 1]) s += z[k + 1], ++n;
        if (j > 0 && kind[k - nx]) s += z[k - nx], ++n;
        if (j + 1 < ny && kind[k + nx]) s += z[k + nx], ++n;
        // A free node with no neighbour in the mask keeps the starting mean instead of dividing by
        // zero.
        if (n == 0) continue;
        const double change = kOverRelaxation * (s / n - z[k]);
        z[k] += change;
        largest = std::max(largest, std::fabs(change));
      }
    // Ends early once no node moves noticeably; running out of passes is not a failure, and the
    // heights reached are used.
    if (largest < 1e-12) break;
  }
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const size_t k = static_cast<size_t>(j) * nx + i;
      // Nodes outside the mask are written too, so earlier heights of the destination do not
      // survive there.
      destination.SetPixel(i, j, kind[k] ? z[k] : CVbitmap::kEmpty);
    }
  destination.SetFlags(1);
  return true;
}

void DrawContourIntoRelief(CObDrafta* object, CVbitmap& relief, double step) {
  CObList contours;
  if (object) object->CollectContours(contours);
  for (POSITION pos = contours.GetHeadPosition(); pos;) {
    auto* contour = dynamic_cast<CContour*>(contours.GetNext(pos));
    if (!contour) continue;
    const std::vector<GxVector3> points = ContourPolyline(*contour, step);
    // A single point forms no segment, so the loop below would draw nothing for it.
    if (points.size() == 1) relief.SetPixelAt(points[0][0], points[0][1], points[0][2]);
    for (size_t k = 1; k < points.size(); ++k)
      relief.Line(points[k - 1][0], points[k - 1][1], points[k - 1][2], points[k][0], points[k][1], points[k][2]);
  }
  relief.SetFlags(1);
}

}  // namespace reliefcmd

void CDraftaDoc::OnReliefSection() {
  const int keys = CommandKeyState();
  // Shift is tested first and wins when both keys are down.
  if (keys & kKeyShift) return MakeSectionThroughCurves();
  if (keys & kKeyControl) return MakeSectionBetweenRails();
  MakeSectionWithProfile();
}

void CDraftaDoc::MakeSectionWithProfile() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  // Set before the dialog opens, and not set back here when the user cancels.
  if (CSupport* material = m_pTravail->GetSupport()) SetCurrentUnit(material->GetUnit());
  CSectionPresetDlg dlg;
  dlg.m_mode = SectionMode();
  dlg.m_restrict = DefinedAreaOnly() ? 1 : 0;
  if (dlg.DoModal() != IDOK) return;
  SetSectionMode(dlg.m_mode);
  SetDefinedAreaOnly(dlg.m_restrict != 0);
  const SectionProfile& p = dlg.Profile();
  // Declared outside the block so that the wait cursor is gone before the commit.
  std::unique_ptr<CVbitmap> result;
  {
    docstructure::WaitCursor wait;
    CObList shapes;
    for (CObDrafta* object : SelectionOldestFirst(*this)) shapes.AddTail(object);
    std::unique_ptr<CVbitmap> mask = ShapeMask(shapes, *edited);
    if (!mask) return;
    std::unique_ptr<CVbitmap> section = SectionOverMask(*mask, p.zMin, p.zMax, p.width, p.control[0], p.control[1]);
    if (!section) return;
    result = CombineIntoEdited(*this, *section, SectionMode(), false);
  }
  CommitSection(*this, std::move(result));
}

void CDraftaDoc::MakeSectionBetweenRails() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  if (!AskSectionMode()) return;
  docstructure::WaitCursor wait;
  const std::vector<CObDrafta*> picked = SelectionOldestFirst(*this);
  // Too few objects end the command silently, while a pick without a usable curve beeps below.
  if (picked.size() < 3) return;
  CCourbe* rail1 = SectionCurveOf(picked[0]);
  CCourbe* rail2 = SectionCurveOf(picked[1]);
  CCourbe* profile = SectionCurveOf(picked[2]);
  // The oldest two picks are the rails, the third is the profile and a fourth, if there is one,
  // the mask; later picks are ignored.
  CObDrafta* maskObject = picked.size() > 3 ? picked[3] : nullptr;
  if (!rail1 || !rail2 || !profile || (maskObject && !SectionCurveOf(maskObject))) {
    MessageBeep(0xFFFFFFFF);
    return;
  }
  const int nx = edited->GetNbX(), ny = edited->GetNbY();
  const double step = SectionNodeStep(*edited);
  CObList shapes;
  // Without a fourth pick, the rails and the profile together define the mask.
  if (maskObject)
    shapes.AddTail(maskObject);
  else
    for (CObDrafta* object : picked) shapes.AddTail(object);
  std::unique_ptr<CVbitmap> mask = ShapeMask(shapes, *edited);
  if (!mask) return;
  // Each rail gets a grid of its own, so that BlendSection receives them as two separate sides.
  std::unique_ptr<CVbitmap> a = EmptyOnGrid(*edited), b = EmptyOnGrid(*edited);
  DrawContourIntoRelief(picked[0], *a, step);
  DrawContourIntoRelief(picked[1], *b, step);
  // Twice the longer side: 300 by 200 nodes give n = 600 and a table of 601 entries.
  const int n = 2 * std::max(nx, ny);
  std::vector<float> table(static_cast<size_t>(n) + 1);
  if (!SampleContourAsGraph(*profile->GetContour(0), n, table.data())) return;
  // Written after the sampling, so the last entry is 1 whatever the contour gave.
  table[n] = 1.0f;
  std::unique_ptr<CVbitmap> sweep = EmptyOnGrid(*edited);
  if (!sweep->BlendSection(*a, *b, *mask, n, table.data())) return;
  std::unique_ptr<CVbitmap> result = CombineIntoEdited(*this, *sweep, SectionMode(), false);
  CommitSection(*this, std::move(result));
}

void CDraftaDoc::MakeSectionThroughCurves() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  if (!AskSectionMode()) return;
  std::unique_ptr<CVbitmap> result;
  {
    docstructure::WaitCursor wait;
    const std::vector<CObDrafta*> picked = SelectionOldestFirst(*this);
    CObList shapes;
    for (CObDrafta* object : picked) shapes.AddTail(object);
    std::unique_ptr<CVbitmap> mask = ShapeMask(shapes, *edited);
    if (!mask) return;
    std::unique_ptr<CVbitmap> drawn = EmptyOnGrid(*edited);
    const double step = SectionNodeStep(*edited);
    // All curves go into one grid, whose defined nodes become the held heights of the
    // interpolation.
    for (CObDrafta* object : picked) DrawContourIntoRelief(object, *drawn, step);
    std::unique_ptr<CVbitmap> surface = EmptyOnGrid(*edited);
    // Sized by the same constant that bounds the passes, so the steps reported run from 0 to
    // kInterpolationPasses - 1.
    ReliefProgress progress(kInterpolationPasses);
    if (!InterpolateThroughCurves(*surface, *drawn, *mask, &progress)) return;
    result = CombineIntoEdited(*this, *surface, SectionMode(), false);
  }
  CommitSection(*this, std::move(result));
}

void CDraftaDoc::OnGreyLevelTexture() {
  CVbitmap* edited = GetEditedRelief();
  const std::vector<CObDrafta*> picked = SelectionOldestFirst(*this);
  if (!edited || picked.empty()) return;
  // The image must be the first child of the oldest pick.
  CImage* image = FirstImageOf(picked[0]);
  if (!image) return;
  CObDrafta* second = picked.size() > 1 ? picked[1] : nullptr;
  CObDrafta* third = picked.size() > 2 ? picked[2] : nullptr;
  CContour* profile = nullptr;
  CObDrafta* area = nullptr;
  // The third pick is tried before the second: if both are single open contours, the third is the
  // profile and the second the area. With no profile among them, the second is the area and the
  // third is not used.
  if (CContour* c = GreyProfileOf(third)) {
    profile = c;
    area = second;
  } else if (CContour* c2 = GreyProfileOf(second)) {
    profile = c2;
    area = third;
  } else {
    area = second;
  }
  std::unique_ptr<CVbitmap> computed;
  std::unique_ptr<CVbitmap> mask;
  {
    docstructure::WaitCursor wait;
    if (area) mask = ShapeMask(area, *edited);
  }
  if (profile) {
    float table[kGreyTableSize];
    if (!SampleContourAsGraph(*profile, kGreyTableSize, table)) return;
    computed = EmptyOnGrid(*edited);
    computed->SetFromImageCurve(image, nullptr, kGreyTableSize, table);
    // SetFromImageCurve is not given the mask, so nodes outside it are emptied afterwards; the
    // other branch hands the mask to TonavelFillRelief.
    if (mask)
      for (int j = 0; j < computed->GetNbY(); ++j)
        for (int i = 0; i < computed->GetNbX(); ++i)
          if (mask->GetZ(i, j) == CVbitmap::kEmpty) computed->SetPixel(i, j, CVbitmap::kEmpty);
  } else {
    computed.reset(TonavelFillRelief(edited, image, mask.get()));
    if (!computed) return;
    // Has to precede the combination below, which reads the current mode. The profile branch keeps
    // the mode already set.
    SetCombinationMode(TonavelCombinationMode());
  }
  std::unique_ptr<CVbitmap> result = CombineIntoEdited(*this, *computed, CombinationMode(), false);
  // Unlike CommitSection, this leaves the selection as it is.
  if (result) CommitEditedRelief(*this, std::move(result), kLabelReliefWrapping);
}

void CDraftaDoc::MapReliefSectionCommands() {
  const ReliefCommandEntry commands[] = {
      {ID_CREATE_SECTION, &CDraftaDoc::OnReliefSection, ReliefSelectionNotEmpty},
      {ID_GREY_LEVEL_TEXTURE, &CDraftaDoc::OnGreyLevelTexture,
       [](CDraftaDoc& doc) {
         const std::vector<CObDrafta*> picked = SelectionOldestFirst(doc);
         if (picked.empty() || !FirstImageOf(picked[0])) return false;
         // Only the second and third picks are checked, the ones the command can use as profile or
         // area.
         for (size_t k = 1; k < picked.size() && k < 3; ++k)
           if (!HoldsCurveFirst(picked[k])) return false;
         return true;
       }},
  };
  MapReliefCommandTable(*this, commands, std::size(commands));
}
