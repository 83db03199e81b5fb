// The commands of the shape tool bar: each selects a canvas tool (tools/toolshapes*.cpp and the
// other drawing tools), after asking for the parameters the shape needs; the parameters are
// remembered in the global parameter block (document/shapecommands.h) and handed to the tool as
// its values. Pressing the command of the tool already current goes back to the mode's default
// tool.
#include "commands/shapedlgs.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "document/shapecommands.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/commandids.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

using namespace shapecommands;

namespace {


constexpr int kRectangleTool = 50, kRoundedRectangleTool = 51, kEllipseTool = 52, kPolygonTool = 53, kStarTool = 54,
              kCircleTool = 55, kCircle3PointsTool = 56, kCircle2PointsTool = 57, kArc2PointsTool = 58,
              kArc3PointsTool = 59, kFreehandTool = 60, kSketchTool = 61, kArrowTool = 66, kDoubleLineTool = 67;

// The length fields of the dialogs show the material's unit.
void UseDocumentUnit(CTravail* root) {
  if (CSupport* support = root ? root->GetSupport() : nullptr) SetCurrentUnit(support->GetUnit());
}

}  // namespace

// The toggle rule: true when the command's tool was current and the default tool took over.
static bool LeaveIfCurrent(CDraftaDoc& doc, int tool) {
  if (doc.GetTool() != tool) return false;
  doc.SetTool(doc.GetDefaultTool());
  doc.SetModeCursor();
  return true;
}

static void SelectTool(CDraftaDoc& doc, int tool) {
  if (!LeaveIfCurrent(doc, tool)) doc.SetTool(tool);
}

void CDraftaDoc::OnCreateRectangle() { SelectTool(*this, kRectangleTool); }
void CDraftaDoc::OnCreateEllipse() { SelectTool(*this, kEllipseTool); }
void CDraftaDoc::OnCreateCircle() { SelectTool(*this, kCircleTool); }
void CDraftaDoc::OnCreateCircle3Points() { SelectTool(*this, kCircle3PointsTool); }
void CDraftaDoc::OnCreateCircle2Points() { SelectTool(*this, kCircle2PointsTool); }
void CDraftaDoc::OnCreateArc2Points() { SelectTool(*this, kArc2PointsTool); }
void CDraftaDoc::OnCreateArc3Points() { SelectTool(*this, kArc3PointsTool); }
void CDraftaDoc::OnFreehandCurve() { SelectTool(*this, kFreehandTool); }
void CDraftaDoc::OnSketchingTool() { SetTool(kSketchTool); }

void CDraftaDoc::OnCreateRoundedRectangle() {
  if (LeaveIfCurrent(*this, kRoundedRectangleTool)) return;
  UseDocumentUnit(m_pTravail);
  CRoundedRectangleDlg dialog;
  dialog.m_radius = g_ParameterBlock.GetDouble(kCornerRadiusOffset);
  dialog.m_kind = 0;
  if (dialog.DoModal() != IDOK) return;
  g_ParameterBlock.SetDouble(kCornerRadiusOffset, dialog.m_radius);
  SetToolValue(dialog.m_radius);
  SetToolValue2(dialog.m_kind ? 1 : 0);
  SetTool(kRoundedRectangleTool);
}

void CDraftaDoc::OnCreatePolygon() {
  if (LeaveIfCurrent(*this, kPolygonTool)) return;
  UseDocumentUnit(m_pTravail);
  CPolygonDlg dialog;
  dialog.m_sides = g_ParameterBlock.GetInt(kPolygonSidesOffset);
  if (dialog.DoModal() != IDOK) return;
  g_ParameterBlock.SetInt(kPolygonSidesOffset, dialog.m_sides);
  SetToolValue(dialog.m_sides);
  SetTool(kPolygonTool);
}

void CDraftaDoc::OnCreateStar() {
  if (LeaveIfCurrent(*this, kStarTool)) return;
  UseDocumentUnit(m_pTravail);
  CStarDlg dialog;
  dialog.m_vertices = g_ParameterBlock.GetInt(kStarPointsOffset);
  if (dialog.DoModal() != IDOK) return;
  g_ParameterBlock.SetInt(kStarPointsOffset, dialog.m_vertices);
  SetToolValue(dialog.m_vertices);
  SetTool(kStarTool);
}

