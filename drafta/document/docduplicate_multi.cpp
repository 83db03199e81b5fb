// The multi copy command and the edit of a live multi-copy object.
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cam/machiningfiles.h"
#include "commands/matrixdlgs.h"
#include "document/docduplicate.h"
#include "document/docduplicate_util.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/colortool.h"
#include "objects/infomac.h"
#include "objects/matrix.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "win/profile.h"

namespace {

// The largest position of a non-empty value over the variables (0 without any).
int FilledValues(CVariable* variables) {
  int n = 0;
  for (int i = 0, count = variables ? variables->GetNbVariables() : 0; i < count; ++i)
    n = std::max(n, variables->GetLastFilledRow(i));
  return n;
}

bool ShiftOrControlDown() {
  if (!QGuiApplication::instance()) return false;
  return (QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
}

void FillFromMemory(MatrixPlate& plate, const MultiCopySettings& memory) {
  MatrixParams& r = plate.record;
  r = MatrixParams{};
  r.startCorner = memory.startCorner;
  r.columns = memory.columns;
  r.rows = memory.rows;
  r.layerNumber = memory.layers;
  r.marginX1 = memory.margins[0];
  r.marginY1 = memory.margins[1];
  r.marginY2 = memory.margins[2];
  r.marginX2 = memory.margins[3];
  r.gapX = memory.gapX;
  r.gapY = memory.gapY;
  r.axesCutting = memory.axesCutting;
  r.optimisation = memory.optimisation;
  r.reserved3 = -1;
  plate.totalWidth = memory.plateWidth;
  plate.totalHeight = memory.plateHeight;
  plate.limit = memory.limit;
  plate.margin = memory.margin;
  plate.skipExternal = memory.skipExternal;
  plate.colourIndex = memory.colourIndex;
  plate.position = memory.position;
  plate.referenceX = memory.positionX;
  plate.referenceY = memory.positionY;
}

void Remember(const MatrixPlate& plate, MultiCopySettings& memory) {
  const MatrixParams& r = plate.record;
  memory.startCorner = r.startCorner;
  memory.columns = r.columns;
  memory.rows = r.rows;
  memory.layers = r.layerNumber;
  memory.totalNumber = r.totalNumber;
  memory.margins[0] = r.marginX1;
  memory.margins[1] = r.marginY1;
  memory.margins[2] = r.marginY2;
  memory.margins[3] = r.marginX2;
  memory.gapX = r.gapX;
  memory.gapY = r.gapY;
  memory.axesCutting = r.axesCutting;
  memory.optimisation = r.optimisation;
  memory.colourIndex = plate.colourIndex;
  memory.plateWidth = plate.totalWidth;
  memory.plateHeight = plate.totalHeight;
  memory.limit = plate.limit;
  memory.margin = plate.margin;
  memory.skipExternal = plate.skipExternal;
  memory.position = plate.position;
  memory.positionX = plate.referenceX;
  memory.positionY = plate.referenceY;
}

// The toolpaths lying within the box leave the toolpath list in the open undo step.
void RemoveToolPathsWithin(CDraftaDoc& doc, const CCube3D& box) {
  CToolPathCtn* root = doc.GetTravail()->GetToolPaths();
  if (!root) return;
  // The computed items of the layers' groups (and any item directly under the root), from the
  // last so that each removal leaves the others' places alone.
  std::vector<std::pair<CObDrafta*, CObDrafta*>> found;
  for (int i = 0, n = root->GetChildCount(); i < n; ++i) {
    CObDrafta* child = root->GetChild(i);
    auto* group = dynamic_cast<CToolPathCtn*>(child);
    if (group && !group->IsComputed()) {
      for (int j = 0, m = group->GetChildCount(); j < m; ++j)
        if (ToolPathItemWithin(group->GetChild(j), box)) found.emplace_back(group, group->GetChild(j));
    } else if (ToolPathItemWithin(child, box)) {
      found.emplace_back(root, child);
    }
  }
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    CDraftaDoc::CheckToolPathFiles(it->second);
    doc.GetUndoStack()->AddRemove(it->first, it->second);
  }
}

}  // namespace

void CDraftaDoc::MultiCopy() { MultiCopy(ShiftOrControlDown()); }

