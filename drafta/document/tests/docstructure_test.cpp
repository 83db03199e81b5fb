// The structural and conversion commands in the document's command map: when each is offered,
// and what the group and combine commands do with the Shift and Control keys and the sounds.
#include "docstructure_test.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <cstdio>
#include <fstream>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "draftacore.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/programsound.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "gx/gx.h"
#include "ui/app.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "ui/cmdui.h"

// ---------------------------------------------------------------------------- fixture

CCourbe* MakePolyline(std::initializer_list<CVect3D> points, bool closed, int colour) {
  // The contour is drawn first and the attributes set afterwards. Line and fill get the same
  // colour, with a hatch of 4; a test that needs to tell line from fill sets its own fill.
  auto* curve = new CCourbe;
  AddPolylineContour(curve, points, closed);
  curve->SetLineAttributes(0, 0, colour);
  curve->SetFillAttributes(0, 4, colour);
  curve->RefreshBox();
  return curve;
}

CContour* AddPolylineContour(CCourbe* curve, std::initializer_list<CVect3D> points, bool closed) {
  // The first point starts a new contour and the others are joined to it by lines, so repeated
  // calls on one curve add contours and do not lengthen the last one. A closed contour needs at
  // least one point, as the first is read again below.
  bool first = true;
  for (const CVect3D& p : points) {
    if (first)
      curve->MoveTo(p);
    else
      curve->LineTo(p, 0);
    first = false;
  }
  // A contour closes on a last point equal to its first.
  if (closed) {
    // Three corners given as closed are therefore stored as four points on the curve, the last
    // equal to the first.
    curve->LineTo(*points.begin(), 0);
    curve->ClosePath();
  }
  curve->RefreshBox();
  // Returns the contour just drawn. It belongs to the curve, so callers use the pointer but do not
  // delete it.
  return curve->GetCurrentContour();
}

// Leaves out the points that are not on the curve, so a contour of straight lines gives its
// corners in drawing order.
std::vector<CVect3D> OnCurvePoints(const CContour* contour) {
  std::vector<CVect3D> out;
  const CPtCtrArray& points = contour->GetPointArray();
  for (int i = 0, n = points.GetSize(); i < n; ++i)
    if (points.GetAt(i)->IsOnCurve()) out.push_back(points.GetAt(i)->GetPoint3D());
  return out;
}

CMarker* MakeMarker(double x, double y, double z) {
  auto* marker = new CMarker;
  marker->SetPosition(x, y, z);
  marker->RefreshBox();
  return marker;
}

namespace {
// Stands in for the sound player and notes the names in the order played. A null name is skipped
// because a std::string cannot be made from it; the second argument is ignored.
bool RecordSound(const char* name, bool) {
  if (name) StructureTest::Sounds().push_back(name);
  return true;
}
int Editable(CView*) { return 1; }
}  // namespace

// The list is static because the hook is a plain function without access to the running fixture.
// It outlives a single test, so SetUp empties it.
std::vector<std::string>& StructureTest::Sounds() {
  static std::vector<std::string> sounds;
  return sounds;
}

void StructureTest::SetUp() {
  qv::ui::EnsureApplication();
  // The present root is kept before it is replaced, so that TearDown can put it back for other
  // tests in the same program.
  previousRoot = qv::InstallRoot();
  qv::SetInstallRoot(QV_TEST_ROOT);
  qv::ui::EnsureModuleStrings("DRAFTA");
  DocEditTest::SetUp();
  // Every view reports an editable layer, so the tests see a command refused for its selection or
  // mode. A test of the locked layer puts its own function here.
  DocServices().isCurrentLayerEditable = Editable;
  boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
  Sounds().clear();
  SetProgramSoundHook(RecordSound);
  EnterMode(1);
}

void StructureTest::TearDown() {
  // The hook and the message recorder go before the base class takes the document down, and the
  // install root is restored last, opposite to the order in SetUp.
  SetProgramSoundHook(nullptr);
  boxes.reset();
  DocServices().isCurrentLayerEditable = nullptr;
  DocEditTest::TearDown();
  qv::SetInstallRoot(previousRoot);
}

// Empties the selection and then toggles the objects in one by one, so the first in the list is
// the oldest. Because of the toggling, an object listed twice would end up not selected.
void StructureTest::SelectInOrder(std::initializer_list<CObDrafta*> objects) {
  doc->Select(nullptr);
  for (CObDrafta* object : objects) doc->ToggleSelect(object);
}

