// Materials Affectation: the object lists and their texts, affecting the materials of the tree,
// new material files, editing through the Material Editor, the 3DS scene, and the affectation
// block of the scene file.
#include <gtest/gtest.h>

#include <QtWidgets/QListWidget>
#include <QtWidgets/QTreeWidget>

#include <filesystem>
#include <fstream>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/renderimage.h"
#include "shadra/dialogs/asc3dsreader.h"
#include "shadra/dialogs/dbtree.h"
#include "shadra/dialogs/imagebutton.h"
#include "shadra/dialogs/materialeditordlg.h"
#include "shadra/dialogs/materialsaffectdlg.h"
#include "shadra/resourcedb.h"
#include "shadra/renderimg.h"
#include "shadra/scenefile.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;
namespace dd = dialogdriving;
using AffectDlgIds = CMaterialsAffectDlg;
using Texts = std::vector<std::string>;

// Two small objects in the text form of a 3DS scene. "Side" has a material line and "Apex" has
// none, and they stand against text order so that sorting in the dialog can be seen.
const char kAffectScene[] =
    "Named object: \"Side\"\n"
    "Tri-mesh, Vertices: 3     Faces: 1\n"
    "Vertex list:\n"
    "Vertex 0:  X:0.0 Y:0.0 Z:0.0\n"
    "Vertex 1:  X:10.0 Y:0.0 Z:0.0\n"
    "Vertex 2:  X:10.0 Y:5.0 Z:0.0\n"
    "Face list:\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:0\n"
    "Material:\"STEEL\"\n"
    "\n"
    "Named object: \"Apex\"\n"
    "Tri-mesh, Vertices: 3     Faces: 1\n"
    "Vertex list:\n"
    "Vertex 0:  X:1 Y:2 Z:3\n"
    "Vertex 1:  X:-1 Y:2 Z:1\n"
    "Vertex 2:  X:1 Y:0 Z:3\n"
    "Face list:\n"
    "Face 0:    A:2 B:1 C:0 AB:1 BC:1 CA:1\n";

// Stands in for the scene chooser: it returns the path set by the test and reports that a choice
// was made, so Select Scene runs on without a modal window.
class AffectScripted : public CMaterialsAffectDlg {
 public:
  using CMaterialsAffectDlg::CMaterialsAffectDlg;
  std::string scene;
  bool ChooseScene(std::string& path) override {
    path = scene;
    return true;
  }
};

// Private databases: "\default\wood.rxm", "\default\metal\steel.rxm" and the registered
// "Relivo Material" and "Mesh Material".
class MaterialsAffectTest : public ::testing::Test {
 protected:
  // Lays out folders, two material files and a scene, then opens the databases on them. The dialog
  // is not made here because tests need it with or without a mesh; Open does that.
  void SetUp() override {
    qv::ui::EnsureApplication();
    root_ = fs::path(::testing::TempDir()) /
            ("shaffect_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    for (const char* f : {"Materials/metal", "Images", "BumpMaps", "Scenes", "CONFIG"}) fs::create_directories(root_ / f);
    // The settings go to a file inside the private folder, so tests neither read nor change the
    // user's own.
    qv::SetProfileFile((root_ / "CONFIG" / "Shadra.ini").string());
    MaterialRecord wood;
    // Sets wood apart from steel, which is saved with the defaults; a mix-up of the two shows in
    // the red value.
    wood.red = 0.6f;
    ASSERT_TRUE(ShSaveMaterialFile((root_ / "Materials" / "wood.rxm").string(), wood));
    ASSERT_TRUE(ShSaveMaterialFile((root_ / "Materials" / "metal" / "steel.rxm").string(), MaterialRecord{}));
    std::ofstream((root_ / "Scenes" / "around.asc").string()) << kAffectScene;
    bases_ = std::make_unique<ShadraResourceBases>((root_ / "Materials").string(), (root_ / "Images").string(),
                                                   (root_ / "BumpMaps").string());
    for (const char* name : {AffectDlgIds::kReliefMaterial, AffectDlgIds::kMeshMaterial}) {
      // These two materials have no file: their values come from registered_, which is declared
      // before the databases and the handles and so outlives both.
      auto* r = new CMaterialResource(false, &registered_);
      r->SetName(name);
      bases_->materials.Add(r);
      // A handle is kept for the length of the test, next to the entry in the database; TearDown
      // lets go of the handles before the databases.
      held_.emplace_back(r);
    }
  }
  void TearDown() override {
    // A test may have dropped its dialog already, or never opened one, so the pointer is checked
    // first.
    if (dlg_) dlg_->DestroyWindow();
    dlg_.reset();
    held_.clear();
    bases_.reset();
    fs::remove_all(root_);
  }
  // Makes and shows the dialog, replacing the one held before, so a reference from an earlier call
  // is dead after the next. EXPECT is used because ASSERT returns without a value and does not
  // compile in a function that returns one.
  AffectScripted& Open(bool mesh) {
    dlg_ = std::make_unique<AffectScripted>(*bases_, mesh, (root_ / "Scenes").string());
    EXPECT_TRUE(dlg_->Create());
    dlg_->Show();
    return *dlg_;
  }
  QListWidget* List(int id) { return qobject_cast<QListWidget*>(dlg_->GetDlgItemWidget(id)); }
  // Replaces the selection with the given rows. A row must exist, as item gives null past the end
  // of the list.
  void SelectRows(int id, std::initializer_list<int> rows) {
    List(id)->clearSelection();
    for (int r : rows) List(id)->item(r)->setSelected(true);
  }

  fs::path root_;
  MaterialRecord registered_;
  std::unique_ptr<ShadraResourceBases> bases_;
  std::vector<ShResourceHandle> held_;
  std::unique_ptr<AffectScripted> dlg_;
};

}  // namespace

