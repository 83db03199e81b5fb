// The first step of the main road in the real main frame with the CAM plug-in: an engraving type of
// the creation window computed for the selection (its parameter sheet confirmed through the modal
// test driver) becomes toolpaths of the drawing, and the type remembers the parameters used; a
// cancelled sheet computes nothing and leaves the type as it was.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "cam/camwindows.h"
#include "cam/camwndcreate.h"
#include "compute_support.h"
#include "records/pcrkinds.h"
#include "records/pcrrecord.h"
#include "shell/mainframe.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace computetest;

namespace {

class CreateWindowRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = std::make_unique<ComputeJob>();
    ASSERT_TRUE(job_->Ready());
    job_->SelectAll({job_->AddText(job_->layer), job_->AddRectangle(job_->layer, 0.010, 0.008, 0.060, 0.030)});
    ShowCreateWindow();
    ASSERT_NE(Window(), nullptr);
  }
  void TearDown() override {
    if (CWCreateToolPath* w = Window()) w->OnClose();
    QCoreApplication::sendPostedEvents();
    job_.reset();
  }
  CWCreateToolPath* Window() { return dynamic_cast<CWCreateToolPath*>(GetMainFrame()->m_pToolpathTypeWnd); }
  // The engraving type of the user's branch.
  CPNodeTypePcr* Engraving() { return UserType(*Window(), kPcrEngraving2D); }
  // Compute on the engraving type, the parameter sheet answered with the button.
  void Compute(const char* button) { ComputeOnType(*Window(), Engraving(), button); }

  std::unique_ptr<ComputeJob> job_;
  qv::ui::MessageBoxRecorder boxes_;
};

}  // namespace

TEST_F(CreateWindowRoad, CancelledSheetComputesNothing) {
  const CParamPcr* before = Engraving()->GetParamPcr();
  Compute("Cancel");
  EXPECT_EQ(ToolPathCount(job_->ToolPaths()), 0);
  EXPECT_EQ(Engraving()->GetParamPcr(), before);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(CreateWindowRoad, ConfirmedSheetComputesTheSelectionAndTheTypeKeepsItsRecord) {
  const CParamPcr* before = Engraving()->GetParamPcr();
  const CString name = Engraving()->GetName();
  Compute("OK");
  ASSERT_GT(ToolPathCount(job_->ToolPaths()), 0) << "no toolpath computed";
  EXPECT_EQ(job_->UndoText(), ": New toolpath");
  CToolPathCtn* group = dynamic_cast<CToolPathCtn*>(job_->ToolPaths()->GetChild(0));
  ASSERT_NE(group, nullptr);
  auto* toolpath = dynamic_cast<CToolPath*>(group->GetChild(0));
  ASSERT_NE(toolpath, nullptr);
  EXPECT_EQ(toolpath->GetTitle(), name);
  ASSERT_NE(Engraving()->GetParamPcr(), nullptr);
  EXPECT_NE(Engraving()->GetParamPcr(), before) << "the type keeps a copy of the record used";
  EXPECT_EQ(Engraving()->GetParamPcr()->GetType(), kPcrEngraving2D);
  EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().text;
}