void CDraftaDoc::MultiCopy(bool anchorOnSelection) {
  CSelectionList* selection = GetSelection();
  CCalque* layer = GetCurrentLayer();
  // Without objects there is nothing to lay out (the command is enabled in the Dravenmark mode).
  if (selection->IsEmpty() || !layer) return;
  selection->UpdateBox();
  const int values = FilledValues(m_pTravail->GetVariables());
  // The cells hold the copies as they show their values, not the names as written ("|VAR1|"):
  // sized from and placed on the box the selection takes over the values.
  CCube3D box;
  {
    const SelectionOrder all(*selection);
    CZone selected;
    for (CObDrafta* object : all) selected.AddChild(object->Clone());
    CVariable::SetCurrent(m_pTravail->GetVariables());
    box = CObMatrix::ValuesBox(selected, values);
  }
  // Where the selected objects lie, as written and with their values.
  CCube3D gone;
  selection->GetBox(gone);
  gone.Set(CVect3D(std::min(gone.GetMin().x, box.GetMin().x), std::min(gone.GetMin().y, box.GetMin().y), 0.0),
           CVect3D(std::max(gone.GetMax().x, box.GetMax().x), std::max(gone.GetMax().y, box.GetMax().y), 0.0));

  MultiCopySettings memory = LoadMultiCopySettings(g_ParameterBlock);
  CWIZ_MATRIX wizard;
  MatrixPlate& plate = wizard.Plate();
  FillFromMemory(plate, memory);
  MatrixParams& record = plate.record;
  record.totalNumber = (memory.limit || values == 0) ? memory.totalNumber : values;
  record.objectWidth = box.GetMax().x - box.GetMin().x;
  record.objectHeight = box.GetMax().y - box.GetMin().y;
  plate.itemCount = values == 0 ? 1 : values;
  if (anchorOnSelection) {
    plate.referenceX = box.GetMin().x;
    plate.referenceY = box.GetMin().y;
    plate.position = 6;
  }
  CColorTool* colours = m_pTravail->GetColorTools();
  wizard.SetColours(colours, colours->GetCount());
  if (wizard.DoModal() != IDOK) return;
  Remember(plate, memory);
  StoreMultiCopySettings(memory, g_ParameterBlock);
  record.axesColour = static_cast<COLORREF>(colours->GetRefColor(static_cast<int16_t>(plate.colourIndex)));
  const int plates = record.layerNumber;
  // No plate: the selected objects would only leave the drawing.
  if (plates < 1) return;

  // The source: clones of the selected objects, the oldest left out with "Skip external".
  const SelectionOrder order(*selection);
  auto source = std::make_unique<CZone>();
  for (size_t i = 0; i < order.size(); ++i) {
    if (i == 0 && plate.skipExternal && order.size() > 1) continue;
    source->AddChild(order[i]->Clone());
  }
  source->RefreshBox();
  // Without the left-out object the values may take another box: the one of what is copied.
  box = CObMatrix::ValuesBox(*source, values);
  source->Translate(wizard.m_originX - box.GetMin().x, wizard.m_originY - box.GetMin().y, 0.0);
  source->SetFlags(1);
  source->RefreshBox();
  const CCube3D cell(CVect3D(wizard.m_originX, wizard.m_originY, box.GetMin().z),
                     CVect3D(wizard.m_originX + box.GetMax().x - box.GetMin().x,
                             wizard.m_originY + box.GetMax().y - box.GetMin().y, box.GetMax().z));

  WaitCursor wait;
  RefreshSelection();
  std::vector<CCalque*> targets{layer};
  for (int j = 0; j + 1 < plates; ++j) targets.push_back(CreateLayer(j));
  if (plates > 1) {
    CObList same;
    for (CObDrafta* object : order) same.AddTail(object);
    Select(nullptr);
    SelectList(same);
  }

  CUndoStack* undo = m_pUndo;
  undo->BeginStep(16059);
  const bool live = qv::GetProfileInt("MATRIX", "NEWMATRIX", 0) != 0;
  const bool dropGenerated = qv::GetProfileInt("MATRIX", "AFFICHEDINAMIC", 0) != 0;
  CObMatrix* first = nullptr;
  CObMatrix* previous = nullptr;
  for (int k = 0; k < plates; ++k) {
    if (k > 0) undo->AddAppend(m_pTravail, targets[static_cast<size_t>(k)]);
    std::unique_ptr<CObDrafta> plateObject;
    if (live) {
      std::unique_ptr<CObMatrix> matrix;
      if (k == 0) {
        matrix = std::make_unique<CObMatrix>();
        record.owner = matrix.get();
        matrix->SetParams(&record, 1);
        matrix->SetSource(source.get(), cell);
        matrix->SetMatrixId(m_pTravail->NextMatrixNumber());
        source.reset();
      } else {
        matrix.reset(static_cast<CObMatrix*>(previous->Clone()));
        matrix->SetPlateIndex(k + 1);
      }
      matrix->Regenerate();
      matrix->RefreshBox();
      if (k == 0)
        first = matrix.get();
      else
        first->AddChild(matrix.get());
      previous = matrix.get();
      auto group = std::make_unique<CZone>();
      CObMatrix* held = matrix.get();
      group->AddChild(matrix.release());
      group->RefreshBox();
      if (dropGenerated) held->SetGenerated(nullptr);
      plateObject = std::move(group);
    } else {
      // A temporary object lays the plate out; only what it generates is kept. It takes no
      // number of the work plate's counter (it would give it back at once).
      CObMatrix temporary;
      record.owner = &temporary;
      temporary.SetParams(&record, k + 1);
      temporary.SetSource(source.get(), cell);
      record.owner = nullptr;
      temporary.Regenerate();
      temporary.RefreshBox();
      if (!temporary.GetGenerated()) continue;
      plateObject.reset(temporary.GetGenerated()->Clone());
      plateObject->RefreshBox();
    }
    std::vector<CObDrafta*> placed;
    auto* container = dynamic_cast<CObDraftaCtn*>(plateObject.get());
    if (record.axesCutting != 0 && container && container->GetChildCount() == 2) {
      placed = {container->GetChild(0), container->GetChild(1)};
      container->RemoveAllChildren();
      for (CObDrafta* part : placed) part->SetParent(nullptr);
      plateObject.reset();
    } else {
      placed = {plateObject.release()};
    }
    for (CObDrafta* object : placed) {
      if (k == 0)
        undo->AddAppend(layer, object);
      else
        targets[static_cast<size_t>(k)]->AddChild(object);
    }
  }
  for (CObDrafta* object : order) undo->AddRemove(layer, object);
  // A toolpath computed from the objects that leave the drawing would go to the machine beside
  // the plates' as a program of its own: those lying within where the objects were go with them.
  RemoveToolPathsWithin(*this, gone);
  source.reset();
  undo->EndStep(0);
  RefreshSelection();
  CObList none;
  SelectList(none);
}

