/*
 * Checks message boxes without a user: which button answers by default, how a recorder takes the
 * place of the screen, and where a box gets its text. While a MessageBoxRecorder lives, calls land
 * in it and are answered from its queue, then by the default button once the queue is empty.
 * Recorders stack, the innermost one taking the calls until it is destroyed. The last test does
 * without a recorder and relies on the offscreen platform.
 */
#include "ui/app.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

#include <gtest/gtest.h>

namespace {

using qv::ui::MessageBoxRecorder;

TEST(MessageBox, DefaultAnswerIsTheDefaultButton) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
      {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, IDNO},
      {MB_RETRYCANCEL, IDRETRY},
      {MB_OKCANCEL | MB_DEFBUTTON3, IDOK},  // past the last button: the first one
      {MB_YESNO | MB_DEFBUTTON4, IDYES},
  };
  // The flags are printed in hex, so a failing case can be matched to its MB_ constants.
  for (const Case& c : cases) EXPECT_EQ(qv::ui::DefaultAnswer(c.type), c.answer) << std::hex << c.type;
}

TEST(MessageBox, RecorderRecordsCallsAndAnswersFromItsScript) {
  MessageBoxRecorder boxes;
  // Answers are used up in the order they are queued: IDNO goes to the first box, IDCANCEL to the
  // second.
  boxes.Answer(IDNO);
  boxes.Answer(IDCANCEL);
  EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONQUESTION, 42), IDNO);
  EXPECT_EQ(AfxMessageBox(std::string("Again?"), MB_YESNOCANCEL), IDCANCEL);
  // Script used up: the default button answers.
  EXPECT_EQ(AfxMessageBox("Delete?", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(qv::ui::MessageBox(nullptr, "Stop", "Machine", MB_OK | MB_ICONHAND), IDOK);

  ASSERT_EQ(boxes.Count(), 4u);
  EXPECT_EQ(boxes.Calls()[0].text, "Save changes?");
  EXPECT_EQ(boxes.Calls()[0].caption, qv::ui::AppTitle());
  EXPECT_EQ(boxes.Calls()[0].type, MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(boxes.Calls()[0].helpId, 42u);
  EXPECT_EQ(boxes.Last().caption, "Machine");
  EXPECT_EQ(boxes.Last().type & MB_ICONMASK, MB_ICONHAND);
  EXPECT_EQ(boxes.PendingAnswers(), 0u);
}

TEST(MessageBox, RecordersNestAndRestore) {
  MessageBoxRecorder outer;
  {
    MessageBoxRecorder inner;
    inner.Answer(IDRETRY);
    // The default here would be the second button, Cancel, so getting IDRETRY proves that the
    // inner script answered.
    EXPECT_EQ(AfxMessageBox("inner", MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
    EXPECT_EQ(inner.Count(), 1u);
  }
  // The inner recorder is gone by now; its box was not passed on to the outer one.
  EXPECT_EQ(outer.Count(), 0u);
  AfxMessageBox("outer");
  ASSERT_EQ(outer.Count(), 1u);
  EXPECT_EQ(outer.Last().text, "outer");
}

TEST(MessageBox, StringIdTakesTheTextFromTheCurrentModule) {
  qv::ui::StringTable table;
  table.Set(610, "The file could not be opened.");
  // Only the last table holds text 610, so the box must look its prompt up there.
  qv::ui::RegisterModuleStrings("MSGTEST", qv::ui::StringTable(), table);
  qv::ui::ModuleScope scope("MSGTEST");
  MessageBoxRecorder boxes;
  AfxMessageBox(610u, MB_OK | MB_ICONEXCLAMATION);
  EXPECT_EQ(boxes.Last().text, "The file could not be opened.");
  EXPECT_EQ(boxes.Last().helpId, 610u);  // the prompt's own id stands for the help id
  AfxMessageBox(610u, MB_OK, 7u);
  EXPECT_EQ(boxes.Last().helpId, 7u);
  qv::ui::UnregisterModuleStrings("MSGTEST");
}

// Without a recorder, a box on the offscreen platform answers its default at once instead of
// waiting for a click nobody can give.
TEST(MessageBox, OffscreenWithoutRecorderNeverBlocks) {
  qv::ui::EnsureApplication();
  // The second button of Yes and No is the default, so the answer is IDNO.
  EXPECT_EQ(AfxMessageBox("nobody answers", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace
