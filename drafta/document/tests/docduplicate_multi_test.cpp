// The multi copy command: its plates and layers, its undo step, the live multi-copy objects and
// their edit; the rules of the matrix wizard and of the matrix editing dialog.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>

#include "archivebytes.h"
#include "commands/matrixdlgs.h"
#include "commands/matrixpreview.h"
#include "docduplicate_fixture.h"
#include "document/docduplicate.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/colortool.h"
#include "objects/matrix.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "kxvfile.h"
#include "bdotool.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"

namespace {

// The multi copy values the program remembers (in the parameter block), and a change of some.
MultiCopySettings Remembered() { return LoadMultiCopySettings(g_ParameterBlock); }
void Remember(const std::function<void(MultiCopySettings&)>& change) {
  MultiCopySettings m = Remembered();
  change(m);
  StoreMultiCopySettings(m, g_ParameterBlock);
}

QLineEdit* EditLabelled(QWidget* window, const char* caption) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->text().remove('&') == QLatin1String(caption) && label->isVisibleTo(window))
      return qobject_cast<QLineEdit*>(label->buddy());
  return nullptr;
}

void Type(QLineEdit* edit, const char* text) {
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromUtf8(text));
  edit->setModified(true);
}

// The field loses the keyboard focus.
void Leave(QWidget* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &out);
}

CMatrixPreviewCtrl* FirstPreview(QWidget* window) {
  for (QWidget* child : window->findChildren<QWidget*>())
    if (auto* preview = dynamic_cast<CMatrixPreviewCtrl*>(child)) return preview;
  return nullptr;
}

void Mouse(QWidget* target, QEvent::Type type, QPointF at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, target->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

class MultiCopy : public Duplication {
 protected:
  void SetUp() override {
    Duplication::SetUp();
    Remember([](MultiCopySettings& m) {
      m.columns = 2;
      m.rows = 2;
      m.totalNumber = 3;
      m.positionX = 0.1;
      m.positionY = 0.1;
    });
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
  EXPECT_EQ(Remembered().totalNumber, 3);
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
  Remember([](MultiCopySettings& m) {
    m.columns = m.rows = 1;
    m.totalNumber = 3;  // three plates of one cell
  });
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
  Remember([](MultiCopySettings& m) { m.axesCutting = 1; });
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043);
  ASSERT_EQ(layer->GetChildCount(), 2);
  EXPECT_EQ(layer->GetChild(0)->GetChildCount(), 3);  // the copies
  EXPECT_EQ(layer->GetChild(1)->GetChildCount(), 1);  // one curve of marks
  EXPECT_EQ(layer->GetChild(1)->GetParent(), layer);
}

TEST_F(MultiCopy, SkipExternalLeavesTheOldestOutOfTheCopies) {
  Remember([](MultiCopySettings& m) {
    m.skipExternal = 1;
    m.columns = m.rows = 1;
    m.totalNumber = 1;
  });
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
  Remember([](MultiCopySettings& m) {
    m.columns = m.rows = 1;
    m.limit = 0;
  });
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  const int layers = Layers();
  Command(33043);
  EXPECT_EQ(Remembered().totalNumber, 7);
  EXPECT_EQ(Layers(), layers + 6);  // seven plates of one copy
  // With the limit, the remembered number.
  doc->GetUndoStack()->Undo();
  Remember([](MultiCopySettings& m) {
    m.limit = 1;
    m.totalNumber = 2;
  });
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
  Remember([](MultiCopySettings& m) {
    m.columns = 3;
    m.rows = 4;
    m.totalNumber = 20;
  });
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043, [](QWidget* w) {
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
      if (box->text() == "Limit number of duplications") box->click();
    qv::ui::FindButton(w, "OK")->click();
  });
  // Five items on a 3 x 4 plate: the rows shrink to two.
  EXPECT_EQ(Remembered().limit, 0);
  EXPECT_EQ(Remembered().totalNumber, 5);
  EXPECT_EQ(Remembered().rows, 2);
  EXPECT_EQ(CopiesOf(layer->GetChild(0)).size(), 5u);
}

