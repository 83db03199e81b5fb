// Splitting of long-plate jobs into panels and bands.
#include "longplate.h"

#include <algorithm>
#include <cstdio>

#include "job.h"

namespace {

// Slack in the size comparisons, so that rounding does not reject a piece exactly as large as the
// window: 1.0000005 still fits 1.0.
constexpr double kEps = 1e-6;

void Box(const LongPlateOutline& o, double* x0, double* y0, double* x1, double* y1) {
  *x0 = *y0 = 1e30;
  *x1 = *y1 = -1e30;
  for (const CVect2D& p : o) {
    *x0 = std::min(*x0, p.x);
    *y0 = std::min(*y0, p.y);
    *x1 = std::max(*x1, p.x);
    *y1 = std::max(*y1, p.y);
  }
}

// `form` must take a string and then an int; the text is cut at 599 bytes.
std::string Numbered(const std::string& name, const char* form, int number) {
  char text[600];
  std::snprintf(text, sizeof text, form, name.c_str(), number);
  return text;
}

}  // namespace

bool LongPlateNeedsPanels(int xyAutomatAxis, double winX, double winY, double sizeX, double sizeY) {
  if (xyAutomatAxis <= 0) return false;
  // Written as a negated fit, so that a size that is not a number asks for panels.
  return !(sizeX <= winX + kEps && sizeY <= winY + kEps);
}

void LongPlateFilterPanels(std::vector<LongPlateOutline>* panels, double winX, double winY) {
  if (!panels) return;
  panels->erase(std::remove_if(panels->begin(), panels->end(),
                               [&](const LongPlateOutline& o) {
                                 double x0, y0, x1, y1;
                                 Box(o, &x0, &y0, &x1, &y1);
                                 return x1 - x0 > winX + kEps || y1 - y0 > winY + kEps;
                               }),
                panels->end());
}

// Tries each panel as a clip on the first layer's own toolpaths and adds those that still hold
// data to a layer made at the first such toolpath. The names carry the panel's place in the list,
// not the layer's: with panel 2 of 3 empty, the layers hold P1 and P3 and the result is 2.
int LongPlateApplyPanels(Job* job, const std::vector<LongPlateOutline>& panels) {
  if (!job || job->GetNbLay() == 0) return 0;
  Lay* first = job->GetLay(0);
  const int n = first->GetNbPcrAll();
  int added = 0;
  for (size_t p = 0; p < panels.size(); ++p) {
    const LongPlateOutline& outline = panels[p];
    const int count = static_cast<int>(outline.size());
    Lay* layer = nullptr;
    for (int i = 0; i < n; ++i) {
      Pcr* pcr = first->GetPcrAll(i);
      pcr->ResetClip();
      pcr->SetClip(1, 0.0, count, outline.data());
      if (!pcr->IsEmpty()) {
        if (!layer) {
          layer = job->AddLay();
          ++added;
        }
        layer->AddPcr(pcr->GetFilePath().c_str(), Numbered(pcr->GetName(), "%s P%d", static_cast<int>(p) + 1).c_str(),
                      1);
      }
    }
    if (layer) layer->SetPanel(1, 0.0, count, outline.data());
  }
  for (int i = 0; i < n; ++i) {
    first->GetPcrAll(i)->SetSelected(0);
    first->GetPcrAll(i)->ResetClip();
  }
  return added;
}

// For a table of 2 x 1, a box of 0.8 x 1.5 fits once turned (kTurnOnly), 3 x 0.9 fits on one side
// only (kSplit), and 3 x 2.5 fits on neither side either way (kNothing).
LongPlateBands LongPlateBandDecision(int cylinderNo, double bw, double bh, double tw, double th) {
  if (cylinderNo != 0) return LongPlateBands::kNothing;
  const bool wFits = bw <= tw + kEps, hFits = bh <= th + kEps;
  const bool hOnW = bh <= tw + kEps, wOnH = bw <= th + kEps;
  if (wFits && hFits) return LongPlateBands::kNothing;
  if (hOnW && wOnH) return LongPlateBands::kTurnOnly;
  if (!wFits && !hFits && !hOnW && !wOnH) return LongPlateBands::kNothing;
  return LongPlateBands::kSplit;
}

