// Linear and circular duplication, multi copies, duplication on a curve and blend: the command
// map of the group, and the linear and circular copies.
#include <cmath>
#include <memory>

#include "commands/matrixdlgs.h"
#include "document/docduplicate.h"
#include "document/docduplicate_util.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/colortool.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/draftalistdestr.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"
#include "win/profile.h"

DuplicationSettings& DuplicationMemory() {
  static DuplicationSettings settings;
  return settings;
}

namespace {

// The multi copy group of the parameter block. The repetitions, the total number and its limit
// sit among the duplication commands' fields, the plate and its placing in the page grid of the
// duplication commands (their start-up values are the block's), the rest in a group of its own in
// the block's free part, which starts empty: until the command first stores its values there,
// the values of MultiCopySettings stand for them.
constexpr size_t kColumns = 136, kRows = 140, kTotalNumber = 168, kLimit = 172;
constexpr size_t kPlateWidth = 2912, kPlateHeight = 2920, kPosition = 2928, kPositionX = 2936, kPositionY = 2944;
constexpr size_t kStored = 61000;  // 1 once the group below holds values
constexpr size_t kStartCorner = 61004, kLayers = 61008, kAxesCutting = 61012, kOptimisation = 61016,
                 kColourIndex = 61020, kMarginUsed = 61024, kSkipExternal = 61028;
constexpr size_t kMargins = 61032;  // left, bottom, top, right
constexpr size_t kGapX = 61064, kGapY = 61072, kSpace = 61080, kOffset = 61088;

}  // namespace

namespace {

// The fields, their places and the values they may hold; own fields are read only once the
// command stored its group. ZOV.DAT comes from outside: a value out of its range (a damaged or
// foreign file) gives the field its default, so that no count makes the command lay out without
// end and no size is NaN.
struct IntField {
  size_t at;
  int MultiCopySettings::*value;
  bool own;
  int least, most;
};
struct DoubleField {
  size_t at;
  double MultiCopySettings::*value;
  bool own;
  double least, most;
};
using S = MultiCopySettings;
constexpr int kRep = CObMatrix::kMaxRepetitions;
constexpr int kItems = static_cast<int>(CObMatrix::kMaxCells);
constexpr double kSize = 1000.0;     // metres: any plate, margin or gap
constexpr double kPlace = 1000000.0;  // metres either way: any reference point
constexpr IntField kIntFields[] = {
    {kColumns, &S::columns, false, 0, kRep},
    {kRows, &S::rows, false, 0, kRep},
    {kTotalNumber, &S::totalNumber, false, 0, kItems},
    {kLimit, &S::limit, false, 0, 1},
    {kPosition, &S::position, false, 0, 8},
    {kStartCorner, &S::startCorner, true, 0, 3},
    {kLayers, &S::layers, true, 0, kMostMultiCopyPlates},
    {kAxesCutting, &S::axesCutting, true, 0, 2},
    {kOptimisation, &S::optimisation, true, 0, 1},
    {kColourIndex, &S::colourIndex, true, 0, CColorTool::kMaxEntries - 1},
    {kMarginUsed, &S::margin, true, 0, 1},
    {kSkipExternal, &S::skipExternal, true, 0, 1},
};
constexpr DoubleField kDoubleFields[] = {
    {kPlateWidth, &S::plateWidth, false, 0.0, kSize}, {kPlateHeight, &S::plateHeight, false, 0.0, kSize},
    {kPositionX, &S::positionX, false, -kPlace, kPlace}, {kPositionY, &S::positionY, false, -kPlace, kPlace},
    {kGapX, &S::gapX, true, 0.0, kSize},               {kGapY, &S::gapY, true, 0.0, kSize},
    {kSpace, &S::space, true, 0.0, kSize},             {kOffset, &S::offset, true, 0.0, kSize},
};

}  // namespace

MultiCopySettings LoadMultiCopySettings(const ParameterBlock& b) {
  const MultiCopySettings defaults;
  MultiCopySettings s;
  const bool stored = b.GetInt(kStored) == 1;
  for (const IntField& f : kIntFields) {
    if (!stored && f.own) continue;
    const int v = b.GetInt(f.at);
    s.*f.value = v >= f.least && v <= f.most ? v : defaults.*f.value;
  }
  for (const DoubleField& f : kDoubleFields) {
    if (!stored && f.own) continue;
    const double v = b.GetDouble(f.at);
    s.*f.value = v >= f.least && v <= f.most ? v : defaults.*f.value;
  }
  if (stored)
    for (size_t i = 0; i < 4; ++i) {
      const double v = b.GetDouble(kMargins + 8 * i);
      s.margins[i] = v >= 0.0 && v <= kSize ? v : defaults.margins[i];
    }
  return s;
}

