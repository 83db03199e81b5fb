// "Materials Affectation": which material each object of the rendered scene wears. It lists the
// host's own objects (the relief, and the mesh when the host handed one over) and the objects of
// a 3DS ASCII scene the user may add around them, shows the Materials database, gives a
// material to the selected objects, makes new material files and opens the Material Editor on
// one. It also holds the background image, the host mesh's mapping and the lay-objects switch.
// The main rendering window creates it once, modeless, and keeps its state in the scene file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbtree.h"
#include "kxdialog.h"
#include "shadra/renderimg.h"
#include "shadra/resourcedb.h"

class CDataBaseTree;
class CImageButton;
class CMaterialEditorDlg;
class QListWidget;
struct SceneAffectationBlock;
struct ShadraResourceBases;

class CMaterialsAffectDlg : public KxDialog {
 public:
  static constexpr int IDD = 1043;
  static constexpr int IDC_HOST_LIST = 1071;
  static constexpr int IDC_SCENE_LIST = 1061;
  static constexpr int IDC_TREE = 1062;
  static constexpr int IDC_AFFECT_HOST = 1064;
  static constexpr int IDC_AFFECT_SCENE = 1063;
  static constexpr int IDC_BACKGROUND_IMAGE = 1126;
  static constexpr int IDC_BACKGROUND = 1125;
  static constexpr int IDC_LAY_OBJECTS = 1128;
  static constexpr int IDC_EDIT = 1066;
  static constexpr int IDC_NEW_MATERIAL = 1069;
  static constexpr int IDC_SELECT_SCENE = 1070;
  static constexpr int IDC_REMOVE = 1072;
  static constexpr int IDC_MESH_MAPPING = 1096;
  static constexpr const char* kPlacementSection = "SceneAffectDlgPos";
  static constexpr const char* kReliefMaterial = "Relivo Material";
  static constexpr const char* kMeshMaterial = "Mesh Material";

  // The databases (not owned), whether the host handed a mesh over, and the folder of the 3DS
  // scenes.
  CMaterialsAffectDlg(ShadraResourceBases& bases, bool hostHasMesh, const std::string& scenesFolder,
                      CWnd* owner = nullptr);
  ~CMaterialsAffectDlg() override;
  CMaterialsAffectDlg(const CMaterialsAffectDlg&) = delete;
  CMaterialsAffectDlg& operator=(const CMaterialsAffectDlg&) = delete;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override {}
  // Closing hides the dialog (and the editor with it).
  void OnCancel() override { Hide(); }

  // Showing and hiding keep the editor's visibility for the next showing.
  void Show();
  void Hide();
  // The owner restores the placement once the window is made (hidden unless the saved placement
  // says shown) and saves it when it closes.
  bool RestorePlacement();
  bool SavePlacement();

  // The objects as the lists hold them, in list order.
  const std::vector<SceneObjectElement>& HostObjects() const { return m_host; }
  const std::vector<SceneObjectElement>& SceneObjects() const { return m_scene; }
  std::vector<std::string> HostTexts() const;
  std::vector<std::string> SceneTexts() const;
  static std::string DisplayText(const SceneObjectElement& e);

  // Affect (the arrow beside a list): the selected entries of that list take the tree's material.
  void Affect(int listId);
  // New Material: a material file with the defaults in the tree's current folder; its entry name,
  // empty when none was made.
  std::string NewMaterial();
  // Edit: the tree's material file becomes the current material and the editor shows it.
  void Edit();
  // Select Scene and Remove.
  void SelectScene();
  void RemoveScene();
  // The tree's current item, and selection by entry name (false when no item shows it).
  CDataBaseEntry CurrentItem() const;
  bool SelectEntry(const std::string& entry);
  // Fills the tree again from the database.
  void FillTree();
  // The Materials database tree and the background's image button.
  CDataBaseTree* Tree() const;
  CImageButton* BackgroundButton() const;

  // When a rendering starts: the current material is saved with the editor's values, and the
  // block of the objects, background and lay-objects switch is given.
  void PrepareRendering(SceneAffectationBlock& out);
  // When the editor closes: the current material takes its values (in memory).
  void FlushEditor();
  const std::string& CurrentMaterial() const { return m_currentEntry; }
  CMaterialEditorDlg* Editor() const { return m_editor.get(); }
  int MappingKind() const { return m_mappingKind; }
  int MappingAxis() const { return m_mappingAxis; }
  void SetMapping(int kind, int axis) {
    m_mappingKind = kind;
    m_mappingAxis = axis;
  }
  const ShResourceHandle& Background() const { return m_background; }
  void SetBackground(ShResourceHandle image);
  bool BackgroundOn() const { return m_backgroundFlag != 0; }

  // The affectation block of the scene file.
  void WriteScene(SceneAffectationBlock& out) const;
  void ReadScene(const SceneAffectationBlock& in);

  // The 3DS file the user picks in the scene chooser; false when cancelled. Tests replace it.
  virtual bool ChooseScene(std::string& path);
  // Mesh Mapping: the dialog opens with the current kind and axis; false when cancelled.
  virtual bool ChooseMapping(int& kind, int& axis);

 private:
  QListWidget* List(int id) const;
  void RefillLists();
  void ShowBackground();
  void SaveCurrent();
  void TakeControls();

  ShadraResourceBases& m_bases;
  bool m_hostHasMesh;
  std::string m_scenesFolder;
  std::vector<SceneObjectElement> m_host, m_scene;
  std::string m_sceneFile;
  int m_backgroundFlag = 0, m_layObjects = 0;
  ShResourceHandle m_background;
  int m_mappingKind = 0, m_mappingAxis = 0;
  ShResourceHandle m_current;
  std::string m_currentEntry;
  bool m_materialVisible = false;
  std::unique_ptr<CMaterialEditorDlg> m_editor;
};

// "Environments": the 3DS ASCII scenes (*.asc) of a folder; Load or a double click gives the
// chosen file's path (empty when none is selected).
class CSceneChooserDlg : public KxDialog {
 public:
  static constexpr int IDD = 1042;
  static constexpr int IDC_LIST = 1055;
  static constexpr int IDC_LOAD = 1028;
  explicit CSceneChooserDlg(const std::string& folder, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  const std::string& Chosen() const { return m_chosen; }
  const std::vector<std::string>& Paths() const { return m_paths; }

 private:
  std::string m_folder, m_chosen;
  std::vector<std::string> m_paths;
};
