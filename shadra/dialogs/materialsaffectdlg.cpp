/*
 * Lets the user give materials to the relief, the mesh and the objects of an imported scene, and
 * choose the background. m_host and m_scene hold the assignments, and the two list boxes mirror
 * them by row index. The material being edited is m_current, while its newest values may still sit
 * in the editor window until FlushEditor or SaveCurrent fetches them. ReadScene and WriteScene
 * exchange the state with a SceneAffectationBlock; PrepareRendering does the same for a render,
 * after saving the edited material. A small second dialog picks the scene file.
 */
#include "materialsaffectdlg.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "asc3dsreader.h"
#include "dbtree.h"
#include "imagebutton.h"
#include "imagelib/renderimage.h"
#include "materialeditordlg.h"
#include "meshmappingdlg.h"
#include "shadra/imgconvert.h"
#include "shpicture.h"
#include "shadra/placement.h"
#include "shadra/scenefile.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;
using qv::ui::Ctl;
using AffectDlgIds = CMaterialsAffectDlg;

// Kept with its dot for comparing the ends of entry names; the tree is given the part after the
// dot.
constexpr const char kShAffExtension[] = ".rxm";

constexpr const char kShAffObjects[] = "Objects";
constexpr const char kShAffMaterials[] = "Materials Data Base";
constexpr const char kShAffScene[] = "Scene";

// The scene list is sorted by its control (kSort) and the host list is not. Rows are matched to
// records by index, so RefillLists has to sort m_scene as well.
const qv::ui::ControlSpec kShAffControls[] = {
    {AffectDlgIds::IDC_HOST_LIST, Ctl::ListBox, "DRAFTA Objects", kShAffObjects, nullptr, 0, nullptr,
     "The relief and the mesh of the drawing, with their materials"},
    {AffectDlgIds::IDC_AFFECT_HOST, Ctl::Button, "Affect", kShAffObjects, nullptr, 0, nullptr, "Affect material"},
    {AffectDlgIds::IDC_SCENE_LIST, Ctl::ListBox, "Scene Objects", kShAffObjects, nullptr, qv::ui::kSort, nullptr,
     "The objects of the scene placed around the relief, with their materials"},
    {AffectDlgIds::IDC_AFFECT_SCENE, Ctl::Button, "Affect", kShAffObjects, nullptr, 0, nullptr, "Affect material"},
    {AffectDlgIds::IDC_SELECT_SCENE, Ctl::Button, "Select Scene...", kShAffObjects, nullptr, 0, nullptr,
     "Place the objects of a 3DS ASCII scene around the relief"},
    {AffectDlgIds::IDC_REMOVE, Ctl::Button, "Remove", kShAffObjects, nullptr, 0, nullptr, "Take the scene's objects away"},
    {AffectDlgIds::IDC_MESH_MAPPING, Ctl::Button, "Mesh Mapping...", kShAffObjects, nullptr, 0, nullptr,
     "How pictures are laid on the drawing's mesh"},
    {AffectDlgIds::IDC_TREE, Ctl::Custom, nullptr, kShAffMaterials, nullptr, qv::ui::kNoLabel, CDataBaseTree::kClassName,
     "The materials: choose one, then affect it to the selected objects"},
    {AffectDlgIds::IDC_EDIT, Ctl::Button, "Edit...", kShAffMaterials, nullptr, 0, nullptr, "Edit the chosen material"},
    {AffectDlgIds::IDC_NEW_MATERIAL, Ctl::Button, "New Material", kShAffMaterials, nullptr, 0, nullptr,
     "Make a material file in the chosen folder"},
    {AffectDlgIds::IDC_BACKGROUND, Ctl::Check, "Background image", kShAffScene, nullptr, 0, nullptr,
     "Show a picture behind the scene"},
    {AffectDlgIds::IDC_BACKGROUND_IMAGE, Ctl::Custom, nullptr, kShAffScene, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The background picture: click to choose it"},
    {AffectDlgIds::IDC_LAY_OBJECTS, Ctl::Check, "Lay objects", kShAffScene, nullptr, 0, nullptr,
     "Lay the scene's objects on the floor"},
};
const qv::ui::DialogTemplate kShAffTemplate{AffectDlgIds::IDD, "Materials Affectation", kShAffControls};

// Called while the base class's arguments are evaluated, so the tree and image button classes are
// registered before KxDialog receives a template that names them.
const qv::ui::DialogTemplate& ShAffRegistered() {
  ShRegisterDataBaseTree();
  ShRegisterImageButton();
  return kShAffTemplate;
}

// The tree's icons: a folder and a material file.
QImage ShAffIcon(const char* name) { return qv::ui::NamedIcon(name).pixmap(16, 16).toImage(); }

}  // namespace

