// Selection, edited objects, text cursor and the selection's descriptions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "doceditfixture.h"
#include "teststandins.h"
#include "document/dochints.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "objects/cadran.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/matrix.h"
#include "objects/obbrep.h"
#include "objects/pcroutil.h"
#include "objects/surface.h"
#include "objects/tcolgr.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/colorpalette.h"
#include "shell/mainframe.h"
#include "shell/draftaapp.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"

using Log = std::vector<std::string>;
using Names = std::vector<std::string>;

namespace {

// Only the hint lines of a log.
Log Hints(const Log& log) {
  Log out;
  for (const std::string& line : log)
    if (line.rfind("hint", 0) == 0) out.push_back(line);
  return out;
}

}  // namespace

class DocSelectionTest : public DocEditTest {};

TEST_F(DocSelectionTest, NewEntriesGoToTheHeadSoTheFirstSelectedIsWalkedFirstFromTheTail) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeCurve(2)});
  CZone* c = AddGroup("c", {MakeCurve(4)});
  EnterMode(1);
  doc->ToggleSelect(a);
  doc->ToggleSelect(b);
  doc->ToggleSelect(c);
  EXPECT_EQ(SelectionNames(), (Names{"c", "b", "a"}));
  // Toggling the middle one out keeps the order of the others.
  doc->ToggleSelect(b);
  EXPECT_EQ(SelectionNames(), (Names{"c", "a"}));

  CObList list;
  list.AddTail(a);
  list.AddTail(b);
  list.AddTail(c);
  doc->SelectList(list);
  EXPECT_EQ(SelectionNames(), (Names{"c", "b", "a"}));
  TakeLog();
  doc->Select(b);
  EXPECT_EQ(SelectionNames(), Names{"b"});
  // The feedback goes before the change and comes back after it.
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint3 null", "hint3 null"}));
  doc->Select(nullptr);
  EXPECT_EQ(SelectionNames(), Names{});
  EXPECT_TRUE(doc->GetSelection()->GetBoxRef().IsEmpty());
}

TEST_F(DocSelectionTest, ToggleTwiceRestoresTheSelectionWithMarksAroundEachChange) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeCurve(2)});
  EnterMode(1);
  doc->ToggleSelect(a);
  TakeLog();
  doc->ToggleSelect(b);
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint3 all", "hint3 b", "hint3 all"}));
  EXPECT_EQ(SelectionNames(), (Names{"b", "a"}));
  doc->ToggleSelect(b);
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint3 all", "hint3 b", "hint3 all"}));
  EXPECT_EQ(SelectionNames(), Names{"a"});

  // A list: one pair of general marks around all the toggles, in list order.
  CObList list;
  list.AddTail(b);
  list.AddTail(a);
  doc->ToggleSelectList(list);
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint3 all", "hint3 b", "hint3 a", "hint3 all"}));
  EXPECT_EQ(SelectionNames(), Names{"b"});

  // Null toggles nothing and sends no marks.
  doc->ToggleSelect(nullptr);
  EXPECT_EQ(Hints(TakeLog()), Log{});
  EXPECT_EQ(SelectionNames(), Names{"b"});
}

