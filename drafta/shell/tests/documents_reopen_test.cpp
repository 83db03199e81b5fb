// A drawing opened in a document window and saved again gives the file it was opened from: the
// window's layer bar, which shows the current layer only, keeps the layers shown as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "docwindowtestsupport.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/layerbar.h"
#include "shell/tests/e2etestsupport.h"

namespace {

class ReopenedDrawingWindow : public DocumentWindowTest {
 protected:
  void TearDown() override {
    CloseChildFrame(reopened_);
    delete reopenedDoc_;
    reopenedDoc_ = nullptr;
    DocumentWindowTest::TearDown();
  }
  // The file's bytes, its two time stamps (creation and last save) left out.
  static std::string Stored(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > 5530) bytes.replace(5522, 8, 8, '\0');
    return bytes;
  }

  CChildFrame* reopened_ = nullptr;
  CDraftaDoc* reopenedDoc_ = nullptr;
};

}  // namespace

TEST_F(ReopenedDrawingWindow, ADrawingSavedWhileAnotherLayerWasShownOpensAndSavesAsItWas) {
  // Three layers, the third the one worked in: with the bar showing the current layer only (its
  // setting out of the box), the other two are hidden.
  CTravail* root = doc_->GetTravail();
  ASSERT_EQ(root->GetChildCount(), 0);
  for (int number : {1, 2, 3}) {
    auto* layer = new CCalque;
    layer->SetName(("Layer " + std::to_string(number)).c_str());
    layer->SetNumber(number);
    root->AddChild(layer);
  }
  auto* third = static_cast<CCalque*>(root->GetChild(2));
  qv::e2e::AddGroupedRectangle(third, 0.02, 0.03, 0.07, 0.05);
  doc_->SetCurrentLayer(third);
  static_cast<CDraftaView*>(child_->GetActiveView())->GetLayerBar()->Refill();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(static_cast<CCalque*>(root->GetChild(i))->IsVisible(), i == 2) << i;
  const std::string saved = root_->file("layers.kxd"), again = root_->file("again.kxd");
  ASSERT_TRUE(doc_->OnSaveDocument(saved.c_str()));
  CloseChildFrame(child_);  // closed, then opened again

  reopenedDoc_ = new CDraftaDoc;
  ASSERT_TRUE(reopenedDoc_->OnOpenDocument(saved.c_str()));
  ASSERT_TRUE(OpenChildFrame(reopenedDoc_, reopened_));
  CTravail* read = reopenedDoc_->GetTravail();
  ASSERT_EQ(read->GetChildCount(), 3);
  EXPECT_EQ(static_cast<CDraftaView*>(reopened_->GetActiveView())->GetCurrentLayer(), read->GetChild(2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<CCalque*>(read->GetChild(i))->IsVisible(), i == 2) << i;
  ASSERT_TRUE(reopenedDoc_->OnSaveDocument(again.c_str()));
  EXPECT_TRUE(Stored(again) == Stored(saved));
}