// The host rows are fixed by kind: 0 is the relief, always present, and 1 is the mesh, present
// only when the host has one. Their index is -1 because they have no position in a scene file;
// imported objects use kind 2 and a real index.
CMaterialsAffectDlg::CMaterialsAffectDlg(ShadraResourceBases& bases, bool hostHasMesh, const std::string& scenesFolder,
                                         CWnd* owner)
    : KxDialog(ShAffRegistered(), owner), m_bases(bases), m_hostHasMesh(hostHasMesh), m_scenesFolder(scenesFolder) {
  m_host.push_back({"Relivo", 0, -1, kReliefMaterial});
  if (m_hostHasMesh) m_host.push_back({"Mesh", 1, -1, kMeshMaterial});
}

CMaterialsAffectDlg::~CMaterialsAffectDlg() = default;

BOOL CMaterialsAffectDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // The editor is made once and kept hidden; Edit later fills and shows this same window.
  m_editor = std::make_unique<CMaterialEditorDlg>(m_bases, this);
  if (m_editor->Create()) m_editor->ShowWindow(SW_HIDE);
  // Closing the editor only brings its values into the record in memory. Writing the file is left
  // to SaveCurrent.
  m_editor->SetOnClose([this] { FlushEditor(); });
  m_materialVisible = false;
  for (int id : {IDC_HOST_LIST, IDC_SCENE_LIST})
    if (QListWidget* list = List(id)) list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int id : {IDC_AFFECT_HOST, IDC_AFFECT_SCENE})
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(id))) b->setIcon(qv::ui::NamedIcon("go-previous"));
  const struct {
    int id;
    const char* icon;
  } icons[] = {{IDC_EDIT, "document-edit"},        {IDC_NEW_MATERIAL, "document-new"}, {IDC_SELECT_SCENE, "document-open"},
               {IDC_REMOVE, "edit-delete"},        {IDC_MESH_MAPPING, "transform-move"}};
  for (const auto& i : icons)
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(i.id))) b->setIcon(qv::ui::NamedIcon(i.icon));
  if (CWnd* mapping = GetDlgItem(IDC_MESH_MAPPING)) mapping->EnableWindow(m_hostHasMesh);
  if (CDataBaseTree* tree = Tree()) {
    tree->SetDataBase(&m_bases.materials);
    // Adding 1 skips the dot, so the tree gets "rxm" from ".rxm".
    tree->SetExtension(kShAffExtension + 1);
    tree->SetIcons(ShAffIcon("folder"), QColor(255, 255, 0), ShAffIcon("text-x-generic"), QColor(255, 0, 255));
    // The tree is also the context object, so Qt drops the connection when the tree is destroyed.
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this] { Edit(); });
  }
  if (CImageButton* b = BackgroundButton()) b->SetDataBase(&m_bases.images, false);
  FillTree();
  RefillLists();
  ShowBackground();
  return TRUE;
}

QListWidget* CMaterialsAffectDlg::List(int id) const { return qobject_cast<QListWidget*>(GetDlgItemWidget(id)); }

// Builds the row text from the object's name and its material without the extension: "Relivo" with
// "stone.rxm" gives "Relivo (stone)", and with no material "Relivo (none)". The extension test is
// case-sensitive, so "stone.RXM" is shown whole. RefillLists also uses this text as its sort key.
std::string CMaterialsAffectDlg::DisplayText(const SceneObjectElement& e) {
  std::string part = e.material;
  if (part.empty()) part = "none";
  else if (part.size() >= 4 && part.compare(part.size() - 4, 4, kShAffExtension) == 0) part.resize(part.size() - 4);
  return e.name + " (" + part + ")";
}

// Reads the rows of the control, not m_host, so the result is what the user sees; it is empty when
// the control does not exist.
std::vector<std::string> CMaterialsAffectDlg::HostTexts() const {
  std::vector<std::string> out;
  if (QListWidget* l = List(IDC_HOST_LIST))
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
  return out;
}

std::vector<std::string> CMaterialsAffectDlg::SceneTexts() const {
  std::vector<std::string> out;
  if (QListWidget* l = List(IDC_SCENE_LIST))
    for (int i = 0; i < l->count(); ++i) out.push_back(l->item(i)->text().toStdString());
  return out;
}

