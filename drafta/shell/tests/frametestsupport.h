// The real main frame for the shell's tests: the program's strings and resources, a frame over a
// palette profile inside the test's private installation root, made the program's main frame.
#pragma once

#include <QtWidgets/QApplication>

#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "ui/stringtable.h"

// Null when the frame could not be made; the caller deletes it (after SetMainFrame(nullptr)).
inline CMainFrame* NewTestMainFrame(const ShellTestRoot& root) {
  qv::ui::EnsureApplication();
  qv::ui::LoadModuleStrings(QV_TEST_ROOT, "DRAFTA", "US");
  qv::ui::SetCurrentModule("DRAFTA");
  RegisterShellResources();
  auto* frame = new CMainFrame;
  frame->m_bAutoDelete = FALSE;
  frame->SetPaletteProfile(root.file("CONFIG/PALETTE.INI").c_str());
  if (!frame->LoadFrame(128)) {
    delete frame;
    return nullptr;
  }
  SetMainFrame(frame);
  return frame;
}

// Takes a frame of NewTestMainFrame away again: no longer the program's main frame, deleted, its
// deferred deletions run.
inline void DeleteTestMainFrame(CMainFrame*& frame) {
  SetMainFrame(nullptr);
  delete frame;
  frame = nullptr;
  QApplication::processEvents();
}
