// The layer bar: tabs from the layers, the current layer, adding and removing layers as undo
// steps, the show-all switch kept in the profile, tab changes in the editing modes, and the
// in-place rename.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/layerbar.h"
#include "shell/undostack.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "win/profile.h"

namespace {

// The program's profile of the private installation (the test program has a profile of its own).
std::string Ini() { return qv::InstallRoot() + "/CONFIG/DRAFTA.INI"; }

// Counts the updates that reach the view with hint 0. Updates with any other hint are passed over,
// so the counter moves only on that one kind of broadcast.
class CountingView : public CView {
 public:
  void OnUpdate(CView*, intptr_t hint, CObject*) override {
    if (hint == 0) ++redraws;
  }
  int redraws = 0;
};

class LayerBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    // The pointer is static and outlives each fixture, so it is cleared before a new document
    // exists. Otherwise it would still name a layer of the previous test's document.
    s_current = nullptr;
    doc = std::make_unique<CDraftaDoc>();
    doc->AddView(&view);
    s_view = &view;
    DocumentServices& s = DocServices();
    // The hooks capture nothing and reach the fixture through its static members. A test can
    // therefore change the current layer just by assigning s_current, and the bar's own choice can
    // be read back from the same place.
    s.activeView = [] { return s_view; };
    s.getCurrentLayer = [](CView*) { return s_current; };
    s.setCurrentLayer = [](CView*, CCalque* layer) { s_current = layer; };
    doc->SetMode(kModeObjects);
  }
  void TearDown() override {
    // The bar is bound to the document, so it goes first. This matters most where a test calls
    // TearDown and SetUp itself, because SetUp then replaces the document.
    bar.reset();
    DocumentServices& s = DocServices();
    s.activeView = nullptr;
    s.getCurrentLayer = nullptr;
    s.setCurrentLayer = nullptr;
  }
  // Puts the layer straight into the tree without going through the undo stack, so preparing a
  // test adds no undo step. The layer goes to the end, which makes its tab index equal to the
  // order of the calls.
  CCalque* AddLayer(const char* name, int number) {
    auto* layer = new CCalque;
    layer->SetName(name);
    layer->SetNumber(number);
    doc->GetTravail()->AddChild(layer);
    return layer;
  }
  CCalque* Layer(int i) const { return static_cast<CCalque*>(doc->GetTravail()->GetChild(i)); }
  // Binds before refilling, since the tabs are read from the bound document. A second call builds
  // a fresh bar and destroys the old one, which stands for a restart of the program.
  void MakeBar() {
    bar = std::make_unique<CLayerBar>();
    bar->resize(400, 20);
    bar->Bind(doc.get(), doc->GetTravail());
    bar->Refill();
  }
  QStringList Tabs() const {
    QStringList t;
    for (int i = 0; i < bar->GetTabCtrl()->count(); ++i) t << bar->GetTabCtrl()->tabText(i);
    return t;
  }
  // Gives one entry for each layer in tree order, so {0, 1, 0} means that the middle layer alone
  // is shown.
  std::vector<int> Visible() const {
    std::vector<int> v;
    for (int i = 0; i < doc->GetTravail()->GetChildCount(); ++i) v.push_back(Layer(i)->IsVisible());
    return v;
  }

  // Members are destroyed in reverse order: the bar, the document, the view the document knows,
  // and last the private installation that holds the profile.
  ShellTestRoot installation;
  CountingView view;
  std::unique_ptr<CDraftaDoc> doc;
  std::unique_ptr<CLayerBar> bar;
  static inline CView* s_view = nullptr;
  static inline CCalque* s_current = nullptr;
};