// A list toggles each object as ToggleSelect would, one after the other: an object met twice is
// added then taken out again, and of an entry listed twice the one nearest the head goes.
TEST_F(DocSelectionTest, ToggleListsActOneObjectAtATime) {
  CZone* groups[4];
  for (int i = 0; i < 4; ++i) groups[i] = AddGroup(std::string(1, char('a' + i)), {MakeCurve(2.0 * i)});
  CZone *a = groups[0], *b = groups[1], *c = groups[2], *d = groups[3];
  struct Case {
    const char* name;
    std::vector<CObDrafta*> selected;  // handed to SelectList (so held in reverse order)
    std::vector<CObDrafta*> toggled;
    Names after;
    Log hints;
  };
  const Case cases[] = {
      {"added, removed, re-added and removed", {a, b}, {c, a, c, d, nullptr}, {"d", "b"},
       {"hint3 all", "hint3 c", "hint3 a", "hint3 c", "hint3 d", "hint3 all"}},
      {"an entry held twice loses its head one", {a, b, a}, {a}, {"b", "a"}, {"hint3 all", "hint3 a", "hint3 all"}},
      {"then both, and back", {a, b, a}, {a, a, a}, {"a", "b"},
       {"hint3 all", "hint3 a", "hint3 a", "hint3 a", "hint3 all"}},
      {"into an empty selection", {}, {b, c, b}, {"c"}, {"hint3 all", "hint3 b", "hint3 c", "hint3 b", "hint3 all"}},
  };
  EnterMode(1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CObList list;
    for (CObDrafta* object : k.selected) list.AddTail(object);
    doc->SelectList(list);
    CObList toggled;
    for (CObDrafta* object : k.toggled) toggled.AddTail(object);
    TakeLog();
    doc->ToggleSelectList(toggled);
    EXPECT_EQ(SelectionNames(), k.after);
    EXPECT_EQ(Hints(TakeLog()), k.hints);
  }
  CCube3D box;
  doc->GetSelection()->GetBox(box);
  EXPECT_DOUBLE_EQ(box.GetMin().x, 4.0) << "the box is that of c alone";
  EXPECT_DOUBLE_EQ(box.GetMax().x, 5.0);
}

// The view that sees one object's marks toggled finds the selection's box already recomputed.
TEST_F(DocSelectionTest, ToggleSelectRecomputesTheBoxBeforeTheObjectsMarks) {
  struct BoxView : CView {
    CDraftaDoc* doc = nullptr;
    std::vector<bool> emptyAtObjectMarks;
    void OnUpdate(CView*, intptr_t hint, CObject* object) override {
      if (hint == kHintSelectionMarks && object && object != kAllMarks)
        emptyAtObjectMarks.push_back(doc->GetSelection()->GetBoxRef().IsEmptyXY());
    }
  } boxView;
  boxView.doc = doc.get();
  CZone* a = AddGroup("a", {MakeCurve(0)});
  EnterMode(1);
  doc->AddView(&boxView);
  doc->ToggleSelect(a);
  doc->ToggleSelect(a);
  doc->RemoveView(&boxView);
  EXPECT_EQ(boxView.emptyAtObjectMarks, (std::vector<bool>{false, true}));
}

TEST_F(DocSelectionTest, SelectingDiscardsAnEmptyTextThatWasBeingEdited) {
  CParagraphe* empty = Named(MakeParagraph(u""), "empty");
  CZone* ge = AddGroup("ge", {empty});
  CZone* other = AddGroup("other", {MakeCurve(0)});
  EnterMode(1);
  doc->Select(ge);
  doc->SetMode(kModeText);
  ASSERT_EQ(doc->GetEditedText(), empty);
  doc->Select(other);
  EXPECT_EQ(SelectionNames(), Names{"other"});
  // The empty text went with its group, as one step.
  ASSERT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(layer->GetChild(0), other);
  EXPECT_TRUE(doc->GetUndoStack()->CanUndo());
}

TEST_F(DocSelectionTest, SelectedPointsAreAddedAtTheHeadAndToggledWithOneMarkEach) {
  CCourbe* curve = Named(MakeCurve(0), "curve");
  AddGroup("g", {curve});
  CContour* contour = static_cast<CContour*>(curve->GetChild(0));
  CPtCtr4D* p0 = Named(contour->GetControlPoint(0), "p0");
  CPtCtr4D* p1 = Named(contour->GetControlPoint(1), "p1");
  EnterMode(1);
  doc->Select(curve->GetParent());
  doc->SetMode(kModePoints);
  ASSERT_EQ(doc->GetEditedCurve(), curve);
  TakeLog();

  doc->TogglePoint(p0);
  doc->TogglePoint(p1);
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint3 p0", "hint3 p1"}));
  CObList* points = doc->GetSelectedPoints();
  ASSERT_EQ(points->GetCount(), 2);
  EXPECT_EQ(points->GetHead(), p1);
  doc->TogglePoint(p1);
  EXPECT_EQ(points->GetCount(), 1);
  doc->SelectPoint(nullptr);
  EXPECT_TRUE(points->IsEmpty());

  // A list toggles one point after the other: met twice, a point is added and taken out again.
  CObList list;
  list.AddTail(p0);
  list.AddTail(p1);
  list.AddTail(p0);
  TakeLog();
  doc->TogglePointList(list);
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint3 p0", "hint3 p1", "hint3 p0"}));
  ASSERT_EQ(points->GetCount(), 1);
  EXPECT_EQ(points->GetHead(), p1);
}