void CDraftaDoc::EditMultiCopy() {
  CSelectionList* selection = GetSelection();
  if (selection->GetCount() != 1) return;
  CObject* entry = selection->GetHead();
  if (!entry || !entry->IsKindOf(RUNTIME_CLASS(CZone))) return;
  auto* group = static_cast<CZone*>(entry);
  auto* matrix = dynamic_cast<CObMatrix*>(group->GetChildCount() > 0 ? group->GetChild(0) : nullptr);
  // Only an object owning its record can hand a copy of it to its clone.
  if (!matrix || !matrix->IsRecordOwner()) return;
  matrix->RefreshBox();
  const CCube3D box = *matrix->GetBoxPtr();
  MatrixParams edited = *matrix->GetParams();

  CMatrixDlg dlg;
  dlg.m_totalWidth = box.GetMax().x - box.GetMin().x;
  dlg.m_totalHeight = box.GetMax().y - box.GetMin().y;
  dlg.m_columns = edited.columns;
  dlg.m_rows = edited.rows;
  dlg.m_layers = edited.layerNumber;
  dlg.m_space = std::max(edited.gapX, edited.gapY);
  dlg.m_offset = std::max(edited.marginX1, edited.marginY1);
  dlg.m_axesCutting = edited.axesCutting;
  dlg.m_optimisation = edited.optimisation;
  dlg.m_presentation = edited.startCorner;
  dlg.m_cellWidth = edited.objectWidth;
  dlg.m_cellHeight = edited.objectHeight;
  dlg.m_itemCount = std::max(1, FilledValues(m_pTravail->GetVariables()));
  dlg.m_colours = m_pTravail->GetColorTools();
  dlg.m_colourCount = dlg.m_colours->GetCount();
  dlg.m_axesColour = edited.axesColour;
  {
    double x0, y0, z0, x1, y1, z1;
    m_pTravail->GetInfoMac()->GetMacDim(x0, y0, z0, x1, y1, z1);
    dlg.m_machineWidth = std::abs(x1 - x0);
    dlg.m_machineHeight = std::abs(y1 - y0);
    dlg.m_machineDepth = std::abs(z1 - z0);
  }
  if (dlg.DoModal() != IDOK) return;

  RefreshSelection();
  MultiCopySettings memory = LoadMultiCopySettings(g_ParameterBlock);
  memory.optimisation = dlg.m_optimisation;
  memory.startCorner = dlg.m_presentation;
  memory.colourIndex = dlg.m_colourIndex;
  memory.columns = dlg.m_columns;
  memory.rows = dlg.m_rows;
  memory.layers = dlg.m_layers;
  memory.space = dlg.m_space.GetValue();
  memory.offset = dlg.m_offset.GetValue();
  memory.axesCutting = dlg.m_axesCutting;
  StoreMultiCopySettings(memory, g_ParameterBlock);
  edited.columns = dlg.m_columns;
  edited.rows = dlg.m_rows;
  edited.layerNumber = dlg.m_layers;
  edited.gapX = edited.gapY = dlg.m_space.GetValue();
  edited.marginX1 = edited.marginY1 = dlg.m_offset.GetValue();
  edited.axesCutting = dlg.m_axesCutting;
  edited.optimisation = dlg.m_optimisation;
  edited.startCorner = dlg.m_presentation;
  // The colour chosen cuts the axes of the edited matrix too.
  if (dlg.m_colourIndex >= 0 && dlg.m_colourIndex < dlg.m_colourCount)
    edited.axesColour = static_cast<COLORREF>(dlg.m_colours->GetRefColor(static_cast<int16_t>(dlg.m_colourIndex)));

  WaitCursor wait;
  std::unique_ptr<CObMatrix> clone(static_cast<CObMatrix*>(matrix->Clone()));
  edited.owner = clone.get();
  clone->SetParams(&edited, -1);
  clone->Regenerate();
  clone->RefreshBox();
  m_pUndo->BeginStep(16059);
  m_pUndo->AddReplace(group, matrix, clone.release());
  m_pUndo->EndStep(0);
  RefreshSelection();
}
