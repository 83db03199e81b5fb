// Fixture of the exchange tests: a private installation root (its bin folder holds no plug-in),
// a document with one view and one editable layer in objects mode, recorded message boxes, and the
// commands' dialogs answered from a script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cam/exchange.h"
#include "shell/tests/shelltestroot.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"

class CCalque;
class CDraftaDoc;
class CObDrafta;
class CObject;
class CZone;

using Bytes = std::vector<unsigned char>;
Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);
bool Exists(const std::string& path);
std::string Fixture(const char* name);  // a file of tests/data/exchange
// Reads a record of the object's class as a drawing of the previous version holds it (schema 1,
// without the field schema 2 added at its end): the class remembers schema 1 until a reader resets
// the remembered schemas.
void ReadOlderRecord(const CObject* object);

// What the scripted dialogs answer and what they were asked.
struct ScriptedDialogs {
  bool accept = true;
  std::string path;      // the chosen file
  int filterIndex = 1;   // 1-based, as the dialog hands it back
  // Seen by the last dialog.
  std::string filter, folder, title, extension;
  int offeredIndex = 0;
  int calls = 0;
};
ScriptedDialogs& Script();

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const char* name) const { return root->file(name); }
  // A group holding the objects, added to the layer directly (no undo step).
  CZone* AddGroup(std::vector<CObDrafta*> children);
  void SelectInOrder(std::vector<CObDrafta*> objects);
  // The stored bytes of the whole drawing: equal before and after means nothing changed.
  Bytes Snapshot();
  int Steps();
  std::string UndoText();
  bool Enabled(unsigned id);
  int Checked(unsigned id);
  void Run(unsigned id);
  // The program's profile (the code under test keeps its own profile, not the test's).
  std::string Profile(const char* section, const char* key) const;
  void SetProfile(const char* section, const char* key, const std::string& value) const;
  // Texts of the message boxes shown since the last call.
  std::vector<std::string> TakeMessages();

  std::unique_ptr<ShellTestRoot> root;
  std::unique_ptr<CDraftaDoc> doc;
  CDraftaView view;
  CCalque* layer = nullptr;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  size_t seenBoxes = 0;
};