TEST_F(DocSelectionTest, RefreshDropsThePointsThatAreNotOnTheEditedCurve) {
  CCourbe* edited = MakeCurve(0);
  CCourbe* other = MakeCurve(5);
  AddGroup("g", {edited});
  AddGroup("h", {other});
  CPtCtr4D* own = static_cast<CContour*>(edited->GetChild(0))->GetControlPoint(0);
  CPtCtr4D* foreign = static_cast<CContour*>(other->GetChild(0))->GetControlPoint(0);
  CPtCtr4D loose;  // no contour: stays
  EnterMode(1);
  doc->Select(edited->GetParent());
  doc->SetMode(kModePoints);
  CObList points;
  points.AddTail(own);
  points.AddTail(foreign);
  points.AddTail(&loose);
  doc->SelectPoints(points);
  CObList* selected = doc->GetSelectedPoints();
  EXPECT_EQ(selected->GetCount(), 2);
  EXPECT_TRUE(selected->Find(own));
  EXPECT_TRUE(selected->Find(&loose));

  // With no edited curve every point goes at the next refresh.
  doc->SetEditedCurve(nullptr);
  doc->RefreshSelection();
  EXPECT_TRUE(selected->IsEmpty());
}

TEST_F(DocSelectionTest, EditedCurveAndTextSendChangeNotices) {
  CCourbe* c1 = Named(MakeCurve(0), "c1");
  CCourbe* c2 = Named(MakeCurve(2), "c2");
  AddGroup("g1", {c1});
  AddGroup("g2", {c2});
  EnterMode(2);
  doc->SetEditedCurve(c1);
  EXPECT_EQ(Hints(TakeLog()), Log{"hint2 replace c1"});
  doc->SetEditedCurve(c2);
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint2 remove c1", "hint2 replace g1", "hint2 replace c2"}));
  EXPECT_EQ(doc->GetEditedCurve(), c2);
  doc->SetEditedCurve(nullptr);
  EXPECT_EQ(Hints(TakeLog()), (Log{"hint2 remove c2", "hint2 replace g2"}));
  EXPECT_EQ(doc->GetEditedCurve(), nullptr);

  // A curve of a text (a character or its base curve): the text is laid out again when its
  // editing ends.
  CParagraphe* owner = Named(MakeParagraph(u"abc"), "owner");
  AddGroup("g3", {owner});
  CCourbe* glyph = Named(MakeCurve(6), "glyph");
  glyph->SetParent(owner);
  doc->SetEditedCurve(glyph);
  TakeLog();
  owner->SetLayoutMode(2);
  ASSERT_EQ(owner->GetCharBox(0), nullptr);  // never laid out
  doc->SetEditedCurve(nullptr);
  EXPECT_EQ(TakeLog(), (Log{"hint2 remove glyph", "hint2 replace g3"}));
  EXPECT_NE(owner->GetCharBox(0), nullptr);
  delete glyph;

  CParagraphe* t1 = Named(MakeParagraph(u"one"), "t1");
  CParagraphe* t2 = Named(MakeParagraph(u""), "t2");
  AddGroup("h1", {t1});
  AddGroup("h2", {t2});
  doc->SetEditedText(t1);  // not in text mode: nothing
  EXPECT_EQ(TakeLog(), Log{});
  EnterMode(3);
  doc->SetEditedText(t1);
  EXPECT_EQ(Hints(TakeLog()), Log{"hint2 replace t1"});
  doc->SetEditedText(t1);  // already edited: nothing
  EXPECT_EQ(TakeLog(), Log{});
  doc->SetEditedText(t2);
  EXPECT_EQ(TakeLog(), (Log{"hint2 remove t1", "hint2 replace h1", "hint2 replace t2"}));
  // An empty text that is discarded gets no notice for its group: the views hear of the step that
  // removed it.
  doc->SetEditedText(nullptr);
  EXPECT_EQ(TakeLog(), (Log{"hint2 remove t2", "hint1"}));
  EXPECT_EQ(SelectionNames(), Names{});
}