// The plate's picture on the first page: a click on the third cell of the second row uses 3 x 2
// cells, which the copies then fill.
TEST_F(MultiCopy, ClickingACellOfThePlatePicksTheRepetitions) {
  Remember([](MultiCopySettings& m) {
    m.columns = m.rows = 1;
    m.totalNumber = 6;
  });
  doc->Select(Box("a", 0, 0, 0.05, 0.02));
  bool clicked = false;
  Command(33043, [&](QWidget* w) {
    CMatrixPreviewCtrl* preview = FirstPreview(w);  // the first page's
    ASSERT_NE(preview, nullptr);
    MatrixPlate plate;  // what the page shows: the remembered plate and gaps, the selection's size
    plate.record.objectWidth = 0.05;
    plate.record.objectHeight = 0.02;
    plate.record.gapX = plate.record.gapY = 0.005;
    const matrixpreview::PlateFrame f = matrixpreview::FrameOf(plate, preview->rect());
    const QPointF at = matrixpreview::CellRect(plate, f, 2, 1).center();
    Mouse(preview, QEvent::MouseButtonPress, at);
    clicked = true;
    qv::ui::FindButton(w, "OK")->click();
  });
  ASSERT_TRUE(clicked);
  EXPECT_EQ(Remembered().columns, 3);
  EXPECT_EQ(Remembered().rows, 2);
  EXPECT_EQ(Remembered().layers, 1);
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
  Remember([](MultiCopySettings& m) {
    m.columns = m.rows = 1;
    m.totalNumber = 1;
    m.position = 0;  // replaced by the lower-left corner
  });
  doc->Select(Box("a", 0.3, 0.2, 0.31, 0.205));
  {
    qv::ui::NextModal ok([](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    doc->MultiCopy(true);
  }
  const CCube3D& box = *CopiesOf(layer->GetChild(0))[0]->GetBoxPtr();
  EXPECT_NEAR(box.GetMin().x, 0.3, kTol);
  EXPECT_NEAR(box.GetMin().y, 0.2, kTol);
  EXPECT_EQ(Remembered().position, 6);
  EXPECT_NEAR(Remembered().positionX, 0.3, kTol);
}

TEST_F(MultiCopy, LiveObjectsAreEditedAgain) {
  Profile("MATRIX", "NEWMATRIX", "1");
  Remember([](MultiCopySettings& m) {
    m.margins[2] = 0.004;  // the top and right margins stay through the edit
    m.margins[3] = 0.006;
  });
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
  Remember([](MultiCopySettings& m) {
    m.gapX = 0.002;
    m.gapY = 0.004;
  });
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
  EXPECT_EQ(Remembered().columns, r->columns);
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
  Remember([](MultiCopySettings& m) {
    m.columns = m.rows = 1;
    m.totalNumber = 3;
  });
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
  Remember([](MultiCopySettings& m) {
    m.totalNumber = 7;  // 2 x 2 a plate: 4 and 3
  });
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

// What the wizard and the editing dialog were given last is offered again after the program has
// been closed and started again: the values go to ZOV.DAT and come back from it.
TEST_F(MultiCopy, TheValuesOfTheWizardAndOfTheEditingDialogSurviveARestart) {
  Profile("MATRIX", "NEWMATRIX", "1");
  Remember([](MultiCopySettings& m) {
    m.axesCutting = 1;
    m.colourIndex = 2;
  });
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043, [](QWidget* w) {
    Type(EditLabelled(w, "Total width:"), "300");
    Leave(EditLabelled(w, "Total width:"));
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
      if (box->text() == "Marge") box->click();
    qv::ui::FindButton(w, "OK")->click();
  });
  doc->Select(layer->GetChild(0));
  {
    qv::ui::NextModal edit([](QWidget* w) {
      for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e == EditLabelled(w, "Space between:")) Type(e, "7");
      qv::ui::FindButton(w, "OK")->click();
    });
    doc->EditMultiCopy();
  }
  const MultiCopySettings before = Remembered();
  ASSERT_DOUBLE_EQ(before.plateWidth, 0.3);
  ASSERT_EQ(before.margin, 1);
  ASSERT_DOUBLE_EQ(before.space, 0.007);

  // Closing writes the file; the next start begins from the defaults and reads it.
  const std::string file = dir_ + "/ZOV.DAT";
  ASSERT_TRUE(WriteParameterBlock(file.c_str()));
  g_ParameterBlock.SetDefaults();
  EXPECT_DOUBLE_EQ(Remembered().plateWidth, 0.21);
  ASSERT_TRUE(ReadParameterBlock(file.c_str()));
  const MultiCopySettings after = Remembered();
  EXPECT_DOUBLE_EQ(after.plateWidth, 0.3);
  EXPECT_EQ(after.margin, 1);
  EXPECT_EQ(after.axesCutting, 1);
  EXPECT_EQ(after.colourIndex, 2);
  EXPECT_DOUBLE_EQ(after.space, 0.007);
  EXPECT_DOUBLE_EQ(after.positionX, before.positionX);
  EXPECT_EQ(after.columns, before.columns);
  QString shown;
  bool marge = false;
  doc->Select(Box("b", 0, 0, 0.01, 0.01));
  Command(33043, [&](QWidget* w) {
    shown = EditLabelled(w, "Total width:")->text();
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
      if (box->text() == "Marge") marge = box->isChecked();
    qv::ui::FindButton(w, "Cancel")->click();
  });
  EXPECT_TRUE(shown.startsWith("300")) << shown.toStdString();
  EXPECT_TRUE(marge);
}

// The editing dialog starts from the matrix's own cutting colour, and the colour chosen there
// cuts the edited matrix.
TEST_F(MultiCopy, EditingKeepsAndChangesTheCuttingColour) {
  Profile("MATRIX", "NEWMATRIX", "1");
  Remember([](MultiCopySettings& m) {
    m.axesCutting = 2;
    m.colourIndex = 3;
  });
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043);
  auto* group = static_cast<CZone*>(layer->GetChild(0));
  CColorTool* colours = doc->GetTravail()->GetColorTools();
  ASSERT_GT(colours->GetCount(), 4);
  ASSERT_EQ(static_cast<CObMatrix*>(group->GetChild(0))->GetParams()->axesColour,
            static_cast<COLORREF>(colours->GetRefColor(3)));
  doc->Select(group);
  int shown = -1;
  {
    qv::ui::NextModal edit([&](QWidget* w) {
      auto* combo = w->findChild<QComboBox*>();
      ASSERT_NE(combo, nullptr);
      shown = combo->currentIndex();
      // Each entry shows its colour.
      const auto c = static_cast<uint32_t>(doc->GetTravail()->GetColorTools()->GetRefColor(1));
      const QImage swatch = combo->itemIcon(1).pixmap(combo->iconSize()).toImage();
      EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2),
                QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)));
      combo->setCurrentIndex(1);
      qv::ui::FindButton(w, "OK")->click();
    });
    doc->EditMultiCopy();
  }
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(static_cast<CObMatrix*>(group->GetChild(0))->GetParams()->axesColour,
            static_cast<COLORREF>(colours->GetRefColor(1)));
  EXPECT_EQ(Remembered().colourIndex, 1);
}