void CDraftaDoc::OnCreateDoubleLine() {
  if (CommandKeyState() & (kKeyShift | kKeyControl)) {
    ParameterBlock& block = g_ParameterBlock;
    CLineDlg dialog;
    dialog.m_simple = block.GetInt(kDoubleLineSimpleOffset) ? 1 : 0;
    dialog.m_length1 = block.GetDouble(kDoubleLineLength1Offset);
    dialog.m_length2 = block.GetDouble(kDoubleLineLength2Offset);
    dialog.m_links = block.GetInt(kDoubleLineLinksOffset);
    dialog.m_ends = block.GetInt(kDoubleLineEndsOffset);
    if (dialog.DoModal() != IDOK) return;
    block.SetInt(kDoubleLineSimpleOffset, dialog.m_simple ? 1 : 0);
    block.SetDouble(kDoubleLineLength1Offset, dialog.m_length1);
    block.SetDouble(kDoubleLineLength2Offset, dialog.m_length2);
    block.SetInt(kDoubleLineLinksOffset, dialog.m_links);
    block.SetInt(kDoubleLineEndsOffset, dialog.m_ends);
    // The tool already running takes the new values as it stands.
    if (GetTool() == kDoubleLineTool) return;
  }
  SelectTool(*this, kDoubleLineTool);
}

void CDraftaDoc::OnCreateArrow() {
  if (LeaveIfCurrent(*this, kArrowTool)) return;
  UseDocumentUnit(m_pTravail);
  CArrowTypeDlg dialog;
  dialog.m_type = 0;
  if (dialog.DoModal() != IDOK) return;
  SetToolValue(dialog.m_type);
  SetTool(kArrowTool);
}

void CDraftaDoc::MapShapeToolCommands() {
  const struct {
    UINT id;
    int tool;
    void (CDraftaDoc::*handler)();
  } commands[] = {
      {ID_RECTANGLE, kRectangleTool, &CDraftaDoc::OnCreateRectangle},
      {ID_ROUNDED_RECTANGLE, kRoundedRectangleTool, &CDraftaDoc::OnCreateRoundedRectangle},
      {ID_ELLIPSE, kEllipseTool, &CDraftaDoc::OnCreateEllipse},
      {ID_CIRCLE, kCircleTool, &CDraftaDoc::OnCreateCircle},
      {ID_CIRCLE_3_POINTS, kCircle3PointsTool, &CDraftaDoc::OnCreateCircle3Points},
      {ID_CIRCLE_2_POINTS, kCircle2PointsTool, &CDraftaDoc::OnCreateCircle2Points},
      {ID_ARC, kArc2PointsTool, &CDraftaDoc::OnCreateArc2Points},
      {ID_ARC_3_POINTS, kArc3PointsTool, &CDraftaDoc::OnCreateArc3Points},
      {ID_POLYGON, kPolygonTool, &CDraftaDoc::OnCreatePolygon},
      {ID_STAR, kStarTool, &CDraftaDoc::OnCreateStar},
      {ID_SKETCHING_TOOL, kSketchTool, &CDraftaDoc::OnSketchingTool},
      {ID_FREEHAND_CURVE, kFreehandTool, &CDraftaDoc::OnFreehandCurve},
      {ID_DOUBLE_LINE, kDoubleLineTool, &CDraftaDoc::OnCreateDoubleLine},
      {ID_ARROW, kArrowTool, &CDraftaDoc::OnCreateArrow},
  };
  for (const auto& c : commands) {
    MapCommand(c.id, [this, handler = c.handler] { (this->*handler)(); });
    MapUpdate(c.id, [this, tool = c.tool](CCmdUI* ui) {
      const int mode = GetMode();
      bool enabled = IsCurrentLayerEditable() && (tool == kFreehandTool || mode == kModeObjects || mode == kModeRelief);
      // The circle by two points has no gesture of its own (the circle tool with Shift draws it).
      if (tool == kCircle2PointsTool) enabled = false;
      ui->Enable(enabled);
      ui->SetCheck(GetTool() == tool ? 1 : 0);
    });
  }
}
