// Toolpath objects made from files the real CAM plug-in computed: single toolpaths and sequence
// groups, placed into a named group in the caller's undo step, into a container, or in place of an
// item being recomputed; the per-layer groups; and the collectors by tool shape.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "cam/computeobjects.h"
#include "cam/machiningfiles.h"
#include "compute_support.h"

using namespace computetest;

namespace {

namespace fs = std::filesystem;

class ComputeObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = std::make_unique<ComputeJob>();
    ASSERT_TRUE(job_->Ready());
    engraving_ = job_->Engraving();
    ASSERT_NE(engraving_, nullptr);
  }
  void TearDown() override { job_.reset(); }

  // `count` toolpath files engraved by the plug-in (rectangles of growing size), with their tools.
  void Compute(int count, CStringArray& files, CPcrToolArray& tools) {
    CString base(job_->path.c_str());
    for (int i = 0; i < count; ++i) {
      CObDrafta* rectangle = job_->AddRectangle(job_->layer, 0.005, 0.005, 0.020 + 0.01 * i, 0.020);
      CStringArray geometry;
      ASSERT_TRUE(GetTheoGeometryFilesOfObject(rectangle, geometry, base, engraving_->Precision, false));
      ASSERT_EQ(geometry.GetSize(), 1);
      CStringArray produced;
      CPcrToolArray used;
      std::vector<int> steps(1000, 0);
      ASSERT_TRUE(PathraGeneratePcr(engraving_.get(), nullptr, geometry[0], base, produced, used, steps.data(),
                                    nullptr, nullptr, nullptr));
      ::unlink(geometry[0]);
      ASSERT_EQ(produced.GetSize(), 1);
      ASSERT_EQ(used.GetSize(), 1);
      files.Add(produced[0]);
      // Each file its own tool, told apart by diameter.
      BdOTool tool = used[0];
      TOutil data = *tool.GetToolData();
      data.Diametre = 0.001 * (i + 1);
      tool.Assign(tool.GetToolName(), &data);
      tools.Add(tool);
    }
  }
  static CToolPath* PathAt(CObDrafta* container, int i) { return dynamic_cast<CToolPath*>(container->GetChild(i)); }

  std::unique_ptr<ComputeJob> job_;
  RecordPtr engraving_;
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(ComputeObjects, ASequenceGivesOneToolpathPerProducedStepWithTheNextFileAndTool) {
  CStringArray files;
  CPcrToolArray tools;
  Compute(3, files, tools);
  CString dieName("Die");
  RecordPtr die(PATHRAGetDefaultStruct(kPcrEmbossing, kPcrEmbossing, dieName));
  ASSERT_NE(die, nullptr);
  ASSERT_TRUE(die->IsGamme());
  ASSERT_EQ(die->GetNumberOfSubStruct(), 4);
  die->Precision = 0.00003;
  const int steps[1000] = {1, 0, 1, 1};
  CToolPathCtn container;
  CString name("Die");
  CParamPcr* record = CloneParamPcr(die.get());
  ASSERT_TRUE(AddComputedToContainer(name, record, files, tools, steps, &container));
  ASSERT_EQ(container.GetChildCount(), 1);
  auto* group = dynamic_cast<CToolPathCtn*>(container.GetChild(0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName().Utf8(), "Die");
  EXPECT_TRUE(group->IsComputed());
  EXPECT_EQ(group->GetParamPcr(), record);
  ASSERT_EQ(group->GetChildCount(), 3);
  const int stepOf[] = {0, 2, 3};
  for (int k = 0; k < 3; ++k) {
    CToolPath* toolpath = PathAt(group, k);
    ASSERT_NE(toolpath, nullptr);
    EXPECT_EQ(toolpath->GetFileName().Utf8(), files[k].Utf8());
    EXPECT_DOUBLE_EQ(toolpath->GetTool().GetToolData()->Diametre, 0.001 * (k + 1));
    EXPECT_EQ(toolpath->GetTitle().Utf8(), die->GetSubStruct(stepOf[k])->GetName().Utf8());
    ASSERT_NE(toolpath->GetParamPcr(), nullptr);
    EXPECT_NE(toolpath->GetParamPcr(), record->GetSubStruct(stepOf[k]));  // its own copy
    EXPECT_DOUBLE_EQ(toolpath->GetParamPcr()->Precision, 0.00003);
    EXPECT_TRUE(toolpath->IsComputed());
  }
  // A plug-in that flags more steps than it listed files gets no toolpath for the extra steps.
  CToolPathCtn short_;
  const int all[1000] = {1, 1, 1, 1};
  CStringArray two;
  two.Add(files[0]);
  two.Add(files[1]);
  ASSERT_TRUE(AddSequenceSteps(name, die.get(), two, tools, all, &short_));
  EXPECT_EQ(short_.GetChildCount(), 2);
}

TEST_F(ComputeObjects, AComputedToolpathJoinsANamedGroupInTheCallersStepOrNothingIsMade) {
  CStringArray files;
  CPcrToolArray tools;
  Compute(1, files, tools);
  CToolPathCtn* root = job_->ToolPaths();
  auto* outer = Group("Layer 1");
  root->AddChild(outer);
  outer->AddChild(Group("Inner"));
  const int steps[1000] = {};
  CString name("Engraving");
  CParamPcr* record = CloneParamPcr(engraving_.get());
  EXPECT_FALSE(AddComputedToGroup(*job_->doc, name, record, files, tools, steps, CString("Missing")));
  EXPECT_EQ(Describe(root), "[Layer 1[Inner[]]]");

  job_->doc->BeginToolPathStep(632);
  ASSERT_TRUE(AddComputedToGroup(*job_->doc, name, record, files, tools, steps, CString("Inner")));
  CParamPcr* second = CloneParamPcr(engraving_.get());
  ASSERT_TRUE(AddComputedToGroup(*job_->doc, name, second, files, tools, steps, CString("Inner")));
  EXPECT_EQ(Describe(root), "[Layer 1[Inner[]]]");  // nothing placed before the step closes
  job_->doc->EndToolPathStep();
  EXPECT_EQ(Describe(root), "[Layer 1[Inner[Engraving Engraving]]]");
  CObDrafta* inner = outer->GetChild(0);
  CToolPath* made = PathAt(inner, 0);
  EXPECT_EQ(made->GetParamPcr(), record);
  EXPECT_EQ(made->GetFileName().Utf8(), files[0].Utf8());
  EXPECT_TRUE(fs::exists(made->GetFilePath().Utf8()));
  // Each new toolpath takes the next colour of the plug-in's cycle.
  EXPECT_NE(made->GetColorIndex(), PathAt(inner, 1)->GetColorIndex());
  EXPECT_EQ(job_->UndoText(), ": New toolpath");
  job_->doc->GetUndoStack()->Undo();
  EXPECT_EQ(Describe(root), "[Layer 1[Inner[]]]");

  // The list's root is not a layer's group, even when the list window has named it like one: the
  // toolpath joins the group below it, and a name only the root carries is no group.
  root->SetParams(CString("Layer 1"), false, nullptr);
  job_->doc->BeginToolPathStep(632);
  ASSERT_TRUE(AddComputedToGroup(*job_->doc, name, CloneParamPcr(engraving_.get()), files, tools, steps,
                                 CString("Layer 1")));
  job_->doc->EndToolPathStep();
  EXPECT_EQ(Describe(root), "Layer 1[Layer 1[Inner[] Engraving]]");
  root->SetParams(CString("Root"), false, nullptr);
  CParamPcr* third = CloneParamPcr(engraving_.get());
  EXPECT_FALSE(AddComputedToGroup(*job_->doc, name, third, files, tools, steps, CString("Root")));
  DeleteParamPcr(third);
  EXPECT_EQ(Describe(root), "Root[Layer 1[Inner[] Engraving]]");
}

TEST_F(ComputeObjects, LayerGroupsAreAddedForTheMissingLayersOnlyInLayerOrder) {
  // The drawing's layers: Layer 1, B and C; the list has groups for Layer 1 and C.
  job_->AddLayer("B");
  job_->AddLayer("C");
  CToolPathCtn* root = job_->ToolPaths();
  root->AddChild(Group("Layer 1"));
  root->AddChild(Group("C"));
  EXPECT_FALSE(EnsureLayerGroups(*job_->doc, CString()));
  EXPECT_EQ(Describe(root), "[Layer 1[] C[] B[]]");
  EXPECT_EQ(job_->UndoText(), ": Add an item in toolpath list");
  EXPECT_TRUE(EnsureLayerGroups(*job_->doc, CString()));
  EXPECT_EQ(Describe(root), "[Layer 1[] C[] B[]]");
  // Every missing layer, in layer order after what is there.
  for (int at : {0, 1}) {
    std::unique_ptr<CObDrafta> removed(root->GetChild(at));
    root->RemoveChild(at);
  }
  EXPECT_FALSE(EnsureLayerGroups(*job_->doc, CString()));
  EXPECT_EQ(Describe(root), "[C[] Layer 1[] B[]]");
  // One named group: only when no group carries the name anywhere below the list.
  static_cast<CToolPathCtn*>(root->GetChild(0))->AddChild(Group("Deep"));
  EXPECT_FALSE(EnsureLayerGroups(*job_->doc, CString("Deep")));
  EXPECT_TRUE(EnsureLayerGroups(*job_->doc, CString("D")));
  EXPECT_EQ(Describe(root), "[C[Deep[]] Layer 1[] B[] D[]]");
  EXPECT_EQ(job_->UndoText(), ": Add a layer");
  EXPECT_TRUE(static_cast<CToolPathCtn*>(root->GetChild(3))->IsComputed());
  EXPECT_EQ(static_cast<CToolPathCtn*>(root->GetChild(3))->GetParamPcr(), nullptr);
}

TEST_F(ComputeObjects, RecomputingKeepsTheItemsNameAndPlaceWithANewFileAndColour) {
  CStringArray files;
  CPcrToolArray tools;
  Compute(3, files, tools);
  CToolPathCtn* root = job_->ToolPaths();
  auto* layer = Group("Layer 1");
  root->AddChild(layer);
  layer->AddChild(Path("first"));
  auto* old = new CToolPath;
  old->SetParams(files[2], CString("middle"), tools[2], true, CloneParamPcr(engraving_.get()));
  old->SetColorIndex(PATHRAGetNumColoForToolPath());
  layer->AddChild(old);
  layer->AddChild(Path("last"));
  const int steps[1000] = {};
  CString name("Changed");
  CStringArray one;
  one.Add(files[0]);
  CParamPcr* record = CloneParamPcr(engraving_.get());
  job_->doc->BeginToolPathStep(633);
  ASSERT_TRUE(ReplaceItemForNewPcrs(*job_->doc, name, record, one, tools, steps, old));
  job_->doc->EndToolPathStep();
  EXPECT_EQ(Describe(root), "[Layer 1[first middle last]]");
  CToolPath* made = PathAt(layer, 1);
  ASSERT_NE(made, old);
  EXPECT_EQ(made->GetFileName().Utf8(), files[0].Utf8());
  EXPECT_EQ(made->GetParamPcr(), record);
  EXPECT_NE(made->GetColorIndex(), old->GetColorIndex());
  job_->doc->GetUndoStack()->Undo();
  EXPECT_EQ(PathAt(layer, 1), old);

  // A group is rebuilt from the new steps; without files it cannot be, nor can an object that is
  // not in the list.
  CString dieName("Die");
  RecordPtr die(PATHRAGetDefaultStruct(kPcrEmbossing, kPcrEmbossing, dieName));
  ASSERT_NE(die, nullptr);
  auto* sequence = Group("Die", true);
  sequence->AddChild(Path("old step", files[1].Utf8().c_str()));
  root->AddChild(sequence);
  CStringArray none;
  CParamPcr* dieRecord = CloneParamPcr(die.get());
  EXPECT_FALSE(ReplaceItemForNewPcrs(*job_->doc, name, dieRecord, none, tools, steps, sequence));
  CToolPath outside;
  EXPECT_FALSE(ReplaceItemForNewPcrs(*job_->doc, name, dieRecord, files, tools, steps, &outside));
  const int twoSteps[1000] = {1, 1};
  job_->doc->BeginToolPathStep(633);
  ASSERT_TRUE(ReplaceItemForNewPcrs(*job_->doc, name, dieRecord, files, tools, twoSteps, sequence));
  job_->doc->EndToolPathStep();
  auto* rebuilt = dynamic_cast<CToolPathCtn*>(root->GetChild(1));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->GetName().Utf8(), "Changed");
  EXPECT_EQ(rebuilt->GetParamPcr(), dieRecord);
  ASSERT_EQ(rebuilt->GetChildCount(), 2);
  EXPECT_EQ(PathAt(rebuilt, 1)->GetFileName().Utf8(), files[1].Utf8());
  // The replaced group's toolpath still has its file: the copy let go of it.
  EXPECT_TRUE(fs::exists(PathAt(sequence, 0)->GetFilePath().Utf8()));
}

