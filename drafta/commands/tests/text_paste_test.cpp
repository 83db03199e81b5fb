// Rich text pasted from another program is outside input: every truncation of a document and
// random byte flips either paste one text in one undo step or are refused with the drawing left
// as it was; never a crash or a hang. In text mode a paste never writes the clipboard; cut,
// copy and paste of characters exchange Unicode and single-byte text, each change one undo step
// named after it.
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <random>

#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "text/fontengine.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "text_fixture.h"

namespace {

constexpr unsigned kCut = 57635, kCopy = 57634, kPaste = 57637;

void SetRichText(const QByteArray& rtf) {
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/rtf"), rtf);
  QGuiApplication::clipboard()->setMimeData(data);
}

const QByteArray kPlate =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Hershey Simplex;}{\\f1\\fnil DejaVu Sans;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc\\f0\\fs24 QUILVAR {\\b\\f1\\fs48 2026}\\par"
    "\\pard\\ql{\\up6 x}{\\dn4 y}\\'e9\\u8364?{\\*\\generator a}\\tab z}";

class RichTextPaste : public TextCommandsTest {};

TEST_F(RichTextPaste, TheWholeDocumentPastesOneTextInOneStep) {
  const std::unique_ptr<CObDrafta> before = Snapshot();
  SetRichText(kPlate);
  doc->OnCmdMsg(kPaste, nullptr);
  ASSERT_EQ(Steps(), 1);
  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* text = dynamic_cast<CParagraphe*>(layer->GetChild(0)->GetChild(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Characters(text).substr(0, 12), u"QUILVAR 2026");
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(before.get(), doc->GetTravail()));
}

TEST_F(RichTextPaste, TruncatedOrDamagedDocumentsChangeNothingOrPasteOneUndoableText) {
  const std::unique_ptr<CObDrafta> before = Snapshot();
  auto check = [&](const QByteArray& bytes, const std::string& what) {
    SetRichText(bytes);
    const int steps = Steps();
    doc->OnCmdMsg(kPaste, nullptr);
    if (Steps() == steps) {
      EXPECT_TRUE(SameTree(before.get(), doc->GetTravail())) << what;
      return false;
    }
    EXPECT_EQ(Steps(), steps + 1) << what;
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(SameTree(before.get(), doc->GetTravail())) << what;
    doc->GetUndoStack()->Reset();
    return true;
  };
  // Every truncation lacks the closing brace: all are refused.
  for (int n = 0; n < kPlate.size(); ++n) EXPECT_FALSE(check(kPlate.left(n), "truncated at " + std::to_string(n)));
  // Flipped bytes (a fixed seed: the same cases every run).
  std::mt19937 random(20261219);
  for (int i = 0; i < 400; ++i) {
    QByteArray bytes = kPlate;
    const int flips = 1 + static_cast<int>(random() % 3);
    for (int f = 0; f < flips; ++f) bytes[static_cast<int>(random() % bytes.size())] ^= static_cast<char>(1 + random() % 255);
    check(bytes, "flip case " + std::to_string(i));
  }
}

// Each run of the rich text keeps its own format over the style the text was set up with: a
// 12 point run is 0.004233 m high, a raised or lowered run is shifted by its offset (a fraction
// of its height), a bold or italic run takes the family's bold or italic face when one is
// installed, and what a run sets (face, underline) never spreads to the runs after it.
TEST_F(RichTextPaste, EveryRunKeepsItsOwnFormat) {
  SetRichText(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Hershey Simplex;}{\\f1 DejaVu Sans;}{\\f2 No Such Face;}}"
      "\\f0\\fs24 A{\\up6 B}{\\dn4 C}{\\f1\\b D}{\\f1\\i E}{\\f2 F}{\\ul G}H}");
  doc->OnCmdMsg(kPaste, nullptr);
  ASSERT_EQ(Steps(), 1);
  auto* text = dynamic_cast<CParagraphe*>(layer->GetChild(layer->GetChildCount() - 1)->GetChild(0));
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(Characters(text), u"ABCDEFGH");
  auto at = [text](int i) {
    CTxtAttrStyle style;
    text->GetStyle(style, i, i);
    return style.chr;
  };
  auto face = [](const char* name, const char* other) {
    int missing = 0;
    const int font = FontFindByName(name, &missing);
    return missing ? FontFindByName(other) : font;
  };
  EXPECT_NEAR(at(0).height, 0.004233, 1e-6);
  EXPECT_EQ(at(0).font, hershey);
  const struct {
    int index;
    double offset;
  } offsets[] = {{0, 0.0}, {1, 0.25}, {2, -4.0 / 24}, {7, 0.0}};
  for (const auto& o : offsets) EXPECT_NEAR(at(o.index).offset, o.offset, 1e-9) << o.index;
  EXPECT_EQ(at(3).font, face("DejaVu Sans Bold", "DejaVu Sans"));
  EXPECT_EQ(at(4).font, face("DejaVu Sans Oblique", "DejaVu Sans"));
  int noBold = 0;
  FontFindByName("DejaVu Sans Bold", &noBold);
  if (!noBold) EXPECT_NE(at(3).font, trueType) << "the bold face, not the regular one";
  const int setUp = at(8).font;  // the end mark keeps the style the text was set up with
  EXPECT_EQ(at(5).font, setUp) << "an unknown face leaves the set-up font";
  EXPECT_EQ(at(6).flags.underline, 1u);
  EXPECT_EQ(at(7).flags.underline, 0u);
}

