// The multi copy command: its plates and layers, its undo step, the live multi-copy objects and
// their edit; the rules of the matrix wizard and of the matrix editing dialog.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>

#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>

#include "archivebytes.h"
#include "commands/matrixpreview.h"
#include "docduplicate_fixture.h"
#include "document/docduplicate.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/matrix.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"

namespace {

class MultiCopy : public Duplication {
 protected:
  void SetUp() override {
    Duplication::SetUp();
    MultiCopySettings& m = MultiCopyMemory();
    m.columns = 2;
    m.rows = 2;
    m.totalNumber = 3;
    m.positionX = 0.1;
    m.positionY = 0.1;
  }
  // Every copy under a generated group (the copies' group is its first child).
  static std::vector<CObDrafta*> CopiesOf(CObDrafta* plateObject) {
    std::vector<CObDrafta*> out;
    CObDrafta* copies = plateObject->GetChild(0);
    for (int i = 0; i < copies->GetChildCount(); ++i) out.push_back(copies->GetChild(i));
    return out;
  }
  int Layers() { return doc->GetTravail()->GetChildCount(); }
};

TEST_F(MultiCopy, CopiesTakeThePlaceOfTheSelection) {
  CZone* a = Box("a", 0.3, 0.2, 0.31, 0.205);
  doc->Select(a);
  ASSERT_TRUE(Enabled(33043));
  const Bytes before = Drawing();
  const int layers = Layers();
  Command(33043);
  ASSERT_EQ(layer->GetChildCount(), 1);  // the selected object left
  const auto copies = CopiesOf(layer->GetChild(0));
  ASSERT_EQ(copies.size(), 3u);
  // The plate's lower-left corner (position 6) on (0.1, 0.1); numbers 1 and 2 on the top row,
  // 3 at the bottom left.
  const double at[3][2] = {{0.1, 0.11}, {0.115, 0.11}, {0.1, 0.1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CCube3D& box = *copies[static_cast<size_t>(i)]->GetBoxPtr();
    EXPECT_NEAR(box.GetMin().x, at[i][0], kTol);
    EXPECT_NEAR(box.GetMin().y, at[i][1], kTol);
  }
  EXPECT_FALSE(doc->HasSelection());
  EXPECT_EQ(Layers(), layers);
  EXPECT_EQ(doc->GetTravail()->GetMatrixCounter(), 0u);
  CString label;
  doc->GetUndoStack()->GetUndoText(label);
  EXPECT_EQ(std::string(label), ": Linear multicopy");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), before);
  // The values chosen are where the next use starts.
  EXPECT_EQ(MultiCopyMemory().totalNumber, 3);
}

TEST_F(MultiCopy, CancelChangesNothing) {
  doc->Select(Box("a", 0, 0, 1, 1));
  const Bytes before = Drawing();
  const int steps = doc->GetUndoStack()->GetStepCount();
  Command(33043, [](QWidget* w) { qv::ui::FindButton(w, "Cancel")->click(); });
  EXPECT_EQ(Drawing(), before);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
  EXPECT_EQ(doc->GetSelectionCount(), 1);
}

TEST_F(MultiCopy, PlatesAfterTheFirstGoOnNewLayers) {
  layer->SetNumber(3);
  MultiCopySettings& m = MultiCopyMemory();
  m.columns = m.rows = 1;
  m.totalNumber = 3;  // three plates of one cell
  CZone* a = Box("a", 0, 0, 0.01, 0.01);
  doc->Select(a);
  const Bytes before = Drawing();
  const int layers = Layers();
  Command(33043);
  ASSERT_EQ(Layers(), layers + 2);
  const char* names[2] = {"Layer 4", "Layer 5"};
  for (int k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    auto* plate = static_cast<CCalque*>(doc->GetTravail()->GetChild(layers + k - 1));
    EXPECT_EQ(std::string(*plate->GetName()), names[k - 1]);
    ASSERT_EQ(plate->GetChildCount(), 1);
    EXPECT_EQ(CopiesOf(plate->GetChild(0)).size(), 1u);
  }
  EXPECT_EQ(layer->GetChildCount(), 1);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Layers(), layers);
  EXPECT_EQ(Drawing(), before);
}

TEST_F(MultiCopy, CuttingPlacesTwoObjectsOnEachPlate) {
  MultiCopyMemory().axesCutting = 1;
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043);
  ASSERT_EQ(layer->GetChildCount(), 2);
  EXPECT_EQ(layer->GetChild(0)->GetChildCount(), 3);  // the copies
  EXPECT_EQ(layer->GetChild(1)->GetChildCount(), 1);  // one curve of marks
  EXPECT_EQ(layer->GetChild(1)->GetParent(), layer);
}

