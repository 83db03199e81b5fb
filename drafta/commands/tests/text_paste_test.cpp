// Rich text pasted from another program is outside input: every truncation of a document and
// random byte flips either paste one text in one undo step or are refused with the drawing left
// as it was; never a crash or a hang. In text mode a paste never writes the clipboard.
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <random>

#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"
#include "text_fixture.h"

namespace {

constexpr unsigned kPaste = 57637;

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

TEST_F(RichTextPaste, PastingOverSelectedCharactersLeavesTheClipboardAsItWas) {
  CParagraphe* text = AddText(u"PLATE", hershey);
  Edit(text, 1, 3);
  QGuiApplication::clipboard()->setText(QStringLiteral("ON"));
  doc->OnCmdMsg(kPaste, nullptr);
  EXPECT_EQ(Characters(doc->GetEditedText()), u"PONTE");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ON"));
}

}  // namespace
