// Message boxes through one dispatcher.
//
// Every message box of the suite goes through AfxMessageBox / qv::ui::MessageBox. In the program the
// dispatcher shows a QMessageBox; a test installs a MessageBoxRecorder, which records each call and
// answers from a script, so that no test ever waits for a click.
#pragma once
#include "win/windefs.h"
#include <string>
#include <vector>

class QWidget;

// Buttons (low nibble of the type).
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_ABORTRETRYIGNORE 0x0002u
#define MB_YESNOCANCEL 0x0003u
#define MB_YESNO 0x0004u
#define MB_RETRYCANCEL 0x0005u
#define MB_TYPEMASK 0x000Fu
// Icons.
#define MB_ICONHAND 0x0010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020u
#define MB_ICONEXCLAMATION 0x0030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x0040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x00F0u
// Default button.
#define MB_DEFBUTTON1 0x0000u
#define MB_DEFBUTTON2 0x0100u
#define MB_DEFBUTTON3 0x0200u
#define MB_DEFBUTTON4 0x0300u
#define MB_DEFMASK 0x0F00u
// Modality and extras (recorded, otherwise without effect here).
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_TASKMODAL 0x2000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDHELP 9

// Text (UTF-8) or string id of the current module's string table. The caption is the application's
// title. A help id of (UINT)-1 with a string id means "the string id".
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = (UINT)-1);

namespace qv::ui {

struct MessageBoxCall {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  UINT type = 0;
  UINT helpId = 0;
};

// A window's message box: a null caption means the application's title.
int MessageBox(QWidget* parent, const char* text, const char* caption = nullptr, UINT type = MB_OK);

// The single entry all message boxes pass through.
int ShowMessageBox(QWidget* parent, const MessageBoxCall& call);

// The answer a box gives when the user just presses Enter: its default button.
int DefaultAnswer(UINT type);
// The answers a box of this type can give, in button order.
std::vector<int> ButtonAnswers(UINT type);

// Handler that replaces the real box; returns the answer.
using MessageBoxHandler = int (*)(void* context, const MessageBoxCall& call);
// Installs a handler and returns the previous one (null handler: the real box).
void SetMessageBoxHandler(MessageBoxHandler handler, void* context, MessageBoxHandler* previous = nullptr,
                          void** previousContext = nullptr);

// Records every box shown while it lives and answers from a script: the scripted answers in order,
// then the default button of each box. Restores the previous handler when it goes.
//
//   qv::ui::MessageBoxRecorder boxes;
//   boxes.Answer(IDNO);
//   ... code under test ...
//   EXPECT_EQ(boxes.Count(), 1u);
//   EXPECT_EQ(boxes.Last().text, "Save changes?");
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  void Answer(int answer) { m_script.push_back(answer); }
  const std::vector<MessageBoxCall>& Calls() const { return m_calls; }
  size_t Count() const { return m_calls.size(); }
  const MessageBoxCall& Last() const;  // an empty call when none was shown
  size_t PendingAnswers() const { return m_script.size() - m_next; }
  void Clear();

 private:
  static int Handle(void* self, const MessageBoxCall& call);
  std::vector<MessageBoxCall> m_calls;
  std::vector<int> m_script;
  size_t m_next = 0;
  MessageBoxHandler m_previous = nullptr;
  void* m_previousContext = nullptr;
};

}  // namespace qv::ui
