// A series of numbered plates from end to end, in one process: a drawing whose text names two
// variables, the customers imported from a variables file through the variables window (file
// dialog, recognised comma file, automatic extraction), the plates' numbers counted by the series
// dialog, then each of the 20 states picked in the window and machined through "Machining..."
// (the real CAM plug-in and the ISO G-code driver) into a program of its own. Each program is
// read back: its cutting moves lie on the strokes of its own plate's text and not on those of
// the next plate.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "cam/tests/machining_testsupport.h"
#include "commands/seriesdlg.h"
#include "commands/variablesgrid.h"
#include "docwindowtestsupport.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "shelltestroot.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "toolra.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPlates = 20;

class PlateSeries : public MachiningWindowTest {
 protected:
  // A plotting pen, the CAM plug-in's plotting parameters naming it, one ISO G-code machine
  // writing numbered programs.
  void InstallTools() {
    const std::string pen = AddPlottingPen();
    ASSERT_FALSE(pen.empty());
    root_->write("CONFIG/PATHRA98.INI", "[KXREC]\r\nToolName=" + pen + "\r\nRespectGroupe=0\r\nHauteurTotale=0.0003\r\n");
    root_->write("CONFIG/MAC#0.MAH",
                 "[Principal]\r\nNomMachine=Iso\r\nDLL=drv_isocode.dll\r\nDIMMACHINE=0,0,-0.1,0.6,0.4,0.1\r\n"
                 "SENDTO=2\r\nNUMSTART=1\r\nTyUs=2\r\nVTA=1\r\nZf=-0.001\r\n");
    root_->write("CONFIG/CUTRA.INI",
                 "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  }

  // The plate: "|N| |NAME|" 8 mm tall in the shipped engraving font about the middle of a plate of
  // 100 x 30 mm, selected.
  void Draw() {
    CTravail* plate = doc_->GetTravail();
    plate->GetSupport()->SetDimensions(0, 0, 0, 0.1, 0.03, 0.003);
    auto* layer = new CCalque;
    plate->AddChild(layer);
    doc_->SetCurrentLayer(layer);
    int missing = 1;
    const int font = FontFindByName("Hershey Simplex", &missing);
    ASSERT_EQ(missing, 0);
    text_ = new CParagraphe;
    paratest::LayOutText(*text_, u"|N| |NAME|", font, 0.05, 0.01, 0.008);
    text_->RefreshBox();
    layer->AddChild(text_);
    CObList one;
    one.AddTail(text_);
    doc_->SelectList(one);
  }

  std::u16string Shown() const {
    std::u16string out(static_cast<size_t>(text_->GetLength()) + 1, u'\0');
    out.resize(static_cast<size_t>(text_->GetAllText(out.data())));
    return out;
  }

  // Opens the variables window through its command; the driver acts on it, then "End".
  void InWindow(const std::function<void(QWidget*, CVariablesGrid*)>& driver) {
    qv::ui::NextModal window([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      CVariablesGrid* grid = CVariablesGrid::FromWidget(dlg->findChild<QTableWidget*>());
      ASSERT_NE(grid, nullptr);
      driver(dlg, grid);
      qv::ui::FindButton(dlg, "End")->click();
    });
    ASSERT_TRUE(frame_->SendCommand(33000));
  }

  CParagraphe* text_ = nullptr;
};

TEST_F(PlateSeries, TwentyNumberedPlatesAreMachinedEachIntoItsOwnProgram) {
  InstallTools();
  Draw();
  doc_->SetMode(kModeObjects);

  std::string customers = "Customers of the week\n";
  std::vector<std::string> names;
  for (int k = 1; k <= kPlates; ++k) {
    names.push_back(std::string(1, static_cast<char>('A' + k - 1)) + "LEX");
    customers += names.back() + ",order " + std::to_string(100 + k) + "\n";
  }
  const std::string file = root_->file("customers.txt");
  std::ofstream(file, std::ios::binary) << customers;

  qv::ui::MessageBoxRecorder boxes;
  boxes.Answer(IDOK);  // the automatic extraction of the comma file
  InWindow([&](QWidget* dlg, CVariablesGrid* grid) {
    // The texts' names are the columns: N, then NAME.
    ASSERT_EQ(grid->GetTextMatrix(0, 1), "N");
    ASSERT_EQ(grid->GetTextMatrix(0, 2), "NAME");
    grid->SetRow(1);
    grid->SetCol(2);
    {
      qv::ui::NextModal chooser([&](QWidget* files) {
        auto* chooserDialog = qobject_cast<QFileDialog*>(files);
        ASSERT_NE(chooserDialog, nullptr);
        chooserDialog->selectFile(QString::fromStdString(file));
        static_cast<QDialog*>(chooserDialog)->accept();
      });
      qv::ui::FindButton(dlg, "Import...")->click();
    }
    // The numbers down the first column, as many as the rows selected.
    grid->SetRow(1);
    grid->SetCol(1);
    grid->SetRowSel(kPlates);
    {
      qv::ui::NextModal series([&](QWidget* s) {
        ASSERT_NE(s, nullptr);
        for (QLineEdit* e : s->findChildren<QLineEdit*>()) {
          const int id = e->property("qvSeriesField").toInt();
          if (id == CSeriesDlg::IDC_START) e->setText("1");
          if (id == CSeriesDlg::IDC_STEP) e->setText("1");
        }
        for (QAbstractButton* b : s->findChildren<QAbstractButton*>()) {
          if (b->text() == "A number of values" || b->text() == "Constant number of digits") b->click();
        }
        for (QLineEdit* e : s->findChildren<QLineEdit*>())
          if (e->text() == "###.###") e->setText("###");
        qv::ui::FindButton(s, "OK")->click();
      });
      qv::ui::FindButton(dlg, "Series...")->click();
    }
  });
  ASSERT_EQ(boxes.Count(), 1u) << boxes.Last().text;
  CVariable* table = doc_->GetTravail()->GetVariables();
  ASSERT_EQ(table->GetNbVariables(), 3);  // N, NAME and the imported second column
  ASSERT_EQ(table->GetNbRows(), kPlates);

  std::vector<std::vector<DrawnPiece>> strokes;
  for (int k = 1; k <= kPlates; ++k) {
    InWindow([&](QWidget* dlg, CVariablesGrid*) {
      QComboBox* list = nullptr;
      for (QComboBox* c : dlg->findChildren<QComboBox*>()) list = c;
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->count(), kPlates + 1);
      list->setCurrentIndex(k);
      emit list->activated(k);
    });
    char number[8];
    std::snprintf(number, sizeof number, "%03d", k);
    const std::u16string expected = QString::fromStdString(std::string(number) + " " + names[k - 1]).toStdU16String();
    ASSERT_EQ(Shown(), expected);
    strokes.push_back(FlattenedPieces({text_}, root_->file("flat.kxv")));
    ASSERT_GT(strokes.back().size(), 10u);

    doc_->SetPathName(root_->file("PLATE" + std::to_string(k) + ".KXD").c_str());
    MachiningUser user;
    doc_->OnMachining();
    EXPECT_TRUE(user.strays.empty()) << user.strays.front();
  }
  // Nothing but the import's question was asked.
  for (size_t i = 1; i < boxes.Count(); ++i) ADD_FAILURE() << boxes.Calls()[i].text;

  for (int k = 1; k <= kPlates; ++k) {
    const std::string program = root_->file("PLATE" + std::to_string(k) + ".U01");
    ASSERT_TRUE(fs::exists(program)) << program;
    const ProgramMoves read = ReadProgramMoves(program);
    ASSERT_TRUE(read.read) << program;
    const std::vector<DrawnPiece>& own = strokes[static_cast<size_t>(k - 1)];
    EXPECT_GT(ExpectCutsOnPieces(read, own, 0.011).count, 10) << program;
    // The next plate's number has other strokes: some cut of this program lies off them.
    const std::vector<DrawnPiece>& next = strokes[static_cast<size_t>(k % kPlates)];
    int off = 0;
    for (const auto& [a, b] : read.Cuts())
      if (DistanceToPieces(next, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2) > 0.05) ++off;
    EXPECT_GT(off, 0) << program;
  }
}

}  // namespace
