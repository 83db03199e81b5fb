// The starter tool database a new installation gets: the file the build made from the table
// (toolra/starter/tools.txt), read by the database's reader; the table's reader on faulty lines;
// the rule that puts it into the tree without replacing a user's database; and the selection a
// toolpath of the plotting kind opens, which must offer the V-cutters.
#include "toolratest.h"

#include "bdonode.h"
#include "startertable.h"
#include "ui/app.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <set>

namespace {

constexpr double kPi = 3.141592653589793;

std::string ShippedDatabase() { return std::string(QV_TEST_ROOT) + "/CONFIG/ToolDataBase.dbt"; }

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct Leaf {
  std::string group;
  std::string name;
  TOutil t;
};

void Collect(const BdONode* node, const std::string& group, std::vector<Leaf>& out) {
  for (int i = 0; i < node->GetNbChild(); ++i) {
    const BdONode* c = node->GetChild(i);
    if (c->IsGroup())
      Collect(c, c->GetName().Utf8(), out);
    else
      out.push_back({group, c->GetName().Utf8(), *c->Tool().GetToolData()});
  }
}

std::vector<Leaf> ReadShipped() {
  BdOBaseOutil base;
  EXPECT_EQ(base.LoadGlobalBD(CString(ShippedDatabase().c_str())), BdOBaseOutil::kLoadRead);
  std::vector<Leaf> leaves;
  Collect(base.GetGlobalRoot(), "", leaves);
  return leaves;
}

const Leaf* Find(const std::vector<Leaf>& leaves, int type, double diameterMm, double angleDeg = -1) {
  for (const Leaf& l : leaves) {
    if (l.t.Type != type || std::fabs(l.t.Diametre * 1000 - diameterMm) > 1e-9) continue;
    if (angleDeg >= 0 && std::fabs(l.t.Angle * 2 * 180 / kPi - angleDeg) > 1e-9) continue;
    return &l;
  }
  return nullptr;
}

TEST(StarterDatabase, HoldsWhatAnEngravingShopStartsWith) {
  const std::vector<Leaf> leaves = ReadShipped();
  ASSERT_EQ(leaves.size(), 14u);
  // V-cutters of 30, 60, 90 and 120 degrees with tips of 0.1 to 0.2 mm, turning.
  for (double angle : {30.0, 60.0, 90.0, 120.0}) {
    const Leaf* v = nullptr;
    for (const Leaf& l : leaves)
      if (l.group == "V-cutters" && l.t.Type == BdO_Conique && std::fabs(l.t.Angle * 360 / kPi - angle) < 1e-9) v = &l;
    ASSERT_NE(v, nullptr) << angle;
    EXPECT_GE(v->t.Troncature, 0.0001 - 1e-12) << v->name;
    EXPECT_LE(v->t.Troncature, 0.0002 + 1e-12) << v->name;
    EXPECT_GT(v->t.SNominal, 10000) << v->name;
    EXPECT_GT(OutilGetH(&v->t), v->t.ProfondeurMax * 0.9) << v->name;  // the cone reaches the depth it is given
  }
  for (double d : {1.0, 2.0, 3.0, 6.0}) EXPECT_NE(Find(leaves, BdO_Cylindrique, d), nullptr) << d;
  for (double d : {1.0, 3.0}) {
    const Leaf* ball = Find(leaves, BdO_Bol, d);
    ASSERT_NE(ball, nullptr) << d;
    EXPECT_DOUBLE_EQ(ball->t.RayonConge, ball->t.Diametre / 2);
  }
  const Leaf* diamond = nullptr;
  for (const Leaf& l : leaves)
    if (l.name.find("Diamond drag") != std::string::npos) diamond = &l;
  ASSERT_NE(diamond, nullptr);
  EXPECT_EQ(diamond->t.Type, BdO_Conique);
  EXPECT_EQ(diamond->t.SNominal, 0);  // a drag tool does not turn
  int lasers = 0, knives = 0, pens = 0;
  for (const Leaf& l : leaves) {
    lasers += l.t.Type == BdO_Laser;
    knives += l.t.Type == BdO_Cutter;
    pens += l.name.find("pen") != std::string::npos;
  }
  EXPECT_EQ(lasers, 1);
  EXPECT_EQ(knives, 1);
  EXPECT_EQ(pens, 1);

  // Every tool can cut: a pass depth within its depth, feeds a machine takes, its own number
  // and index, the turret's other slots unused.
  std::set<int> indexes, numbers;
  for (const Leaf& l : leaves) {
    const TOutil& t = l.t;
    EXPECT_GT(t.ProfondeurPasse, 0) << l.name;
    EXPECT_LE(t.ProfondeurPasse, t.ProfondeurMax) << l.name;
    EXPECT_LE(t.ProfondeurMax, 0.02) << l.name;
    EXPECT_GE(t.FNominal, 0.1) << l.name;
    EXPECT_LE(t.FNominal, 10) << l.name;
    EXPECT_GT(t.FPlg, 0) << l.name;
    EXPECT_LE(t.FPlg, t.FNominal) << l.name;
    EXPECT_LE(t.FDes, t.FNominal) << l.name;
    EXPECT_GE(t.FRapide, t.FNominal) << l.name;
    if (t.Type != BdO_Cutter) {
      EXPECT_GT(OutilGetEpPasseStd(&t), 0) << l.name;  // a knife cuts no width
    }
    EXPECT_TRUE(indexes.insert(t.Index).second) << l.name;
    EXPECT_TRUE(numbers.insert(t.TableNumero[0]).second) << l.name;
    for (int k = 1; k < kTurretPositions; ++k) EXPECT_LT(t.TableNumero[k], 0) << l.name;
    EXPECT_GT(std::strlen(t.Reference), 0u) << l.name;
  }
}

TEST(StarterDatabase, TableReaderNamesTheFaultyLine) {
  const std::string good =
      "V | V90 | cone | 3 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | REF\n";
  std::vector<StarterTool> tools;
  std::string error;
  ASSERT_TRUE(ReadStarterTable("# comment\n\n" + good, tools, error)) << error;
  ASSERT_EQ(tools.size(), 1u);
  const TOutil& t = *tools[0].tool.GetToolData();
  EXPECT_DOUBLE_EQ(t.Angle, kPi / 4);
  EXPECT_DOUBLE_EQ(t.Troncature, 0.0002);
  EXPECT_DOUBLE_EQ(t.FNominal, 1.0);
  EXPECT_DOUBLE_EQ(t.FPlg, 0.25);
  EXPECT_EQ(t.TableNumero[0], 3);
  EXPECT_EQ(t.Index, 1);

  struct Case {
    const char* line;
    const char* field;
  } cases[] = {
      {"V | W90 | cone | 4 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1", "line"},
      {"V | W90 | cone | 4 | 3,175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R", "diameter"},
      {"V | W90 | cone | 4 | 3.175 | 0 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R", "angle"},
      {"V | W90 | cone | 4 | 3.175 | 90 | 0.2 | 0.1 | 0.25 | 1000 | 250 | 18000 | 1 | R", "pass"},
      {"V | W90 | cone | 4 | 3.175 | 90 | 0.2 | 1.4 | 0 | 1000 | 250 | 18000 | 1 | R", "pass"},
      {"V | W90 | cone | 4 | 0.1 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R", "tip"},
      {"V | W90 | drill | 4 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R", "shape"},
      {"V | W90 | cone | 3.5 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R", "number"},
      {"V | W90 | cone | 4 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | nan | 250 | 18000 | 1 | R", "feed"},
      {"V | W90 | cylinder | 4 | 3 | 90 | 0 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R", "angle"},
      {"V | W90 | cone | 4 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R | 1 2 3 4", "laser"},
      {"V | W90 | cone | 4 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | "
       "a reference far longer than the sixty-three characters a record keeps", "reference"},
      {"V | V90 | cone | 4 | 3.175 | 90 | 0.2 | 1.4 | 0.25 | 1000 | 250 | 18000 | 1 | R", "name"},  // twice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(ReadStarterTable(good + c.line + "\n", tools, error));
    EXPECT_NE(error.find("line 2, " + std::string(c.field)), std::string::npos) << error;
  }
  EXPECT_FALSE(ReadStarterTable("# nothing\n", tools, error));
}

// The table and the file made from it met cut short or with bytes changed: the reader answers a
// fault or a table, the database's reader an unreadable or a read database, never a crash.
TEST(StarterDatabase, DamagedTableAndFileGiveCleanAnswers) {
  const std::string table = Slurp(QV_STARTER_TABLE);
  ASSERT_FALSE(table.empty());
  std::vector<StarterTool> tools;
  std::string error;
  ASSERT_TRUE(ReadStarterTable(table, tools, error)) << error;
  EXPECT_EQ(tools.size(), 14u);
  for (size_t n = 0; n < table.size(); ++n) {
    if (!ReadStarterTable(table.substr(0, n), tools, error)) {
      EXPECT_FALSE(error.empty()) << n;
    }
  }
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 500; ++round) {
    std::string damaged = table;
    for (int k = 0; k < 4; ++k) damaged[next() % damaged.size()] = static_cast<char>(next() >> 24);
    if (!ReadStarterTable(damaged, tools, error)) {
      EXPECT_FALSE(error.empty()) << round;
    }
  }