std::vector<CObDrafta*> StructureTest::Selected() {
  std::vector<CObDrafta*> out;
  CSelectionList* selection = doc->GetSelection();
  // The newest object is at the head of the list, so walking from the tail gives the oldest first,
  // the same order that SelectInOrder takes.
  for (POSITION pos = selection->GetTailPosition(); pos;) out.push_back(static_cast<CObDrafta*>(selection->GetPrev(pos)));
  return out;
}

std::vector<CObDrafta*> StructureTest::LayerChildren() {
  std::vector<CObDrafta*> out;
  for (int i = 0, n = layer->GetChildCount(); i < n; ++i) out.push_back(layer->GetChild(i));
  return out;
}

Bytes StructureTest::Snapshot() {
  // The boxes are brought up to date before storing; otherwise two equal drawings could differ in
  // a box that had not been worked out yet.
  doc->GetTravail()->RefreshBox();
  return StoredBytes(doc->GetTravail());
}

// Passing a CCmdUI makes OnCmdMsg ask for the state of the command instead of running it. An id
// without an update handler fails the test, so a missing entry is not taken for a disabled one.
bool StructureTest::Enabled(unsigned id) {
  CCmdUI ui;
  ui.m_nID = id;
  EXPECT_TRUE(doc->OnCmdMsg(id, &ui)) << "no update handler for " << id;
  return ui.m_bEnabled;
}

void StructureTest::Run(unsigned id) { EXPECT_TRUE(doc->OnCmdMsg(id, nullptr)) << "no handler for " << id; }

std::string StructureTest::UndoText() {
  CString text;
  doc->GetUndoStack()->GetUndoText(text);
  // Copied into a std::string on return, as the characters belong to the local CString.
  return static_cast<const char*>(text);
}

int StructureTest::Steps() { return doc->GetUndoStack()->GetStepCount(); }

// ---------------------------------------------------------------------------- update rules

// What the test library uses to send a key through the window system, as a user's key would come.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text = QString(), bool autorepeat = false, ushort count = 1);

namespace {

// Holds Shift (or Control) down for the application while it lives.
class KeyHeld {
 public:
  // Any key other than Shift is treated as Control. The press carries the modifier as well as the
  // key, and the release in the destructor clears it, so the key is up again even if a check
  // leaves the block early.
  explicit KeyHeld(Qt::KeyboardModifier key) : m_key(key == Qt::ShiftModifier ? Qt::Key_Shift : Qt::Key_Control) {
    qt_handleKeyEvent(&m_window, QEvent::KeyPress, m_key, key);
  }
  ~KeyHeld() { qt_handleKeyEvent(&m_window, QEvent::KeyRelease, m_key, Qt::NoModifier); }

 private:
  int m_key;
  QWindow m_window;
};

using StructureMapTest = StructureTest;

TEST_F(StructureMapTest, GroupAndCombineNeedTwoObjectsTheSplittingCommandsOne) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeCurve(2)});
  struct Case {
    unsigned id;
    bool one, two;
  };
  // Only 32876 and 32900 need two objects; the rest are already offered for one. With nothing
  // selected all of them are refused.
  const Case cases[] = {{32876, false, true}, {32900, false, true}, {32901, true, true},
                        {32902, true, true},  {33053, true, true},  {32981, true, true},
                        {33054, true, true},  {33016, true, true}};
  for (const Case& c : cases) {
    doc->Select(nullptr);
    EXPECT_FALSE(Enabled(c.id)) << c.id;
    SelectInOrder({a});
    EXPECT_EQ(Enabled(c.id), c.one) << c.id;
    SelectInOrder({a, b});
    EXPECT_EQ(Enabled(c.id), c.two) << c.id;
  }
  // A locked (not editable) current layer refuses them all.
  DocServices().isCurrentLayerEditable = [](CView*) { return 0; };
  for (const Case& c : cases) {
    if (c.id == 33016) continue;  // machining does not edit the layer
    EXPECT_FALSE(Enabled(c.id)) << c.id;
  }
}