// The host list names each object with its material in brackets: the relief is there in both
// cases, while the mesh entry and its mapping control depend on the flag given at opening.
TEST_F(MaterialsAffectTest, HostListWithAndWithoutMesh) {
  AffectScripted& d = Open(false);
  EXPECT_EQ(d.GetDialog()->windowTitle().toStdString(), "Materials Affectation");
  EXPECT_EQ(d.HostTexts(), Texts{"Relivo (Relivo Material)"});
  EXPECT_FALSE(d.GetDlgItemWidget(AffectDlgIds::IDC_MESH_MAPPING)->isEnabled());
  qv::ui::SaveWindowPicture(d.GetDialog(), "shadra_materials_affectation");
  // The first window is closed before Open replaces its object; d must not be used after that.
  d.DestroyWindow();
  AffectScripted& m = Open(true);
  EXPECT_EQ(m.HostTexts(), (Texts{"Relivo (Relivo Material)", "Mesh (Mesh Material)"}));
  EXPECT_TRUE(m.GetDlgItemWidget(AffectDlgIds::IDC_MESH_MAPPING)->isEnabled());
}

TEST_F(MaterialsAffectTest, AffectTakesMaterialItemsOnlyAndTextsDropTheExtension) {
  AffectScripted& d = Open(true);
  // A folder: the loop stops at once.
  ASSERT_TRUE(d.SelectEntry("\\default\\metal"));
  SelectRows(AffectDlgIds::IDC_HOST_LIST, {0, 1});
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_AFFECT_HOST);
  // Both rows are selected, yet the current tree item is a folder and not a material, so neither
  // text may change.
  EXPECT_EQ(d.HostTexts(), (Texts{"Relivo (Relivo Material)", "Mesh (Mesh Material)"}));
  ASSERT_TRUE(d.SelectEntry("\\default\\metal\\steel.rxm"));
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_AFFECT_HOST);
  EXPECT_EQ(d.HostTexts(), (Texts{"Relivo (\\default\\metal\\steel)", "Mesh (\\default\\metal\\steel)"}));
  // The extension is dropped for display alone; the stored name keeps it, as the database entry is
  // looked up by the full name.
  EXPECT_EQ(d.HostObjects()[1].material, "\\default\\metal\\steel.rxm");
  // A registered material keeps its full name.
  ASSERT_TRUE(d.SelectEntry(AffectDlgIds::kMeshMaterial));
  // Selects the second row alone, so the change must reach the mesh and leave the relief with
  // steel.
  SelectRows(AffectDlgIds::IDC_HOST_LIST, {1});
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_AFFECT_HOST);
  EXPECT_EQ(d.HostTexts()[1], "Mesh (Mesh Material)");
  EXPECT_EQ(d.HostTexts()[0], "Relivo (\\default\\metal\\steel)") << "not selected";
}