TEST_F(MultiCopy, SkipExternalLeavesTheOldestOutOfTheCopies) {
  MultiCopyMemory().skipExternal = 1;
  MultiCopyMemory().columns = MultiCopyMemory().rows = 1;
  MultiCopyMemory().totalNumber = 1;
  // One object alone is copied whatever the switch.
  CZone* only = Box("only", 0, 0, 0.01, 0.01);
  doc->Select(only);
  Command(33043);
  ASSERT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(CopiesOf(layer->GetChild(0))[0]->GetChildCount(), 1);
  // Of three, the first selected (a plate outline, say) leaves the drawing but is not copied.
  CZone* outline = Box("outline", 0, 0, 0.1, 0.1);
  CZone* b = Box("b", 0.01, 0.01, 0.02, 0.02);
  CZone* c = Box("c", 0.03, 0.01, 0.04, 0.02);
  doc->Select(outline);
  doc->ToggleSelect(b);
  doc->ToggleSelect(c);
  Command(33043);
  ASSERT_EQ(layer->GetChildCount(), 2);
  CObDrafta* copy = CopiesOf(layer->GetChild(1))[0];
  EXPECT_EQ(copy->GetChildCount(), 2);  // clones of b and c
  for (CObDrafta* left : {static_cast<CObDrafta*>(outline), static_cast<CObDrafta*>(b), static_cast<CObDrafta*>(c)})
    EXPECT_EQ(left->GetParent(), nullptr);
}

TEST_F(MultiCopy, WithoutTheLimitTheVariablesGiveTheNumberOfCopies) {
  CVariable* table = doc->GetTravail()->GetVariables();
  ASSERT_TRUE(table->AddVariable("A"));
  ASSERT_TRUE(table->AddVariable("B"));
  CStringList a, b;
  for (const char* v : {"1", "2", "3"}) a.AddTail(v);
  for (const char* v : {"x", "", "", "", "", "", "y"}) b.AddTail(v);
  table->SetValues(0, a);
  table->SetValues(1, b);
  MultiCopySettings& m = MultiCopyMemory();
  m.columns = m.rows = 1;
  m.limit = 0;
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  const int layers = Layers();
  Command(33043);
  EXPECT_EQ(MultiCopyMemory().totalNumber, 7);
  EXPECT_EQ(Layers(), layers + 6);  // seven plates of one copy
  // With the limit, the remembered number.
  doc->GetUndoStack()->Undo();
  MultiCopyMemory().limit = 1;
  MultiCopyMemory().totalNumber = 2;
  doc->Select(layer->GetChild(0));
  Command(33043);
  EXPECT_EQ(Layers(), layers + 1);
}

TEST_F(MultiCopy, UncheckingTheLimitOffersTheItemCount) {
  CVariable* table = doc->GetTravail()->GetVariables();
  ASSERT_TRUE(table->AddVariable("A"));
  CStringList values;
  for (const char* v : {"1", "2", "3", "4", "5"}) values.AddTail(v);
  table->SetValues(0, values);
  MultiCopySettings& m = MultiCopyMemory();
  m.columns = 3;
  m.rows = 4;
  m.totalNumber = 20;
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043, [](QWidget* w) {
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
      if (box->text() == "Limit number of duplications") box->click();
    qv::ui::FindButton(w, "OK")->click();
  });
  // Five items on a 3 x 4 plate: the rows shrink to two.
  EXPECT_EQ(MultiCopyMemory().limit, 0);
  EXPECT_EQ(MultiCopyMemory().totalNumber, 5);
  EXPECT_EQ(MultiCopyMemory().rows, 2);
  EXPECT_EQ(CopiesOf(layer->GetChild(0)).size(), 5u);
}