// Worked layouts through the command: what the wizard's rules make of the remembered values, and
// where the copies land.
TEST_F(MultiCopy, WorkedLayouts) {
  struct Case {
    const char* name;
    double cellW, cellH;  // the selection
    double gap;
    int columns, rows, total;
    int margin;
    double left, right;  // margins, with the top and bottom ones at 1 mm
    int position;
    double refX, refY;
    // What comes out: the repetitions kept, the plates, the copies of the first plate, the lower-left
    // corner of copy 1 (the top-left cell); with 0 plates the wizard refuses OK.
    int expectColumns, expectRows, plates, copies;
    double firstX, firstY;
  };
  const Case cases[] = {
      {"3 x 12 fit an A4 plate", 0.05, 0.02, 0.005, 10, 20, 36, 0, 0, 0, 6, 0, 0, 3, 12, 1, 36, 0, 0.275},
      {"7 items on 3 x 4", 0.05, 0.02, 0.005, 3, 4, 7, 0, 0, 0, 6, 0, 0, 3, 3, 1, 7, 0, 0.05},
      {"30 items on 3 x 4", 0.05, 0.02, 0.005, 3, 4, 30, 0, 0, 0, 6, 0, 0, 3, 4, 3, 12, 0, 0.075},
      {"2 items on 3 x 1", 0.05, 0.02, 0.005, 3, 1, 2, 0, 0, 0, 6, 0, 0, 2, 1, 1, 2, 0, 0},
      {"margins wider than the plate", 0.05, 0.02, 0.005, 1, 1, 1, 1, 0.15, 0.1, 6, 0, 0, 1, 1, 1, 1, 0.021, 0.001},
      {"top-right corner on the reference", 0.05, 0.02, 0.005, 1, 1, 1, 0, 0, 0, 2, 0.1, 0.1, 1, 1, 1, 1, -0.11,
       -0.197},
      {"a selection without width and no gaps", 0.0, 0.01, 0.0, 1, 1, 1, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Remember([&](MultiCopySettings& m) {
      m.columns = c.columns;
      m.rows = c.rows;
      m.totalNumber = c.total;
      m.gapX = m.gapY = c.gap;
      m.margin = c.margin;
      m.margins[0] = c.left;
      m.margins[3] = c.right;
      m.margins[1] = m.margins[2] = 0.001;
      m.position = c.position;
      m.positionX = c.refX;
      m.positionY = c.refY;
    });
    doc->Select(Box("a", 0.3, 0.2, 0.3 + c.cellW, 0.2 + c.cellH));
    const int layers = Layers(), objects = layer->GetChildCount();
    const Bytes before = Drawing();
    boxes_->Clear();
    bool refused = false;
    Command(33043, [&](QWidget* w) {
      qv::ui::FindButton(w, "OK")->click();
      if (!w->isVisible()) return;
      refused = true;  // no plate: the wizard says so and stays
      qv::ui::FindButton(w, "Cancel")->click();
    });
    EXPECT_EQ(refused, c.plates == 0);
    EXPECT_EQ(boxes_->Count(), c.plates == 0 ? 1u : 0u);
    if (c.plates == 0) {
      EXPECT_EQ(boxes_->Last().text, "No duplication available !");
      EXPECT_EQ(Drawing(), before);
      continue;
    }
    const MultiCopySettings after = Remembered();
    EXPECT_EQ(after.columns, c.expectColumns);
    EXPECT_EQ(after.rows, c.expectRows);
    EXPECT_EQ(after.layers, c.plates);
    if (c.margin) {
      EXPECT_NEAR(after.margins[0], c.firstX, kTol);
      EXPECT_NEAR(after.margins[3], c.firstX, kTol);
    }
    EXPECT_EQ(Layers(), layers + c.plates - 1);
    ASSERT_EQ(layer->GetChildCount(), objects);  // the selection gave its place to the plate
    const auto copies = CopiesOf(layer->GetChild(objects - 1));
    ASSERT_EQ(copies.size(), static_cast<size_t>(c.copies));
    const CCube3D& first = *copies[0]->GetBoxPtr();
    EXPECT_NEAR(first.GetMin().x, c.firstX, 1e-9);
    EXPECT_NEAR(first.GetMin().y, c.firstY, 1e-9);
    doc->GetUndoStack()->Undo();
    EXPECT_EQ(Drawing(), before);
  }
}

// Double-clicking a live matrix on a drawing of 12 variable values, on a machine with room for
// 5 x 8 cells: the dialog proposes 5 x 3 cells on one plate, says how many items it lays out, and
// the matrix takes the counts.
TEST_F(MultiCopy, EditingProposesTheCellsForTheDrawingsItems) {
  Profile("MATRIX", "NEWMATRIX", "1");
  CVariable* table = doc->GetTravail()->GetVariables();
  ASSERT_TRUE(table->AddVariable("N"));
  CStringList values;
  for (int i = 1; i <= 12; ++i) values.AddTail(std::to_string(i).c_str());
  table->SetValues(0, values);
  // Cells 10 mm, 5 mm apart (the gaps), 1 mm from the edges (the margins).
  doc->GetTravail()->GetInfoMac()->SetMacDim(0, 0, 0, 0.08, 0.125, 0.01);
  Remember([](MultiCopySettings& m) { m.limit = 0; });
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  Command(33043);
  auto* group = static_cast<CZone*>(layer->GetChild(layer->GetChildCount() - 1));
  doc->Select(group);
  std::string caption;
  {
    qv::ui::NextModal edit([&](QWidget* w) {
      caption = w->windowTitle().toStdString();
      qv::ui::FindButton(w, "OK")->click();
    });
    doc->EditMultiCopy();
  }
  EXPECT_EQ(caption, "Matrix 12 items");
  const MatrixParams* r = static_cast<CObMatrix*>(group->GetChild(0))->GetParams();
  EXPECT_EQ(r->columns, 5);
  EXPECT_EQ(r->rows, 3);
  EXPECT_EQ(r->layerNumber, 1);
  EXPECT_EQ(static_cast<CObMatrix*>(group->GetChild(0))->GetGenerated()->GetChild(0)->GetChildCount(), 12);
}

// A total that needs more plates than a multi copy makes keeps the wizard open with the range
// message; nothing is laid out.
TEST_F(MultiCopy, TooManyPlatesAreRefused) {
  Remember([](MultiCopySettings& m) { m.columns = m.rows = 1; });
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  const Bytes before = Drawing();
  bool stayed = false;
  Command(33043, [&](QWidget* w) {
    QLineEdit* total = EditLabelled(w, "Total number");
    Type(total, "5000");
    Leave(total);
    EXPECT_EQ(EditLabelled(w, "Layer number")->text(), "5000");
    qv::ui::FindButton(w, "OK")->click();
    stayed = w->isVisible();
    Type(total, "20");
    Leave(total);
    qv::ui::FindButton(w, "OK")->click();
  });
  EXPECT_TRUE(stayed);
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("1000"), std::string::npos) << boxes_->Last().text;
  EXPECT_EQ(Remembered().layers, 20);
  EXPECT_NE(Drawing(), before);
}

