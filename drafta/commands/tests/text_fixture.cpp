// Fixture of the text command tests; see text_fixture.h.
#include "text_fixture.h"

#include "afx/cstring.h"
#include "document/docservices.h"
#include "document/textstyles.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/ttfont.h"
#include "text/txtattrstyle.h"
#include "win/installroot.h"

namespace {
// The document services are given free functions, which cannot reach the fixture's members, so the
// view, layer and flag they answer with live at file scope.
CView* g_view = nullptr;
CCalque* g_layer = nullptr;
bool g_dravenmark = false;
CView* ActiveView() { return g_view; }
CCalque* CurrentLayer(CView*) { return g_layer; }
void SetLayer(CView*, CCalque* layer) { g_layer = layer; }
bool SimplifiedMode() { return g_dravenmark; }
}  // namespace

void TextCommandsTest::SetUp() {
  DocTest::SetUp();
  FontsExit();
  const std::string root = QV_TEST_ROOT;
  ASSERT_GT(FontsInitKxf((root + "/FONTS/KXF").c_str()), 0);
  FontsInitTrueType();
  int missing = 0;
  hershey = FontFindByName("Hershey Simplex", &missing);
  ASSERT_EQ(missing, 0);
  trueType = FontFindByName("DejaVu Sans", &missing);
  ASSERT_EQ(missing, 0);
  ASSERT_NE(FontGetKind(hershey), FontGetKind(trueType));

  doc = std::make_unique<TestDoc>();
  doc->AddView(&view);
  g_view = &view;
  g_dravenmark = false;
  // Hooked up before doc->SetCurrentLayer below: g_layer gets a value only when something calls
  // setCurrentLayer.
  DocServices().activeView = ActiveView;
  DocServices().getCurrentLayer = CurrentLayer;
  DocServices().setCurrentLayer = SetLayer;
  DocServices().isSimplifiedMode = SimplifiedMode;
  layer = new CCalque;
  doc->GetTravail()->AddChild(layer);
  doc->SetCurrentLayer(layer);
  doc->GetUndoStack()->SetUndoLevel(20);
  doc->SetMode(kModeObjects);
  LoadTextBarStyles();
}

void TextCommandsTest::TearDown() {
  // Cleared before the document is destroyed, so that it cannot be left pointing at it.
  ActiveTextDocument = nullptr;
  doc->RemoveView(&view);
  doc.reset();
  g_view = nullptr;
  g_layer = nullptr;
  FontsExit();
  DocTest::TearDown();
}

CParagraphe* TextCommandsTest::AddText(const std::u16string& characters, int font, const CVect3D& at, double height) {
  auto* text = new CParagraphe;
  text->SetLayoutMode(2);
  text->SetPoint(at);
  CTxtAttrStyle style;
  style.chr.font = font;
  style.chr.height = height;
  style.para.flags.alignment = 0;
  text->SetStyle(style, 0, 1);
  int index = 0;
  text->InsertText(characters.c_str(), index, style);
  // The tree is layer, group, text, the same nesting in which the paste tests look for a pasted
  // text.
  auto* group = new CZone;
  group->AddChild(text);
  layer->AddChild(group);
  // Layout first, then boxes from the inside out: the group's box depends on the laid-out text,
  // the drawing's on the group.
  text->Recompute();
  group->SetFlags(1);
  group->RefreshBox();
  doc->GetTravail()->RefreshBox();
  return text;
}

void TextCommandsTest::Edit(CParagraphe* text, int first, int last) {
  if (doc->GetMode() != 3) doc->SetMode(kModeText);
  doc->SetEditedText(text);
  // The arguments are cursor indices, so the character at the higher one stays out: 1, 3 in
  // "PLATE" selects "LA", and pasting "ON" gives "PONTE". They may come in reverse order, as in
  // the cut test's 6, 1.
  doc->SetTextSelection(first, last);
  doc->UpdateTextBars();
}

std::unique_ptr<CObDrafta> TextCommandsTest::Snapshot() {
  // Refreshed first so that the copy does not hold outdated boxes.
  doc->GetTravail()->RefreshBox();
  return std::unique_ptr<CObDrafta>(doc->GetTravail()->Clone());
}

::testing::AssertionResult TextCommandsTest::UndoneTo(CObDrafta* before, int steps) {
  doc->SetEditedText(nullptr);
  doc->SetMode(kModeObjects);
  for (int i = 0; i < steps; ++i) doc->GetUndoStack()->Undo();
  return SameTree(before, doc->GetTravail());
}

void TextCommandsTest::Clear() {
  // The history goes first, so no recorded step outlives the objects deleted below.
  doc->GetUndoStack()->Reset();
  while (layer->GetChildCount() > 0) {
    CObDrafta* child = layer->GetChild(0);
    layer->RemoveChild(0);
    delete child;
  }
}

std::string TextCommandsTest::UndoText() {
  CString t;
  doc->GetUndoStack()->GetUndoText(t);
  return t.Utf8();
}

int TextCommandsTest::Steps() { return doc->GetUndoStack()->GetStepCount(); }

std::u16string TextCommandsTest::Characters(CParagraphe* text) {
  // One unit more than the length leaves room for a terminator: "PLATE" gets six, and the resize
  // to the returned count trims the excess.
  std::u16string out(static_cast<size_t>(text->GetLength()) + 1, u'\0');
  const int n = text->GetAllText(out.data());
  out.resize(static_cast<size_t>(n));
  return out;
}

void TextCommandsTest::Dravenmark(bool on) { g_dravenmark = on; }
