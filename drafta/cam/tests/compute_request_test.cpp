// Computation requests with the real CAM plug-in: a text in a shipped engraving font and
// rectangles, engraved, become toolpaths under the current layer's group in one undo step; a
// modification replaces its item; with nothing selected every layer is computed; the multizone
// route drapes each zone over its surface or relief, the mesh route engraves contour meshes and
// refuses what it cannot compute, and a contour that touches itself is marked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "cam/computerequest.h"
#include "cam/typesselection.h"
#include "compute_support.h"
#include "mxpstmesh.h"
#include "objects/surface.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"

using namespace computetest;

namespace {

namespace fs = std::filesystem;

class ComputeRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    job_ = std::make_unique<ComputeJob>();
    ASSERT_TRUE(job_->Ready());
    theoBefore_ = TheoFiles();
  }
  void TearDown() override {
    EXPECT_EQ(TheoFiles(), theoBefore_);
    EXPECT_FALSE(job_->doc->GetUndoStack()->HasOpenStep());
    ComputeEscapeHeld = savedEscape_;
    job_.reset();
  }

  void Request(CParamPcr* record, bool isNew, CObDrafta* replaced = nullptr, const char* item = "Engraving") {
    CString path(job_->path.c_str()), name("PLATE"), title(item);
    ComputeToolPathRequest(*job_->doc, record, nullptr, path, name, title, isNew, nullptr, replaced);
  }
  void FromMeshes(CParamPcr* record) {
    CString path(job_->path.c_str()), name("PLATE"), title("Engraving");
    ComputeToolPathFromMeshes(*job_->doc, record, nullptr, path, name, title, true, nullptr, nullptr);
  }
  CToolPathCtn* LayerGroup(int i = 0) { return dynamic_cast<CToolPathCtn*>(job_->ToolPaths()->GetChild(i)); }
  // Every toolpath of the group: computed from a clone of the record, its file beside the drawing.
  void ExpectComputed(CToolPathCtn* group, const CParamPcr* record, const char* title) {
    ASSERT_NE(group, nullptr);
    for (int i = 0; i < group->GetChildCount(); ++i) {
      auto* toolpath = dynamic_cast<CToolPath*>(group->GetChild(i));
      ASSERT_NE(toolpath, nullptr);
      EXPECT_EQ(toolpath->GetTitle().Utf8(), title);
      EXPECT_TRUE(toolpath->IsComputed());
      ASSERT_NE(toolpath->GetParamPcr(), nullptr);
      EXPECT_NE(toolpath->GetParamPcr(), record);
      EXPECT_EQ(toolpath->GetParamPcr()->GetType(), kPcrEngraving2D);
      EXPECT_TRUE(fs::exists(toolpath->GetFilePath().Utf8())) << toolpath->GetFilePath().Utf8();
      EXPECT_EQ(toolpath->GetTool().GetToolName().Utf8(), job_->toolName);
    }
  }

  std::unique_ptr<ComputeJob> job_;
  std::set<std::string> theoBefore_;
  bool (*savedEscape_)() = ComputeEscapeHeld;
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(ComputeRequest, ASelectionEngravedBecomesToolpathsOfTheCurrentLayerInOneStep) {
  CObDrafta* text = job_->AddText(job_->layer);
  CObDrafta* rectangle = job_->AddRectangle(job_->layer, 0.005, 0.005, 0.085, 0.035);
  job_->SelectAll({text, rectangle});
  RecordPtr record = job_->Engraving();
  ASSERT_NE(record, nullptr);
  Request(record.get(), true);
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;

  ASSERT_EQ(job_->ToolPaths()->GetChildCount(), 1) << Describe(job_->ToolPaths());
  CToolPathCtn* group = LayerGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetName().Utf8(), "Layer 1");
  const int made = group->GetChildCount();
  ASSERT_GE(made, 1);
  ExpectComputed(group, record.get(), "Engraving");
  // The toolpaths lie over the drawing (the rectangle from 5 to 85 mm by 5 to 35 mm).
  CCube3D box;
  group->GetChild(0)->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0.005, 0.001);
  EXPECT_NEAR(box.GetMax().x, 0.085, 0.001);
  EXPECT_NEAR(box.GetMax().y, 0.035, 0.001);

  // One step: undo takes the toolpaths away and leaves the layer's group (a step of its own).
  EXPECT_EQ(job_->UndoText(), ": New toolpath");
  job_->doc->GetUndoStack()->Undo();
  EXPECT_EQ(LayerGroup()->GetChildCount(), 0);
  EXPECT_EQ(job_->UndoText(), ": Add a layer");
  job_->doc->GetUndoStack()->Redo();
  EXPECT_EQ(LayerGroup()->GetChildCount(), made);
  ExpectComputed(LayerGroup(), record.get(), "Engraving");
}

