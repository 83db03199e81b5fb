// The document's edits of its toolpath list, each one undo step that undo and redo take back and
// forth, and the used-tool list handed to the tool database and taken back from it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "bdotool.h"
#include "machining_testsupport.h"
#include "document/draftadoc.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "records/pcrrecord.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "toolra.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"

namespace {

BdOTool Tool(const char* name, double diameter) {
  TOutil data{};
  data.Index = -1;
  data.Type = 0;
  data.Diametre = diameter;
  return BdOTool(CString(name), &data);
}

CToolPath* Path(const char* title, const BdOTool& tool) {
  auto* toolpath = new CToolPath;
  toolpath->SetParams(CString(), CString(title), tool, true, nullptr);
  return toolpath;
}

CToolPathCtn* Group(const char* name) {
  auto* group = new CToolPathCtn;
  group->SetParams(CString(name), true, nullptr);
  return group;
}

// The toolpath list as text: groups as name[children], toolpaths as title(tool name).
std::string Describe(CObDrafta* object) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object))
    return toolpath->GetTitle().Utf8() + "(" + toolpath->GetTool().GetToolName().Utf8() + ")";
  auto* group = dynamic_cast<CToolPathCtn*>(object);
  std::string text = group->GetName().Utf8() + "[";
  for (int i = 0; i < group->GetChildCount(); ++i) text += (i ? " " : "") + Describe(group->GetChild(i));
  return text + "]";
}

// A document whose toolpath list holds a layer group L1 with a and b, and c in the root.
class ToolpathListTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_ = std::make_unique<ProgramRootScope>();
    Fill();
  }
  void TearDown() override {
    doc.reset();
    BdOSetListOfUsedTool(0, nullptr, 0);
    root_.reset();
  }
  void Fill() {
    doc = std::make_unique<CDraftaDoc>();
    doc->GetUndoStack()->SetUndoLevel(20);
    root = doc->GetTravail()->GetToolPaths();
    root->SetParams(CString("root"), true, nullptr);
    layer = Group("L1");
    root->AddChild(layer);
    a = Path("a", Tool("T1", 0.001));
    b = Path("b", Tool("T2", 0.002));
    c = Path("c", Tool("T1", 0.001));
    layer->AddChild(a);
    layer->AddChild(b);
    root->AddChild(c);
  }
  std::string List() { return Describe(root); }
  std::string UndoText() {
    CString text;
    doc->GetUndoStack()->GetUndoText(text);
    return text.Utf8();
  }

  std::unique_ptr<CDraftaDoc> doc;
  CToolPathCtn* root = nullptr;
  CToolPathCtn* layer = nullptr;
  CToolPath *a = nullptr, *b = nullptr, *c = nullptr;
  qv::ui::MessageBoxRecorder boxes;
  std::unique_ptr<ProgramRootScope> root_;
};

TEST_F(ToolpathListTest, EachEditIsOneStepThatUndoAndRedoTakeBackAndForth) {
  struct Case {
    const char* label;
    std::function<void(ToolpathListTest&)> edit;
    const char* after;
  };
  const Case cases[] = {
      {": Add an item in toolpath list",
       [](ToolpathListTest& t) { t.doc->InsertToolPathItem(t.layer, Path("d", Tool("T3", 0.003)), 1); },
       "root[L1[a(T1) d(T3) b(T2)] c(T1)]"},
      {": Del an item in toolpath list", [](ToolpathListTest& t) { t.doc->DeleteToolPathItem(t.layer, t.a); },
       "root[L1[b(T2)] c(T1)]"},
      {": Del an item in toolpath list", [](ToolpathListTest& t) { t.doc->DeleteAllToolPaths(); }, "root[]"},
      // Renaming keeps the place: the renamed copy replaces the object.
      {": Rename a group ", [](ToolpathListTest& t) { t.doc->RenameToolPathGroup(t.root, t.layer, "Top"); },
       "root[Top[a(T1) b(T2)] c(T1)]"},
      {": Rename a tool path", [](ToolpathListTest& t) { t.doc->RenameToolPath(t.layer, t.b, "bee"); },
       "root[L1[a(T1) bee(T2)] c(T1)]"},
      {": Move an item in toolpath list", [](ToolpathListTest& t) { t.doc->MoveToolPathItem(t.layer, 0, t.root, 2); },
       "root[L1[b(T2)] c(T1) a(T1)]"},
      // A step made of several records, under the caller's label.
      {": Rename a tool path",
       [](ToolpathListTest& t) {
         t.doc->BeginToolPathStep(16116);
         t.doc->RecordToolPathInsert(t.root, Path("e", Tool("T4", 0.004)), 0);
         t.doc->RecordToolPathReplace(t.root, t.c, Path("f", Tool("T5", 0.005)));
         t.doc->EndToolPathStep();
       },
       "root[e(T4) L1[a(T1) b(T2)] f(T5)]"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.after);
    Fill();
    const std::string before = List();
    k.edit(*this);
    EXPECT_EQ(List(), k.after);
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);
    EXPECT_EQ(UndoText(), k.label);
    doc->GetUndoStack()->Undo();
    EXPECT_EQ(List(), before);
    doc->GetUndoStack()->Redo();
    EXPECT_EQ(List(), k.after);
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ToolpathListTest, DeletingAllOfAnEmptyListIsRefused) {
  doc->DeleteAllToolPaths();
  ASSERT_EQ(root->GetChildCount(), 0);
  doc->DeleteAllToolPaths();
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text, "Nothing to delete !!!");
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);  // only the first deletion
}