  const std::string file = Slurp(ShippedDatabase());
  ASSERT_GT(file.size(), 14u * kToolRecordSize);
  const std::string scratch = (std::filesystem::temp_directory_path() / "damaged.dbt").string();
  auto load = [&](const std::string& bytes) {
    Spit(scratch, bytes);
    BdOBaseOutil base;
    const int result = base.LoadGlobalBD(CString(scratch.c_str()));
    EXPECT_NE(result, BdOBaseOutil::kLoadMissing);
    if (result == BdOBaseOutil::kLoadDamaged) {
      EXPECT_EQ(base.GetNbTools(), 0);
      EXPECT_FALSE(base.SaveGlobalBD(CString(scratch.c_str())));  // an unreadable file is never replaced
    }
  };
  // Every cut within the first group and its first tool and near the end, a cut every 37 bytes
  // between (each load goes through a file).
  for (size_t n = 0; n < file.size(); n += (n < 1200 || n + 64 > file.size()) ? 1 : 37) load(file.substr(0, n));
  for (int round = 0; round < 300; ++round) {
    std::string damaged = file;
    for (int k = 0; k < 3; ++k) damaged[next() % damaged.size()] = static_cast<char>(next() >> 24);
    load(damaged);
  }
  std::filesystem::remove(scratch);
}

