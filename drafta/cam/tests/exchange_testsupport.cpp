/*
 * Sets up a document outside the running program, so that a test can send it command ids and read
 * back selection, profile, undo steps, messages and stored bytes. SetUp installs Answer and
 * AnswerSymbol as prompts; both log what they were asked in the object Script() returns and take
 * their reply from it. The document's services are lambdas over the file's globals, which stand
 * for the current view and layer. TearDown undoes this in an order that keeps the view, the
 * services and the folder alive until the document is gone.
 */
#include "exchange_testsupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "archivebytes.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/loadedschema.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"
#include "ui/stringtable.h"
#include "ui/app.h"
#include "win/profile.h"

namespace {
CView* g_view = nullptr;
CCalque* g_layer = nullptr;
bool g_locked = false;

bool Answer(const std::string& filter, const std::string& folder, int& index, std::string& path) {
  ScriptedDialogs& s = Script();
  ++s.calls;
  s.filter = filter;
  s.folder = folder;
  // The offered index has to be noted before the reply below overwrites the caller's variable.
  s.offeredIndex = index;
  // A refused dialog has already been counted and logged, but leaves the caller's index and path
  // as they were.
  if (!s.accept) return false;
  index = s.filterIndex;
  path = s.path;
  return true;
}
bool AnswerSymbol(const char* extension, const std::string& folder, const char* title, std::string& path) {
  ScriptedDialogs& s = Script();
  ++s.calls;
  s.extension = extension;
  s.folder = folder;
  s.title = title;
  if (!s.accept) return false;
  path = s.path;
  return true;
}
}  // namespace

Bytes ReadBytes(const std::string& path) {
  // Binary mode keeps the bytes exact; a file that cannot be opened reads as an empty vector.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  // The unnamed stream is closed at the end of this statement, so the file can be read as soon as
  // the function returns.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::string Fixture(const char* name) { return std::string(QV_TEST_DATA) + "/exchange/" + name; }

// A failed ASSERT leaves only this helper, so the calling test goes on.
void ReadOlderRecord(const CObject* object) {
  testbytes::Bytes record = testbytes::StoreObject(object);
  // A new-class tag (0xFFFF), then the schema.
  ASSERT_GT(record.size(), 8u);
  ASSERT_EQ(record[0], 0xFF);
  ASSERT_EQ(record[1], 0xFF);
  // The schema follows the tag, low byte first: 1, 0 reads as schema 1.
  record[2] = 1;
  record[3] = 0;
  // Drops the last four bytes, the field schema 1 lacks: a 40-byte record becomes 36 bytes. The
  // size check above keeps the subtraction from wrapping.
  record.resize(record.size() - 4);
  // As a drawing is read: its own schemas from the start.
  ResetLoadedSchemas();
  // The object itself is not wanted, only the schema its class remembers from the load.
  delete testbytes::LoadObject(record, nullptr);
}

ScriptedDialogs& Script() {
  static ScriptedDialogs script;
  return script;
}

void ExchangeTest::SetUp() {
  qv::ui::EnsureApplication();
  root = std::make_unique<ShellTestRoot>();
  // No plug-in is installed; the program's texts are the build's.
  std::filesystem::create_directories(root->file("bin"));
  std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/LANGUAGE", root->file("LANGUAGE"));
  qv::ui::EnsureModuleStrings("DRAFTA");
  boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
  seenBoxes = 0;
  Script() = ScriptedDialogs{};
  exchange::State() = exchange::ExchangeState{};
  // The reset comes before the three assignments because it would undo them; prompts not replaced
  // below stay the program's own.
  exchange::ResetPrompts();
  exchange::Prompts().openFile = Answer;
  exchange::Prompts().saveFile = Answer;
  exchange::Prompts().chooseSymbol = AnswerSymbol;
  doc = std::make_unique<CDraftaDoc>();
  doc->AddView(&view);
  g_view = &view;
  g_locked = false;
  DocServices().activeView = [] { return g_view; };
  DocServices().getCurrentLayer = [](CView*) { return g_layer; };
  DocServices().setCurrentLayer = [](CView*, CCalque* l) { g_layer = l; };
  DocServices().isCurrentLayerEditable = [](CView*) { return g_layer && !g_locked ? 1 : 0; };
  // TearDown has no delete for the layer: it goes with the drawing it is added to, so the pointer
  // is stale once doc is reset.
  layer = new CCalque;
  layer->SetName("Layer 1");
  doc->GetTravail()->AddChild(layer);
  doc->SetCurrentLayer(layer);
  doc->SetMode(kModeObjects);
}

void ExchangeTest::TearDown() {
  // The view is a member of the fixture and outlives the document, so it is detached first.
  doc->RemoveView(&view);
  doc.reset();
  DocServices() = DocumentServices{};
  g_view = nullptr;
  g_layer = nullptr;
  exchange::ResetPrompts();
  boxes.reset();
  root.reset();
}

CZone* ExchangeTest::AddGroup(std::vector<CObDrafta*> children) {
  auto* group = new CZone;
  for (CObDrafta* child : children) group->AddChild(child);
  group->RefreshBox();
  layer->AddChild(group);
  return group;
}

void ExchangeTest::SelectInOrder(std::vector<CObDrafta*> objects) {
  // Starting from an empty selection matters, as toggling an object that is already selected would
  // take it out.
  doc->Select(nullptr);
  for (CObDrafta* object : objects) doc->ToggleSelect(object);
}

std::string ExchangeTest::Profile(const char* section, const char* key) const {
  return qv::ProfileGetString(root->file("CONFIG/DRAFTA.INI").c_str(), section, key, "");
}

void ExchangeTest::SetProfile(const char* section, const char* key, const std::string& value) const {
  qv::ProfileWriteString(root->file("CONFIG/DRAFTA.INI").c_str(), section, key, value.c_str());
}

Bytes ExchangeTest::Snapshot() {
  // Boxes are brought up to date first, so that a stale one does not show up as a change between
  // two snapshots.
  doc->GetTravail()->RefreshBox();
  return testbytes::StoreObject(doc->GetTravail()); }

int ExchangeTest::Steps() { return doc->GetUndoStack()->GetStepCount(); }

std::string ExchangeTest::UndoText() {
  CString text;
  doc->GetUndoStack()->GetUndoText(text);
  return text.Utf8();
}

bool ExchangeTest::Enabled(unsigned id) {
  CCmdUI ui;
  ui.m_nID = id;
  // Passing a CCmdUI asks for the command's state; Run passes null instead, which executes it.
  EXPECT_TRUE(doc->OnCmdMsg(id, &ui)) << "no update handler for " << id;
  return ui.m_bEnabled;
}

int ExchangeTest::Checked(unsigned id) {
  CCmdUI ui;
  ui.m_nID = id;
  doc->OnCmdMsg(id, &ui);
  return ui.m_nCheck;
}

void ExchangeTest::Run(unsigned id) { EXPECT_TRUE(doc->OnCmdMsg(id, nullptr)) << "no handler for " << id; }

std::vector<std::string> ExchangeTest::TakeMessages() {
  std::vector<std::string> out;
  // With three boxes recorded and one already taken, this returns the last two and moves seenBoxes
  // to 3.
  const auto& calls = boxes->Calls();
  for (size_t i = seenBoxes; i < calls.size(); ++i) out.push_back(calls[i].text);
  seenBoxes = calls.size();
  return out;
}