TEST_F(StructureMapTest, EachCommandWorksInItsModes) {
  // The inner group makes 32877 depend on the mode alone: without it the contents of the selection
  // would disable the command in either mode.
  CZone* a = AddGroup("a", {MakeCurve(0), new CZone});  // a group inside: ungroup is offered
  CZone* b = AddGroup("b", {MakeCurve(2)});
  // Mode 1 objects, 4 relief, 6 CAM module.
  struct Case {
    unsigned id;
    bool relief, cam;
  };
  const Case cases[] = {{32876, true, false}, {32877, true, false}, {32900, true, true},  {32901, true, true},
                        {33053, true, false}, {32902, true, false}, {32981, false, false}, {33054, false, false}};
  for (const Case& c : cases) {
    for (int mode : {4, 6}) {
      doc->SetMode(DocMode(mode));
      // The selection is made after the mode change, so it does not matter what the change itself
      // does to a selection.
      SelectInOrder({a, b});  // the CAM module keeps a selection, relief mode as the tests make it
      EXPECT_EQ(Enabled(c.id), mode == 4 ? c.relief : c.cam) << c.id << " in mode " << mode;
    }
  }
  // Machining: in the CAM module always, in objects mode with a selection, in the Dravenmark
  // workspace always.
  doc->SetMode(kModeCam);
  doc->Select(nullptr);
  EXPECT_TRUE(Enabled(33016));
  doc->SetMode(kModeRelief);
  EXPECT_FALSE(Enabled(33016));
  // Mode and empty selection are the same as for the refusal just above; the flag alone turns the
  // answer round.
  DocEditState().dravenmark = 1;
  EXPECT_TRUE(Enabled(33016));
}

TEST_F(StructureMapTest, UngroupIsOfferedForGroupsOfGroupsOrOfMixedChildren) {
  auto group = [&](std::initializer_list<CObDrafta*> children) { return AddGroup("g", children); };
  struct Case {
    const char* what;
    std::vector<CZone*> selection;
    bool enabled;
  };
  CZone* twoCurves = group({MakeCurve(0), MakeCurve(1)});
  CZone* groupInside = group({new CZone});
  CZone* mixed = group({MakeCurve(0), MakeMarker(0, 0, 0)});
  CZone* empty = group({});
  // A group that qualifies settles the answer wherever it stands in the selection. One without
  // children does not: alone it leaves the command enabled, but followed by a group of two curves
  // the command is disabled.
  const Case cases[] = {
      {"two curves only", {twoCurves}, false},
      {"a group inside", {groupInside}, true},
      {"a curve beside a marker", {mixed}, true},
      {"no children at all", {empty}, true},
      {"a later object qualifies", {twoCurves, mixed}, true},
      {"an earlier one qualifies", {mixed, twoCurves}, true},
      {"childless, then not qualifying", {empty, twoCurves}, false},
  };
  for (const Case& c : cases) {
    doc->Select(nullptr);
    for (CZone* z : c.selection) doc->ToggleSelect(z);
    EXPECT_EQ(Enabled(32877), c.enabled) << c.what;
  }
}