// Follows an imported scene through its life in the dialog: chosen, listed in text order, given a
// material, written to a block, removed, and finally replaced by a file that does not exist.
TEST_F(MaterialsAffectTest, SceneObjectsFromTheChosenFileSortedAndRemoved) {
  AffectScripted& d = Open(false);
  d.scene = (root_ / "Scenes" / "around.asc").string();
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_SELECT_SCENE);
  Asc3dsResult read;
  // Reads the same file directly to get the reader's own order and names, against which the
  // dialog's list is then compared.
  ASSERT_NE(Asc3dsRead(d.scene, read), kAsc3dsCannotOpen);
  ASSERT_EQ(read.names.size(), 2u);
  // Finds "Side" wherever the reader placed it. A missing material becomes an empty text, which
  // the list shows as "none".
  const std::string side = read.materials[read.names[0] == "Side" ? 0 : 1].value_or("");
  // "Apex" has no material; the list is in text order.
  EXPECT_EQ(d.SceneTexts(), (Texts{"Apex (none)", "Side (" + (side.empty() ? std::string("none") : side) + ")"}));
  for (const SceneObjectElement& e : d.SceneObjects()) {
    EXPECT_EQ(e.kind, 2);
    // Sorting moves the rows but must not renumber them: an element's index still leads to its
    // object in the reader's arrays, whatever row it is shown in.
    EXPECT_EQ(read.names[e.index], e.name) << "the index is the object's place in the reader's arrays";
  }
  // Affecting keeps the entry where it is.
  ASSERT_TRUE(d.SelectEntry("\\default\\wood.rxm"));
  SelectRows(AffectDlgIds::IDC_SCENE_LIST, {0});
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_AFFECT_SCENE);
  EXPECT_EQ(d.SceneTexts()[0], "Apex (\\default\\wood)");

  SceneAffectationBlock block;
  d.WriteScene(block);
  // Just the file name is written, without the folder it was chosen from.
  EXPECT_EQ(block.importedScene, "around.asc");
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_REMOVE);
  EXPECT_TRUE(d.SceneTexts().empty());
  d.WriteScene(block);
  // Removing the scene clears its name as well as its objects; otherwise a saved block would name
  // a scene with nothing in it.
  EXPECT_EQ(block.importedScene, "");

  // A file that cannot be opened gives an empty list.
  d.scene = (root_ / "Scenes" / "gone.asc").string();
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_SELECT_SCENE);
  EXPECT_TRUE(d.SceneTexts().empty());
}

// A new file goes into the folder of the current tree item, and each new file becomes the current
// item, so a second call works in the same folder.
TEST_F(MaterialsAffectTest, NewMaterialFilesGetFreeNamesAndTheDefaults) {
  AffectScripted& d = Open(false);
  ASSERT_TRUE(d.SelectEntry("\\default\\wood.rxm"));  // a file: its folder
  EXPECT_EQ(d.NewMaterial(), "\\default\\New Material.rxm");
  EXPECT_EQ(d.CurrentItem().entry, "\\default\\New Material.rxm") << "selected in the tree";
  EXPECT_EQ(d.NewMaterial(), "\\default\\New Material (1).rxm") << "the tree counts from 1";
  ASSERT_TRUE(d.SelectEntry("\\default\\metal"));
  // Names are free or taken within one folder, so here the plain name is available again without a
  // number.
  EXPECT_EQ(d.NewMaterial(), "\\default\\metal\\New Material.rxm");
  MaterialRecord read;
  // The default red is 1, so with 0 set beforehand the comparison can hold only if the load really
  // filled the record.
  read.red = 0;
  ASSERT_TRUE(ShLoadMaterialFile((root_ / "Materials" / "New Material.rxm").string(), read));
  EXPECT_EQ(read, MaterialRecord{});
  ASSERT_TRUE(d.SelectEntry(AffectDlgIds::kReliefMaterial));
  EXPECT_EQ(d.NewMaterial(), "") << "a registered material has no folder";
}

