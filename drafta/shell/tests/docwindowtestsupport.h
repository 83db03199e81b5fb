// The real main frame with one document window (a document, its child frame and drawing view),
// active, over a test's private installation root, with the program's document services
// installed; closing gives everything back in reverse, the previous document services included.
// Test fixtures take it as a base and reach the parts by their member names.
#pragma once

#include <QtWidgets/QApplication>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "frametestsupport.h"
#include "shell/childframe.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shelltestroot.h"
#include "view/draftaview.h"

// The build's installed folders (plug-ins "bin", strings "LANGUAGE", ...) reached from the root.
inline void LinkBuildFolders(const ShellTestRoot& root, std::initializer_list<const char*> folders) {
  for (const char* folder : folders)
    std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/" + folder, root.file(folder));
}

class TestDocumentWindow {
 protected:
  // False when the frame or the window could not be made or the document is not the active one;
  // what was made is given back by CloseDocumentWindow all the same.
  bool OpenDocumentWindow(const ShellTestRoot& root) {
    savedServices_ = DocServices();
    app_ = std::make_unique<CDraftaApp>();
    app_->InstallDocumentServices();
    frame_ = NewTestMainFrame(root);
    doc_ = new CDraftaDoc;
    if (!frame_) return false;
    child_ = new CChildFrame;
    child_->m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = doc_;
    context.m_pNewViewClass = RUNTIME_CLASS(CDraftaView);
    if (!child_->LoadFrame(129, WS_OVERLAPPEDWINDOW, frame_, &context)) return false;
    child_->InitialUpdateFrame(doc_, TRUE);
    frame_->MDIActivate(child_);
    return frame_->GetActiveDocument() == doc_;
  }
  void CloseDocumentWindow() {
    if (child_) {
      child_->DestroyWindow();
      delete child_;
      child_ = nullptr;
    }
    delete doc_;
    doc_ = nullptr;
    SetMainFrame(nullptr);
    delete frame_;
    frame_ = nullptr;
    QApplication::processEvents();
    if (app_) {
      DocServices() = savedServices_;
      app_.reset();
    }
  }

  DocumentServices savedServices_;
  std::unique_ptr<CDraftaApp> app_;
  CMainFrame* frame_ = nullptr;
  CChildFrame* child_ = nullptr;
  CDraftaDoc* doc_ = nullptr;
};