TEST_F(StructureMapTest, EnvelopeWrappingAndReliefFollowTheirSelections) {
  // The frame starts with the bottom, top and left side of a square of two units, one contour
  // each. The right side is added later, while the group is selected, so the state is worked out
  // from the current contours at every query.
  CCourbe* frame = MakePolyline({{0, 0, 0}, {2, 0, 0}});
  AddPolylineContour(frame, {{0, 2, 0}, {2, 2, 0}});
  AddPolylineContour(frame, {{0, 0, 0}, {0, 2, 0}});
  CZone* three = AddGroup("three", {MakePolyline({{0, 0, 0}, {1, 0, 0}})});
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* envelope = AddGroup("envelope", {frame});
  SelectInOrder({a, envelope});
  EXPECT_FALSE(Enabled(32960));  // three sides only
  AddPolylineContour(frame, {{2, 0, 0}, {2, 2, 0}});
  EXPECT_TRUE(Enabled(32960));
  SelectInOrder({envelope, a});  // the envelope must be the newest
  EXPECT_FALSE(Enabled(32960));
  SelectInOrder({three, envelope});
  EXPECT_TRUE(Enabled(32960));

  // Wrapping: curves, then the marker, then the single-surface solid (newest).
  CObBrep* solid = nullptr;
  ASSERT_EQ(BrepCreateBilinearSurface(GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0),
                                      GxVector3(1, 1, 0), &solid),
            1);
  CZone* surface = AddGroup("surface", {solid});
  CZone* marker = AddGroup("marker", {MakeMarker(0.5, 0.5, 0)});
  SelectInOrder({a, marker, surface});
  EXPECT_TRUE(Enabled(33056));
  SelectInOrder({marker, surface});
  EXPECT_FALSE(Enabled(33056));  // no curves
  // The same three kinds of object as in the enabled case, with marker and surface swapped: the
  // order alone is enough to refuse.
  SelectInOrder({a, surface, marker});
  EXPECT_FALSE(Enabled(33056));

  // Relief from an image: one group holding only an image.
  auto* image = new CImage;
  CZone* picture = AddGroup("picture", {image});
  SelectInOrder({picture});
  EXPECT_TRUE(Enabled(33075));
  // The group changes while it stays selected, and the second child alone makes the command
  // unavailable.
  picture->AddChild(MakeCurve(0));
  EXPECT_FALSE(Enabled(33075));
  SelectInOrder({a});
  EXPECT_FALSE(Enabled(33075));

  // The surface placeholders.
  EXPECT_TRUE(Enabled(33059));
  EXPECT_TRUE(Enabled(33083));
  for (unsigned id : {33060u, 33061u, 33062u}) EXPECT_FALSE(Enabled(id)) << id;
  const Bytes before = Snapshot();
  // The two enabled placeholders have handlers, but running them changes nothing in the drawing
  // and records no step.
  Run(33059);
  Run(33083);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(StructureMapTest, CommandsPlayTheirSoundsAndShiftOrControlGroupInstead) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeCurve(2)});
  SelectInOrder({a, b});
  {
    // The key is down just for this block, so it is released before the following commands, which
    // have to run with no key held.
    KeyHeld shift(Qt::ShiftModifier);
    Run(32900);
  }
  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* grouped = static_cast<CObDrafta*>(layer->GetChild(0));
  EXPECT_EQ(grouped->GetChildCount(), 2);  // two groups, not one combined curve
  EXPECT_EQ(UndoText(), ": Group selection");
  EXPECT_EQ(Sounds(), std::vector<std::string>{"SndGrouper"});

  SelectInOrder({grouped});
  {
    KeyHeld control(Qt::ControlModifier);
    Run(32901);  // ungroup instead
  }
  EXPECT_EQ(UndoText(), ": Ungroup selection");
  ASSERT_EQ(layer->GetChildCount(), 2);

  // The first two sounds are cleared so that the list checked below holds just the five commands
  // that follow, in order.
  Sounds().clear();
  SelectInOrder({layer->GetChild(0), layer->GetChild(1)});
  Run(32900);
  EXPECT_EQ(UndoText(), ": Combine selection");
  // From here the commands feed one another: combining leaves one object, splitting gives two,
  // grouping one, ungrouping two. The objects are replaced each time, so they are fetched from the
  // layer before every command.
  SelectInOrder({layer->GetChild(0)});
  Run(32901);
  EXPECT_EQ(UndoText(), ": Uncombine selection");
  SelectInOrder({layer->GetChild(0), layer->GetChild(1)});
  Run(32876);
  SelectInOrder({layer->GetChild(0)});
  Run(32877);
  SelectInOrder({layer->GetChild(0)});
  Run(32902);
  EXPECT_EQ(Sounds(),
            (std::vector<std::string>{"SndCombiner", "SndDecombiner", "SndGrouper", "SndDegrouper", "SndEnCourbe"}));

  // The profile's switch off: the commands work in silence.
  const std::string ini = ::testing::TempDir() + "structure_sound.ini";
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the profile is pointed at it.
  std::ofstream(ini) << "[SOUND]\nSOUND=0\n";
  DraftaSetProfileFile(ini);
  Sounds().clear();
  SelectInOrder({layer->GetChild(0), layer->GetChild(1)});
  Run(32876);
  // The profile is set back before the file is deleted, and before the checks, so a failing check
  // cannot leave the later tests without sound.
  DraftaSetProfileFile("");
  std::remove(ini.c_str());
  EXPECT_EQ(layer->GetChildCount(), 1);
  EXPECT_TRUE(Sounds().empty());
}

}  // namespace
