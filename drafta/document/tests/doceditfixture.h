// Fixture of the editing-state tests: a document with one drawing view that logs the hints it
// receives into the stand-ins' log, a layer of the drawing, and helpers that build groups.
//
// Log lines of the view: "hint3 null", "hint3 all" (the general marks), "hint3 char <i>",
// "hint3 <name>" for a named object, "hint2 remove <name>", "hint2 replace <name>", and
// "hint<n>" for any other hint. The stand-ins add their own lines (docedit_standins.h).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docedit_standins.h"
#include "ui/document.h"
#include "view/draftaview.h"

class CCalque;
class CCourbe;
class CDraftaDoc;
class CObDrafta;
class CObject;
class CZone;

// A new curve of two segments with the box (x, 0, 0)-(x + 1, 1, 0) and two control points.
CCourbe* MakeCurve(double x);

// A drawing view (its canvas receives the tool events) that logs the document's updates.
class LoggingView : public CDraftaView {
 public:
  void OnUpdate(CView* sender, intptr_t hint, CObject* hintObject) override;
  std::map<const void*, std::string>* names = nullptr;
};

class DocEditTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A group of the layer holding the children (in order), named for the log.
  CZone* AddGroup(const std::string& name, std::initializer_list<CObDrafta*> children);
  // Names an object for the log lines; returns it.
  template <class T>
  T* Named(T* object, const std::string& name) {
    names[object] = name;
    return object;
  }
  // The log so far, emptied.
  std::vector<std::string> TakeLog();
  // The selection's entries from the head to the tail, by name ("?" for unnamed ones).
  std::vector<std::string> SelectionNames();
  // The view the document takes for its active view (null: none).
  void SetActiveView(CView* active);
  // Enters a mode with the log emptied afterwards.
  void EnterMode(int mode);

  std::unique_ptr<CDraftaDoc> doc;
  LoggingView view;
  CCalque* layer = nullptr;
  std::map<const void*, std::string> names;
};
