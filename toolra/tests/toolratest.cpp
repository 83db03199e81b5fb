/*
 * Gives each test its own installation tree under /tmp, points the module at it while the test
 * runs and removes it afterwards. The free functions build node trees from the leaves up and write
 * them out as database files. Nodes are made with new and belong to the parent they are added to,
 * so a test deletes only a root it kept for itself.
 */
#include "toolratest.h"

#include "win/installroot.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

void ToolraTest::SetUp() {
  // mkdtemp writes the generated name over the X's, so the pattern has to be a writable array.
  char pattern[] = "/tmp/toolra-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  m_root = pattern;
  std::filesystem::create_directories(m_root + "/CONFIG");
  std::filesystem::create_directories(m_root + "/bin");
  // The module's texts come from the build's language files, as in an installation.
  std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/LANGUAGE", m_root + "/LANGUAGE");
  // And its pictures from the installation's.
  std::filesystem::create_directory_symlink(std::string(QV_TEST_ROOT) + "/PICTURES", m_root + "/PICTURES");
  qv::SetInstallRoot(m_root);
  BdOSetListOfUsedTool(0, nullptr, 0);
}

void ToolraTest::TearDown() {
  BdOSetListOfUsedTool(0, nullptr, 0);
  qv::SetInstallRoot("");
  // With an error code a failed removal does not throw. The LANGUAGE and PICTURES links are
  // removed as links, and the folders they point to stay.
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
}

void ToolraTest::WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ToolraTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool ToolraTest::Exists(const std::string& path) { return std::filesystem::exists(path); }

BdOTool MakeTool(const char* name, int index, double diameter, int shape) {
  TOutil record;
  OutilInit(&record);
  record.Index = index;
  record.Diametre = diameter;
  record.Type = shape;
  return BdOTool(CString(name), &record);
}

BdONode* MakeGroup(const char* name, std::initializer_list<BdONode*> children) {
  auto* group = new BdONode;
  group->SetAsGroup(name);
  for (BdONode* child : children) group->AddChild(child);
  return group;
}

BdONode* MakeLeaf(const BdOTool& tool) {
  auto* leaf = new BdONode;
  leaf->SetAsLeaf(tool, CString());
  return leaf;
}

void SaveDatabase(const std::string& path, std::initializer_list<BdONode*> children) {
  BdOBaseOutil base;
  for (BdONode* child : children) base.GetGlobalRoot()->AddChild(child);
  // A failed assertion here returns from this helper only; the calling test runs on.
  ASSERT_TRUE(base.SaveGlobalBD(CString(path.c_str())));
}

std::vector<std::string> Items(CComboBox& combo) {
  std::vector<std::string> items;
  for (int i = 0; i < combo.GetCount(); ++i) {
    CString s;
    combo.GetLBText(i, s);
    items.push_back(s.Utf8());
  }
  return items;
}