// ZOV.DAT comes from outside: a value out of its range gives the field its default.
TEST_F(MultiCopy, RememberedValuesOutOfRangeFallBackToTheDefaults) {
  Remember([](MultiCopySettings& m) {
    m.columns = -5;
    m.totalNumber = 2147483647;
    m.layers = 1000000000;
    m.position = 42;
    m.startCorner = -1;
    m.colourIndex = 100000;
    m.plateWidth = std::nan("");
    m.plateHeight = -1;
    m.gapX = 1e300;
    m.margins[1] = -0.5;
    m.positionX = HUGE_VAL;
    m.positionY = -0.25;  // a reference point may lie anywhere
  });
  const MultiCopySettings s = Remembered(), defaults;
  EXPECT_EQ(s.columns, defaults.columns);
  EXPECT_EQ(s.totalNumber, defaults.totalNumber);
  EXPECT_EQ(s.layers, defaults.layers);
  EXPECT_EQ(s.position, defaults.position);
  EXPECT_EQ(s.startCorner, defaults.startCorner);
  EXPECT_EQ(s.colourIndex, defaults.colourIndex);
  EXPECT_EQ(s.plateWidth, defaults.plateWidth);
  EXPECT_EQ(s.plateHeight, defaults.plateHeight);
  EXPECT_EQ(s.gapX, defaults.gapX);
  EXPECT_EQ(s.margins[1], defaults.margins[1]);
  EXPECT_EQ(s.positionX, defaults.positionX);
  EXPECT_EQ(s.positionY, -0.25);
  EXPECT_EQ(s.rows, 2);  // what is in range stays
  // The wizard opens on them: the default 10 items on 1 x 2 cells, five plates.
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  const int layers = Layers();
  Command(33043);
  EXPECT_EQ(Remembered().layers, 5);
  EXPECT_EQ(Layers(), layers + 4);
}

// Every button of the wizard and of the editing dialog says what it does; the push buttons and
// the corner and position choices show a picture.
TEST_F(MultiCopy, ButtonsHaveTooltipsAndPictures) {
  Profile("MATRIX", "NEWMATRIX", "1");
  auto check = [](QWidget* w) {
    int pictures = 0;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      if (b->inherits("QTabBar") || !b->parentWidget() || b->parentWidget()->inherits("QTabBar")) continue;
      SCOPED_TRACE(b->text().toStdString());
      EXPECT_FALSE(b->toolTip().isEmpty());
      const bool picture = qobject_cast<QPushButton*>(b) != nullptr || b->text().contains("Top") ||
                           b->text().contains("Bottom") || b->text() == "Left" || b->text() == "Right" ||
                           b->text() == "Centre";
      if (picture) {
        EXPECT_FALSE(b->icon().isNull());
        ++pictures;
      }
    }
    return pictures;
  };
  doc->Select(Box("a", 0, 0, 0.01, 0.01));
  int wizard = 0, editing = 0;
  Command(33043, [&](QWidget* w) {
    auto* tabs = w->findChild<QTabWidget*>();  // the second page is built when first shown
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    wizard = check(w);
    qv::ui::FindButton(w, "OK")->click();
  });
  EXPECT_GE(wizard, 4 + 9 + 2);  // ordering, position, OK and Cancel
  doc->Select(layer->GetChild(layer->GetChildCount() - 1));
  {
    qv::ui::NextModal edit([&](QWidget* w) {
      editing = check(w);
      qv::ui::FindButton(w, "OK")->click();
    });
    doc->EditMultiCopy();
  }
  EXPECT_GE(editing, 4 + 2);  // presentation, OK and Cancel
}

// A series of numbered plates: a text that shows the variable N, 20 values, the limit off: one
// copy for each value, on as many plates as the cells need, each copy showing its own number.
TEST_F(MultiCopy, ASeriesOfNumbersFillsTheCellsPlateAfterPlate) {
  CVariable* table = doc->GetTravail()->GetVariables();
  ASSERT_TRUE(table->AddVariable("N"));
  CStringList values;
  for (int i = 1; i <= 20; ++i) values.AddTail(std::to_string(i).c_str());
  table->SetValues(0, values);
  // The text of a copy (a clone of the selected group, inside the copy's own group).
  std::function<std::string(CObDrafta*)> shown = [&](CObDrafta* object) -> std::string {
    if (auto* text = dynamic_cast<CParagraphe*>(object)) {
      std::u16string u(static_cast<size_t>(text->GetLength()) + 1, u'\0');
      u.resize(static_cast<size_t>(text->GetAllText(u.data())));
      return std::string(u.begin(), u.end());
    }
    for (int i = 0; i < object->GetChildCount(); ++i)
      if (std::string found = shown(object->GetChild(i)); !found.empty()) return found;
    return std::string();
  };
  struct Case {
    int columns, rows;
    int plates;
    std::vector<int> perPlate;
  };
  for (const Case& c : {Case{5, 4, 1, {20}}, Case{3, 4, 2, {12, 8}}, Case{4, 1, 5, {4, 4, 4, 4, 4}}}) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    Remember([&](MultiCopySettings& m) {
      m.limit = 0;
      m.columns = c.columns;
      m.rows = c.rows;
    });
    auto* text = new CParagraphe;
    int at = 0;
    text->InsertText(u"|N|", at, CTxtAttrStyle());
    CZone* plate = AddGroup("plate", {Rectangle(0, 0, 0.03, 0.02), text});
    doc->Select(plate);
    const int layers = Layers();
    Command(33043);
    ASSERT_EQ(Layers(), layers + c.plates - 1);
    int number = 1;
    for (int k = 0; k < c.plates; ++k) {
      CObDrafta* on = k == 0 ? static_cast<CObDrafta*>(layer) : doc->GetTravail()->GetChild(layers + k - 1);
      const auto copies = CopiesOf(on->GetChild(on->GetChildCount() - 1));
      ASSERT_EQ(copies.size(), static_cast<size_t>(c.perPlate[static_cast<size_t>(k)])) << "plate " << k + 1;
      for (CObDrafta* copy : copies) EXPECT_EQ(shown(copy), std::to_string(number++)) << "plate " << k + 1;
    }
    EXPECT_EQ(number, 21);
    doc->GetUndoStack()->Undo();
  }
}

// The plates of a series whose values are wider than the name as written ("|N|"), in a centred
// text: each cell holds its copy as it shows its value, the first cell starts on the plate's
// corner, and no copy reaches into its neighbour's cell.
TEST_F(MultiCopy, TheCellsHoldTheCopiesAsTheyShowTheirValues) {
  FontsExit();
  ASSERT_GT(FontsInitKxf((std::string(QV_TEST_ROOT) + "/FONTS/KXF").c_str()), 0);
  int missing = 0;
  const int font = FontFindByName("Hershey Simplex", &missing);
  ASSERT_EQ(missing, 0);
  CVariable* table = doc->GetTravail()->GetVariables();
  ASSERT_TRUE(table->AddVariable("N"));
  CStringList values;
  for (const char* v : {"No. 001 WIDE", "No. 002 WIDE", "No. 003 WIDE", "No. 004 WIDE", "No. 005 WIDE"})
    values.AddTail(v);
  table->SetValues(0, values);
  Remember([](MultiCopySettings& m) {
    m.limit = 0;
    m.columns = 5;
    m.rows = 1;
    m.gapX = 0.002;
    m.plateWidth = 0.4;
  });
  auto* text = new CParagraphe;
  text->SetLayoutMode(2);
  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = 0.005;
  text->SetStyle(style, 0, 1);
  int at = 0;
  text->InsertText(u"|N|", at, style);
  text->SetPoint(CVect3D(0.05, 0.05, 0));
  text->Recompute();
  CZone* plate = AddGroup("plate", {text});
  plate->RefreshBox();
  const double written = plate->GetBoxPtr()->GetMax().x - plate->GetBoxPtr()->GetMin().x;
  doc->Select(plate);
  Command(33043);
  ASSERT_EQ(layer->GetChildCount(), 1) << written;
  const auto copies = CopiesOf(layer->GetChild(0));
  ASSERT_EQ(copies.size(), 5u);
  std::vector<const CCube3D*> boxes;
  for (CObDrafta* copy : copies) boxes.push_back(copy->GetBoxPtr());
  std::sort(boxes.begin(), boxes.end(), [](const CCube3D* a, const CCube3D* b) { return a->GetMin().x < b->GetMin().x; });
  const double shown = boxes[0]->GetMax().x - boxes[0]->GetMin().x;
  ASSERT_GT(shown, written * 2) << "the values are not wider than the name";
  // The plate's lower-left corner (position 6) is (0.1, 0.1).
  EXPECT_NEAR(boxes[0]->GetMin().x, 0.1, 1e-9);
  for (size_t i = 1; i < boxes.size(); ++i) EXPECT_GE(boxes[i]->GetMin().x, boxes[i - 1]->GetMax().x + 0.002 - 1e-9) << i;
  doc->GetUndoStack()->Undo();
  FontsExit();
}