// Edited values live in the editor until another material is edited or a rendering is prepared;
// only then is the file written. The test reads the files at each stage to tell the two states
// apart.
TEST_F(MaterialsAffectTest, EditShowsTheMaterialAndSavesItWhenAnotherIsEditedOrARenderingStarts) {
  AffectScripted& d = Open(false);
  ASSERT_TRUE(d.SelectEntry(AffectDlgIds::kReliefMaterial));
  d.Edit();
  EXPECT_FALSE(d.Editor()->GetDialog()->isVisible()) << "only material files are edited";
  ASSERT_TRUE(d.SelectEntry("\\default\\wood.rxm"));
  d.Edit();
  EXPECT_TRUE(d.Editor()->GetDialog()->isVisible());
  EXPECT_EQ(d.Editor()->GetDialog()->windowTitle().toStdString(), "Material Editor: \\default\\wood");
  EXPECT_FLOAT_EQ(d.Editor()->Values().red, 0.6f);
  // Changes the text in the field alone; wood.rxm still has the old value until the next Edit.
  d.Editor()->SetDlgItemText(CMaterialEditorDlg::IDC_DIFFUSE, "0.75");

  ASSERT_TRUE(d.SelectEntry("\\default\\metal\\steel.rxm"));
  d.Edit();
  MaterialRecord wood;
  ASSERT_TRUE(ShLoadMaterialFile((root_ / "Materials" / "wood.rxm").string(), wood));
  EXPECT_FLOAT_EQ(wood.diffuse, 0.75f) << "saved when another material is edited";
  // The editor saves the whole record, so the values that were not edited must be written back as
  // they were loaded.
  EXPECT_FLOAT_EQ(wood.red, 0.6f);

  d.Editor()->SetDlgItemText(CMaterialEditorDlg::IDC_SPECULAR, "0.125");
  d.Editor()->OnCancel();  // closing keeps the values in memory only
  MaterialRecord steel;
  ASSERT_TRUE(ShLoadMaterialFile((root_ / "Materials" / "metal" / "steel.rxm").string(), steel));
  // 0.5 is the default with which steel.rxm was saved, so closing the editor has not touched the
  // file.
  EXPECT_FLOAT_EQ(steel.specular, 0.5f);
  SceneAffectationBlock block;
  // The block is not looked at here; the call matters for what it does first, which is to save the
  // material still held by the closed editor.
  d.PrepareRendering(block);
  ASSERT_TRUE(ShLoadMaterialFile((root_ / "Materials" / "metal" / "steel.rxm").string(), steel));
  EXPECT_FLOAT_EQ(steel.specular, 0.125f) << "saved when a rendering starts";

  // Hiding the dialog hides the editor and brings it back with the dialog.
  d.Edit();
  d.Hide();
  EXPECT_FALSE(d.Editor()->GetDialog()->isVisible());
  d.Show();
  EXPECT_TRUE(d.Editor()->GetDialog()->isVisible());
}

