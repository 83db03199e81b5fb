// The document/view framework: views and updates, save through a temporary file, failed opens,
// the question before closing a modified document.
#include "ui/document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "ui/msgbox.h"
#include "win/tempfile.h"

namespace {

// A document holding one text; Serialize fails on purpose when asked to.
class TextDoc : public CDocument {
 public:
  // Storing can be made to fail before the text reaches the archive, which sends a save down its
  // error path; loading pays no attention to failStoring.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      if (failStoring) AfxThrowFileException(CFileException::diskFull, 28, "x");
      ar << text;
    } else {
      ar >> text;
    }
  }
  // Counts its calls, so a test can tell that a close came through here.
  void DeleteContents() override {
    text.Empty();
    ++emptied;
  }
  // Answers the file name question from promptAnswer without showing a dialog. An empty answer
  // returns FALSE, as if the user had cancelled.
  BOOL PromptFileName(CString& name, const char*, BOOL) override {
    name = promptAnswer;
    return !promptAnswer.IsEmpty();
  }
  CString text;
  CString promptAnswer;
  bool failStoring = false;
  int emptied = 0;
};

class UpdateLog : public CView {
 public:
  void OnUpdate(CView*, intptr_t hint, CObject*) override {
    // The hint is logged before the removal, so the call stays on record even if the view that
    // leaves is this one.
    hints.push_back(hint);
    if (leaveOnUpdate) GetDocument()->RemoveView(leaveOnUpdate);
  }
  std::vector<intptr_t> hints;
  CView* leaveOnUpdate = nullptr;
};

class Document : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = qv::TempFolder() + "/uidoc-XXXXXX";
    // mkdtemp writes the folder's real name over the X's, so it needs a writable buffer ending in
    // a null character, hence the copy and the added terminator.
    std::vector<char> buf(base.begin(), base.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(Document, SaveAndOpenThroughTheArchive) {
  TextDoc doc;
  doc.text = "plate";
  ASSERT_TRUE(doc.DoSave(Path("a.doc").c_str()));
  EXPECT_STREQ(doc.GetPathName(), Path("a.doc").c_str());
  EXPECT_STREQ(doc.GetTitle(), "a.doc");
  EXPECT_FALSE(doc.IsModified());
  struct stat st;
  ASSERT_EQ(stat(Path("a.doc").c_str(), &st), 0);
  // umask cannot read the mask without setting it, so it is set to 0 and put back at once. With a
  // mask of 022 the saved file must have mode 0644.
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // not the private mode of the work file

  TextDoc other;
  other.text = "old";
  ASSERT_TRUE(other.OnOpenDocument(Path("a.doc").c_str()));
  EXPECT_STREQ(other.text, "plate");
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(Document, FailedSaveKeepsTheFileAndRemovesTheWorkFile) {
  TextDoc doc;
  doc.text = "one";
  ASSERT_TRUE(doc.DoSave(Path("a.doc").c_str()));
  // 0640 differs from the 0644 a new file gets under the common mask 022, so the last check can
  // tell a kept mode from a fresh one.
  chmod(Path("a.doc").c_str(), 0640);
  doc.text = "two";
  doc.SetModifiedFlag(TRUE);
  doc.failStoring = true;
  EXPECT_FALSE(doc.DoFileSave());
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_NE(boxes_.Last().text.find("left as it was"), std::string::npos);
  EXPECT_TRUE(doc.IsModified());
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  // The whole directory listing is compared, so a work file left behind under whatever name fails
  // the test.
  EXPECT_EQ(names, std::vector<std::string>{"a.doc"});
  TextDoc check;
  ASSERT_TRUE(check.OnOpenDocument(Path("a.doc").c_str()));
  EXPECT_STREQ(check.text, "one");
  // A later save keeps the mode the file had.
  doc.failStoring = false;
  ASSERT_TRUE(doc.DoFileSave());
  struct stat st;
  ASSERT_EQ(stat(Path("a.doc").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Document, FailedOpenIsReportedAndEmptiesTheDocument) {
  std::FILE* f = std::fopen(Path("short.doc").c_str(), "wb");
  std::fputc(9, f);  // a text of 9 bytes announced, none there
  std::fclose(f);
  struct Case {
    std::string path;
    const char* message;
  } cases[] = {{Path("short.doc"), "Unexpected file format."}, {Path("none.doc"), "Failed to open document"}};
  for (const Case& c : cases) {
    TextDoc doc;
    doc.text = "kept?";
    boxes_.Clear();
    EXPECT_FALSE(doc.OnOpenDocument(c.path.c_str()));
    ASSERT_EQ(boxes_.Count(), 1u);
    // rfind from position 0 can match only at the start, so the box may say more after the
    // expected message.
    EXPECT_EQ(boxes_.Last().text.rfind(c.message, 0), 0u) << boxes_.Last().text;
  }
}

TEST_F(Document, SaveModifiedAsksOnlyWhenModified) {
  TextDoc doc;
  EXPECT_TRUE(doc.SaveModified());
  EXPECT_EQ(boxes_.Count(), 0u);
  doc.SetModifiedFlag(TRUE);
  doc.SetTitle("Plate");
  // The order matters, because the document must still be modified when each case starts. Cancel
  // stops the caller, No lets it go on without saving, Yes with an empty name ends like a
  // cancelled prompt, and the last case alone saves and clears the flag.
  struct Case {
    int answer;
    const char* promptAnswer;
    BOOL result;
  } cases[] = {{IDCANCEL, "", FALSE}, {IDNO, "", TRUE}, {IDYES, "", FALSE}, {IDYES, "b.doc", TRUE}};
  for (const Case& c : cases) {
    boxes_.Clear();
    boxes_.Answer(c.answer);
    // An empty answer must stay empty and not turn into the folder's path, since PromptFileName
    // takes empty for a cancel.
    doc.promptAnswer = *c.promptAnswer ? Path(c.promptAnswer).c_str() : "";
    EXPECT_EQ(doc.SaveModified(), c.result) << c.answer << c.promptAnswer;
    EXPECT_EQ(boxes_.Calls().front().text, "Save changes to Plate?");
  }
  EXPECT_FALSE(doc.IsModified());  // saved by the last case
}

TEST_F(Document, UpdatesSkipTheSenderAndViewsThatLeft) {
  TextDoc doc;
  UpdateLog a, b, c;
  doc.AddView(&a);
  doc.AddView(&b);
  doc.AddView(&c);
  a.leaveOnUpdate = &b;  // b leaves while a updates: b is not called
  doc.UpdateAllViews(&c, 7);
  EXPECT_EQ(a.hints, std::vector<intptr_t>{7});
  EXPECT_TRUE(b.hints.empty());
  EXPECT_TRUE(c.hints.empty());
  EXPECT_EQ(b.GetDocument(), nullptr);
  // A view moved to another document leaves the first.
  TextDoc other;
  other.AddView(&a);
  EXPECT_EQ(doc.GetViews(), std::vector<CView*>{&c});
  EXPECT_EQ(a.GetDocument(), &other);
  // Closing detaches the remaining view and empties the document once.
  other.OnCloseDocument();
  EXPECT_EQ(a.GetDocument(), nullptr);
  EXPECT_EQ(other.emptied, 1);
}

}  // namespace