// A toolpath computed from the text the series replaces would go to the machine beside the
// plates' programs: it leaves with the text, in the same step; one computed elsewhere stays.
TEST_F(MultiCopy, TheToolpathsOfTheReplacedObjectsLeaveWithThem) {
  const CString folder = ToolpathFolder;
  ToolpathFolder = CString((dir_ + "/").c_str());
  auto write = [&](const char* name, double x0, double y0, double x1, double y1) {
    T_stKxvFile* f = kxv_open_for_output((dir_ + "/" + name).c_str(), 0, 0.25, 0, 0, 0, 0);
    ASSERT_NE(f, nullptr);
    T_stKxvRecord r{};
    r.type = KXV_START;
    r.v[0] = x0, r.v[1] = y0, r.v[2] = 0;
    ASSERT_EQ(kxv_write_record(f, &r), 0);
    r.type = KXV_LINE;
    r.v[0] = x1, r.v[1] = y1, r.v[2] = -0.2;
    ASSERT_EQ(kxv_write_record(f, &r), 0);
    ASSERT_EQ(kxv_close(f), 0);
  };
  // The plate's box is 300 .. 310 x 200 .. 205 mm; the other toolpath runs elsewhere.
  write("PLATE.000", 300.5, 200.5, 309.5, 204.5);
  write("PLATE.001", 20, 20, 60, 40);
  CToolPathCtn* root = doc->GetTravail()->GetToolPaths();
  auto* group = new CToolPathCtn;
  group->SetParams(CString("Layer"), false, nullptr);
  for (const char* file : {"PLATE.000", "PLATE.001"}) {
    auto* toolpath = new CToolPath;
    TOutil data{};
    toolpath->SetParams(CString(file), CString(file), BdOTool(CString("V"), &data), true, nullptr);
    group->AddChild(toolpath);
  }
  root->AddChild(group);
  doc->Select(Box("a", 0.3, 0.2, 0.31, 0.205));
  Command(33043);
  ASSERT_EQ(group->GetChildCount(), 1);
  EXPECT_EQ(static_cast<CToolPath*>(group->GetChild(0))->GetFileName().Utf8(), "PLATE.001");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(group->GetChildCount(), 2);
  ToolpathFolder = folder;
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
    dlg.m_machineWidth = c.width;  // the support is the machine's table
    dlg.m_machineHeight = c.height;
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

// The presentation buttons give the record's start corners: top left, top right, bottom left,
// bottom right, whatever their place in the template.
TEST(MatrixDialog, PresentationIsTheRecordsStartCorner) {
  const char* names[] = {"Top left", "Top right", "Bottom left", "Bottom right"};
  for (int corner = 0; corner < 4; ++corner) {
    SCOPED_TRACE(corner);
    CMatrixDlg dlg;
    dlg.m_machineWidth = dlg.m_machineHeight = 0.1;
    dlg.m_cellWidth = dlg.m_cellHeight = 0.01;
    dlg.m_columns = dlg.m_rows = dlg.m_layers = 1;
    dlg.m_axesCutting = 0;
    dlg.m_presentation = corner;
    std::string checked;
    qv::ui::RunModal(dlg, [&] {
      for (QRadioButton* b : dlg.GetDialog()->findChildren<QRadioButton*>())
        if (b->isChecked() && b->text() != "None") checked = b->text().toStdString();
      qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
    });
    EXPECT_EQ(checked, names[corner]);
    EXPECT_EQ(dlg.m_presentation, corner);
  }
}

// A support side typed wider or higher than the machine is offered back to the machine's size.
TEST(MatrixDialog, ASupportLargerThanTheMachineIsOfferedTheMachinesSize) {
  struct Case {
    int field;
    int answer;
    double width, height;
  };
  const Case cases[] = {
      {331, IDYES, 0.25, 0.2},
      {331, IDNO, 0.3, 0.2},
      {334, IDYES, 0.25, 0.2},
      {334, IDNO, 0.25, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << (c.answer == IDYES ? " yes" : " no"));
    qv::ui::MessageBoxRecorder boxes;
    boxes.Answer(c.answer);
    CMatrixDlg dlg;
    dlg.m_machineWidth = 0.25;
    dlg.m_machineHeight = 0.2;
    dlg.m_cellWidth = dlg.m_cellHeight = 0.01;
    dlg.m_columns = dlg.m_rows = dlg.m_layers = 1;
    dlg.m_axesCutting = 0;
    qv::ui::RunModal(dlg, [&] {
      auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(c.field));
      Type(edit, "300");
      Leave(edit);
      qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
    });
    EXPECT_NEAR(dlg.m_totalWidth.GetValue(), c.width, 1e-9);
    EXPECT_NEAR(dlg.m_totalHeight.GetValue(), c.height, 1e-9);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text,
              "The material definition is greater than the default machine area.\n Do you want I adjust for you "
              "the material ?");
    EXPECT_EQ(boxes.Last().type, MB_YESNO | MB_ICONQUESTION);
  }
}