TEST_F(LayerBarTest, TabsFollowTheLayersAndTheCurrentOneIsSelected) {
  AddLayer("Base", 1);
  s_current = AddLayer("Text", 2);
  AddLayer("Cut", 3);
  bar = std::make_unique<CLayerBar>();
  EXPECT_EQ(bar->objectName(), "m_WCalque98");
  EXPECT_EQ(Tabs(), (QStringList{"Layer 1", "Layer 2"}));  // until the first refill
  bar->Bind(doc.get(), doc->GetTravail());
  bar->Refill();
  EXPECT_EQ(Tabs(), (QStringList{"Base", "Text", "Cut"}));
  EXPECT_EQ(bar->GetTabCtrl()->currentIndex(), 1);
  // The layers were added without touching their visibility, so the zeros come from the refill,
  // which hides all but the current layer.
  EXPECT_EQ(Visible(), (std::vector<int>{0, 1, 0}));
  // Binding to nothing is allowed, and the next refill then leaves no tabs at all.
  bar->Bind(nullptr, nullptr);
  bar->Refill();
  EXPECT_EQ(bar->GetTabCtrl()->count(), 0);
}

TEST_F(LayerBarTest, AFirstFillingWithoutACurrentLayerKeepsTheLayersShownAsTheDrawingHasThem) {
  // A drawing saved while its third layer alone was shown, opened: its view is not yet the active
  // one when the bar is first filled.
  AddLayer("Base", 1)->SetVisible(0);
  AddLayer("Text", 2)->SetVisible(0);
  // This layer is left as created, which is visible, so it is the only one shown.
  AddLayer("Cut", 3);
  s_current = nullptr;
  MakeBar();
  // With no current layer given, the tab comes from the visibility in the drawing. The third layer
  // is the one shown, hence index 2 and not the first tab.
  EXPECT_EQ(bar->GetTabCtrl()->currentIndex(), 2);
  EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 1}));
  // Once filled, the bar keeps its tab while no current layer tells another.
  bar->Refill();
  EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 1}));
  // As soon as a current layer is known it wins over the tab the bar kept, and the visibility
  // follows it.
  s_current = Layer(0);
  bar->Refill();
  EXPECT_EQ(Visible(), (std::vector<int>{1, 0, 0}));
}

TEST_F(LayerBarTest, AddingNamesTheLayerAfterTheHighestNumberAndMakesItCurrent) {
  s_current = AddLayer("Layer 1", 1);
  AddLayer("Layer 3", 3);
  MakeBar();
  const int redraws = view.redraws;
  bar->GetAddButton()->click();
  ASSERT_EQ(doc->GetTravail()->GetChildCount(), 3);
  // The number is the highest one plus one, 3 + 1 = 4. Counting the two layers would give 3 and
  // repeat an existing name.
  EXPECT_EQ(*Layer(2)->GetName(), "Layer 4");
  EXPECT_EQ(s_current, Layer(2));
  EXPECT_EQ(Tabs(), (QStringList{"Layer 1", "Layer 3", "Layer 4"}));
  EXPECT_EQ(bar->GetTabCtrl()->currentIndex(), 2);
  EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 1}));
  // Only some growth is required, because the number of redraws for one addition is not fixed by
  // this test.
  EXPECT_GT(view.redraws, redraws);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(doc->GetTravail()->GetChildCount(), 2);
}