// The install step of the build, run on a private tree.
class StarterInstall : public ToolraTest {
 protected:
  void SetUp() override {
    ToolraTest::SetUp();
    starter = m_root + "/starter.dbt";
    installed = m_root + "/installed.dbt";
    WriteFile(starter, ReadFile(ShippedDatabase()));
  }
  int Install() {
    const std::string command = std::string("\"") + QV_CMAKE_COMMAND + "\" -DSTARTER=" + starter +
                                " -DINSTALLED=" + installed + " -DTARGET=" + DatabasePath() + " -P \"" +
                                QV_STARTER_INSTALL + "\" >/dev/null 2>&1";
    return std::system(command.c_str());
  }
  std::string starter, installed;
};

TEST_F(StarterInstall, NeverReplacesADatabaseTheUserChanged) {
  std::filesystem::remove(DatabasePath());
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(ReadFile(DatabasePath()), ReadFile(starter));  // a new tree gets the starter tools

  // A newer table reaches a database nobody touched.
  WriteFile(starter, ReadFile(starter) + "x");
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(ReadFile(DatabasePath()), ReadFile(starter));

  // The user's own tools stay, whatever the table becomes.
  SaveDatabase(DatabasePath(), {MakeLeaf(MakeTool("mine", 1))});
  const std::string mine = ReadFile(DatabasePath());
  WriteFile(starter, ReadFile(starter) + "y");
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(ReadFile(DatabasePath()), mine);

  // A database that no build put there (copied from another installation) stays too.
  std::filesystem::remove(installed);
  ASSERT_EQ(Install(), 0);
  EXPECT_EQ(ReadFile(DatabasePath()), mine);
}

// A toolpath of the plotting kind chooses its tool with every shape allowed (mask 255): the
// shipped database offers the V-cutters there, and one of them is taken.
TEST_F(StarterInstall, PlottingSelectionOffersTheVCutters) {
  qv::ui::EnsureApplication();
  WriteFile(DatabasePath(), ReadFile(ShippedDatabase()));
  std::vector<std::string> shown, vCutters;
  QTimer::singleShot(0, [&] {
    auto* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    // With every shape allowed the dialog shows the database's tree ("All").
    auto* tree = w->findChild<QTreeWidget*>();
    QTreeWidgetItem* v90 = nullptr;
    if (tree) {
      for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->childCount() > 0 || !(*it)->parent()) continue;  // groups and the empty roots
        const std::string text = (*it)->text(0).toStdString();
        shown.push_back(text);
        if ((*it)->parent() && (*it)->parent()->text(0) == "V-cutters") vCutters.push_back(text);
        if (text.rfind("V-cutter 90", 0) == 0) v90 = *it;
      }
    }
    if (v90) {
      tree->setCurrentItem(v90);
      for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == "OK") b->click();
    }
    if (QApplication::activeModalWidget() == w) qobject_cast<QDialog*>(w)->reject();
  });
  char name[64] = "";
  TOutil out{};
  EXPECT_EQ(OutilDlg(nullptr, 0, name, sizeof name, &out, 255), 1);
  EXPECT_EQ(vCutters.size(), 4u);
  EXPECT_EQ(shown.size(), 14u);
  EXPECT_EQ(std::string(name).rfind("V-cutter 90", 0), 0u) << name;
  EXPECT_EQ(out.Type, BdO_Conique);
  EXPECT_DOUBLE_EQ(out.Angle, kPi / 4);
}

}  // namespace