// Rebuilds both lists from the records. Afterwards row i stands for record i, which Affect depends
// on, so call this after adding or removing records. Clearing the rows also loses the user's
// selection.
void CMaterialsAffectDlg::RefillLists() {
  // The scene list is sorted by display text when entries are added; its records follow.
  std::stable_sort(m_scene.begin(), m_scene.end(),
                   [](const SceneObjectElement& a, const SceneObjectElement& b) { return DisplayText(a) < DisplayText(b); });
  const struct {
    int id;
    const std::vector<SceneObjectElement>* records;
  } lists[] = {{IDC_HOST_LIST, &m_host}, {IDC_SCENE_LIST, &m_scene}};
  for (const auto& l : lists)
    if (QListWidget* list = List(l.id)) {
      list->clear();
      for (const SceneObjectElement& e : *l.records) list->addItem(QString::fromStdString(DisplayText(e)));
    }
}

CDataBaseTree* CMaterialsAffectDlg::Tree() const { return dynamic_cast<CDataBaseTree*>(GetDlgItemWidget(IDC_TREE)); }

CImageButton* CMaterialsAffectDlg::BackgroundButton() const {
  return dynamic_cast<CImageButton*>(GetDlgItemWidget(IDC_BACKGROUND_IMAGE));
}

void CMaterialsAffectDlg::FillTree() {
  CDataBaseTree* tree = Tree();
  if (!tree) return;
  tree->Initialise();
  tree->expandAll();
}

// Returns a copy, or a default entry when there is no tree or no current entry. Callers therefore
// test the kind instead of a pointer, and the copy does not depend on the tree's items staying
// alive.
CDataBaseEntry CMaterialsAffectDlg::CurrentItem() const {
  CDataBaseTree* tree = Tree();
  const CDataBaseEntry* e = tree ? CDataBaseTree::EntryOf(tree->currentItem()) : nullptr;
  return e ? *e : CDataBaseEntry();
}

bool CMaterialsAffectDlg::SelectEntry(const std::string& entry) {
  CDataBaseTree* tree = Tree();
  QTreeWidgetItem* item = tree ? tree->FindEntry(entry) : nullptr;
  if (!item) return false;
  tree->setCurrentItem(item);
  return true;
}

// Gives the tree's current material to each selected row of one list. The row number is used
// directly as the index into the records, and the loop stops at the shorter of the two.
void CMaterialsAffectDlg::Affect(int listId) {
  QListWidget* list = List(listId);
  std::vector<SceneObjectElement>& records = listId == IDC_HOST_LIST ? m_host : m_scene;
  if (!list) return;
  for (int i = 0; i < list->count() && i < static_cast<int>(records.size()); ++i) {
    if (!list->item(i)->isSelected()) continue;
    const CDataBaseEntry item = CurrentItem();
    // A folder or an empty choice ends the loop before anything has changed, since the current
    // item is the same for each row. Registered entries are accepted here, although Edit opens
    // only files.
    if (item.kind != CDataBaseEntry::File && item.kind != CDataBaseEntry::Registered) return;
    records[i].material = item.entry;
    // The entry keeps its place, also in the sorted list.
    list->item(i)->setText(QString::fromStdString(DisplayText(records[i])));
  }
}

// Makes a file through the tree, then fills it with a default record. Returns the new entry, or an
// empty string when no file was made or the record could not be written.
std::string CMaterialsAffectDlg::NewMaterial() {
  CDataBaseTree* tree = Tree();
  const std::string entry = tree ? tree->NewFile("New Material") : std::string();
  if (entry.empty()) return entry;
  MaterialRecord defaults;
  CMaterialResource temporary(false, &defaults);
  if (!temporary.Save(m_bases.materials, entry)) {
    // The empty file the tree made is no material: it goes, and the tree with it.
    std::error_code ec;
    // Relies on NewFile having left the new entry current in the tree. The path must be taken
    // before FillTree rebuilds the items. The error code keeps a failed removal from throwing.
    fs::remove(CurrentItem().path, ec);
    FillTree();
    MessageBox(("The material " + entry + " cannot be written.").c_str(), nullptr, MB_OK | MB_ICONWARNING);
    return std::string();
  }
  return entry;
}

