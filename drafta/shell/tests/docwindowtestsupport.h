// The real main frame with one document window (a document, its child frame and drawing view),
// active, over a test's private installation root, with the program's document services
// installed; closing gives everything back in reverse, the previous document services included.
// Test fixtures take it as a base and reach the parts by their member names.
#pragma once

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/qtestsupport_widgets.h>

#include <cstdlib>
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

// $TMPDIR set to a folder of the test's own while it lives (the previous value given back), so
// that the temporary files a test counts are its own, not those of programs running beside it.
class PrivateTempFolder {
 public:
  explicit PrivateTempFolder(const std::string& folder) {
    if (const char* saved = std::getenv("TMPDIR")) saved_ = saved, hadSaved_ = true;
    std::filesystem::create_directories(folder);
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~PrivateTempFolder() {
    if (hadSaved_)
      setenv("TMPDIR", saved_.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

 private:
  std::string saved_;
  bool hadSaved_ = false;
};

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
    if (!OpenChildFrame(doc_, child_)) return false;
    return frame_->GetActiveDocument() == doc_;
  }
  // A document window of the frame (a child frame with its drawing view) on `doc`, made the
  // active one; false when it cannot be made (what was made is in `child` all the same).
  bool OpenChildFrame(CDraftaDoc* doc, CChildFrame*& child) {
    child = new CChildFrame;
    child->m_bAutoDelete = FALSE;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pNewViewClass = RUNTIME_CLASS(CDraftaView);
    if (!child->LoadFrame(129, WS_OVERLAPPEDWINDOW, frame_, &context)) return false;
    child->InitialUpdateFrame(doc, TRUE);
    frame_->MDIActivate(child);
    return true;
  }
  static void CloseChildFrame(CChildFrame*& child) {
    if (!child) return;
    child->DestroyWindow();
    delete child;
    child = nullptr;
  }
  // The frame's main window shown and made the active window, so that the keys typed on it reach
  // its shortcuts; false when it does not become active.
  bool ShowMainWindow() {
    QMainWindow* window = frame_ ? frame_->GetMainWindow() : nullptr;
    if (!window) return false;
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
  }
  void CloseDocumentWindow() {
    CloseChildFrame(child_);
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

// A test of the main frame with its document window over a private root of the test's own.
class DocumentWindowTest : public ::testing::Test, protected TestDocumentWindow {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    ASSERT_TRUE(OpenDocumentWindow(*root_));
    window_ = frame_->GetMainWindow();
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    CloseDocumentWindow();
    root_.reset();
  }

  std::unique_ptr<ShellTestRoot> root_;
  QMainWindow* window_ = nullptr;
};

// A test of the program as installed: its own root reaching the build's plug-ins, strings and
// sounds, its own temporary folder, and the document window over them.
class InstalledWindowTest : public ::testing::Test, protected TestDocumentWindow {
 protected:
  void OpenInstalledWindow() {
    root_ = std::make_unique<ShellTestRoot>();
    LinkBuildFolders(*root_, {"bin", "LANGUAGE", "SOUNDS"});
    temp_ = std::make_unique<PrivateTempFolder>(root_->file("TEMP"));
    ASSERT_TRUE(OpenDocumentWindow(*root_));
  }
  // After CloseDocumentWindow and whatever else the test gives back.
  void ReleaseRoot() {
    temp_.reset();
    root_.reset();
  }

  std::unique_ptr<ShellTestRoot> root_;
  std::unique_ptr<PrivateTempFolder> temp_;
};
