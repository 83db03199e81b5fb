/*
 * Exercises the path from a table of control rows to live Qt widgets: BuildControls fills a host
 * widget and a BuiltControls record, through which the tests reach the widgets by id. Custom rows
 * and dialog templates are looked up in registries that outlast a single call, so a class or
 * template has to be registered before it is built. The last test loads and unloads a shared
 * library to check that its registrations go when it does, and uses MappingOf to see where each
 * load lies.
 */
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using qv::ui::Ctl;

// Row order matters: indexOf counts rows from 0 including the unnamed static, so 1217 has index 7.
// The table has eleven rows but only ten addressable ids, as the static's is -1.
const qv::ui::ControlSpec kForm[] = {
    {-1, Ctl::Static, "Give the star's shape."},
    {1188, Ctl::Edit, "&X:", "Centre", "mm"},
    {1189, Ctl::Edit, "&Y:", "Centre", "mm"},
    {1191, Ctl::Edit, "&Vertices:"},
    {1300, Ctl::DropList, "&Mode:"},
    {1301, Ctl::Check, "&Filled", nullptr, nullptr, qv::ui::kDisabled},
    {1216, Ctl::Radio, "Left", "Anchor", nullptr, qv::ui::kGroup},
    {1217, Ctl::Radio, "Right", "Anchor"},
    {1400, Ctl::Button, "&Preview...", nullptr, nullptr, qv::ui::kHidden},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};

// Finds the label through its buddy link, not by text or position. findChildren searches
// recursively, so labels inside group boxes are found too; null means that no label names the
// field as its buddy.
QLabel* LabelFor(QWidget* host, QWidget* field) {
  for (QLabel* l : host->findChildren<QLabel*>())
    if (l->buddy() == field) return l;
  return nullptr;
}

class LayoutBuilder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first QWidget is constructed, so this must
    // precede the host.
    qv::ui::EnsureApplication();
    host = std::make_unique<QWidget>();
  }
  std::unique_ptr<QWidget> host;
  qv::ui::BuiltControls built;
};

TEST_F(LayoutBuilder, FormRowsGroupBoxesAndButtonRow) {
  std::string error;
  ASSERT_TRUE(qv::ui::BuildControls(host.get(), kForm, built, &error)) << error;
  EXPECT_EQ(built.byId.size(), 10u);  // the unnamed static is not addressable
  EXPECT_EQ(built.indexOf.at(1217), 7u);

  auto* x = qobject_cast<QLineEdit*>(built.byId.at(1188));
  ASSERT_NE(x, nullptr);
  QLabel* xLabel = LabelFor(host.get(), x);
  ASSERT_NE(xLabel, nullptr);
  EXPECT_EQ(xLabel->text(), "&X:");

  // Label left of the field, unit right of it, both inside the group box of the group.
  auto* box = qobject_cast<QGroupBox*>(x->parentWidget());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->title(), "Centre");
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  ASSERT_NE(grid, nullptr);
  int row, col, rs, cs;
  grid->getItemPosition(grid->indexOf(x), &row, &col, &rs, &cs);
  EXPECT_EQ(col, 1);
  // This overwrites row with the label's row, which the unit lookup below then uses; finding "mm"
  // there ties label and unit to one row.
  grid->getItemPosition(grid->indexOf(xLabel), &row, &col, &rs, &cs);
  EXPECT_EQ(col, 0);
  auto* unit = qobject_cast<QLabel*>(grid->itemAtPosition(row, 2)->widget());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->text(), "mm");
  EXPECT_EQ(built.byId.at(1189)->parentWidget(), box);

  // Controls without a group stay outside any box; radios share their group's box.
  EXPECT_EQ(built.byId.at(1191)->parentWidget(), host.get());
  auto* left = qobject_cast<QRadioButton*>(built.byId.at(1216));
  auto* right = qobject_cast<QRadioButton*>(built.byId.at(1217));
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->parentWidget(), right->parentWidget());
  EXPECT_EQ(qobject_cast<QGroupBox*>(left->parentWidget())->title(), "Anchor");
  // Only 1216 carries kGroup; 1217 follows it without the flag and must land in the same button
  // group.
  ASSERT_NE(left->group(), nullptr);
  EXPECT_EQ(left->group(), right->group());

  // Flags, kinds and the default button.
  EXPECT_FALSE(built.byId.at(1301)->isEnabled());
  // isHidden is asked because the host has not been shown yet: isVisible would be false for the
  // other controls as well.
  EXPECT_TRUE(built.byId.at(1400)->isHidden());
  EXPECT_FALSE(qobject_cast<QComboBox*>(built.byId.at(1300))->isEditable());
  auto* ok = qobject_cast<QPushButton*>(built.byId.at(IDOK));
  auto* cancel = qobject_cast<QPushButton*>(built.byId.at(IDCANCEL));
  ASSERT_TRUE(ok && cancel);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(cancel->isDefault());
  // OK and Cancel share the bottom row, OK first.
  EXPECT_EQ(ok->parentWidget(), host.get());
  // Showing the host makes the layout assign real positions; before that the geometries compared
  // below mean nothing.
  host->show();
  EXPECT_LT(ok->geometry().left(), cancel->geometry().left());
  // The radio sits in a group box, so its position is mapped to host coordinates before it is
  // compared with that of the button, a direct child of the host.
  EXPECT_GT(ok->geometry().top(), built.byId.at(1217)->mapTo(host.get(), QPoint(0, 0)).y());
}