void StoreMultiCopySettings(const MultiCopySettings& s, ParameterBlock& b) {
  b.SetInt(kStored, 1);
  for (const IntField& f : kIntFields) b.SetInt(f.at, s.*f.value);
  for (const DoubleField& f : kDoubleFields) b.SetDouble(f.at, s.*f.value);
  for (size_t i = 0; i < 4; ++i) b.SetDouble(kMargins + 8 * i, s.margins[i]);
}

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// The anchor's circle: radius and starting angle seen from the centre.
struct Circle {
  double radius, start;
  Circle(const CVect3D& centre, const CVect3D& anchor) {
    const double dx = anchor.x - centre.x, dy = anchor.y - centre.y;
    radius = std::hypot(dx, dy);
    start = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
  }
  // Displacement of the anchor after turning by t.
  double Dx(double t) const { return radius * (std::cos(start + t) - std::cos(start)); }
  double Dy(double t) const { return radius * (std::sin(start + t) - std::sin(start)); }
};

}  // namespace

void CDraftaDoc::MapDuplicationCommands() {
  auto objectsTool = [this](int tool) {
    return [this, tool](CCmdUI* ui) {
      ui->Enable(GetMode() == kModeObjects && HasSelection() && IsCurrentLayerEditable());
      ui->SetCheck(GetTool() == tool);
    };
  };
  MapCommand(ID_DUPLICATION, [this] { OnDuplication(); });
  MapUpdate(ID_DUPLICATION, objectsTool(23));
  MapCommand(ID_LINEAR_DUPLICATION, [this] { OnLinearDuplication(); });
  MapUpdate(ID_LINEAR_DUPLICATION, objectsTool(24));
  MapCommand(ID_CIRCULAR_DUPLICATION, [this] { OnCircularDuplication(); });
  MapUpdate(ID_CIRCULAR_DUPLICATION, objectsTool(25));
  MapCommand(ID_MULTI_COPY, [this] { MultiCopy(); });
  MapUpdate(ID_MULTI_COPY, [this](CCmdUI* ui) {
    const bool dravenmark = DocServices().isSimplifiedMode && DocServices().isSimplifiedMode();
    ui->Enable(dravenmark || (GetMode() == kModeObjects && HasSelection() && IsCurrentLayerEditable()));
  });
  MapCommand(ID_DUPLICATION_ON_CURVE, [this] { DuplicateOnCurve(); });
  MapUpdate(ID_DUPLICATION_ON_CURVE, [this](CCmdUI* ui) {
    CurveRoles roles;
    ui->Enable(GetMode() == kModeObjects && IsCurrentLayerEditable() && FindCurveRoles(*GetSelection(), roles));
  });
  MapCommand(ID_BLEND, [this] { BlendTo(); });
  MapUpdate(ID_BLEND, [this](CCmdUI* ui) {
    ui->Enable(GetMode() == kModeObjects && GetSelectionCount() == 2 && IsCurrentLayerEditable());
  });
}

// ---- commands

void CDraftaDoc::OnDuplication() { SetTemporaryTool(23); }

namespace {

// The dialog of a duplication tool shows the two remembered values; on OK they are remembered
// and become the tool's two values, and the tool runs.
template <class Dialog>
void RunCountsTool(CDraftaDoc& doc, int Dialog::*first, int Dialog::*second, int& a, int& b, int tool) {
  Dialog dlg;
  dlg.*first = a;
  dlg.*second = b;
  if (dlg.DoModal() != IDOK) return;
  a = dlg.*first;
  b = dlg.*second;
  doc.SetToolValue(a);
  doc.SetToolValue2(b);
  doc.SetTemporaryTool(tool);
}

}  // namespace

void CDraftaDoc::OnLinearDuplication() {
  DuplicationSettings& memory = DuplicationMemory();
  RunCountsTool(*this, &CLinearDuplicationDlg::m_columns, &CLinearDuplicationDlg::m_rows, memory.linearColumns,
                memory.linearRows, 24);
}

void CDraftaDoc::OnCircularDuplication() {
  DuplicationSettings& memory = DuplicationMemory();
  RunCountsTool(*this, &CCircularDuplicationDlg::m_count, &CCircularDuplicationDlg::m_rotate, memory.circularCount,
                memory.circularRotate, 25);
}

// ---- previews