// The plate's picture on the first page: a click on the third cell of the second row uses 3 x 2
// cells, which the copies then fill.
TEST_F(MultiCopy, ClickingACellOfThePlatePicksTheRepetitions) {
  MultiCopySettings& m = MultiCopyMemory();
  m.columns = m.rows = 1;
  m.totalNumber = 6;
  doc->Select(Box("a", 0, 0, 0.05, 0.02));
  bool clicked = false;
  Command(33043, [&](QWidget* w) {
    CMatrixPreviewCtrl* preview = nullptr;  // the first page's
    for (QWidget* child : w->findChildren<QWidget*>())
      if ((preview = dynamic_cast<CMatrixPreviewCtrl*>(child))) break;
    ASSERT_NE(preview, nullptr);
    MatrixPlate plate;  // what the page shows: the remembered plate and gaps, the selection's size
    plate.record.objectWidth = 0.05;
    plate.record.objectHeight = 0.02;
    plate.record.gapX = plate.record.gapY = 0.005;
    const matrixpreview::PlateFrame f = matrixpreview::FrameOf(plate, preview->rect());
    const QPointF at = matrixpreview::CellRect(plate, f, 2, 1).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, preview->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(preview, &press);
    clicked = true;
    qv::ui::FindButton(w, "OK")->click();
  });
  ASSERT_TRUE(clicked);
  EXPECT_EQ(MultiCopyMemory().columns, 3);
  EXPECT_EQ(MultiCopyMemory().rows, 2);
  EXPECT_EQ(MultiCopyMemory().layers, 1);
  EXPECT_EQ(CopiesOf(layer->GetChild(0)).size(), 6u);
}

TEST_F(MultiCopy, EnabledInTheDravenmarkModeEvenWithoutSelection) {
  EXPECT_FALSE(Enabled(33043));
  DocEditState().dravenmark = 1;
  EXPECT_TRUE(Enabled(33043));
  const Bytes before = Drawing();
  Command(33043);  // nothing selected: nothing to lay out, no wizard
  EXPECT_EQ(Drawing(), before);
  DocEditState().dravenmark = 0;
}

TEST_F(MultiCopy, ShiftPutsTheFirstCopyOnTheSelectionsCorner) {
  MultiCopyMemory().columns = MultiCopyMemory().rows = 1;
  MultiCopyMemory().totalNumber = 1;
  MultiCopyMemory().position = 0;  // replaced by the lower-left corner
  doc->Select(Box("a", 0.3, 0.2, 0.31, 0.205));
  {
    qv::ui::NextModal ok([](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    doc->MultiCopy(true);
  }
  const CCube3D& box = *CopiesOf(layer->GetChild(0))[0]->GetBoxPtr();
  EXPECT_NEAR(box.GetMin().x, 0.3, kTol);
  EXPECT_NEAR(box.GetMin().y, 0.2, kTol);
  EXPECT_EQ(MultiCopyMemory().position, 6);
  EXPECT_NEAR(MultiCopyMemory().positionX, 0.3, kTol);
}

TEST_F(MultiCopy, LiveObjectsAreEditedAgain) {
  Profile("MATRIX", "NEWMATRIX", "1");
  MultiCopyMemory().margins[2] = 0.004;  // the top and right margins stay through the edit
  MultiCopyMemory().margins[3] = 0.006;
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043);
  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* group = static_cast<CZone*>(layer->GetChild(0));
  auto* matrix = dynamic_cast<CObMatrix*>(group->GetChild(0));
  ASSERT_NE(matrix, nullptr);
  EXPECT_TRUE(matrix->IsReady());
  EXPECT_EQ(matrix->GetMatrixId(), 1);
  EXPECT_EQ(matrix->GetPlateIndex(), 1);
  ASSERT_EQ(matrix->GetGenerated()->GetChild(0)->GetChildCount(), 3);

  doc->Select(group);
  const Bytes before = Drawing();
  {
    qv::ui::NextModal edit([](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    doc->EditMultiCopy();
  }
  auto* edited = dynamic_cast<CObMatrix*>(group->GetChild(0));
  ASSERT_NE(edited, nullptr);
  EXPECT_NE(edited, matrix);
  const MatrixParams* r = edited->GetParams();
  EXPECT_DOUBLE_EQ(r->gapX, 0.005);
  EXPECT_DOUBLE_EQ(r->gapY, 0.005);
  EXPECT_DOUBLE_EQ(r->marginX1, 0.001);
  EXPECT_DOUBLE_EQ(r->marginY1, 0.001);
  EXPECT_DOUBLE_EQ(r->marginY2, 0.004);
  EXPECT_DOUBLE_EQ(r->marginX2, 0.006);
  CString label;
  doc->GetUndoStack()->GetUndoText(label);
  EXPECT_EQ(std::string(label), ": Linear multicopy");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), before);
}

TEST_F(MultiCopy, EditingMakesBothGapsTheSpacingAndBothFirstMarginsTheOffset) {
  Profile("MATRIX", "NEWMATRIX", "1");
  MultiCopyMemory().gapX = 0.002;
  MultiCopyMemory().gapY = 0.004;
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043);
  auto* group = static_cast<CZone*>(layer->GetChild(0));
  doc->Select(group);
  {
    qv::ui::NextModal edit([](QWidget* w) {
      // "Space between:" shows the larger gap, 4 mm (no other field starts with a 4 here).
      for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        if (e->text().startsWith("4")) {
          e->setText("8");
          e->setModified(true);
        }
      }
      qv::ui::FindButton(w, "OK")->click();
    });
    doc->EditMultiCopy();
  }
  const MatrixParams* r = static_cast<CObMatrix*>(group->GetChild(0))->GetParams();
  EXPECT_DOUBLE_EQ(r->gapX, 0.008);
  EXPECT_DOUBLE_EQ(r->gapY, 0.008);
  EXPECT_EQ(MultiCopyMemory().columns, r->columns);
}