bool LongPlatePrepareBands(Job* job, const double box[6], double tw, double tolerance, double shortest,
                           double longest) {
  const double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  job->SetMatrix(identity, tolerance, shortest, longest, 1);
  const double bw = box[3] - box[0];
  if (!(tw < bw)) return false;
  // Maps (x, y) to (box[1] + box[4] - y, x), which keeps the turned x in the box's old y range:
  // with y from 0 to 2, (5, 0) goes to (2, 5) and (0, 2) to (0, 0).
  const double turned[12] = {0, -1, 0, box[1] + box[4], 1, 0, 0, 0, 0, 0, 1, 0};
  job->SetMatrix(turned, tolerance, shortest, longest, 1);
  return true;
}

void LongPlateApplyBands(Job* job, const std::vector<LongPlateOutline>& bands, double box[6], double th,
                         bool turned) {
  if (!job || job->GetNbLay() == 0 || bands.empty()) return;
  Lay* first = job->GetLay(0);
  const int n = first->GetNbPcrAll();
  const int cuts = static_cast<int>(bands.size()) - 1;
  for (int i = 1; i <= cuts; ++i) {
    Lay* layer = job->AddLay();
    for (int k = 0; k < n; ++k) {
      const Pcr* pcr = first->GetPcrAll(k);
      layer->AddPcr(pcr->GetFilePath().c_str(), Numbered(pcr->GetName(), "%s Pan %d", i + 1).c_str(), 1);
    }
  }
  // Renamed after the copies above, which build their names from the plain one.
  for (int k = 0; k < n; ++k) {
    Pcr* pcr = first->GetPcrAll(k);
    pcr->SetName(Numbered(pcr->GetName(), "%s Pan %d", 1));
  }
  const double hb = box[4] - box[1];
  // Band b goes to layer b, so the job must come in with its first layer alone.
  for (size_t b = 0; b < bands.size() && static_cast<int>(b) < job->GetNbLay(); ++b) {
    const LongPlateOutline& outline = bands[b];
    std::vector<CVect2D> clip;
    clip.reserve(outline.size());
    double lowest = 1e30;
    for (const CVect2D& p : outline) {
      lowest = std::min(lowest, p.y);
      // The clip filter tests points before the matrix, so a turned band is turned back here: for
      // a box from (0, 0) to (5, 2), the dialog's (0.5, 3) becomes (3, 1.5).
      clip.emplace_back(turned ? CVect2D(p.y + box[0], hb - p.x + box[1]) : CVect2D(p.x + box[0], p.y + box[1]));
    }
    // Brings the band into the last th of the box on the cut axis: with a top of 5 and th 2, a
    // band starting at 0 moves by 3, and one starting at 4 would give -1 and stays.
    double offset = (turned ? box[3] : box[4]) - lowest - th;
    if (offset < 0) offset = 0;
    job->GetLay(static_cast<int>(b))
        ->SetPanel(turned ? 0 : 1, offset, static_cast<int>(clip.size()), clip.data());
  }
  // Changed only now, since the loop above converts with the old box.
  if (turned)
    box[0] = box[3] - th;
  else
    box[1] = box[4] - th;
  const double* m = job->GetMaterial();
  const double material[6] = {box[0], box[1], m[2], box[3] - box[0], box[4] - box[1], m[5]};
  job->SetMaterial(material);
  for (int l = 0; l < job->GetNbLay(); ++l) {
    Lay* layer = job->GetLay(l);
    for (int k = 0; k < layer->GetNbPcrAll(); ++k)
      if (layer->GetPcrAll(k)->IsEmpty()) layer->GetPcrAll(k)->SetSelected(0);
  }
}