// Reads a hand-made block into the dialog and writes it out again, with and without a mesh. The
// block holds entries the dialog must sort out: an unknown kind, a second relief and a background
// flag without a name.
TEST_F(MaterialsAffectTest, AffectationBlockOfTheSceneFile) {
  SceneAffectationBlock in;
  // Fields are name, kind, index and material. Kind 0 is the relief and 1 the mesh; the entry of
  // kind 7 must be ignored, and of two reliefs the first one counts.
  in.hostObjects = {{"Relivo", 0, -1, "\\default\\wood.rxm"}, {"Mesh", 1, -1, "Mesh Material"}, {"odd", 7, 3, "x"},
                    {"Relivo", 0, -1, "twice"}};
  in.importedScene = "around.asc";
  // The indexes are the objects' places in the scene and the list is shown in text order, so
  // "Apex" must come first although it is given second. An empty material is shown as "none".
  in.importedObjects = {{"Side", 2, 1, ""}, {"Apex", 2, 0, "\\default\\wood.rxm"}};
  in.background = "";
  in.backgroundFlag = 1;
  // Any value other than 0 and 1 would do: it is read as on and must be written back as plain 1.
  in.layObjects = 5;

  struct {
    bool mesh;
    Texts host;
  } rows[] = {
      // Made with a mesh, read without one: the mesh entry goes.
      {false, {"Relivo (\\default\\wood)"}},
      {true, {"Relivo (\\default\\wood)", "Mesh (Mesh Material)"}},
  };
  for (const auto& row : rows) {
    AffectScripted& d = Open(row.mesh);
    d.ReadScene(in);
    EXPECT_EQ(d.HostTexts(), row.host) << row.mesh;
    EXPECT_EQ(d.SceneTexts(), (Texts{"Apex (\\default\\wood)", "Side (none)"}));
    EXPECT_FALSE(d.BackgroundOn()) << "a background without a name is off";
    EXPECT_FALSE(d.GetDlgItemWidget(AffectDlgIds::IDC_BACKGROUND_IMAGE)->isEnabled());
    SceneAffectationBlock out;
    d.WriteScene(out);
    EXPECT_EQ(out.layObjects, 1);
    EXPECT_EQ(out.importedScene, "around.asc");
    d.DestroyWindow();
    // The dialog goes before the next turn opens another one, so each row starts from a fresh
    // dialog and not from lists left by the last.
    dlg_.reset();
  }
  // Read without a mesh entry while the host has a mesh: the mesh comes with no material.
  SceneAffectationBlock reliefOnly;
  // The relief comes with an empty material, so both lines must read "none", the mesh because the
  // block has no entry for it.
  reliefOnly.hostObjects = {{"Relivo", 0, -1, ""}};
  AffectScripted& d = Open(true);
  d.ReadScene(reliefOnly);
  EXPECT_EQ(d.HostTexts(), (Texts{"Relivo (none)", "Mesh (none)"}));
  // A block that names no relief still leaves the relief in the list, first.
  SceneAffectationBlock meshOnly;
  meshOnly.hostObjects = {{"Mesh", 1, -1, "Mesh Material"}};
  // Read into the same dialog as the block before: the new block must replace the old lists, not
  // add to them.
  d.ReadScene(meshOnly);
  EXPECT_EQ(d.HostTexts(), (Texts{"Relivo (none)", "Mesh (Mesh Material)"}));
}

// The folder holds a text file and even a directory ending in .asc besides the two scenes, so the
// listing must look at both the extension and the kind of entry.
TEST_F(MaterialsAffectTest, SceneChooserListsTheAscFilesOfTheScenesFolder) {
  fs::create_directories(root_ / "Scenes" / "folder.asc");
  std::ofstream((root_ / "Scenes" / "notes.txt").string()) << "x";
  std::ofstream((root_ / "Scenes" / "second.asc").string()) << kAffectScene;
  struct {
    int row;  // -1: nothing selected
    std::string chosen;
  } rows[] = {{-1, ""}, {0, "?"}};
  // Loading with nothing selected is tried first, then loading with the first row selected.
  for (const auto& r : rows) {
    CSceneChooserDlg chooser((root_ / "Scenes").string());
    std::vector<std::string> titles;
    // RunModal blocks until the dialog ends, so the checks and the click are given as a function
    // that runs while it is open. Without the click on Load the call would not return.
    const int result = qv::ui::RunModal(chooser, [&] {
      EXPECT_EQ(chooser.GetDialog()->windowTitle().toStdString(), "Environments");
      auto* list = qobject_cast<QListWidget*>(chooser.GetDlgItemWidget(CSceneChooserDlg::IDC_LIST));
      for (int i = 0; i < list->count(); ++i) titles.push_back(list->item(i)->text().toStdString());
      list->setCurrentRow(r.row);
      dd::Click(chooser.GetDialog(), CSceneChooserDlg::IDC_LOAD);
    });
    // Load ends the dialog with IDOK even when nothing is selected, so callers must look at Chosen
    // as well as at the result.
    EXPECT_EQ(result, IDOK);
    // The order in which a folder lists its files is not fixed, so the titles are sorted before
    // they are compared.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (Texts{"around", "second"})) << "file titles of the .asc files, no folders";
    ASSERT_EQ(chooser.Paths().size(), 2u);
    if (r.row < 0) EXPECT_EQ(chooser.Chosen(), "");
    else EXPECT_EQ(chooser.Chosen(), chooser.Paths()[0]);
  }
}

