// The status bar follows the drawing in front: a drawing opened next to another, or brought to the
// front again, is described by its own selection, its coordinates in its own unit.
#include <gtest/gtest.h>

#include <string>

#include "docwindowtestsupport.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/tests/e2etestsupport.h"

namespace {

class StatusBarAcrossDrawings : public DocumentWindowTest {
 protected:
  void TearDown() override {
    CloseChildFrame(second_);
    delete secondDoc_;
    secondDoc_ = nullptr;
    DocumentWindowTest::TearDown();
  }
  std::string Status() { return frame_->GetStatusBarObject().GetPaneText(0).Utf8(); }

  CChildFrame* second_ = nullptr;
  CDraftaDoc* secondDoc_ = nullptr;
};

}  // namespace

TEST_F(StatusBarAcrossDrawings, ADrawingOpenedOrBroughtToTheFrontShowsItsOwnSelection) {
  auto* layer = new CCalque;
  doc_->GetTravail()->AddChild(layer);
  doc_->SetCurrentLayer(layer);
  qv::e2e::AddGroupedRectangle(layer, 0.02, 0.03, 0.07, 0.05);
  doc_->Select(layer->GetChild(layer->GetChildCount() - 1));
  ASSERT_NE(Status().find("(W 50.000 mm"), std::string::npos) << Status();

  // Another drawing opened beside it, nothing selected in it.
  secondDoc_ = new CDraftaDoc;
  ASSERT_TRUE(secondDoc_->OnNewDocument());
  ASSERT_TRUE(OpenChildFrame(secondDoc_, second_));
  EXPECT_EQ(Status(), "Empty selection.");
  // Its coordinates, before the pointer moved over it, in the drawing's unit (millimetres).
  const std::string coordinates = second_->GetCoordinatesText().Utf8();
  EXPECT_EQ(coordinates.substr(coordinates.size() - 3), " mm") << coordinates;
  EXPECT_EQ(coordinates.find("0.000000"), std::string::npos) << coordinates;

  // The first one in front again.
  frame_->MDIActivate(child_);
  EXPECT_NE(Status().find("(W 50.000 mm"), std::string::npos) << Status();
}
