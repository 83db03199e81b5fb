/*
 * Turns every message box request into a MessageBoxCall and passes it through ShowMessageBox,
 * which gives it to the installed handler or else to a real QMessageBox. The handler and its
 * context are file-wide state; MessageBoxRecorder swaps itself in on construction and puts the
 * earlier pair back on destruction. Button sets, default and Escape answers are all worked out
 * from the type bits, so the real box, the run without a GUI and the recorder agree on the default
 * answer.
 */
#include "ui/msgbox.h"

#include "ui/app.h"
#include "ui/stringtable.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <cstdio>

namespace qv::ui {

namespace {

// Both values change together in SetMessageBoxHandler, since the context only has meaning for its
// own handler. There is no lock around them.
MessageBoxHandler g_handler = nullptr;
void* g_context = nullptr;

QMessageBox::StandardButton ToStandard(int answer) {
  switch (answer) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

int FromStandard(int button) {
  switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
  }
}

// What closing the box without a button (Escape, the window's close box) answers: Cancel where the box
// has it, OK for a lone OK; boxes without either cannot be closed that way.
int EscapeAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    default: return 0;
  }
}

// The result is an ID* answer, never a Qt button value: ToStandard maps on the way in,
// FromStandard on the way out.
int ShowReal(QWidget* parent, const MessageBoxCall& call) {
  // Without a GUI (no application, or the offscreen platform that tests use) nobody could answer:
  // say what would have been shown and take the default button instead of waiting for ever.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
      QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "message box (no GUI, default answer): %s\n", call.text.c_str());
    return DefaultAnswer(call.type);
  }
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromUtf8(call.caption));
  box.setText(QString::fromUtf8(call.text));
  switch (call.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  for (int answer : ButtonAnswers(call.type)) box.addButton(ToStandard(answer));
  box.setDefaultButton(ToStandard(DefaultAnswer(call.type)));
  // An answer of 0 means that the type has no Escape button (Yes/No, Abort/Retry/Ignore), so none
  // is set.
  if (int esc = EscapeAnswer(call.type)) box.setEscapeButton(ToStandard(esc));
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // The box can end with no button clicked; the Escape answer then counts, or the default button
  // where the type has none.
  if (!clicked) return EscapeAnswer(call.type) ? EscapeAnswer(call.type) : DefaultAnswer(call.type);
  return FromStandard(box.standardButton(clicked));
}

}  // namespace

std::vector<int> ButtonAnswers(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultAnswer(UINT type) {
  std::vector<int> buttons = ButtonAnswers(type);
  // The default button's number sits in bits 8 to 11, counted from 0. MB_YESNO | MB_DEFBUTTON2
  // gives 0x0100 >> 8 = 1, so IDNO; MB_OK | MB_DEFBUTTON3 gives 2, past the single button, so the
  // first one, IDOK.
  size_t index = (type & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

void SetMessageBoxHandler(MessageBoxHandler handler, void* context, MessageBoxHandler* previous,
                          void** previousContext) {
  // The old pair is handed out before it is overwritten, so that the caller can restore it later.
  if (previous) *previous = g_handler;
  if (previousContext) *previousContext = g_context;
  g_handler = handler;
  g_context = context;
}

int ShowMessageBox(QWidget* parent, const MessageBoxCall& call) {
  if (g_handler) return g_handler(g_context, call);
  return ShowReal(parent, call);
}

int MessageBox(QWidget* parent, const char* text, const char* caption, UINT type) {
  MessageBoxCall call;
  call.text = text ? text : "";
  call.caption = caption ? caption : AppTitle();
  call.type = type;
  return ShowMessageBox(parent, call);
}

MessageBoxRecorder::MessageBoxRecorder() { SetMessageBoxHandler(&Handle, this, &m_previous, &m_previousContext); }

// Recorders nest, but must go in reverse order of creation, because each one puts back the pair it
// found.
MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHandler(m_previous, m_previousContext); }

// The reference points into the recorded calls: another box or Clear() may invalidate it.
const MessageBoxCall& MessageBoxRecorder::Last() const {
  static const MessageBoxCall none;
  return m_calls.empty() ? none : m_calls.back();
}

// Unused scripted answers are dropped too; the recorder stays installed.
void MessageBoxRecorder::Clear() {
  m_calls.clear();
  m_script.clear();
  m_next = 0;
}

int MessageBoxRecorder::Handle(void* self, const MessageBoxCall& call) {
  auto* r = static_cast<MessageBoxRecorder*>(self);
  r->m_calls.push_back(call);
  // A scripted answer is returned as it stands, without a check against the buttons of the type.
  if (r->m_next < r->m_script.size()) return r->m_script[r->m_next++];
  return DefaultAnswer(call.type);
}

}  // namespace qv::ui

int AfxMessageBox(const char* text, UINT type, UINT helpId) {
  qv::ui::MessageBoxCall call;
  call.text = text ? text : "";
  call.caption = qv::ui::AppTitle();
  call.type = type;
  call.helpId = helpId;
  // A modal window on screen comes before the active window as parent, so that the box opens above
  // the dialog that blocks the rest.
  QWidget* parent = QApplication::instance() ? QApplication::activeModalWidget() : nullptr;
  if (!parent && QApplication::instance()) parent = QApplication::activeWindow();
  return qv::ui::ShowMessageBox(parent, call);
}

int AfxMessageBox(const std::string& text, UINT type, UINT helpId) { return AfxMessageBox(text.c_str(), type, helpId); }

int AfxMessageBox(UINT idPrompt, UINT type, UINT helpId) {
  std::string text;
  qv::ui::FindString(idPrompt, text);
  return AfxMessageBox(text.c_str(), type, helpId == (UINT)-1 ? idPrompt : helpId);
}