// Text cursor moves. A paragraph's length counts its end marker: "a 5-character text" holds four
// letters.
TEST_F(DocSelectionTest, MovingTheTextCursorTogglesTheCharactersThatChange) {
  struct Case {
    const char* name;
    std::u16string text;
    int fromStart, fromEnd, toStart, toEnd;
    Log hints;
    int endStart, endEnd;
  };
  const Case cases[] = {
      {"end grows", u"abcdefghi", 3, 3, 3, 6, {"hint3 all", "hint3 char 3", "hint3 char 4", "hint3 char 5", "hint3 all"}, 3, 6},
      {"end shrinks", u"abcdefghi", 3, 6, 3, 4, {"hint3 all", "hint3 char 5", "hint3 char 4", "hint3 all"}, 3, 4},
      {"start moves: clamped, full refresh", u"abcd", 3, 3, 0, 9, {"hint3 null", "hint3 null"}, 0, 4},
      {"nothing moves", u"abcd", 2, 3, 2, 3, {}, 2, 3},
      {"end below 0 is clamped", u"abcd", 2, 2, 2, -5, {"hint3 all", "hint3 char 1", "hint3 char 0", "hint3 all"}, 2, 0},
      {"empty text", u"", 0, 0, 3, 3, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CParagraphe* text = MakeParagraph(c.text);
    AddGroup(c.name, {text});
    EnterMode(1);
    doc->Select(text->GetParent());
    doc->SetMode(kModeText);
    ASSERT_EQ(doc->GetEditedText(), text);
    doc->SetTextSelection(c.fromStart, c.fromEnd);
    TakeLog();
    doc->MoveTextCursor(c.toStart, c.toEnd);
    EXPECT_EQ(Hints(TakeLog()), c.hints);
    int start = -1, end = -1;
    doc->GetTextSelection(start, end);
    EXPECT_EQ(start, c.endStart);
    EXPECT_EQ(end, c.endEnd);
  }
}

TEST_F(DocSelectionTest, CaretCharacterIndex) {
  CParagraphe* text = MakeParagraph(u"a b\tc\rd");
  struct Case {
    int caret;
    int index;
    int before;
  };
  // Characters: 0 'a', 1 ' ', 2 'b', 3 tab, 4 'c', 5 CR, 6 'd', 7 end marker.
  const Case cases[] = {
      {0, 0, 1},  // the first character, as if before it
      {1, 0, 0},  // after 'a'
      {2, 2, 1},  // after a blank: the character at the caret
      {3, 2, 0},  // after 'b'
      {4, 4, 1},  // after a tab
      {6, 6, 1},  // after a carriage return
      {8, 7, 0},  // at the end: the end marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    int before = -1;
    EXPECT_EQ(CDraftaDoc::GetCaretCharIndex(c.caret, text, &before), c.index);
    EXPECT_EQ(before, c.before);
    CTxtAttrStyle style;
    before = -1;
    EXPECT_EQ(StyleAtCursor(c.caret, text, &style, &before), c.index);
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(style.chr.height, (c.index + 1) / 1000.0);  // read from that character
  }
  // A blank at the very start: cursor 0 stays on it.
  CParagraphe* blank = MakeParagraph(u" x");
  int before = -1;
  EXPECT_EQ(StyleAtCursor(0, blank, nullptr, &before), 0);
  EXPECT_EQ(before, 1);
  delete text;
  delete blank;
}

TEST_F(DocSelectionTest, TextBarsReadTheStyleAtTheCursorOrOfTheSelectedCharacters) {
  CParagraphe* text = MakeParagraph(u"hello", 0.5);
  AddGroup("g", {text});
  EnterMode(1);
  doc->Select(text->GetParent());
  doc->SetMode(kModeText);
  doc->SetTextSelection(2, 2);
  TakeLog();
  doc->UpdateTextBars();
  EXPECT_EQ(ActiveTextDocument, doc.get());
  // The cursor style for the bars, then the selection style, both from the character before
  // the cursor (its height tells which); then the bar redisplays.
  EXPECT_EQ(TakeLog(), (Log{"bar refresh"}));
  EXPECT_EQ(SelectionStyle.chr.height, 0.002);
  EXPECT_EQ(CursorStyle.chr.code, 0);  // the character code is never carried
  EXPECT_EQ(SelectionStyle.chr.code, 'e');
  EXPECT_EQ(BarStyle.para.flags.baseLinePos, 3u);
  // A turned text shows no slant, spacings or turn of its characters.
  EXPECT_EQ(BarStyle.chr.italic, 1e30);
  EXPECT_EQ(BarStyle.chr.rightSpacing, 1e30);
  EXPECT_EQ(BarStyle.chr.spacing, 1e30);
  EXPECT_EQ(BarStyle.chr.rotation, 1e30);
  EXPECT_EQ(BarStyle.chr.width, 1.0);

  doc->SetTextSelection(4, 1);
  doc->UpdateTextBars();
  EXPECT_EQ(TakeLog(), (Log{"bar refresh"}));
  // Characters 1 to 3 differ in height: the selection's common style leaves it undefined.
  EXPECT_EQ(SelectionStyle.chr.height, 1e30);

  // Shown in the bar on request, with the block part of the selection style.
  CTxtAttrStyle wanted;
  wanted.SetUndefined();
  wanted.chr.height = 0.02;
  SelectionStyle.block.frameWidth = 0.3;
  doc->GetCharAttributes(wanted, 1);
  EXPECT_EQ(CursorStyle.chr.height, 0.02);
  EXPECT_EQ(wanted.block.frameWidth, 0.3);
  EXPECT_EQ(TakeLog(), (Log{"bar refreshAll"}));
}

TEST_F(DocSelectionTest, RefreshClampsTheTextCursorIntoTheEditedText) {
  CParagraphe* text = MakeParagraph(u"abc");
  AddGroup("g", {text});
  EnterMode(1);
  doc->Select(text->GetParent());
  doc->SetMode(kModeText);
  doc->SetTextSelection(1, 7);
  TakeLog();
  doc->RefreshSelection();
  int start = -1, end = -1;
  doc->GetTextSelection(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
  const Log log = TakeLog();
  EXPECT_EQ(log.back(), "hint3 null");
  EXPECT_NE(std::find(log.begin(), log.end(), "bar refresh"), log.end());
}

namespace {

void LogPrompt(const char* text) { DocEditLog(std::string("prompt ") + text); }

// The prompts of a log.
Log Prompts(const Log& log) {
  Log out;
  for (const std::string& line : log)
    if (line.rfind("prompt ", 0) == 0) out.push_back(line.substr(7));
  return out;
}

std::string Size(double w, double h, double d) {
  CLengthValue lw(w), lh(h), ld(d);
  return " (W " + lw.Format().Utf8() + ", H " + lh.Format().Utf8() + ", D " + ld.Format().Utf8() + ")";
}

// The transform text of a group.
std::string Transform(double x, double y, double z, double angle, double scale) {
  CLengthValue tx(x), ty(y), tz(z);
  CString text;
  text.Format("[ Tx %s  Ty %s  Tz %s  R. %f \xC2\xB0  S %f ]", tx.FormatNumber(), ty.FormatNumber(), tz.Format(),
              angle * 180 / M_PI, scale);
  return text.Utf8();
}

}  // namespace

class SelectionInfoTest : public DocEditTest {
 protected:
  void SetUp() override {
    DocEditTest::SetUp();
    DocServices().setPrompt = LogPrompt;
    EnterMode(1);
  }
  void TearDown() override {
    DocServices().setPrompt = nullptr;
    DocEditTest::TearDown();
  }
  // The prompts for a selection of one new group holding `child`.
  Log DescribeOne(CObDrafta* child) {
    CZone* group = AddGroup("g", {child});
    doc->Select(group);
    TakeLog();
    doc->ShowSelectionInfo();
    return Prompts(TakeLog());
  }
};

TEST_F(SelectionInfoTest, OneGroupIsDescribedByItsOnlyChild) {
  struct Case {
    const char* kind;
    CObDrafta* child;
  };
  auto* marker = new CMarker;
  marker->SetLook(3);
  const Case cases[] = {
      {"1 Curve object", MakeCurve(0)},
      {"1 Toolpath", new CPcrOutil},  // also a curve: the later test wins
      {"1 Text object", MakeParagraph(u"abc")},
      {"1 Marker object (3)", marker},
      {"1 Surface", new CSurface},
      {"1 Digitized surface", new CVbitmap},
      {"1 Dial object", new CObCadran},
      {"1 Text in Colum", new ::CObTColGR},
      {"1 Matrix object", new CObMatrix},
      {"Surface", new CObBrep},
      {"Unknown", new CZone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Log prompts = DescribeOne(c.child);
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].substr(0, std::strlen(c.kind)), c.kind);
    // The size follows the kind, unless the box was never set (the object draws nothing: an
    // empty toolpath, a text without fonts): no size then, rather than the unset box's figures.
    const CCube3D& box = doc->GetSelection()->GetBoxRef();
    const bool set = box.GetMax().x >= box.GetMin().x && box.GetMax().y >= box.GetMin().y;
    EXPECT_EQ(prompts[0].find(" (W ") == std::strlen(c.kind), set) << prompts[0];
    EXPECT_EQ(prompts[0].find(" (W ") == std::string::npos, !set) << prompts[0];
  }
}

TEST_F(SelectionInfoTest, CompositeMultipleEmptyAndTransformTexts) {
  CZone* two = AddGroup("two", {MakeCurve(0), MakeCurve(2)});  // box (0, 0, 0)-(3, 1, 0)
  CZone* none = AddGroup("none", {});
  CZone* other = AddGroup("other", {MakeCurve(10)});
  doc->Select(nullptr);
  TakeLog();
  doc->ShowSelectionInfo();
  EXPECT_EQ(Prompts(TakeLog()), Log{"Empty selection."});

  doc->Select(two);
  EXPECT_EQ(Prompts(TakeLog()), Log{"1 Composite object" + Size(3, 1, 0) + Transform(0, 0, 0, 0, 1)});
  doc->Select(none);
  EXPECT_EQ(Prompts(TakeLog()).at(0).substr(0, 18), "1 Composite object");

  doc->ToggleSelect(two);
  doc->ToggleSelect(other);
  TakeLog();
  doc->ShowSelectionInfo();
  EXPECT_EQ(Prompts(TakeLog()), Log{"Multiple selection of 3 zones" + Size(11, 1, 0)});

  // A group that was moved, turned or scaled as a whole shows its transform last.
  CZone* placed = AddGroup("placed", {MakeCurve(0)});
  placed->Translate(0.5, 0.25, 0);
  placed->Rotate(M_PI / 2, CVect3D(0, 0, 0));
  placed->RefreshBox();
  double x, y, z, angle, scale;
  ASSERT_TRUE(placed->GetTransform(x, y, z, angle, scale));
  doc->Select(placed);
  const std::string prompt = Prompts(TakeLog()).at(0);
  const std::string transform = Transform(x, y, z, angle, scale);
  EXPECT_EQ(prompt.substr(0, 14), "1 Curve object");
  ASSERT_GT(prompt.size(), transform.size());
  EXPECT_EQ(prompt.substr(prompt.size() - transform.size()), transform);
  EXPECT_NE(prompt.find("R. 90.000000"), std::string::npos);
}

TEST_F(SelectionInfoTest, PointModeCountsThePointsAndTextModeSaysNothing) {
  CCourbe* curve = MakeCurve(0);
  CZone* group = AddGroup("g", {curve});
  doc->Select(group);
  doc->SetMode(kModePoints);
  TakeLog();
  doc->ShowSelectionInfo();
  EXPECT_EQ(Prompts(TakeLog()), Log{"Empty selection."});
  CContour* contour = static_cast<CContour*>(curve->GetChild(0));
  CObList points;
  points.AddTail(contour->GetControlPoint(0));
  points.AddTail(contour->GetControlPoint(1));
  doc->SelectPoints(points);
  EXPECT_EQ(Prompts(TakeLog()), Log{"Selection of 2 points"});

  CParagraphe* text = MakeParagraph(u"abc");
  CZone* tg = AddGroup("t", {text});
  doc->SetMode(kModeObjects);
  doc->Select(tg);
  doc->SetMode(kModeText);
  TakeLog();
  doc->ShowSelectionInfo();
  EXPECT_EQ(Prompts(TakeLog()), Log{});
}

TEST_F(SelectionInfoTest, TheOpenColourWindowsReceiveTheSelectionsColours) {
  CCourbe* red = MakeCurve(0);
  red->SetColor(0x0000FF);
  CCourbe* blue = MakeCurve(2);
  blue->SetColor(0xFF0000);
  CZone* a = AddGroup("a", {red});
  CZone* b = AddGroup("b", {blue, MakeCurve(4)});
  doc->ToggleSelect(a);
  doc->ToggleSelect(b);
  TakeLog();
  doc->ShowSelectionInfo();
  for (const std::string& line : TakeLog()) EXPECT_EQ(line.find("colours"), std::string::npos) << line;

  OpenTestColourWindows(true);
  CPtrList expected;
  doc->GetSelection()->GetObjectAt(doc->GetSelection()->GetHeadPosition())->CollectColors(expected);
  doc->GetSelection()->GetObjectAt(doc->GetSelection()->GetTailPosition())->CollectColors(expected);
  ASSERT_EQ(expected.GetCount(), 3);
  doc->ShowSelectionInfo();
  // The palette window shows exactly those three colours selected; the CAM colour window
  // received the same three.
  CColorPalette* palette = GetColorPalette();
  ASSERT_NE(palette, nullptr);
  std::set<COLORREF> shown, wanted;
  for (int line : palette->GetSelectedLines()) shown.insert(palette->GetColourList().GetEntry(line).colour);
  for (POSITION pos = expected.GetHeadPosition(); pos;)
    wanted.insert(static_cast<COLORREF>(reinterpret_cast<uintptr_t>(expected.GetNext(pos))));
  EXPECT_EQ(shown, wanted);
  ASSERT_NE(GetMainFrame()->GetCamColorWindow(), nullptr);
  const std::vector<COLORREF>& cam = GetMainFrame()->GetCamColorWindow()->GetSelectionColours();
  EXPECT_EQ(cam.size(), 3u);
  EXPECT_EQ(std::set<COLORREF>(cam.begin(), cam.end()), wanted);
  OpenTestColourWindows(false);
  EXPECT_EQ(GetColorPalette(), nullptr);
}

TEST(TextBarStyles, EachRecordLoadsTheDefaultStyleWithItsParagraphFieldAt1) {
  for (CTxtAttrStyle* style : {&CursorStyle, &SelectionStyle, &BarStyle}) {
    style->para.flags.lineSpacingMode = 5;
    style->chr.height = 0.5;
  }
  LoadTextBarStyles();
  for (CTxtAttrStyle* style : {&CursorStyle, &SelectionStyle, &BarStyle}) {
    EXPECT_EQ(style->para.flags.lineSpacingMode, 1u);
    EXPECT_EQ(style->chr.height, 0.01);  // the named style "Default"
  }
}