TEST_F(ComputeObjects, CollectorsTakeTheToolpathsOfTheShapesInTheMask) {
  CString vinylName("Vinyl");
  RecordPtr vinyl(PATHRAGetDefaultStruct(kPcrVinyl, kPcrVinyl, vinylName));
  ASSERT_NE(vinyl, nullptr);
  CToolPathCtn root;
  auto* inner = Group("inner");
  root.AddChild(Path("conical", "A.000", 0, true, CloneParamPcr(engraving_.get())));
  root.AddChild(inner);
  inner->AddChild(Path("unspecified", "A.001", 5));
  inner->AddChild(Path("knife", "A.002", 7, true, CloneParamPcr(vinyl.get())));
  inner->AddChild(Path("laser", "A.003", 6));
  struct Case {
    unsigned mask;
    bool leaveOutVinyl;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {kEveryToolShape, false, {"A.000", "A.001", "A.002", "A.003"}},
      {kEveryToolShape, true, {"A.000", "A.001", "A.003"}},
      {kSimulationToolShapes, false, {"A.000", "A.001", "A.003"}},
      {kVolumeToolShapes, false, {"A.000", "A.003"}},
  };
  for (const Case& c : cases) {
    CStringArray files, names;
    CPcrToolArray tools;
    CollectToolPathFiles(&root, files, names, tools, c.mask, c.leaveOutVinyl);
    std::vector<std::string> got;
    for (int i = 0; i < files.GetSize(); ++i) got.push_back(fs::path(files[i].Utf8()).filename().string());
    EXPECT_EQ(got, c.files) << c.mask;
    ASSERT_EQ(names.GetSize(), files.GetSize());
    ASSERT_EQ(tools.GetSize(), files.GetSize());
    // The record's name, else the file path.
    EXPECT_EQ(names[0].Utf8(), engraving_->GetName().Utf8());
    if (files.GetSize() > 1) {
      EXPECT_EQ(names[1].Utf8(), files[1].Utf8());
    }
  }

  // Precision: the smallest among the records of the shapes in the mask; -1 without any.
  static_cast<CToolPath*>(root.GetChild(0))->GetParamPcr()->Precision = 0.00002;
  static_cast<CToolPath*>(inner->GetChild(1))->GetParamPcr()->Precision = 0.00001;
  EXPECT_DOUBLE_EQ(GetSmallestPrecision(&root, kEveryToolShape), 0.00001);
  EXPECT_DOUBLE_EQ(GetSmallestPrecision(&root, kSimulationToolShapes), 0.00002);
  EXPECT_EQ(GetSmallestPrecision(inner, kSimulationToolShapes), -1);  // a knife's record only
}

}  // namespace