TEST_F(RichTextPaste, PastingOverSelectedCharactersLeavesTheClipboardAsItWas) {
  CParagraphe* text = AddText(u"PLATE", hershey);
  Edit(text, 1, 3);
  QGuiApplication::clipboard()->setText(QStringLiteral("ON"));
  doc->OnCmdMsg(kPaste, nullptr);
  EXPECT_EQ(Characters(doc->GetEditedText()), u"PONTE");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ON"));
}

class TextClipboard : public TextCommandsTest {
 protected:
  static QString Unicode() { return QGuiApplication::clipboard()->mimeData()->text(); }
  static QByteArray Ansi() {
    return QGuiApplication::clipboard()->mimeData()->data(QString::fromLatin1(CDraftaDoc::kAnsiTextFormat));
  }
  void Cursor(int& start, int& end) { doc->GetTextSelection(start, end); }
};

// The characters between the cursor indices, in both forms; a character the single-byte code
// page lacks is '?' there and stays itself in the Unicode text.
TEST_F(TextClipboard, CopyPutsTheSelectedCharactersAsUnicodeAndAsSingleByteText) {
  CParagraphe* text = AddText(u"ABC\u03A9\u20ACFGH", hershey);
  const struct {
    int start, end;
    const char16_t* unicode;
    QByteArray ansi;
  } cases[] = {
      {3, 7, u"\u03A9\u20ACFG", QByteArray("?\x80" "FG")},
      {7, 3, u"\u03A9\u20ACFG", QByteArray("?\x80" "FG")},
      {0, 8, u"ABC\u03A9\u20ACFGH", QByteArray("ABC?\x80" "FGH")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    QGuiApplication::clipboard()->clear();
    Edit(text, c.start, c.end);
    const int steps = Steps();
    doc->OnCmdMsg(kCopy, nullptr);
    EXPECT_EQ(Unicode(), QString::fromStdU16String(c.unicode));
    EXPECT_EQ(Ansi(), c.ansi);
    EXPECT_EQ(Steps(), steps) << "copying changes nothing";
  }
}

TEST_F(TextClipboard, CutIsOneStepNamedCutTextThatUndoRestores) {
  CParagraphe* text = AddText(u"PLATE 42", hershey);
  const std::unique_ptr<CObDrafta> before = Snapshot();
  Edit(text, 6, 1);
  doc->OnCmdMsg(kCut, nullptr);
  EXPECT_EQ(Characters(doc->GetEditedText()), u"P42");
  EXPECT_EQ(Unicode(), QStringLiteral("LATE "));
  EXPECT_EQ(Ansi(), QByteArray("LATE "));
  EXPECT_EQ(UndoText(), ": Cut text");
  EXPECT_EQ(Steps(), 1);
  int start = -1, end = -1;
  Cursor(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 1);
  EXPECT_TRUE(UndoneTo(before.get()));
}

TEST_F(TextClipboard, PasteReplacesTheSelectionAsOneStepNamedPasteText) {
  CParagraphe* text = AddText(u"PLATE", hershey);
  const std::unique_ptr<CObDrafta> before = Snapshot();
  QGuiApplication::clipboard()->setText(QStringLiteral("ON"));
  Edit(text, 1, 3);
  doc->OnCmdMsg(kPaste, nullptr);
  EXPECT_EQ(Characters(doc->GetEditedText()), u"PONTE");
  EXPECT_EQ(UndoText(), ": Paste text");
  EXPECT_EQ(Steps(), 1);
  int start = -1, end = -1;
  Cursor(start, end);
  EXPECT_EQ(start, 3) << "the cursor just after the pasted characters";
  EXPECT_EQ(end, 3);
  EXPECT_TRUE(UndoneTo(before.get()));
}

// Another program may offer only single-byte text: it is read in that code page. A clipboard
// without any text changes nothing and records no step.
TEST_F(TextClipboard, PasteReadsSingleByteTextAndWithoutTextChangesNothing) {
  CParagraphe* text = AddText(u"AB", hershey);
  Edit(text, 1, 1);
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(CDraftaDoc::kAnsiTextFormat), QByteArray("\xe9\x80"));
  QGuiApplication::clipboard()->setMimeData(data);
  doc->OnCmdMsg(kPaste, nullptr);
  EXPECT_EQ(Characters(doc->GetEditedText()), u"A\u00E9\u20ACB");
  EXPECT_EQ(Steps(), 1);

  data = new QMimeData;
  data->setData(QStringLiteral("application/x-other"), QByteArray("xyz"));
  QGuiApplication::clipboard()->setMimeData(data);
  doc->OnCmdMsg(kPaste, nullptr);
  EXPECT_EQ(Characters(doc->GetEditedText()), u"A\u00E9\u20ACB");
  EXPECT_EQ(Steps(), 1);
}

}  // namespace