// A relief kind with nothing selected (relief mode leaves the relief unselected) machines the relief
// within its outline, once: not the layers' curves, of which there are none.
TEST_F(ComputeRequest, AReliefKindWithNothingSelectedMachinesTheReliefWithinItsOutline) {
  auto relief = std::make_unique<CVbitmap>();
  std::vector<float> cells(40 * 30);
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 40; ++i) cells[i + 40 * j] = static_cast<float>(-0.004 + 0.0001 * i);
  relief->Set(0.01, 0.01, 0.04, 0.03, 40, 30, cells.data());
  relief->UpdateBox();
  CVbitmap* kept = relief.get();
  auto* group = new CZone;
  group->AddChild(relief.release());
  group->RefreshBox();
  job_->layer->AddChild(group);
  job_->doc->Select(nullptr);
  CString title("Relivo");
  RecordPtr record(PATHRAGetDefaultStruct(kPcrRelivo, kPcrRelivo, title));
  ASSERT_NE(record, nullptr);
  TOutil data{};
  BdOInitToolDefault(&data);
  data.Type = BdO_Bol;
  data.Diametre = 0.001;
  data.RayonConge = 0.0005;
  BdOTool mill(CString("Ball-nose"), &data);
  record->SetTool(0, mill);
  CString path(job_->path.c_str()), name("PLATE"), item("Relivo");
  ComputeToolPathRequest(*job_->doc, record.get(), kept, path, name, item, true, nullptr, nullptr);
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;
  ASSERT_EQ(ToolPathCount(job_->ToolPaths()), 1) << Describe(job_->ToolPaths());
  // The relief selected, and then a closed curve around it as the limits: one toolpath each.
  job_->doc->Select(group);
  ComputeToolPathRequest(*job_->doc, record.get(), kept, path, name, item, true, nullptr, nullptr);
  CObDrafta* limits = job_->AddRectangle(job_->layer, 0.015, 0.015, 0.045, 0.035);
  job_->SelectAll({group, limits});
  ComputeToolPathRequest(*job_->doc, record.get(), kept, path, name, item, true, nullptr, nullptr);
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;
  ASSERT_EQ(ToolPathCount(job_->ToolPaths()), 3) << Describe(job_->ToolPaths());
  // Within the limits, the last one stays inside the curve (the mill's radius aside).
  CCube3D box;
  CToolPathCtn* layerGroup = LayerGroup();
  ASSERT_NE(layerGroup, nullptr);
  layerGroup->GetChild(layerGroup->GetChildCount() - 1)->GetBox(box);
  EXPECT_GE(box.GetMin().x, 0.015 - 0.0006);
  EXPECT_LE(box.GetMax().x, 0.045 + 0.0006);
}