void CDraftaDoc::MakeLinearPreview(const CVect3D corners[4], double dx, double dy, int rows, int columns,
                                   CVect3D* frames, int limit) {
  if (!frames || columns < 1) return;
  for (int j = 0; j < rows; ++j) {
    for (int k = 0; k < columns; ++k) {
      const long long p = static_cast<long long>(j) * columns + k;
      if (p >= limit) return;
      if (p == 0) continue;  // the selected objects' own frame
      for (int c = 0; c < 4; ++c)
        frames[4 * p + c] = CVect3D(corners[c].x + k * dx, corners[c].y + j * dy, corners[c].z);
    }
  }
}

void CDraftaDoc::MakeCircularPreview(const CVect3D corners[4], const CVect3D& centre, const CVect3D& anchor,
                                     int count, int rotate, CVect3D* frames, int capacity) {
  if (!frames || count < 1) return;
  const Circle circle(centre, anchor);
  const int n = count < capacity ? count : capacity;
  for (int i = 0; i < n; ++i) {
    const double t = i * kTwoPi / count, c = std::cos(t), s = std::sin(t);
    const double mx = circle.Dx(t), my = circle.Dy(t);
    for (int k = 0; k < 4; ++k) {
      double x = corners[k].x, y = corners[k].y;
      if (rotate) {
        const double rx = x - anchor.x, ry = y - anchor.y;
        x = anchor.x + rx * c - ry * s;
        y = anchor.y + rx * s + ry * c;
      }
      frames[4 * i + k] = CVect3D(x + mx, y + my, corners[k].z);
    }
  }
}

// ---- copies

CDraftaListDestr* CDraftaDoc::MakeLinearCopies(CObList& objects, double dx, double dy, int rows, int columns) {
  auto copies = std::make_unique<CDraftaListDestr>();
  const SelectionOrder order(objects);
  if (qv::GetProfileInt("DUPLIC", "NEWDUPLIC", 0) != 0) {
    auto group = std::make_unique<CZone>();
    for (int i = 0; i < columns; ++i) {
      for (int j = 0; j < rows; ++j) {
        for (CObDrafta* object : order) {
          std::unique_ptr<CObDrafta> clone(object->Clone());
          clone->Translate(i * dx, j * dy, 0.0);
          clone->RefreshBox();
          if (clone->IsKindOf(RUNTIME_CLASS(CObDraftaCtn)))
            MoveChildrenInto(*clone, *group);
          else
            group->AddChild(clone.release());
        }
      }
    }
    group->RefreshBox();
    copies->AddHead(group.release());
    return copies.release();
  }
  for (int i = 0; i < rows; ++i) {
    for (int step = 0; step < columns; ++step) {
      const int d = (i % 2 == 0) ? step : columns - 1 - step;  // serpentine
      if (i == 0 && d == 0) continue;                          // where the selected objects lie
      for (CObDrafta* object : order) {
        CObDrafta* clone = object->Clone();
        copies->AddHead(clone);
        clone->Translate(d * dx, i * dy, 0.0);
        clone->RefreshBox();
      }
    }
  }
  return copies.release();
}

CDraftaListDestr* CDraftaDoc::MakeCircularCopies(CObList& objects, const CVect3D& centre, const CVect3D& anchor,
                                                 int count, int rotate) {
  auto copies = std::make_unique<CDraftaListDestr>();
  if (count < 1) return copies.release();
  const SelectionOrder order(objects);
  const Circle circle(centre, anchor);
  for (int i = 1; i < count; ++i) {
    const double t = i * kTwoPi / count;
    for (CObDrafta* object : order) {
      CObDrafta* clone = object->Clone();
      copies->AddHead(clone);
      if (rotate) {
        if (auto* group = dynamic_cast<CZone*>(clone)) group->Rotate(t, anchor);
      }
      clone->Translate(circle.Dx(t), circle.Dy(t), 0.0);
      clone->RefreshBox();
    }
  }
  return copies.release();
}

// ---- the undo steps

void CDraftaDoc::DuplicateLinear(CObList& objects, double dx, double dy, int rows, int columns) {
  std::unique_ptr<CDraftaListDestr> copies(MakeLinearCopies(objects, dx, dy, rows, columns));
  AppendCopiesAfterSelection(*this, 16074, *copies);
}

void CDraftaDoc::DuplicateCircular(CObList& objects, const CVect3D& centre, const CVect3D& anchor, int count,
                                   int rotate) {
  WaitCursor wait;
  std::unique_ptr<CDraftaListDestr> copies(MakeCircularCopies(objects, centre, anchor, count, rotate));
  AppendCopiesAfterSelection(*this, 16075, *copies);
}