// Fetches the editor's values into the current record and then writes it under m_currentEntry.
// Does nothing when no material has been opened. The cast holds because Edit takes m_current from
// the materials database.
void CMaterialsAffectDlg::SaveCurrent() {
  if (!m_current) return;
  auto* record = static_cast<CMaterialResource*>(m_current.Get())->Record();
  if (!record || !m_editor) return;
  m_editor->TakeIntoRecord(*record);
  // A failed save keeps the values in memory, and says so.
  if (!m_current->Save(m_bases.materials, m_currentEntry))
    MessageBox(("The material " + m_currentEntry + " cannot be written.").c_str(), nullptr, MB_OK | MB_ICONWARNING);
}

// The first half of SaveCurrent: memory is updated, but no file is written and no message can
// appear. It runs when the editor is closed.
void CMaterialsAffectDlg::FlushEditor() {
  if (!m_current || !m_editor) return;
  if (auto* record = static_cast<CMaterialResource*>(m_current.Get())->Record()) m_editor->TakeIntoRecord(*record);
}

void CMaterialsAffectDlg::Edit() {
  const CDataBaseEntry item = CurrentItem();
  if (item.kind != CDataBaseEntry::File || !m_editor) return;
  ShResourceHandle found = m_bases.materials.FindOrLoad(item.entry);
  if (!found || !static_cast<CMaterialResource*>(found.Get())->Record()) return;
  // Opening the material that is already in the editor skips the refill, so values typed but not
  // yet taken stay on screen.
  if (found.Get() != m_current.Get()) {
    // Must come before m_current and m_currentEntry change. SaveCurrent takes whatever the editor
    // shows, so after the switch it would put the old material's values into the new one.
    SaveCurrent();
    m_current = found;
    m_currentEntry = item.entry;
    m_editor->FillFromRecord(*static_cast<CMaterialResource*>(m_current.Get())->Record());
    std::string title = m_currentEntry;
    if (title.size() >= 4 && title.compare(title.size() - 4, 4, kShAffExtension) == 0) title.resize(title.size() - 4);
    if (QWidget* w = m_editor->GetDialog()) w->setWindowTitle(QString::fromStdString("Material Editor: " + title));
  }
  m_editor->ShowWindow(SW_SHOW);
  if (QWidget* w = m_editor->GetDialog()) w->activateWindow();
}

// path is written only when the chooser ends with IDOK. It may then still be empty, namely when
// Load was pressed with no row chosen.
bool CMaterialsAffectDlg::ChooseScene(std::string& path) {
  CSceneChooserDlg chooser(m_scenesFolder, this);
  if (chooser.DoModal() != IDOK) return false;
  path = chooser.Chosen();
  return true;
}

void CMaterialsAffectDlg::SelectScene() {
  std::string path;
  if (!ChooseScene(path)) return;
  // Only the file name is kept, without its folder: "scenes/room.asc" is stored as "room.asc".
  m_sceneFile = fs::path(path).filename().string();
  if (path.empty()) return;
  // Qt stacks override cursors, so this call needs its matching restore below; a return added in
  // between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_scene.clear();
  // Results other than kAsc3dsCannotOpen still fill the list with the names that were read. Each
  // record keeps its position in the file as its index, so the third object has index 2 wherever
  // RefillLists sorts it. An object without a material gets an empty entry and shows as "none".
  Asc3dsResult read;
  // A file that cannot be opened fills nothing: the list stays empty.
  if (Asc3dsRead(path, read) != kAsc3dsCannotOpen)
    for (size_t i = 0; i < read.names.size(); ++i)
      m_scene.push_back({read.names[i], 2, static_cast<int32_t>(i),
                         i < read.materials.size() && read.materials[i] ? *read.materials[i] : std::string()});
  RefillLists();
  QApplication::restoreOverrideCursor();
}

// The file name goes together with the objects, so WriteScene does not name a scene whose objects
// were taken away.
void CMaterialsAffectDlg::RemoveScene() {
  m_sceneFile.clear();
  m_scene.clear();
  RefillLists();
}

// kind and axis go both ways: they preset the dialog and are overwritten only on OK.
bool CMaterialsAffectDlg::ChooseMapping(int& kind, int& axis) {
  CMeshMappingDlg dlg(this);
  dlg.Set(kind, axis);
  if (dlg.DoModal() != IDOK) return false;
  dlg.Get(kind, axis);
  return true;
}

// Leaves the background flag as it is. With the flag off, the new picture is held but its button
// stays disabled.
void CMaterialsAffectDlg::SetBackground(ShResourceHandle image) {
  m_background = std::move(image);
  ShowBackground();
}