// Dragging on the support's picture from its corner counts the cells up to the pointer; the
// release keeps them to the cells that fit.
TEST(MatrixDialog, DraggingOnTheSupportChoosesTheCells) {
  qv::ui::MessageBoxRecorder boxes;
  CMatrixDlg dlg;
  dlg.m_machineWidth = 0.2;  // 4 x 3 cells of 30 x 20 mm at 10 mm apart, 5 mm from the edges
  dlg.m_machineHeight = 0.1;
  dlg.m_cellWidth = 0.03;
  dlg.m_cellHeight = 0.02;
  dlg.m_space = 0.01;
  dlg.m_offset = 0.005;
  dlg.m_columns = dlg.m_rows = dlg.m_layers = 1;
  dlg.m_axesCutting = 0;
  dlg.m_itemCount = 20;
  struct Seen {
    int columns, rows, layers;
  };
  std::vector<Seen> seen;
  qv::ui::RunModal(dlg, [&] {
    seen.push_back({dlg.m_columns, dlg.m_rows, dlg.m_layers});  // proposed for 20 items
    auto* preview = dynamic_cast<CMatrixPreviewCtrl*>(dlg.GetDlgItemWidget(684));
    ASSERT_NE(preview, nullptr);
    matrixpreview::Support support;
    support.width = 0.2;
    support.height = 0.1;
    const double f = matrixpreview::SupportScale(support, preview->rect());
    ASSERT_GT(f, 0.0);
    auto cell = [&](int column, int row) {  // the centre of a cell, counted from the top left
      return QPointF((0.005 + 0.005 + column * 0.04 + 0.015) * f, (0.005 + 0.005 + row * 0.03 + 0.01) * f);
    };
    Mouse(preview, QEvent::MouseButtonPress, cell(0, 0));
    Mouse(preview, QEvent::MouseMove, cell(1, 1));
    Mouse(preview, QEvent::MouseMove, cell(2, 1));
    seen.push_back({dlg.m_columns, dlg.m_rows, dlg.m_layers});
    Mouse(preview, QEvent::MouseButtonRelease, cell(2, 1));
    seen.push_back({dlg.m_columns, dlg.m_rows, dlg.m_layers});
    // Past the cells that fit, on the picture: counted while dragging, kept to 4 x 3 at the release.
    const QPointF past(preview->width() - 1, preview->height() - 1);
    Mouse(preview, QEvent::MouseButtonPress, cell(0, 0));
    Mouse(preview, QEvent::MouseMove, past);
    seen.push_back({dlg.m_columns, dlg.m_rows, dlg.m_layers});
    Mouse(preview, QEvent::MouseButtonRelease, past);
    seen.push_back({dlg.m_columns, dlg.m_rows, dlg.m_layers});
    // Leaving the picture ends the drag: the counts stay.
    Mouse(preview, QEvent::MouseButtonPress, cell(0, 0));
    Mouse(preview, QEvent::MouseMove, QPointF(-5, -5));
    Mouse(preview, QEvent::MouseMove, cell(1, 1));
    seen.push_back({dlg.m_columns, dlg.m_rows, dlg.m_layers});
    qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
  });
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].columns, 4);
  EXPECT_EQ(seen[0].rows, 3);
  EXPECT_EQ(seen[0].layers, 2);
  EXPECT_EQ(seen[1].columns, 3);
  EXPECT_EQ(seen[1].rows, 2);
  EXPECT_EQ(seen[2].columns, 3);
  EXPECT_EQ(seen[2].rows, 2);
  EXPECT_EQ(seen[2].layers, 4);  // 20 items, 6 a plate
  EXPECT_GT(seen[3].columns, 4);
  EXPECT_GT(seen[3].rows, 3);
  EXPECT_EQ(seen[4].columns, 4);
  EXPECT_EQ(seen[4].rows, 3);
  EXPECT_EQ(seen[5].columns, 1);  // the press counted its own cell, then the drag ended
  EXPECT_EQ(seen[5].rows, 1);
  EXPECT_EQ(boxes.Count(), 0u);
}

}  // namespace