TEST_F(ComputeRequest, AModificationReplacesItsItemByTheFirstResultAndAddsTheOthers) {
  CObDrafta* text = job_->AddText(job_->layer);
  CObDrafta* outer = job_->AddRectangle(job_->layer, 0.005, 0.005, 0.085, 0.035);
  CObDrafta* inner = job_->AddRectangle(job_->layer, 0.010, 0.008, 0.080, 0.030);
  job_->SelectAll({text, outer, inner});
  RecordPtr record = job_->Engraving();
  ASSERT_NE(record, nullptr);
  record->RespectGroupe = 1;  // one geometry file per selected object
  Request(record.get(), true);
  CToolPathCtn* group = LayerGroup();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 3);
  CObDrafta* first = group->GetChild(1);
  const std::string before = Describe(group);

  Request(record.get(), false, first, "Changed");
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;
  EXPECT_EQ(job_->UndoText(), ": Modify a toolpath");
  group = LayerGroup();
  ASSERT_EQ(group->GetChildCount(), 5);
  // The item keeps its name and place; the other two results are new toolpaths at the end.
  EXPECT_NE(group->GetChild(1), first);
  EXPECT_EQ(Describe(group), "Layer 1[Engraving Engraving Engraving Changed Changed]");
  EXPECT_NE(static_cast<CToolPath*>(group->GetChild(1))->GetFileName().Utf8(),
            static_cast<CToolPath*>(first)->GetFileName().Utf8());
  job_->doc->GetUndoStack()->Undo();
  EXPECT_EQ(Describe(LayerGroup()), before);
  EXPECT_EQ(LayerGroup()->GetChild(1), first);
}

TEST_F(ComputeRequest, NothingSelectedComputesEveryLayerUnderItsOwnGroupUnlessEscapeIsDown) {
  CCalque* second = job_->AddLayer("Layer 2");
  job_->AddRectangle(job_->layer, 0.005, 0.005, 0.085, 0.035);
  job_->AddRectangle(second, 0.010, 0.010, 0.020, 0.020);
  RecordPtr record = job_->Engraving();
  ASSERT_NE(record, nullptr);

  // Escape pressed before the route: the default poll finds it among the pending input.
  QWidget target;
  QApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  Request(record.get(), true);
  EXPECT_EQ(Describe(job_->ToolPaths()), "[Layer 1[] Layer 2[]]");
  EXPECT_EQ(job_->UndoText(), ": Add an item in toolpath list");  // no empty step after it

  ComputeEscapeHeld = [] { return false; };
  Request(record.get(), true);
  EXPECT_EQ(Describe(job_->ToolPaths()), "[Layer 1[Engraving] Layer 2[Engraving]]");
  EXPECT_EQ(job_->UndoText(), ": New toolpath");
  ExpectComputed(LayerGroup(0), record.get(), "Engraving");
  ExpectComputed(LayerGroup(1), record.get(), "Engraving");
  job_->doc->GetUndoStack()->Undo();
  EXPECT_EQ(Describe(job_->ToolPaths()), "[Layer 1[] Layer 2[]]");
}

TEST_F(ComputeRequest, MultizoneNeedsASurfaceFollowedByCurves) {
  CObDrafta* a = job_->AddRectangle(job_->layer, 0.005, 0.005, 0.085, 0.035);
  CObDrafta* b = job_->AddRectangle(job_->layer, 0.010, 0.010, 0.020, 0.020);
  RecordPtr record = job_->Engraving();
  ASSERT_NE(record, nullptr);
  record->SetMappingOn(1);
  record->RespectGroupe = 1;
  record->GetMapping().ModeProj = 1;
  const std::vector<std::vector<CObDrafta*>> selections = {{a}, {a, b}};
  for (const auto& selection : selections) {
    boxes_.Clear();
    CObList list;
    for (CObDrafta* object : selection) list.AddTail(object);
    job_->doc->SelectList(list);
    Request(record.get(), true);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().text,
              "To compute projection in \"multizone\",  you must choose a surface, some curves, surface, ... !!!");
    EXPECT_EQ(LayerGroup()->GetChildCount(), 0);
    EXPECT_EQ(job_->UndoText(), ": Add a layer");
  }
}