// Factory for the custom class. The object name marks the widget, so the test can tell that this
// function made it.
QWidget* MakeTestSplitter(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* w = new QWidget(parent);
  w->setObjectName("splitter");
  return w;
}

TEST_F(LayoutBuilder, CustomClassesComeFromTheRegistry) {
  const qv::ui::ControlSpec table[] = {{500, Ctl::Custom, nullptr, nullptr, nullptr, 0, "TestSplitterKX"}};
  std::string error;
  EXPECT_FALSE(qv::ui::BuildControls(host.get(), table, built, &error));
  EXPECT_NE(error.find("TestSplitterKX"), std::string::npos);
  // The refused build must leave the host without a layout, since the same host is used again for
  // the successful build below.
  EXPECT_EQ(host->layout(), nullptr);  // nothing was built

  qv::ui::RegisterControlClass("TestSplitterKX", &MakeTestSplitter);
  EXPECT_TRUE(qv::ui::IsControlClassRegistered("TestSplitterKX"));
  ASSERT_TRUE(qv::ui::BuildControls(host.get(), table, built, &error)) << error;
  EXPECT_EQ(built.byId.at(500)->objectName(), "splitter");
}

TEST_F(LayoutBuilder, IdGivenTwiceIsRefused) {
  // The two rows differ in kind and text, so the clash rests on the id alone.
  const qv::ui::ControlSpec table[] = {{7, Ctl::Edit, "A"}, {7, Ctl::Check, "B"}};
  std::string error;
  EXPECT_FALSE(qv::ui::BuildControls(host.get(), table, built, &error));
  EXPECT_NE(error.find("7"), std::string::npos);
}

TEST(DialogTemplates, RegisteredByTheirId) {
  // Static storage keeps the rows valid after the test body returns, as nothing here withdraws the
  // registration.
  static const qv::ui::ControlSpec table[] = {{IDOK, Ctl::Button, "OK"}};
  qv::ui::RegisterDialogTemplate({9001, "Registered", table});
  const qv::ui::DialogTemplate* t = qv::ui::FindDialogTemplate(9001);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->caption, "Registered");
  EXPECT_EQ(t->controls.size(), 1u);
  EXPECT_EQ(qv::ui::FindDialogTemplate(9002), nullptr);
}