// The dialogs hold the database tree and the image buttons: the tree lists the material files
// without their extension and edits them in place; the buttons choose in their own databases
// (the bump map's in height-map mode) and show what the dialogs hold.
TEST_F(MaterialsAffectTest, TheDialogsHoldTheDatabaseTreeAndTheImageButtons) {
  AffectScripted& d = Open(false);
  CDataBaseTree* tree = d.Tree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->DataBase(), &bases_->materials);
  EXPECT_EQ(tree->Extension(), "rxm");
  // Written after the dialog was opened, hence the FillTree that follows: the tree has to read the
  // folder again for the check to mean anything.
  std::ofstream((root_ / "Materials" / "notes.txt").string()) << "x";
  d.FillTree();
  EXPECT_EQ(tree->FindEntry("\\default\\notes.txt"), nullptr) << "only material files are listed";
  QTreeWidgetItem* wood = tree->FindEntry("\\default\\wood.rxm");
  ASSERT_NE(wood, nullptr);
  EXPECT_EQ(wood->text(0).toStdString(), "wood");
  // A material renamed in the tree is the one the lists then name.
  ASSERT_TRUE(tree->BeginLabelEdit(wood));
  // The new label has no extension, since the tree does not show one; the file must get it back
  // and become oak.rxm.
  tree->EndLabelEdit(wood, "oak");
  EXPECT_TRUE(fs::exists(root_ / "Materials" / "oak.rxm"));
  ASSERT_TRUE(d.SelectEntry("\\default\\oak.rxm"));
  SelectRows(AffectDlgIds::IDC_HOST_LIST, {0});
  dd::Click(d.GetDialog(), AffectDlgIds::IDC_AFFECT_HOST);
  EXPECT_EQ(d.HostTexts(), Texts{"Relivo (\\default\\oak)"});

  CImageButton* background = d.BackgroundButton();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->DataBase(), &bases_->images);
  EXPECT_FALSE(background->HeightMapMode());
  ImgTrueColor sky;
  sky.SetSize(4, 2);
  sky.Fill(0x2040C0);
  // The picture is written after the databases were made, so FindOrLoad has to go to the folder
  // for it.
  ASSERT_TRUE(WriteImgBmp(sky, (root_ / "Images" / "sky.bmp").string()));
  d.SetBackground(bases_->images.FindOrLoad("\\default\\sky.bmp"));
  ASSERT_TRUE(background->Resource());
  EXPECT_EQ(background->Resource()->Name(), "\\default\\sky.bmp");
  EXPECT_FALSE(background->isEnabled()) << "the background flag is off";
  // The resource is kept while the button is disabled and just the picture is withheld, so the
  // choice is not lost with the flag off.
  EXPECT_EQ(background->Picture(), nullptr) << "disabled, it shows its grey face only";

  CMaterialEditorDlg& editor = *d.Editor();
  for (int c = 0; c < CMaterialEditorDlg::ChannelCount; ++c) {
    CImageButton* thumb = editor.Thumbnail(static_cast<CMaterialEditorDlg::Channel>(c));
    ASSERT_NE(thumb, nullptr) << c;
    // Bump is the one channel with its own database and with height-map mode; the other thumbnails
    // share the image database.
    const bool bump = c == CMaterialEditorDlg::Bump;
    EXPECT_EQ(thumb->DataBase(), bump ? &bases_->bumpMaps : &bases_->images) << c;
    EXPECT_EQ(thumb->HeightMapMode(), bump) << c;
  }
  MaterialRecord painted;
  painted.colourMap = "\\default\\sky.bmp";
  editor.FillFromRecord(painted);
  CImageButton* colour = editor.Thumbnail(CMaterialEditorDlg::Colour);
  ASSERT_TRUE(colour->Resource());
  EXPECT_EQ(colour->Resource()->Name(), "\\default\\sky.bmp");
  // Filling the record switches the colour map on because it has a name, and that enables the
  // button; compare the background above, which has a resource but no picture.
  ASSERT_NE(colour->Picture(), nullptr) << "the switched-on map shows its picture";
  EXPECT_EQ(colour->Picture()->size(), QSize(4, 2));
}