// Selected in the order C3, S2, C2, C1, S1 (curves C over spheres S, or over reliefs): the walk from
// the last selected gives the zones S1 with C1 and C2, then S2 with C3, each computed with its
// surface or relief as the height source.
TEST_F(ComputeRequest, MultizoneComputesEachSurfaceOrReliefWithTheCurvesSelectedBeforeIt) {
  struct Case {
    const char* what;
    int mode;
    std::function<CObDrafta*(double x)> start;
  };
  const Case cases[] = {
      {"spheres", kProjectOnSurfaces,
       [](double x) {
         auto* surface = new CSurface;
         surface->MakeSphere(CVect3D(x, 0.025, -0.005), 0.02, 0);
         return static_cast<CObDrafta*>(surface);
       }},
      {"reliefs", kProjectOnRelief,
       [](double x) {
         auto* relief = new CVbitmap;
         const float cells[] = {0, 0.001f, 0.001f, 0.002f};
         relief->Set(x - 0.02, 0.005, 0.04, 0.04, 2, 2, cells);
         return static_cast<CObDrafta*>(relief);
       }},
  };
  for (const Case& c : cases) {
    job_.reset();  // a fresh drawing for each case
    job_ = std::make_unique<ComputeJob>();
    ASSERT_TRUE(job_->Ready());
    const auto add = [&](CObDrafta* object) {
      object->RefreshBox();
      job_->layer->AddChild(object);
      return object;
    };
    CObDrafta* s1 = add(c.start(0.025));
    CObDrafta* c1 = job_->AddRectangle(job_->layer, 0.020, 0.020, 0.030, 0.030);
    CObDrafta* c2 = job_->AddRectangle(job_->layer, 0.015, 0.016, 0.022, 0.022);
    CObDrafta* s2 = add(c.start(0.075));
    CObDrafta* c3 = job_->AddRectangle(job_->layer, 0.070, 0.020, 0.080, 0.030);
    job_->SelectAll({c3, s2, c2, c1, s1});
    RecordPtr record = job_->Engraving();
    ASSERT_NE(record, nullptr);
    record->SetMappingOn(1);
    record->RespectGroupe = 1;
    record->GetMapping().ModeProj = c.mode;
    record->GetMapping().PrecisionSurface = 0.0005;
    boxes_.Clear();
    Request(record.get(), true);
    // Each zone's toolpath is computed in the plane, then draped over its own surface or relief.
    for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text << " " << c.what;
    CToolPathCtn* group = LayerGroup();
    ASSERT_NE(group, nullptr) << c.what;
    ASSERT_EQ(group->GetChildCount(), 2) << c.what;
    ExpectComputed(group, record.get(), "Engraving");
    // Flat, each would lie at one depth below the plane: over the spheres (tops 15 mm up) they
    // stand well above it, over the reliefs (0 to 2 mm) they climb with the heights.
    for (int i = 0; i < 2; ++i) {
      CCube3D box;
      group->GetChild(i)->GetBox(box);
      if (c.mode == kProjectOnSurfaces)
        EXPECT_GT(box.GetMin().z, 0.005) << c.what << " " << i;
      else
        EXPECT_GT(box.GetMax().z - box.GetMin().z, 0.0004) << c.what << " " << i;
    }
    // Each zone's height source goes with its generation.
    EXPECT_EQ(GetProjectionMesh(), nullptr);
    EXPECT_EQ(GetReliefSource(), nullptr);
  }
}

