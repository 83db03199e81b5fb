// Shared fixture of the tool database tests: a private installation tree with a CONFIG folder and
// the build's LANGUAGE folder.
#pragma once
#include "toolra.h"
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ToolraTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Config(const std::string& name) const { return m_root + "/CONFIG/" + name; }
  std::string DatabasePath() const { return Config("ToolDataBase.dbt"); }
  static void WriteFile(const std::string& path, const std::string& bytes);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);

  std::string m_root;
};

// A tool with a name, an index and a diameter on the built-in defaults.
BdOTool MakeTool(const char* name, int index, double diameter = 0.004, int shape = BdO_Conique);
// A group node holding the given nodes.
BdONode* MakeGroup(const char* name, std::initializer_list<BdONode*> children = {});
BdONode* MakeLeaf(const BdOTool& tool);
// The texts of a combo box's items.
std::vector<std::string> Items(CComboBox& combo);
// Saves a database whose global root holds the given nodes.
void SaveDatabase(const std::string& path, std::initializer_list<BdONode*> children);