TEST_F(MultiCopy, DroppedGeneratedObjectsAreBuiltWhenNeeded) {
  Profile("MATRIX", "NEWMATRIX", "1");
  Profile("MATRIX", "AFFICHEDINAMIC", "1");
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043);
  auto* matrix = static_cast<CObMatrix*>(layer->GetChild(0)->GetChild(0));
  EXPECT_EQ(matrix->GetGenerated(), nullptr);
  EXPECT_EQ(matrix->Regenerate(), 1);
}

TEST_F(MultiCopy, LivePlatesAreLinkedToTheFirst) {
  Profile("MATRIX", "NEWMATRIX", "1");
  MultiCopySettings& m = MultiCopyMemory();
  m.columns = m.rows = 1;
  m.totalNumber = 3;
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  const int layers = Layers();
  Command(33043);
  ASSERT_EQ(Layers(), layers + 2);
  auto* first = static_cast<CObMatrix*>(layer->GetChild(0)->GetChild(0));
  EXPECT_EQ(first->GetChildCount(), 2);
  for (int k = 1; k <= 2; ++k) {
    auto* plate = static_cast<CObMatrix*>(doc->GetTravail()->GetChild(layers + k - 1)->GetChild(0)->GetChild(0));
    EXPECT_EQ(plate->GetPlateIndex(), k + 1);
    EXPECT_TRUE(plate->IsRecordOwner());
  }
}

// Live objects over several plates, the last plate partly filled: a saved and loaded drawing
// shows on every plate the copies it showed before.
TEST_F(MultiCopy, LivePlatesKeepTheirCountsThroughASaveAndALoad) {
  Profile("MATRIX", "NEWMATRIX", "1");
  MultiCopyMemory().totalNumber = 7;  // 2 x 2 a plate: 4 and 3
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  const int layers = Layers();
  Command(33043);
  ASSERT_EQ(Layers(), layers + 1);
  CTravail* root = doc->GetTravail();
  std::vector<int> before;
  for (int k = 0; k < 2; ++k) {
    CObDrafta* plateLayer = k == 0 ? static_cast<CObDrafta*>(layer) : root->GetChild(layers + k - 1);
    auto* matrix = static_cast<CObMatrix*>(plateLayer->GetChild(plateLayer->GetChildCount() - 1)->GetChild(0));
    before.push_back(matrix->GetGenerated()->GetChild(0)->GetChildCount());
  }
  EXPECT_EQ(before, (std::vector<int>{4, 3}));
  const int first = root->IndexOf(layer);
  std::unique_ptr<CObject> loaded(testbytes::LoadObject(Drawing(), RUNTIME_CLASS(CTravail)));
  auto* back = static_cast<CTravail*>(loaded.get());
  for (int k = 0; k < 2; ++k) {
    CObDrafta* plateLayer = back->GetChild(k == 0 ? first : layers + k - 1);
    CObDrafta* group = plateLayer->GetChild(plateLayer->GetChildCount() - 1);
    ASSERT_EQ(group->GetChildCount(), 1) << "plate " << k + 1;
    EXPECT_EQ(group->GetChild(0)->GetChildCount(), before[static_cast<size_t>(k)]) << "plate " << k + 1;
  }
}

// ---- the wizard's rules

MatrixPlate A4(double cellWidth, double cellHeight) {
  MatrixPlate p;
  p.record.objectWidth = cellWidth;
  p.record.objectHeight = cellHeight;
  p.record.gapX = p.record.gapY = 0.005;
  p.totalWidth = 0.21;
  p.totalHeight = 0.297;
  return p;
}

TEST(MatrixWizard, CellsThatFit) {
  MatrixPlate p = A4(0.05, 0.02);
  EXPECT_EQ(p.FittingColumns(), 3);
  EXPECT_EQ(p.FittingRows(), 12);
}

