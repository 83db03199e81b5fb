// TEST-ONLY stand-ins for what the document's editing state calls in subsystems not built yet,
// each recording what it was asked in one ordered log, so that the tests see exactly which
// tool events, bar calls, cursors and commands the document sends, and in which order:
//
// - the canvas tool dispatcher's events, through its observer (tools/canvastool.h): "activate
//   <tool>", "deactivate <tool>", "event <n> <tool>" with the current tool of the canvas's
//   document when the event is sent, and "drop" for the feedback dropped (only drawing views,
//   CDraftaView, have a canvas);
// - the text bar (text/textbar.h): "bar refreshAll", "bar refresh";
// - the main frame and the application state are the real ones (shell/mainframe.h,
//   shell/draftaapp.h): the tests' main frame is a real frame made once, and the shell's trace
//   logs "frame togglePointBar", "frame pointReadBar <0|1>", "frame switch <old> <new>" and
//   "relief viewer closed"; the colour windows' stand-ins log "palette colours <n>" and "cam
//   colours <n>";
// - the text style's SetUndefined and Apply, over the fields the style declares.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CParagraphe;

struct DocEditStandIns {
  std::vector<std::string> log;
  int dravenmark = 0;  // what the tests' simplified-mode hook of the document services answers
  // Called after each tool event is logged, with the event and the document's current tool:
  // a test plays a tool's handler here.
  std::function<void(int event, int tool)> onToolEvent;
};
// The state of the stand-ins; Reset puts it back to the values above with an empty log, the
// tests' main frame in place with its point bar hidden, the colour windows closed and the
// application started.
DocEditStandIns& DocEditState();
void ResetDocEditStandIns();
// The tests' main frame present (GetMainFrame gives it) or not; its point bar shown or hidden;
// the colour palette and the CAM colour window open or closed.
void SetTestFrameExists(bool exists);
void ShowTestPointBar(bool show);
void OpenTestColourWindows(bool open);
// Appends one line to the log (the tests' views log their hints here too).
void DocEditLog(const std::string& line);

// A new (real) paragraph holding `text` (its length is the text's plus the end marker) turned by
// `angle` radians; character i has the default style with the height (i + 1) / 1000, so a test
// can tell which character a style was read from.
CParagraphe* MakeParagraph(const std::u16string& text, double angle = 0.0);