TEST_F(LayerBarTest, RemovingTakesTheNeighbourAndUndoBringsTheLayerBack) {
  // The layer before the removed one becomes current: removing index 2 gives B, and removing index
  // 1 gives A. Index 0 has none before it, so the following layer B is taken.
  const struct {
    int removed;
    const char* current;
  } cases[] = {{0, "B"}, {2, "B"}, {1, "A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    // Each round needs a fresh document with an empty undo stack, so the fixture is taken down and
    // set up by hand between the cases.
    TearDown();
    SetUp();
    AddLayer("A", 1);
    AddLayer("B", 2);
    AddLayer("C", 3);
    s_current = Layer(c.removed);
    MakeBar();
    CCalque* removed = Layer(c.removed);
    bar->GetRemoveButton()->click();
    ASSERT_EQ(doc->GetTravail()->GetChildCount(), 2);
    EXPECT_EQ(*s_current->GetName(), c.current);
    EXPECT_EQ(Tabs().size(), 2);
    doc->GetUndoStack()->Undo();
    ASSERT_EQ(doc->GetTravail()->GetChildCount(), 3);
    // Compares addresses, not names: undo has to put back the very same layer object, which must
    // therefore stay alive while it is out of the tree.
    EXPECT_EQ(Layer(c.removed), removed);
  }
}

TEST_F(LayerBarTest, TheLastLayerIsNeverRemoved) {
  s_current = AddLayer("Only", 1);
  MakeBar();
  bar->GetRemoveButton()->click();
  EXPECT_EQ(doc->GetTravail()->GetChildCount(), 1);
  // The refused click must not leave an empty step behind either.
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
}

TEST_F(LayerBarTest, ShowAllSurvivesARestartAndSelectingHidesTheOthers) {
  s_current = AddLayer("A", 1);
  AddLayer("B", 2);
  AddLayer("C", 3);
  MakeBar();
  EXPECT_EQ(Visible(), (std::vector<int>{1, 0, 0}));
  bar->GetTabCtrl()->setCurrentIndex(2);
  EXPECT_EQ(s_current, Layer(2));
  EXPECT_EQ(Visible(), (std::vector<int>{0, 0, 1}));

  bar->GetShowAllButton()->click();
  EXPECT_EQ(Visible(), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(bar->GetShowAllButton()->isChecked());
  // The fallback is 0 here and 1 in the last check below, each the opposite of the expected value.
  // A missing key would therefore fail the test instead of passing by chance.
  EXPECT_EQ(qv::ProfileGetInt(Ini().c_str(), "Calques", "AllCalquesShow", 0), 1);

  MakeBar();  // a new bar reads the switch back
  EXPECT_EQ(bar->IsShowAll(), 1);
  EXPECT_TRUE(bar->GetShowAllButton()->isChecked());
  bar->GetTabCtrl()->setCurrentIndex(0);
  // While the switch is on, changing the tab still changes the current layer but hides nothing.
  EXPECT_EQ(Visible(), (std::vector<int>{1, 1, 1}));
  bar->GetShowAllButton()->click();
  // Switching off goes back to the layer of the selected tab alone, here index 0 and not the tab
  // chosen before the restart.
  EXPECT_EQ(Visible(), (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(qv::ProfileGetInt(Ini().c_str(), "Calques", "AllCalquesShow", 1), 0);
}

TEST_F(LayerBarTest, SelectingATabKeepsTheReliefModeAndReturnsToPointMode) {
  s_current = AddLayer("A", 1);
  AddLayer("B", 2);
  MakeBar();
  // The mode is set before the tab changes, because the result depends on the mode in force at
  // that moment.
  doc->SetMode(kModeRelief);
  bar->GetTabCtrl()->setCurrentIndex(1);
  EXPECT_EQ(doc->GetMode(), 4);
  EXPECT_EQ(s_current, Layer(1));
  doc->SetMode(kModePoints);
  bar->GetTabCtrl()->setCurrentIndex(0);
  EXPECT_EQ(doc->GetMode(), 2);
  EXPECT_EQ(s_current, Layer(0));
}

TEST_F(LayerBarTest, ADoubleClickRenamesInPlaceAndAnyActionCommitsIt) {
  s_current = AddLayer("A", 1);
  AddLayer("B", 2);
  MakeBar();
  const int steps = doc->GetUndoStack()->GetStepCount();
  CLayerTabCtrl* tabs = bar->GetTabCtrl();
  tabs->BeginRename(1);
  ASSERT_NE(tabs->GetEditBox(), nullptr);
  EXPECT_EQ(tabs->GetEditBox()->text(), "B");
  tabs->BeginRename(0);  // one rename at a time
  EXPECT_EQ(tabs->GetRenamedIndex(), 1);
  // The text is longer than a name may be. 300 characters are cut to 255, and the tab shows the
  // shortened name as well.
  tabs->GetEditBox()->setText(QString(300, QChar('x')));
  bar->GetShowAllButton()->click();  // the rename ends before the button acts
  EXPECT_EQ(tabs->GetEditBox(), nullptr);
  EXPECT_EQ(Layer(1)->GetName()->GetLength(), 255);
  EXPECT_EQ(Tabs()[1], QString(255, QChar('x')));
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);  // not an undo step
  // Lets events left over from the closed edit box run while the bar still exists.
  QCoreApplication::processEvents();
}

}  // namespace