TEST(MatrixWizard, TotalNumberRule) {
  struct Case {
    int columns, rows, total;
    int expectColumns, expectRows, expectLayers;
  };
  const Case cases[] = {
      {3, 4, 7, 3, 3, 1}, {3, 4, 30, 3, 4, 3}, {3, 1, 2, 2, 1, 1}, {3, 4, 0, 3, 4, 0}, {0, 4, 5, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " total " << c.total);
    MatrixPlate p;
    p.record.columns = c.columns;
    p.record.rows = c.rows;
    p.record.totalNumber = c.total;
    p.TotalNumberRule();
    EXPECT_EQ(p.record.columns, c.expectColumns);
    EXPECT_EQ(p.record.rows, c.expectRows);
    EXPECT_EQ(p.record.layerNumber, c.expectLayers);
  }
}

TEST(MatrixWizard, ConsistencyKeepsMarginsGapsAndCountsWithinThePlate) {
  MatrixPlate p = A4(0.05, 0.02);
  p.margin = 1;
  p.record.marginX1 = 0.15;
  p.record.marginX2 = 0.1;
  p.record.columns = 10;
  p.Consistency();
  EXPECT_DOUBLE_EQ(p.record.marginX1, 0.021);
  EXPECT_DOUBLE_EQ(p.record.marginX2, 0.021);
  EXPECT_EQ(p.record.columns, p.FittingColumns());
  // A plate narrower than a cell becomes twice the cell; a gap too wide shrinks, never below 0.
  MatrixPlate q = A4(0.3, 0.02);
  q.record.gapX = 0.5;
  q.Consistency();
  EXPECT_DOUBLE_EQ(q.totalWidth, 0.6);
  EXPECT_DOUBLE_EQ(q.record.gapX, 0.3);
  EXPECT_EQ(q.FittingColumns(), 1);
  // A plate that leaves less than a cell beside the margins gets no negative gap.
  MatrixPlate r = A4(0.05, 0.02);
  r.margin = 1;
  r.record.marginX1 = r.record.marginX2 = 0.09;  // 30 mm usable for a 50 mm cell
  r.Consistency();
  EXPECT_EQ(r.record.gapX, 0.0);
  EXPECT_EQ(r.FittingColumns(), 0);
}

TEST(MatrixWizard, OriginFromThePosition) {
  MatrixPlate p = A4(0.01, 0.01);
  p.referenceX = p.referenceY = 0.1;
  p.position = 2;
  EXPECT_NEAR(p.OriginX(), -0.11, kTol);
  EXPECT_NEAR(p.OriginY(), -0.197, kTol);
  p.position = 6;
  p.margin = 1;
  p.record.marginX1 = 0.003;
  p.record.marginY1 = 0.004;
  EXPECT_NEAR(p.OriginX(), 0.103, kTol);
  EXPECT_NEAR(p.OriginY(), 0.104, kTol);
}

// ---- the matrix editing dialog

TEST(MatrixDialog, ProposesCountsForTheItemsAndRefusesAnEmptyMatrix) {
  qv::ui::MessageBoxRecorder boxes;
  struct Case {
    double width, height;
    int items;
    int columns, rows, layers;
    bool accepted;
  };
  const Case cases[] = {
      {0.05 * 5 + 0.001, 0.01 * 8 + 0.001, 12, 5, 3, 1, true},
      {0.01, 0.005, 12, 0, 0, 1, false},  // too small for one cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    CMatrixDlg dlg;
    dlg.m_totalWidth = c.width;
    dlg.m_totalHeight = c.height;
    dlg.m_cellWidth = 0.05;
    dlg.m_cellHeight = 0.01;
    dlg.m_space = 0.0;
    dlg.m_offset = 0.0;
    dlg.m_columns = dlg.m_rows = dlg.m_layers = 1;
    dlg.m_axesCutting = 0;
    dlg.m_itemCount = c.items;
    std::string caption;
    const int result = qv::ui::RunModal(dlg, [&] {
      caption = dlg.GetDialog()->windowTitle().toStdString();
      qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
    });
    EXPECT_EQ(result == IDOK, c.accepted);
    EXPECT_EQ(dlg.m_columns, c.columns);
    EXPECT_EQ(dlg.m_rows, c.rows);
    EXPECT_EQ(dlg.m_layers, c.layers);
    EXPECT_EQ(caption, "Matrix 12 items");
  }
  ASSERT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(boxes.Calls()[0].text, "Your support is too small !");
  EXPECT_EQ(boxes.Calls()[1].text, "No duplication available !");
}

}  // namespace