// Copies the members into the controls; TakeControls goes the other way. The picture can be chosen
// only while the background is switched on.
void CMaterialsAffectDlg::ShowBackground() {
  CImageButton* b = BackgroundButton();
  if (!b) return;
  CheckDlgButton(IDC_BACKGROUND, m_backgroundFlag ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_LAY_OBJECTS, m_layObjects ? BST_CHECKED : BST_UNCHECKED);
  b->setEnabled(m_backgroundFlag != 0);
  b->SetResource(m_background);
}

// The call to ShowBackground at the end is what enables or disables the picture button after the
// check box has changed.
void CMaterialsAffectDlg::TakeControls() {
  m_backgroundFlag = IsDlgButtonChecked(IDC_BACKGROUND) == BST_CHECKED;
  m_layObjects = IsDlgButtonChecked(IDC_LAY_OBJECTS) == BST_CHECKED;
  ShowBackground();
}

BOOL CMaterialsAffectDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (id) {
    case IDC_AFFECT_HOST: Affect(IDC_HOST_LIST); return TRUE;
    case IDC_AFFECT_SCENE: Affect(IDC_SCENE_LIST); return TRUE;
    case IDC_SELECT_SCENE: SelectScene(); return TRUE;
    case IDC_REMOVE: RemoveScene(); return TRUE;
    case IDC_NEW_MATERIAL: NewMaterial(); return TRUE;
    case IDC_EDIT: Edit(); return TRUE;
    case IDC_MESH_MAPPING: {
      // Works on copies and passes them to SetMapping only after OK, so a cancelled dialog leaves
      // the current mapping alone.
      int kind = m_mappingKind, axis = m_mappingAxis;
      if (ChooseMapping(kind, axis)) SetMapping(kind, axis);
      return TRUE;
    }
    case IDC_BACKGROUND_IMAGE:
      // The button has run its chooser already; a cancelled choice left it as it was.
      if (CImageButton* b = BackgroundButton()) m_background = b->Resource();
      TakeControls();
      return TRUE;
    case IDC_BACKGROUND:
    case IDC_LAY_OBJECTS: TakeControls(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

// Brings the editor back only if m_materialVisible says it was open; Hide stores that state.
void CMaterialsAffectDlg::Show() {
  ShowWindow(SW_SHOW);
  if (m_materialVisible && m_editor) m_editor->ShowWindow(SW_SHOW);
}

void CMaterialsAffectDlg::Hide() {
  if (m_editor && m_editor->GetDialog()) {
    // Has to be read before the next line hides the editor, or the answer would be false each
    // time.
    m_materialVisible = m_editor->GetDialog()->isVisible();
    m_editor->ShowWindow(SW_HIDE);
  }
  ShowWindow(SW_HIDE);
}

bool CMaterialsAffectDlg::RestorePlacement() {
  const bool done = RestoreShadraPlacement(GetDialog(), kPlacementSection, false);
  // When the dialog is not visible after the restore, Hide puts the editor away too, so it does
  // not stay on screen alone.
  if (GetDialog() && !GetDialog()->isVisible()) Hide();
  return done;
}

bool CMaterialsAffectDlg::SavePlacement() {
  // The editor is asked only while this dialog is visible. After Hide it is hidden anyway, and
  // m_materialVisible already holds the state from before.
  if (GetDialog() && GetDialog()->isVisible() && m_editor && m_editor->GetDialog())
    m_materialVisible = m_editor->GetDialog()->isVisible();
  // Written before HideAndSavePlacement, which hides the editor.
  qv::ModuleProfile().WriteInt(kPlacementSection, "MaterialVisibility", m_materialVisible ? 1 : 0);
  if (m_editor) m_editor->HideAndSavePlacement();
  return SaveShadraPlacement(GetDialog(), kPlacementSection);
}

// Saving comes first so that the render uses what the editor shows now. WriteScene stores the
// chosen picture even when the background is off, which keeps the choice in a saved scene; for a
// render the name is cleared instead.
void CMaterialsAffectDlg::PrepareRendering(SceneAffectationBlock& out) {
  SaveCurrent();
  WriteScene(out);
  if (!m_backgroundFlag || !m_background) out.background.clear();
}

// Only copies the dialog's state. It does not fetch values from the editor, so edits still pending
// there need SaveCurrent or FlushEditor first. The background is stored by name and is empty when
// there is none.
void CMaterialsAffectDlg::WriteScene(SceneAffectationBlock& out) const {
  out.hostObjects = m_host;
  out.importedScene = m_sceneFile;
  out.importedObjects = m_scene;
  out.background = m_background ? m_background->Name() : std::string();
  out.backgroundFlag = m_backgroundFlag;
  out.layObjects = m_layObjects;
}

// Replaces the dialog's state with that of the block. Host rows get their fixed names here,
// whatever the block calls them, and only the material is taken over. The first element of each
// kind wins; a mesh element is dropped when the host has no mesh.
void CMaterialsAffectDlg::ReadScene(const SceneAffectationBlock& in) {
  m_host.clear();
  bool reliefRead = false, meshRead = false;
  for (const SceneObjectElement& e : in.hostObjects) {
    if (e.kind == 0 && !reliefRead) {
      m_host.push_back({"Relivo", 0, -1, e.material});
      reliefRead = true;
    } else if (e.kind == 1 && m_hostHasMesh && !meshRead) {
      m_host.push_back({"Mesh", 1, -1, e.material});
      meshRead = true;
    }
  }
  // The relief is always there to be dressed, and the host's mesh when it has one, even when the
  // file (damaged or written by hand) names them not, or more than once.
  if (!reliefRead) m_host.insert(m_host.begin(), {"Relivo", 0, -1, std::string()});
  // A row added here has no material and shows as "Mesh (none)", unlike the constructor, which
  // starts it with kMeshMaterial.
  if (m_hostHasMesh && !meshRead) m_host.push_back({"Mesh", 1, -1, std::string()});
  m_sceneFile = in.importedScene;
  m_scene = in.importedObjects;
  // Brings the flag to 0 or 1 and switches it off when no picture is named. It does not depend on
  // the picture loading, which is why PrepareRendering tests the handle as well.
  m_backgroundFlag = in.backgroundFlag != 0 && !in.background.empty() ? 1 : 0;
  m_background = in.background.empty() ? ShResourceHandle() : m_bases.images.FindOrLoad(in.background);
  m_layObjects = in.layObjects != 0 ? 1 : 0;
  RefillLists();
  ShowBackground();
}

CSceneChooserDlg::CSceneChooserDlg(const std::string& folder, CWnd* parent)
    : KxDialog(
          [] {
            // Both objects are static because the lambda returns a reference to the template, and
            // the template refers to the controls; as plain locals they would be gone before the
            // base class used them.
            static const qv::ui::ControlSpec controls[] = {
                {IDC_LIST, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel, nullptr,
                 "The 3DS ASCII scenes of the scenes folder"},
                {IDC_LOAD, Ctl::Button, "Load", nullptr, nullptr, qv::ui::kDefault, nullptr, "Place the chosen scene"},
                {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Place no scene"},
            };
            static const qv::ui::DialogTemplate tmpl{IDD, "Environments", controls};
            return std::cref(tmpl);
          }(),
          parent),
      m_folder(folder) {}

// Fills the list and m_paths together, one row per path, so that a row number finds its path. The
// list must stay unsorted for this to hold.
BOOL CSceneChooserDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_LOAD))) b->setIcon(qv::ui::NamedIcon("document-open"));
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL))) b->setIcon(qv::ui::NamedIcon("dialog-cancel"));
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
  std::error_code ec;
  // The error_code forms keep a missing or unreadable folder from throwing; the list is then
  // simply empty.
  for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The extension must match exactly: "room.asc" is listed as "room", while "room.ASC" is passed
    // over.
    if (it->is_directory(ec) || it->path().extension() != ".asc") continue;
    m_paths.push_back(it->path().string());
    if (list) list->addItem(QString::fromStdString(it->path().stem().string()));
  }
  // A double click takes the same path as the Load button.
  if (list)
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnCommand(IDC_LOAD, BN_CLICKED); });
  return TRUE;
}

// Handles Load only; Cancel goes to the base class. Load ends the dialog with IDOK even when no
// row is chosen, leaving m_chosen empty, so callers have to check the path too.
BOOL CSceneChooserDlg::OnCommand(UINT id, UINT code) {
  if (id != IDC_LOAD || code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST));
  const int row = list ? list->currentRow() : -1;
  m_chosen = row >= 0 && row < static_cast<int>(m_paths.size()) ? m_paths[row] : std::string();
  EndDialog(IDOK);
  return TRUE;
}
