// The start-up window: the modeless, title-less window that start-up shows over the main frame
// when the program starts without a document. It plays the start-up clip once with the launch
// sound, shows the program's version and copyright line, and goes at the first key or mouse
// press anywhere in the program, or after 15 s.
#pragma once

#include "kxdialog.h"

class CAnimateCtrl;

class CStartupWnd : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 102;
  static constexpr int kClipId = 1104;
  static constexpr int kVersionId = 729;
  static constexpr int kCopyrightId = 57;
  static constexpr int kPlaceholderId = 1100;
  static constexpr int kIconId = 50;
  // The wait ends at the latest this long after the window was initialised (ms).
  static constexpr unsigned kMaxWaitMs = 15000;

  // How the wait of RunUntilInput ended.
  enum class End { Timeout, Key, Click, RightClick };

  CStartupWnd();
  ~CStartupWnd() override;

  // The modeless window on template 102, owned by the parent.
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;

  // Captures the mouse and waits, without handing them on, for a key press or a mouse button
  // press (in or outside a client area), or until more than 15 s have passed since the window
  // was initialised. A right press also makes the active view's canvas ignore the mouse input
  // that follows and, with sounds on, stops the sound. Destroys the window in every case.
  End RunUntilInput();

  unsigned GetStartTick() const { return m_startTick; }
  CAnimateCtrl* GetClip() const;

  // The millisecond tick count the window reads (a steady clock by default); tests set their
  // own. Null restores the default.
  using TickSource = unsigned (*)();
  static void SetTickSource(TickSource source);
  static unsigned GetTick();

 private:
  unsigned m_startTick = 0;
};