TEST_F(ToolpathListTest, UsedToolsAreTheDistinctToolsInTheOrderOfTheList) {
  doc->UpdateUsedTools();
  int32_t count = 0;
  const BdOTool* used = BdOGetListOfUsedToolModified(&count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(used[0].GetToolName().Utf8(), "T1");
  EXPECT_EQ(used[1].GetToolName().Utf8(), "T2");
  // Each toolpath's tool carries its place in the list.
  EXPECT_EQ(a->GetTool().GetIndex(), 0);
  EXPECT_EQ(b->GetTool().GetIndex(), 1);
  EXPECT_EQ(c->GetTool().GetIndex(), 0);
  EXPECT_EQ(BdOGetIndexOfUsedTool(&used[1]), 1);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
}

TEST_F(ToolpathListTest, EditedToolsComeBackAsOneStep) {
  doc->UpdateUsedTools();
  // The database's editor made T2 wider.
  BdOTool wider = Tool("T2", 0.004);
  wider.SetIndex(1);
  const BdOTool edited[2] = {a->GetTool(), wider};
  ASSERT_EQ(BdOSetListOfUsedTool(2, edited, 2), 1);
  doc->ApplyModifiedUsedTools();
  ASSERT_EQ(doc->GetUndoStack()->GetStepCount(), 1);
  EXPECT_EQ(UndoText(), ":Tool modification.");
  // The layer that held b was replaced by a copy; c, unchanged, stayed itself.
  auto* newLayer = static_cast<CToolPathCtn*>(root->GetChild(0));
  EXPECT_NE(newLayer, layer);
  EXPECT_EQ(root->GetChild(1), c);
  auto tool = [&](CObDrafta* object) { return static_cast<CToolPath*>(object)->GetTool().GetToolData()->Diametre; };
  EXPECT_EQ(tool(newLayer->GetChild(1)), 0.004);
  EXPECT_EQ(tool(newLayer->GetChild(0)), 0.001);
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(root->GetChild(0), layer);
  EXPECT_EQ(tool(b), 0.002);
  doc->GetUndoStack()->Redo();
  EXPECT_EQ(tool(static_cast<CToolPathCtn*>(root->GetChild(0))->GetChild(1)), 0.004);

  // The same list again changes nothing; an empty list neither.
  doc->UpdateUsedTools();
  doc->ApplyModifiedUsedTools();
  BdOSetListOfUsedTool(0, nullptr, 0);
  doc->ApplyModifiedUsedTools();
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);
  EXPECT_EQ(boxes.Count(), 0u);
}

// A group made from a sequence keeps the sequence's record: its steps' tools are used tools
// before the group's children, and a rename reaches the record.
TEST_F(ToolpathListTest, SequenceRecordsOfGroupsTakePartInToolsAndRenames) {
  HMODULE pathra = LoadLibrary("Pathra98");
  ASSERT_NE(pathra, nullptr);
  using MakeFn = CParamPcr* (*)(int, int, CString&);
  // The plug-in's record of a kind with its defaults, exported as a C or a C++ function.
  auto make = reinterpret_cast<MakeFn>(GetProcAddress(pathra, "PATHRAGetDefaultStruct"));
  if (!make) make = reinterpret_cast<MakeFn>(GetProcAddress(pathra, "_Z22PATHRAGetDefaultStructiiR7CString"));
  ASSERT_NE(make, nullptr);
  CString name("Seq");
  CParamPcr* sequence = make(kPcrEmbossing, kPcrEmbossing, name);  // a sequence of four steps
  ASSERT_NE(sequence, nullptr);
  ASSERT_TRUE(sequence->IsGamme());
  const int steps = sequence->GetNumberOfSubStruct();
  ASSERT_GE(steps, 2);
  sequence->SetTool(0, Tool("T2", 0.002));  // the tool of b
  for (int k = 1; k < steps; ++k) sequence->SetTool(k, Tool(("S" + std::to_string(k)).c_str(), 0.01 * k));
  layer->SetParams(CString("L1"), true, sequence);

  doc->UpdateUsedTools();
  int32_t count = 0;
  const BdOTool* used = BdOGetListOfUsedToolModified(&count);
  ASSERT_EQ(count, steps + 1);
  EXPECT_EQ(used[0].GetToolName().Utf8(), "T2");
  EXPECT_EQ(used[steps].GetToolName().Utf8(), "T1");
  BdOTool step;
  sequence->GetTool(step, steps - 1);
  EXPECT_EQ(step.GetIndex(), steps - 1);
  EXPECT_EQ(b->GetTool().GetIndex(), 0);
  EXPECT_EQ(a->GetTool().GetIndex(), steps);

  // The edited list reaches the steps of the copy that replaces the group.
  std::vector<BdOTool> edited(used, used + count);
  edited[1] = Tool("S1", 0.5);
  edited[1].SetIndex(1);
  ASSERT_EQ(BdOSetListOfUsedTool(count, edited.data(), count), 1);
  doc->ApplyModifiedUsedTools();
  auto* replaced = static_cast<CToolPathCtn*>(root->GetChild(0));
  ASSERT_NE(replaced, layer);
  replaced->GetParamPcr()->GetTool(step, 1);
  EXPECT_EQ(step.GetToolData()->Diametre, 0.5);

  doc->RenameToolPathGroup(root, replaced, "Top");
  auto* renamed = static_cast<CToolPathCtn*>(root->GetChild(0));
  EXPECT_EQ(renamed->GetName().Utf8(), "Top");
  EXPECT_EQ(renamed->GetParamPcr()->GetName().Utf8(), "Top");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(static_cast<CToolPathCtn*>(root->GetChild(0))->GetParamPcr()->GetName().Utf8(), "Seq");
  FreeLibrary(pathra);
}

}  // namespace
