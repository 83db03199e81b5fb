// The main rendering window ("Shadra"): the modal window of one rendering call. It shows the
// scene's preview, keeps the scene set up around the relief (its scene file, read when it opens
// and written when it closes, beside the host document) and offers the scene-file menu.
#pragma once

#include <string>

#include "kxdialog.h"
#include "scenefile.h"
#include "shadraapp.h"

class Bmp32;
class Img;
class ZmVectoriel;
struct tDataMesh;

// What the host hands to one rendering call; nothing of it is owned.
struct ShadraRenderInputs {
  std::string documentName;
  Bmp32* preview = nullptr;
  Bmp32* reliefImage = nullptr;
  tDataMesh* mesh = nullptr;
  ZmVectoriel* relief = nullptr;
  Img** images = nullptr;
  int imageCount = 0;
  ZmVectoriel** maps = nullptr;
  int mapCount = 0;
  Bmp32* output = nullptr;  // receives the picture handed back
};

class CShadraMainWnd : public KxDialog {
 public:
  CShadraMainWnd(const ShadraRenderInputs& inputs, const ShadraFolders& folders, CWnd* parent = nullptr);
  ~CShadraMainWnd() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Enter does nothing; Escape and the close box close as the Close button does.
  void OnOK() override {}
  void OnCancel() override;

  // Whether a picture was handed back to the host (in the output of the inputs).
  bool ResultFlag() const { return m_result; }
  const std::string& SceneFilePath() const { return m_sceneFilePath; }
  SceneFile& Scene() { return m_scene; }
  int SceneVersion() const { return m_sceneVersion; }

  // The scene-file commands, the file already chosen where the menu asks for one. A file that
  // cannot be read or written is reported in a message box and leaves the scene as it was.
  bool LoadConfig(const std::string& path);
  bool SaveConfig(const std::string& path);
  void LoadDefaultConfig();
  bool SaveAsDefaultConfig();
  void ResetDefaultConfig();

 private:
  void ShowPreview();
  void PopUpSceneMenu();

  ShadraRenderInputs m_inputs;
  ShadraFolders m_folders;
  SceneFile m_scene;
  int m_sceneVersion = 1;
  std::string m_sceneFilePath;
  bool m_result = false;
};