// The mesh route: nothing selected is refused; a valid contour is engraved from its mesh into
// the layer's group in one step, as from a geometry file.
TEST_F(ComputeRequest, TheMeshRouteRefusesNothingSelectedAndMarksAContourThatTouchesItself) {
  RecordPtr record = job_->Engraving();
  ASSERT_NE(record, nullptr);
  FromMeshes(record.get());
  EXPECT_EQ(boxes_.Last().text, "Can't compute with an empty selection !");
  EXPECT_EQ(job_->ToolPaths()->GetChildCount(), 0);

  CObDrafta* rectangle = job_->AddRectangle(job_->layer, 0.005, 0.005, 0.085, 0.035);
  job_->doc->Select(rectangle);
  boxes_.Clear();
  FromMeshes(record.get());
  for (const auto& box : boxes_.Calls()) ADD_FAILURE() << box.text;
  boxes_.Clear();
  ASSERT_NE(LayerGroup(), nullptr);
  ASSERT_EQ(LayerGroup()->GetChildCount(), 1);
  ExpectComputed(LayerGroup(), record.get(), "Engraving");
  CCube3D box;
  LayerGroup()->GetChild(0)->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0.005, 0.001);
  EXPECT_NEAR(box.GetMax().x, 0.085, 0.001);
  EXPECT_EQ(job_->UndoText(), ": New toolpath");
  const int made = LayerGroup()->GetChildCount();

  // Two squares meeting at one corner, drawn as one contour through that corner twice and left
  // open one side short of its start (a closed path now closes): its loose ends are marked.
  auto* touching = new CCourbe;
  touching->MoveTo(CVect3D(0.010, 0.010, 0));
  for (const CVect3D& p : {CVect3D(0.020, 0.010, 0), CVect3D(0.020, 0.020, 0), CVect3D(0.030, 0.020, 0),
                           CVect3D(0.030, 0.030, 0), CVect3D(0.020, 0.030, 0), CVect3D(0.020, 0.020, 0),
                           CVect3D(0.010, 0.020, 0)})
    touching->LineTo(p, 0);
  touching->RefreshBox();
  job_->layer->AddChild(touching);
  job_->doc->Select(touching);
  boxes_.Clear();
  const int children = job_->layer->GetChildCount();
  FromMeshes(record.get());
  ASSERT_EQ(boxes_.Count(), 2u);
  EXPECT_EQ(boxes_.Calls()[0].text, "Invalid contour, self intersection ?\r\n\r\nSee drawing.");
  EXPECT_EQ(boxes_.Calls()[1].text, "Selection is empty ! Calculation impossible.");
  EXPECT_EQ(LayerGroup()->GetChildCount(), made);
  ASSERT_EQ(job_->layer->GetChildCount(), children + 1);
  auto* markers = dynamic_cast<CZone*>(job_->layer->GetChild(children));
  ASSERT_NE(markers, nullptr);
  EXPECT_GT(markers->GetChildCount(), 0);
  EXPECT_EQ(job_->UndoText(), ": Create marker");
  ASSERT_EQ(job_->doc->GetSelection()->GetCount(), 1);
  EXPECT_EQ(job_->doc->GetSelection()->GetHead(), markers);
}

TEST(ContourVertices, EveryVertexNotJoiningExactlyTwoEdgeEndsIsMarked) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> edges;  // between the points of a unit square and its centre
    int markers;
  };
  const Case cases[] = {
      {"closed square", {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 0},
      {"open path", {{0, 1}, {1, 2}}, 2},
      {"branch at a corner", {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {1, 4}}, 4},
  };
  const GxVector3 points[] = {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(1, 1, 0), GxVector3(0, 1, 0),
                              GxVector3(0.5, 0.5, 0)};
  for (const Case& c : cases) {
    MxPstMesh* mesh = MxPstMesh::CreateMesh();
    MxPstMesh::vertex* v[5];
    for (int i = 0; i < 5; ++i) v[i] = mesh->AddVertex(points[i]);
    for (auto [a, b] : c.edges) {
      MxPstMesh::vertex* ends[2] = {v[a], v[b]};
      mesh->AddEdge(ends, 0);
    }
    MxPstMesh* meshes[] = {mesh};
    std::unique_ptr<CZone> found(FindBadContourVertices(meshes, 1));
    EXPECT_EQ(found ? found->GetChildCount() : 0, c.markers) << c.what;
    // The neighbourhood is gone again: a second look gives the same.
    std::unique_ptr<CZone> again(FindBadContourVertices(meshes, 1));
    EXPECT_EQ(again ? again->GetChildCount() : 0, c.markers) << c.what;
    MxPstMesh::DestroyMesh(mesh);
  }
}

}  // namespace
