/*
 * Gives each duplication test a private environment and short ways to build objects and run
 * commands. SetUp redirects the profile file, the remembered values and the installation root, and
 * TearDown puts back the root and clears the rest. Command and Enabled both go through the
 * document's OnCmdMsg: a null second argument runs the command, a CCmdUI asks for its state.
 */
#include "docduplicate_fixture.h"

#include <cstdlib>
#include <filesystem>

#include "document/docduplicate.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "draftacore.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/paramblock.h"
#include "ui/app.h"
#include "ui/cmdui.h"
#include "ui/modaltest.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "win/profile.h"
#include "win/tempfile.h"

CVect3D Centre(CObDrafta* object) {
  object->RefreshBox();
  const CCube3D& b = *object->GetBoxPtr();
  // Midpoint on each axis: x from 0.3 to 0.31 gives 0.305.
  return CVect3D((b.GetMin().x + b.GetMax().x) / 2, (b.GetMin().y + b.GetMax().y) / 2, (b.GetMin().z + b.GetMax().z) / 2);
}

CVect3D MarkerIn(CObDrafta* group) {
  for (int i = 0; i < group->GetChildCount(); ++i)
    if (auto* m = dynamic_cast<CMarker*>(group->GetChild(i))) {
      CVect3D p;
      m->GetPositionInto(p);
      return p;
    }
  // Non-fatal: the test is marked failed but goes on with a default vector.
  ADD_FAILURE() << "no marker";
  return CVect3D();
}

CCourbe* Rectangle(double x0, double y0, double x1, double y1) {
  auto* c = new CCourbe;
  c->AddRectangle(x0, y0, x1, y1, 0);
  c->RefreshBox();
  return c;
}

CMarker* Marker(double x, double y) {
  auto* m = new CMarker;
  m->SetPosition(x, y, 0);
  return m;
}

void Duplication::SetUp() {
  qv::ui::EnsureApplication();
  DocEditTest::SetUp();
  DocServices().isCurrentLayerEditable = [](CView*) { return 1; };
  // mkdtemp overwrites the six X in place, so paths must be built from dir_ after that call.
  dir_ = qv::TempFolder() + "/duplication-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
  DraftaSetProfileFile(dir_ + "/DRAFTA.INI");
  // These values and the parameter block outlive a test, so both start from defaults here.
  DuplicationMemory() = {};
  g_ParameterBlock.SetDefaults();
  boxes_ = std::make_unique<qv::ui::MessageBoxRecorder>();
  // The program's texts (the undo labels) from the built installation.
  previousRoot_ = qv::InstallRoot();
  qv::SetInstallRoot(QV_TEST_ROOT);
  ASSERT_TRUE(qv::ui::EnsureModuleStrings("DRAFTA"));
  EnterMode(1);
}

void Duplication::TearDown() {
  boxes_.reset();
  qv::SetInstallRoot(previousRoot_);
  DocServices().isCurrentLayerEditable = nullptr;
  DocEditTest::TearDown();
  // Detached before the folder holding the profile file is deleted.
  DraftaSetProfileFile("");
  std::filesystem::remove_all(dir_);
}

void Duplication::Profile(const char* section, const char* key, const char* value) {
  WritePrivateProfileString(section, key, value, (dir_ + "/DRAFTA.INI").c_str());
}

CZone* Duplication::Box(const std::string& name, double x0, double y0, double x1, double y1) {
  return AddGroup(name, {Rectangle(x0, y0, x1, y1)});
}

Bytes Duplication::Drawing() {
  doc->GetTravail()->RefreshBox();
  return StoredBytes(doc->GetTravail());
}

std::vector<CObDrafta*> Duplication::Layer() {
  std::vector<CObDrafta*> out;
  for (int i = 0; i < layer->GetChildCount(); ++i) out.push_back(layer->GetChild(i));
  return out;
}

void Duplication::Command(UINT id, std::function<void(QWidget*)> driver) {
  // Armed before the command is sent, because the modal window opens inside OnCmdMsg. A supplied
  // driver must close the window itself; OK is clicked only without one.
  qv::ui::NextModal answer([&](QWidget* w) {
    if (driver)
      driver(w);
    else if (auto* ok = qv::ui::FindButton(w, "OK"))
      ok->click();
  });
  doc->OnCmdMsg(id, nullptr);
}

bool Duplication::Enabled(UINT id, int* checked) {
  CCmdUI ui;
  ui.m_nID = id;
  doc->OnCmdMsg(id, &ui);
  if (checked) *checked = ui.m_nCheck;
  return ui.m_bEnabled;
}