// Where a loaded library lies: its base address and the extent of its segments.
struct Mapping {
  uintptr_t base = 0;
  size_t size = 0;
};
// Walks the loaded objects and compares names exactly, so path must be spelled as the loader
// reports it. If none matches, base and size both stay 0.
Mapping MappingOf(const char* path) {
  struct Search {
    const char* path;
    Mapping found;
  } search{path, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        // Returning 0 continues the walk; the 1 returned after a match ends it.
        if (!info->dlpi_name || std::strcmp(info->dlpi_name, s->path) != 0) return 0;
        s->found.base = info->dlpi_addr;
        // Segment addresses are relative to the base, so the furthest segment end is the extent,
        // gaps included: segments at 0 of 0x1000 bytes and at 0x2000 of 0x500 bytes give 0x2500.
        for (int i = 0; i < info->dlpi_phnum; ++i)
          if (info->dlpi_phdr[i].p_type == PT_LOAD)
            s->found.size = std::max<size_t>(s->found.size, info->dlpi_phdr[i].p_vaddr + info->dlpi_phdr[i].p_memsz);
        return 1;
      },
      &search);
  return search.found;
}

// A plug-in registers its control class and its template as it loads and is unloaded when its
// command ends; loaded again elsewhere (the loader mapped something where it was), it must build
// its dialog with its own code of this load, not through the entries of the first.
TEST(PluginControls, UnloadedPluginsEntriesAreForgottenAndItsNextLoadBuildsItsDialog) {
  qv::ui::EnsureApplication();
  constexpr const char* kClass = "QvUiTestPluginControl";
  constexpr UINT kTemplateId = 4711;
  // Opens and destroys the dialog within one call, so its window is gone before the plug-in is
  // unloaded. The name is copied out before DestroyWindow, and failures come back as text that the
  // comparison prints.
  auto opensWithItsControl = [] {
    CDialog dialog(kTemplateId);
    if (!dialog.Create()) return std::string("not built");
    QWidget* control = dialog.GetDlgItemWidget(2001);
    const std::string name = control ? control->objectName().toStdString() : "no control";
    dialog.DestroyWindow();
    return name;
  };

  void* plugin = dlopen(QV_UI_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  ASSERT_TRUE(qv::ui::IsControlClassRegistered(kClass));
  EXPECT_EQ(opensWithItsControl(), "pluginControl");
  // Must be read while the plug-in is loaded; after dlclose the walk would no longer find it.
  const Mapping first = MappingOf(QV_UI_TEST_PLUGIN);
  ASSERT_GT(first.size, 0u);
  dlclose(plugin);
  // RTLD_NOLOAD yields a handle only if the library is still resident, so null shows that dlclose
  // really unloaded it.
  ASSERT_EQ(dlopen(QV_UI_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the plug-in stayed loaded";

  // Its place taken, with nothing that can be run there.
  void* taken = mmap(reinterpret_cast<void*>(first.base), first.size, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  EXPECT_FALSE(qv::ui::IsControlClassRegistered(kClass));
  EXPECT_EQ(qv::ui::FindDialogTemplate(kTemplateId), nullptr);
  // Asserts what was only expected above: the test has to stop here, because BuildControls with a
  // stale entry would jump into the unmapped or inaccessible range.
  ASSERT_FALSE(qv::ui::IsControlClassRegistered(kClass)) << "a factory of the unloaded plug-in would be called";
  const qv::ui::ControlSpec table[] = {{2001, Ctl::Custom, nullptr, nullptr, nullptr, 0, kClass}};
  QWidget host;
  qv::ui::BuiltControls built;
  std::string error;
  EXPECT_FALSE(qv::ui::BuildControls(&host, table, built, &error));
  EXPECT_NE(error.find(kClass), std::string::npos) << error;

  plugin = dlopen(QV_UI_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(plugin, nullptr) << dlerror();
  // MAP_FIXED_NOREPLACE fails instead of replacing an existing mapping. If the range could not be
  // taken, the second load may get the old base again, so the addresses are not compared.
  if (taken != MAP_FAILED) {
    EXPECT_NE(MappingOf(QV_UI_TEST_PLUGIN).base, first.base);
  }
  EXPECT_EQ(opensWithItsControl(), "pluginControl");
  dlclose(plugin);
  // The reservation is held until now so that the second load could not return to the first
  // address.
  if (taken != MAP_FAILED) munmap(taken, first.size);
}

}  // namespace
