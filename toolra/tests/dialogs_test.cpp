// The tool dialogs under offscreen Qt: the editor sheet and its pages, the database editor and the
// selection dialog, driven as a user would.
#include "toolratest.h"

#include "columnvaluedlg.h"
#include "kxdialog.h"
#include "kxresources.h"
#include "selecttool.h"
#include "toolsheet.h"
#include "tooltreectrl.h"
#include "ui/app.h"
#include "ui/dc.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "wdbedit.h"
#include "win/profile.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>

#include <cmath>
#include <cstring>

namespace {

class Dialogs : public ToolraTest {
 protected:
  void SetUp() override {
    ToolraTest::SetUp();
    qv::ui::EnsureApplication();
  }
};

QLineEdit* Edit(CDialog& page, int id) { return qobject_cast<QLineEdit*>(page.GetDlgItemWidget(id)); }

// Types a text into a field as the user does: the field is marked as edited.
void Type(CDialog& page, int id, const char* text) {
  QLineEdit* e = Edit(page, id);
  ASSERT_NE(e, nullptr) << id;
  e->setText(QString::fromUtf8(text));
  e->setModified(true);
}

std::string ProfileValue(const std::string& file, const char* section, const char* key) {
  return qv::ProfileGetString(file.c_str(), section, key, "<none>");
}

// ---- Tool editor sheet ------------------------------------------------------------------------

TEST_F(Dialogs, SheetCancelLeavesToolAndProfileAlone) {
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("V 20", 4);
  BdOTool before = sheet.m_tool;
  int r = qv::ui::RunModal(sheet, [&] {
    Type(sheet.m_shapePage, 1015, "6");
    sheet.m_turretPage.m_indexIsCorrector = 1;
    sheet.PressButton(PSBTN_CANCEL);
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(ProfileValue(Config("DBTOOL.INI"), "ParamTurret", "RepercuteNumeroIndex"), "<none>");
  EXPECT_TRUE(before == MakeTool("V 20", 4));
}

TEST_F(Dialogs, SheetOkTakesTheEditsAndStoresTheOption) {
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("V 20", 4);
  int r = qv::ui::RunModal(sheet, [&] {
    CToolShapePage& page = sheet.m_shapePage;
    EXPECT_EQ(Edit(page, 1015)->text().toStdString(), "4.000 mm");
    EXPECT_EQ(Edit(page, 1016)->text().toStdString(), "20.000 deg");
    Type(page, 1008, "  ");
    EXPECT_FALSE(sheet.IsOkEnabled());  // a name of blanks only
    Type(page, 1008, "V 30");
    EXPECT_TRUE(sheet.IsOkEnabled());
    Type(page, 1037, "REF-30");
    sheet.SetActivePage(2);
    sheet.m_turretPage.OnIndexIsCorrector();
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(sheet.m_tool.GetToolName().Utf8(), "V 30");
  EXPECT_STREQ(sheet.m_tool.GetToolData()->Reference, "REF-30");
  EXPECT_EQ(ProfileValue(Config("DBTOOL.INI"), "ParamTurret", "RepercuteNumeroIndex"), "1");
  CToolSheet next(nullptr);
  next.m_tool = MakeTool("x", 0);
  qv::ui::RunModal(next, [&] {
    EXPECT_EQ(next.m_turretPage.m_indexIsCorrector, 1);
    next.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(Dialogs, ShapeRulesApplyOnlyOnRealChanges) {
  CToolSheet sheet(nullptr);
  BdOTool tool = MakeTool("Ball", 1, 0.006, BdO_Bol);
  tool.GetToolData()->RayonConge = 0.003;
  tool.GetToolData()->TableNumero[3] = 9;
  tool.GetToolData()->TableLUsi[3] = 2.5;
  sheet.m_tool = tool;
  qv::ui::RunModal(sheet, [&] {
    CToolShapePage& page = sheet.m_shapePage;
    TOutil& t = *sheet.m_tool.GetToolData();
    // Leaving a field unchanged keeps the turret table.
    page.OnDimensionKillFocus(1017);
    EXPECT_EQ(t.TableNumero[3], 9);
    // A radius of 0 becomes half the diameter; the used lengths survive the geometry change.
    Type(page, 1017, "0");
    page.OnDimensionKillFocus(1017);
    EXPECT_EQ(t.RayonConge, 0.003);
    Type(page, 1017, "5");
    page.OnDimensionKillFocus(1017);
    EXPECT_DOUBLE_EQ(t.Diametre, 0.01);
    EXPECT_EQ(t.TableNumero[3], 1);
    EXPECT_EQ(t.TableLUsi[3], 2.5);
    EXPECT_EQ(Edit(page, 1015)->text().toStdString(), "10.000 mm");
    // A negative diameter becomes 1 mm.
    Type(page, 1015, "-2");
    page.OnDimensionKillFocus(1015);
    EXPECT_EQ(t.Diametre, 0.001);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(Dialogs, ConicalAngleAndAutomaticFeeds) {
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("V", 1);
  qv::ui::RunModal(sheet, [&] {
    CToolShapePage& page = sheet.m_shapePage;
    TOutil& t = *sheet.m_tool.GetToolData();
    Type(page, 1016, "95");
    page.OnDimensionKillFocus(1016);
    EXPECT_EQ(t.Angle, 1.5533430342749535);
    // Angles outside (0, 180) degrees are refused with the field's range message; the tool keeps
    // its angle.
    for (const char* refused : {"-5", "0", "180", "400"}) {
      qv::ui::MessageBoxRecorder boxes;
      Type(page, 1016, refused);
      page.OnDimensionKillFocus(1016);
      ASSERT_EQ(boxes.Count(), 1u) << refused;
      EXPECT_NE(boxes.Last().text.find("0.000 deg"), std::string::npos) << boxes.Last().text;
      EXPECT_NE(boxes.Last().text.find("180.000 deg"), std::string::npos) << boxes.Last().text;
      EXPECT_EQ(t.Angle, 1.5533430342749535) << refused;
      EXPECT_TRUE(std::isfinite(t.ProfondeurPasse));
    }
    Type(page, 1016, "30");
    page.OnDimensionKillFocus(1016);
    // Without automatic adjustment the nominal feed changes nothing else.
    Type(page, 1020, "1000");
    page.OnFeedKillFocus();
    EXPECT_EQ(t.FNominal, 1.0);
    EXPECT_EQ(t.FRapide, 3.0);
    page.m_autoAdjust = 1;
    qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(1075))->setChecked(true);
    Type(page, 1020, "600");
    page.OnFeedKillFocus();
    EXPECT_DOUBLE_EQ(t.FRapide, 3.0);
    EXPECT_EQ(t.FMin, 0.6);
    EXPECT_EQ(t.FMax, 0.6);
    EXPECT_EQ(t.FPlg, 0.3);
    EXPECT_EQ(t.FDes, 0.3);
    // A bad unit is refused with its message, and the tool keeps its value.
    qv::ui::MessageBoxRecorder boxes;
    Type(page, 1015, "5 furlongs");
    page.OnDimensionKillFocus(1015);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("Unknown unit"), std::string::npos);
    EXPECT_EQ(t.Diametre, 0.004);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(Dialogs, ChoosingAConeForACylinderAsksForItsAngle) {
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("Flat", 1, 0.004, BdO_Cylindrique);
  sheet.m_tool.GetToolData()->Angle = 0.0;  // as the cylinder's shape rule leaves it
  sheet.m_tool.GetToolData()->Troncature = 0.004;
  qv::ui::RunModal(sheet, [&] {
    CToolShapePage& page = sheet.m_shapePage;
    TOutil& t = *sheet.m_tool.GetToolData();
    qv::ui::MessageBoxRecorder boxes;
    qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(1030))->setChecked(true);
    page.OnCommand(1030, BN_CLICKED);
    EXPECT_EQ(boxes.Count(), 0u);  // the shape changes without a message
    EXPECT_EQ(t.Type, BdO_Conique);
    EXPECT_EQ(t.Angle, 0.0);
    EXPECT_EQ(t.ProfondeurPasse, 0.008);  // measured as the cylinder it still is, not -nan
    EXPECT_EQ(Edit(page, 1016)->text().toStdString(), "0.000 deg");
    // The next exchange asks for the angle.
    EXPECT_FALSE(page.UpdateData(TRUE));
    EXPECT_EQ(boxes.Count(), 1u);
    Type(page, 1016, "45");
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(t.Angle, std::atan(1.0));
    sheet.PressButton(PSBTN_CANCEL);
  });
}

// The shape page shows the dimensioned picture of the tool's shape (installed pictures, one per
// shape, each its own) and changes it with the shape.
TEST_F(Dialogs, ShapePageShowsTheDimensionedPictureOfItsShape) {
  const UINT pictures[kToolShapeCount] = {974, 975, 976, 977, 986, 1000, 994, 996};
  std::vector<QImage> loaded;
  for (UINT id : pictures) {
    loaded.push_back(KxFindModuleBitmapResource("TOOLRA", id).convertToFormat(QImage::Format_ARGB32));
    EXPECT_FALSE(loaded.back().isNull()) << id;
    for (size_t i = 0; i + 1 < loaded.size(); ++i) EXPECT_NE(loaded[i], loaded.back()) << id;
  }
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("Flat", 1, 0.004, BdO_Cylindrique);
  qv::ui::RunModal(sheet, [&] {
    CToolShapePage& page = sheet.m_shapePage;
    auto shown = [&page] {
      auto* label = qobject_cast<QLabel*>(page.GetDlgItemWidget(1024));
      return label ? label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    };
    // The picture over the page's face (its rounded corners take the colour behind it), scaled.
    auto expected = [&page, &pictures](int shape) {
      const QImage picture = KxFindModuleBitmapResource("TOOLRA", pictures[shape]);
      QImage face(picture.size(), QImage::Format_RGB32);
      QWidget* label = page.GetDlgItemWidget(1024);
      face.fill(label->palette().color(label->backgroundRole()));
      QPainter(&face).drawImage(0, 0, picture);
      return KxDialog::AdjustBmp(&page, face, 0, 0).convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_FALSE(shown().isNull());
    EXPECT_EQ(shown(), expected(BdO_Cylindrique));
    qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(1034))->setChecked(true);
    page.OnCommand(1034, BN_CLICKED);
    EXPECT_EQ(sheet.m_tool.GetToolData()->Type, BdO_Torique);
    EXPECT_EQ(shown(), expected(BdO_Torique));
    sheet.PressButton(PSBTN_CANCEL);
  });
}

// Each shape button shows the picture of its shape (its name in the tip), the small picture beside
// the preview follows the shape, and the picture beside the feeds is a cutting tool's, a laser's or
// a drag knife's. The pictures are the tool database's own: numbers another module gives to other
// pictures (995, a toolpath kind's) do not reach the page.
TEST_F(Dialogs, ShapePageShowsThePicturesOfTheShapes) {
  const int buttons[] = {1030, 1033, 1031, 1034, 1035, 1040, 1041};
  EXPECT_NE(KxFindModuleBitmapResource("TOOLRA", 995).convertToFormat(QImage::Format_ARGB32),
            KxFindBitmapResource(995).convertToFormat(QImage::Format_ARGB32));
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("Flat", 1, 0.004, BdO_Cylindrique);
  qv::ui::RunModal(sheet, [&] {
    CToolShapePage& page = sheet.m_shapePage;
    auto picture = [&page](int id) {
      auto* label = qobject_cast<QLabel*>(page.GetDlgItemWidget(id));
      return label ? label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    };
    std::vector<QImage> faces;
    for (int id : buttons) {
      auto* b = qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(id));
      ASSERT_NE(b, nullptr) << id;
      EXPECT_FALSE(b->icon().isNull()) << id;
      EXPECT_EQ(b->toolTip(), b->text()) << id;
      faces.push_back(b->icon().pixmap(32, 32).toImage());
      for (size_t i = 0; i + 1 < faces.size(); ++i) EXPECT_NE(faces[i], faces.back()) << id;
    }
    const struct {
      int button, shape;
    } steps[] = {{1033, BdO_Cylindrique}, {1040, BdO_Laser}, {1041, BdO_Cutter}, {1031, BdO_Bol}};
    std::vector<QImage> icons, feeds;
    for (const auto& step : steps) {
      SCOPED_TRACE(step.shape);
      qobject_cast<QAbstractButton*>(page.GetDlgItemWidget(step.button))->setChecked(true);
      page.OnCommand(step.button, BN_CLICKED);
      ASSERT_EQ(sheet.m_tool.GetToolData()->Type, step.shape);
      icons.push_back(picture(1250));
      feeds.push_back(picture(1029));
      EXPECT_FALSE(icons.back().isNull());
      EXPECT_FALSE(feeds.back().isNull());
      EXPECT_FALSE(page.GetDlgItemWidget(1029)->isHidden());
    }
    for (size_t i = 0; i < icons.size(); ++i)
      for (size_t j = i + 1; j < icons.size(); ++j) EXPECT_NE(icons[i], icons[j]) << i << " " << j;
    EXPECT_EQ(feeds[0], feeds[3]) << "both cut: the cutting tool's picture";
    EXPECT_NE(feeds[0], feeds[1]);
    EXPECT_NE(feeds[0], feeds[2]);
    EXPECT_NE(feeds[1], feeds[2]);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(Dialogs, NewToolTakesTheFirstAllowedShape) {
  CToolSheet sheet(nullptr);
  sheet.SetShapeMask(0x40);
  BdOTool fresh;
  OutilInit(fresh.GetToolData());
  sheet.m_tool = fresh;
  qv::ui::RunModal(sheet, [&] {
    EXPECT_EQ(sheet.m_tool.GetToolData()->Type, BdO_Laser);
    EXPECT_EQ(sheet.m_tool.GetToolData()->NbValEchelle, 2);
    EXPECT_FALSE(sheet.IsOkEnabled());
    EXPECT_TRUE(sheet.m_shapePage.GetDlgItemWidget(1030)->isHidden());
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(Dialogs, TechnologyDepthRules) {
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("V", 1);
  qv::ui::RunModal(sheet, [&] {
    ASSERT_TRUE(sheet.SetActivePage(1));
    CToolTechPage& page = sheet.m_techPage;
    TOutil& t = *sheet.m_tool.GetToolData();
    Type(page, 378, "3");
    Type(page, 417, "6");
    Type(page, 379, "5");
    page.OnDepthKillFocus(379);
    EXPECT_DOUBLE_EQ(t.ProfondeurMax, 0.010);
    EXPECT_DOUBLE_EQ(t.ProfondeurMin, 0.0025);
    qv::ui::MessageBoxRecorder boxes;
    Type(page, 418, "91");
    EXPECT_FALSE(page.UpdateData(TRUE));
    EXPECT_EQ(boxes.Count(), 1u);
    Type(page, 418, "90");
    EXPECT_TRUE(page.UpdateData(TRUE));
    EXPECT_DOUBLE_EQ(t.AngleLimite, 1.5707963267948966);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

// A new tool takes its flying angle from the stored default text, a right angle to 12 digits: the
// technology page must let the user leave it without touching the field.
TEST_F(Dialogs, DefaultFlyingAngleLetsTheUserLeaveTheTechnologyPage) {
  CToolSheet sheet(nullptr);
  TOutil record;
  BdOInitToolDefault(&record);
  ASSERT_GT(record.AngleLimite, 1.5707963267948966);  // the stored text rounds up
  sheet.m_tool = BdOTool(CString("V"), &record);
  qv::ui::RunModal(sheet, [&] {
    qv::ui::MessageBoxRecorder boxes;
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(Edit(sheet.m_techPage, 418)->text().toStdString(), "90.000 deg");
    EXPECT_TRUE(sheet.SetActivePage(2));
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(sheet.SetActivePage(1));
    Type(sheet.m_techPage, 418, "90.001");
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_EQ(boxes.Count(), 1u);
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(Dialogs, TurretGridCellsAndColumns) {
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("V", 1);
  qv::ui::RunModal(sheet, [&] {
    ASSERT_TRUE(sheet.SetActivePage(2));
    CToolTurretPageGrid& page = sheet.m_turretPage;
    TOutil& t = *sheet.m_tool.GetToolData();
    QTableWidget* grid = page.Grid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->item(0, 2)->text().toStdString(), "100000000000000.000 mm");
    page.m_indexIsCorrector = 1;
    EXPECT_TRUE(page.CommitCell(3, 1, "7"));
    EXPECT_EQ(t.TableNumero[2], 7);
    EXPECT_EQ(t.TableCorrecteur[2], 7);
    EXPECT_EQ(grid->item(2, 1)->text().toStdString(), "7");
    EXPECT_TRUE(page.CommitCell(1, 3, "12.5"));
    EXPECT_EQ(t.TableLMax[0], 0.0125);
    ASSERT_TRUE(sheet.SetActivePage(0));
    ASSERT_TRUE(sheet.SetActivePage(2));  // the table is shown again from the tool
    EXPECT_EQ(grid->item(0, 2)->text().toStdString(), "12.500 mm");
    EXPECT_FALSE(page.CommitCell(1, 4, "abc"));
    EXPECT_EQ(t.TableLUsi[0], 0.0);

    // A typed cell commits when the editor closes by Tab (the cell stays current), Enter or an
    // arrow (which move, never past the last row or before the first column); Escape puts the cell
    // back as it was.
    auto typeInto = [&](int row, int col, const char* text, int key) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a closed editor goes
      grid->setCurrentCell(row, col);
      grid->editItem(grid->item(row, col));
      auto* editor = grid->viewport()->findChild<QLineEdit*>();
      ASSERT_NE(editor, nullptr);
      editor->setText(text);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(editor, &press);
    };
    typeInto(4, 0, "42", Qt::Key_Escape);
    EXPECT_EQ(grid->item(4, 0)->text().toStdString(), "1");
    EXPECT_EQ(t.TableNumero[4], 1);
    typeInto(4, 1, "43", Qt::Key_Tab);
    const QLineEdit* closed = grid->viewport()->findChild<QLineEdit*>();
    EXPECT_TRUE(!closed || !closed->isVisible());  // the editor is closed
    EXPECT_EQ(t.TableCorrecteur[4], 43);
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(grid->currentColumn(), 1);
    typeInto(4, 0, "44", Qt::Key_Return);
    EXPECT_EQ(t.TableNumero[4], 44);
    EXPECT_EQ(grid->currentRow(), 5);  // Enter moves to the next row
    typeInto(9, 0, "45", Qt::Key_Return);
    EXPECT_EQ(t.TableNumero[9], 45);
    EXPECT_EQ(grid->currentRow(), 9);  // the last row stays
    typeInto(2, 0, "46", Qt::Key_Left);
    EXPECT_EQ(t.TableNumero[2], 46);
    EXPECT_EQ(grid->currentColumn(), 0);  // the first column stays
    // A text that is no number leaves the tool as it was and stays in the cell.
    typeInto(2, 3, "abc", Qt::Key_Tab);
    EXPECT_EQ(t.TableLUsi[2], 0.0);
    EXPECT_EQ(grid->item(2, 3)->text().toStdString(), "abc");
    // A heading opens no editor: a double click on it beeps.
    const int beeps = qv::ui::BeepCount();
    emit grid->horizontalHeader()->sectionDoubleClicked(1);
    EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);

    // "Initialize a column": refused without a whole column; the prompt's Cancel applies nothing.
    qv::ui::MessageBoxRecorder boxes;
    grid->clearSelection();
    page.OnInitializeColumn();
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "You must choose a column before !");
    grid->selectColumn(1);
    EXPECT_EQ(page.SelectedColumn(), 2);
    auto answerPrompt = [](const char* text, bool confirm) {
      QTimer::singleShot(0, [text, confirm] {
        QWidget* w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        auto* edit = w->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->setText(text);
        if (confirm) {
          emit edit->returnPressed();
        } else {
          qobject_cast<QDialog*>(w)->reject();
        }
      });
    };
    answerPrompt("5", false);
    page.OnInitializeColumn();
    EXPECT_EQ(t.TableCorrecteur[0], 1);
    answerPrompt("5", true);
    page.OnInitializeColumn();
    for (int i = 0; i < kTurretPositions; ++i) EXPECT_EQ(t.TableCorrecteur[i], 5) << i;
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(Dialogs, ColumnPromptCollectsText) {
  CColumnValueDlg prompt(nullptr);
  prompt.m_value = "initial";
  int r = qv::ui::RunModal(prompt, [&] { prompt.OnCancel(); });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_EQ(prompt.m_value.Utf8(), "initial");
  CColumnValueDlg second(nullptr);
  r = qv::ui::RunModal(second, [&] {
    Edit(second, 1043)->setText("not a number");
    second.OnOK();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(second.m_value.Utf8(), "not a number");
}

// ---- Database editor --------------------------------------------------------------------------

std::vector<std::string> ChildNames(const BdONode* group) {
  std::vector<std::string> names;
  for (int i = 0; i < group->GetNbChild(); ++i) names.push_back(group->GetChild(i)->GetName().Utf8());
  return names;
}

TEST_F(Dialogs, EditorCancelDiscardsAndOkSaves) {
  SaveDatabase(DatabasePath(), {MakeGroup("A", {MakeLeaf(MakeTool("t1", 0))}), MakeGroup("B")});
  std::string before = ReadFile(DatabasePath());
  int32_t changed = -1;
  QTimer::singleShot(0, [] {
    auto* dlg = QApplication::activeModalWidget();
    ASSERT_NE(dlg, nullptr);
    auto* tree = dlg->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    tree->setCurrentItem(tree->topLevelItem(0));
    QPushButton* addGroup = nullptr;
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
      if (b->text() == "Add a group") addGroup = b;
    ASSERT_NE(addGroup, nullptr);
    addGroup->click();
    qobject_cast<QDialog*>(dlg)->reject();
  });
  EXPECT_EQ(BdODbEditDlg(nullptr, 0, &changed, 191), IDCANCEL);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(ReadFile(DatabasePath()) == before);

  // Drag t1 onto B, then OK.
  CWDbEdit dlg(nullptr);
  int r = qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.m_tree.Tree();
    QTreeWidgetItem* root = dlg.m_tree.DatabaseRootItem();
    ASSERT_NE(root, nullptr);
    QTreeWidgetItem* a = root->child(0);
    QTreeWidgetItem* b = root->child(1);
    ASSERT_EQ(a->childCount(), 1);
    dlg.m_tree.MoveOnDrop(a->child(0), b);
    EXPECT_EQ(b->childCount(), 1);
    // A group cannot be dropped into itself.
    dlg.m_tree.MoveOnDrop(b, b);
    EXPECT_EQ(tree->topLevelItem(0)->childCount(), 2);
    dlg.OnCommand(1045, BN_CLICKED);
  });
  EXPECT_EQ(r, IDOK);
  BdOBaseOutil base;
  BdOLoadBd(&base);
  EXPECT_EQ(base.GetGlobalRoot()->GetName().Utf8(), "Tool DataBase ");
  EXPECT_EQ(ChildNames(base.GetGlobalRoot()->GetChild(0)), std::vector<std::string>{});
  EXPECT_EQ(ChildNames(base.GetGlobalRoot()->GetChild(1)), std::vector<std::string>{"t1"});
}

// The new group's item is found by its node: a tool before it named like the new group is not
// the one selected for renaming.
TEST_F(Dialogs, AddedGroupIsSelectedBesideAToolOfTheSameName) {
  SaveDatabase(DatabasePath(), {MakeGroup("A", {MakeLeaf(MakeTool("Group name1", 0)), MakeLeaf(MakeTool("t2", 0))})});
  CWDbEdit dlg(nullptr);
  qv::ui::RunModal(dlg, [&] {
    QTreeWidgetItem* a = dlg.m_tree.DatabaseRootItem()->child(0);
    ASSERT_EQ(a->childCount(), 2);
    dlg.m_tree.SelectItem(a->child(1));  // t2: the group goes to its place
    dlg.m_tree.AddGroupItem();
    ASSERT_EQ(a->childCount(), 3);
    QTreeWidgetItem* selected = dlg.m_tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected, a->child(1));
    EXPECT_EQ(selected->text(0).toStdString(), "Group name1");
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(Dialogs, EditorGroupsAndDeletion) {
  SaveDatabase(DatabasePath(), {MakeGroup("A", {MakeLeaf(MakeTool("t1", 0))}), MakeGroup("B")});
  CWDbEdit dlg(nullptr);
  qv::ui::RunModal(dlg, [&] {
    qv::ui::MessageBoxRecorder boxes;
    QTreeWidgetItem* root = dlg.m_tree.DatabaseRootItem();
    QTreeWidgetItem* b = root->child(1);
    // Renaming a group: blanks go, a taken name is refused with its message.
    EXPECT_TRUE(dlg.m_tree.OnEndLabelEdit(b, "  C  "));
    EXPECT_EQ(b->text(0).toStdString(), "C");
    EXPECT_FALSE(dlg.m_tree.OnEndLabelEdit(b, "A"));
    EXPECT_EQ(boxes.Last().text, "Groupname already exists !");
    EXPECT_FALSE(dlg.m_tree.OnEndLabelEdit(b, "   "));
    EXPECT_FALSE(dlg.m_tree.CanEditLabel(root));
    // Deleting a group with children asks; Cancel keeps it.
    boxes.Answer(IDCANCEL);
    dlg.m_tree.SelectItem(root->child(0));
    dlg.m_tree.DeleteToolItem();
    EXPECT_EQ(root->childCount(), 2);
    dlg.m_tree.SelectItem(root->child(1));
    dlg.m_tree.DeleteToolItem();  // empty: no question
    EXPECT_EQ(root->childCount(), 1);
    EXPECT_EQ(boxes.Count(), 2u);
    dlg.OnCancel();
  });
}

// Answers the tool editor that the next command opens: types the name and presses OK.
void AnswerSheetWithName(const char* name) {
  QTimer::singleShot(0, [name] {
    QWidget* sheet = QApplication::activeModalWidget();
    ASSERT_NE(sheet, nullptr);
    QLineEdit* field = nullptr;
    for (QLabel* label : sheet->findChildren<QLabel*>())
      if (label->text() == "&Name:") field = qobject_cast<QLineEdit*>(label->buddy());
    ASSERT_NE(field, nullptr);
    field->setText(name);
    for (QPushButton* b : sheet->findChildren<QPushButton*>())
      if (b->text() == "OK") b->click();
  });
}

TEST_F(Dialogs, AddingAToolThroughTheEditor) {
  SaveDatabase(DatabasePath(), {MakeGroup("A", {MakeLeaf(MakeTool("t1", 0))})});
  CWDbEdit dlg(nullptr);
  qv::ui::RunModal(dlg, [&] {
    QTreeWidgetItem* a = dlg.m_tree.DatabaseRootItem()->child(0);
    dlg.m_tree.SelectItem(a->child(0));  // a tool: the new one goes to its group
    AnswerSheetWithName("  t1 ");
    dlg.OnCommand(1000, BN_CLICKED);
    ASSERT_EQ(a->childCount(), 2);
    QTreeWidgetItem* added = dlg.m_tree.GetSelectedItem();
    ASSERT_EQ(added, a->child(1));
    EXPECT_EQ(added->text(0).toStdString(), "t1 (1)");
    BdONode* node = CToolTreeCtrl::NodeOf(added);
    EXPECT_EQ(node->GetIndex(), 1);
    EXPECT_EQ(node->Tool().GetToolName().Utf8(), "t1 (1)");
    dlg.OnCommand(1045, BN_CLICKED);
  });
  // The new tool is stored, and is the default of the next new tool.
  TOutil out;
  EXPECT_EQ(BdOOutilGet("t1 (1)", &out), 1);
  EXPECT_NE(ReadFile(Config("DBTOOL.INI")).find("[OUTIL_DEFAULT]"), std::string::npos);
}

TEST_F(Dialogs, EditorCancelRestoresTheUsedTools) {
  BdOTool used[2] = {MakeTool("u", 3), MakeTool("u", 3)};  // equal: compacted to one
  BdOSetListOfUsedTool(2, used, 2);
  int32_t changed = -1;
  QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_EQ(BdODbEditDlg(nullptr, 0, &changed, 191), IDCANCEL);
  EXPECT_EQ(changed, 0);
  int32_t n = 0;
  BdOGetListOfUsedToolModified(&n);
  EXPECT_EQ(n, 2);  // as the caller handed it over
}

TEST_F(Dialogs, EditingAUsedToolGoesThroughTheSheet) {
  BdOTool used = MakeTool("u", 3);
  BdOSetListOfUsedTool(1, &used, 1);
  CWDbEdit dlg(nullptr);
  qv::ui::RunModal(dlg, [&] {
    QTreeWidgetItem* usedRoot = dlg.m_tree.UsedRootItem();
    ASSERT_NE(usedRoot, nullptr);
    ASSERT_EQ(usedRoot->childCount(), 1);
    dlg.m_tree.SelectItem(usedRoot->child(0));
    // The sheet opens on the listed tool; its Cancel changes nothing.
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    EXPECT_FALSE(dlg.m_tree.EditToolItem(true));
    EXPECT_FALSE(dlg.m_usedToolsChanged);
    dlg.OnCancel();
  });
}

// ---- Selection dialog -------------------------------------------------------------------------

TEST_F(Dialogs, SelectByShapeFilter) {
  BdOTool laser = MakeTool("beam", 4, 0.0001, BdO_Laser);
  BdOTool laser2 = MakeTool("a long laser name", 2, 0.0002, BdO_Laser);
  SaveDatabase(DatabasePath(), {MakeGroup("g", {MakeLeaf(MakeTool("cone", 1)), MakeLeaf(laser)}), MakeLeaf(laser2)});
  std::string before = ReadFile(DatabasePath());
  QTimer::singleShot(0, [] {
    auto* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    auto* combo = w->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);  // "All" and "Laser" for the mask 0x40
    EXPECT_EQ(combo->itemText(1).toStdString(), "Laser");
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    auto* list = w->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), "a long laser name");  // index 2 before 4
    list->setCurrentRow(0);
    for (QPushButton* b : w->findChildren<QPushButton*>())
      if (b->text() == "OK") b->click();
  });
  char name[8];
  TOutil out;
  EXPECT_EQ(OutilDlg(nullptr, 0, name, sizeof name, &out, 0x40), 1);
  EXPECT_STREQ(name, "a long ");
  EXPECT_EQ(out.Index, 2);
  EXPECT_EQ(out.Type, BdO_Laser);
  before = ReadFile(DatabasePath());  // OK saved the database

  QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
  std::memset(&out, 0, sizeof out);
  EXPECT_EQ(OutilDlg(nullptr, 0, nullptr, 0, &out, 255), 2);
  EXPECT_EQ(out.Index, 0);
  EXPECT_TRUE(ReadFile(DatabasePath()) == before);  // Cancel writes nothing
}

TEST_F(Dialogs, SelectionPreselectsAndRefusesGroups) {
  BdOTool stored = MakeTool("stored", 1);
  BdOTool onlyUsed = MakeTool("only used", 8);
  SaveDatabase(DatabasePath(), {MakeGroup("g", {MakeLeaf(stored)})});
  BdOSetListOfUsedTool(1, &onlyUsed, 1);
  std::string before = ReadFile(DatabasePath());
  CWSelectTool dlg(nullptr);
  dlg.m_toolName = "only used";
  dlg.m_currentTool = onlyUsed;
  int r = qv::ui::RunModal(dlg, [&] {
    QTreeWidgetItem* selected = dlg.m_tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->parent(), dlg.m_tree.UsedRootItem());
    // A group is no choice: OK keeps the dialog open.
    dlg.m_tree.SelectItem(dlg.m_tree.DatabaseRootItem()->child(0));
    dlg.OnOK();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    dlg.OnCancel();
  });
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_TRUE(ReadFile(DatabasePath()) == before);

  BdOTool chosen;
  CWSelectTool pick(nullptr);
  pick.m_toolName = "stored";
  pick.m_currentTool = stored;
  r = qv::ui::RunModal(pick, [&] {
    QTreeWidgetItem* selected = pick.m_tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->text(0).toStdString(), "stored");
    pick.OnOK();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_TRUE(pick.m_tool == stored);
}

// The picker opens on the current tool: selected and in view however long the database is, so
// that a click where the tool shows picks that tool.
TEST_F(Dialogs, SelectionOpensScrolledToTheCurrentTool) {
  std::vector<BdOTool> tools;
  for (int i = 0; i < 80; ++i) tools.push_back(MakeTool(("tool " + std::to_string(i)).c_str(), i + 1));
  BdONode* group = MakeGroup("many");
  for (const BdOTool& t : tools) group->AddChild(MakeLeaf(t));
  SaveDatabase(DatabasePath(), {group});
  // A toolpath's copy of a tool differs from the database's once the database's was edited (or
  // the toolpath was made with an older database): the picker still opens on it, by its name.
  BdOTool edited = tools[40];
  edited.GetToolData()->FNominal += 100;
  for (int wanted : {3, 40, 77, -40}) {
    SCOPED_TRACE(wanted);
    CWSelectTool dlg(nullptr);
    const BdOTool& current = wanted < 0 ? edited : tools[static_cast<size_t>(wanted)];
    wanted = std::abs(wanted);
    dlg.m_toolName = current.GetToolName();
    dlg.m_currentTool = current;
    qv::ui::RunModal(dlg, [&] {
      QCoreApplication::processEvents();
      QTreeWidget* view = dlg.m_tree.Tree();
      QTreeWidgetItem* selected = dlg.m_tree.GetSelectedItem();
      ASSERT_NE(selected, nullptr);
      EXPECT_EQ(selected->text(0).toStdString(), "tool " + std::to_string(wanted));
      EXPECT_EQ(view->currentItem(), selected);
      const QRect shown = view->visualItemRect(selected);
      EXPECT_TRUE(view->viewport()->rect().contains(shown)) << shown.y() << " in " << view->viewport()->height();
      EXPECT_EQ(view->itemAt(shown.center()), selected);
      dlg.OnCancel();
    });
  }
}

// A row shown in part at the bottom of the list, clicked, then double-clicked a moment later, is
// the tool picked: the list does not move under the pointer in between. The same in the flat list of a filter.
TEST_F(Dialogs, ADoubleClickPicksTheRowUnderThePointer) {
  std::vector<BdOTool> tools;
  for (int i = 0; i < 80; ++i) tools.push_back(MakeTool(("tool " + std::to_string(i)).c_str(), i + 1));
  BdONode* group = MakeGroup("many");
  for (const BdOTool& t : tools) group->AddChild(MakeLeaf(t));
  SaveDatabase(DatabasePath(), {group});
  // A click on the row, a moment (longer than the double-click time) to read it, a double-click.
  const auto clickThenDoubleClick = [](QWidget* port, const QPoint& at) {
    const QPointF local(at), global(port->mapToGlobal(at));
    const auto send = [&](std::initializer_list<QEvent::Type> types) {
      for (QEvent::Type type : types) {
        QMouseEvent e(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
      }
    };
    send({QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
    QEventLoop wait;
    QTimer::singleShot(QApplication::doubleClickInterval() + 300, &wait, &QEventLoop::quit);
    wait.exec();
    send({QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
          QEvent::MouseButtonRelease});
  };
  for (bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "the filter's list" : "the tree");
    CWSelectTool dlg(nullptr);
    dlg.m_toolName = "tool 3";
    dlg.m_currentTool = tools[3];
    std::string clicked;
    int scrolledBefore = -1, scrolledAfter = -2;
    const int r = qv::ui::RunModal(dlg, [&] {
      if (filtered) {
        dlg.m_filter.SetCurSel(BdO_Conique + 1);  // every shape is offered, in order
        dlg.OnCommand(1070, CBN_SELCHANGE);
      }
      QCoreApplication::processEvents();
      QAbstractItemView* view = filtered ? static_cast<QAbstractItemView*>(dlg.m_list.List()) : dlg.m_tree.Tree();
      ASSERT_NE(view, nullptr);
      // The last row the viewport shows, cut by its bottom edge (the viewport made so).
      const int rowHeight = view->sizeHintForRow(0);
      ASSERT_GT(rowHeight, 0);
      view->resize(view->width(), view->height() - view->viewport()->height() % rowHeight + rowHeight / 2);
      QCoreApplication::processEvents();
      const int bottom = view->viewport()->height() - 1;
      const QPoint at(view->viewport()->width() / 3, bottom - 2);
      const QModelIndex cut = view->indexAt(at);
      ASSERT_TRUE(cut.isValid());
      ASSERT_GT(view->visualRect(cut).bottom(), bottom) << "the row is shown whole";
      clicked = cut.data().toString().toStdString();
      scrolledBefore = view->verticalScrollBar()->value();
      clickThenDoubleClick(view->viewport(), at);
      scrolledAfter = view->verticalScrollBar()->value();
      if (dlg.GetDialog() && dlg.GetDialog()->isVisible()) dlg.OnCancel();
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dlg.m_tool.GetToolName().Utf8(), clicked);
    EXPECT_EQ(scrolledAfter, scrolledBefore) << "the list moved under the pointer";
  }
}

}  // namespace
