// The main rendering window ("Shadra"): the modal window of one rendering call. It shows the
// scene's preview, keeps the scene set up around the relief (its scene file, read when it opens
// and written when it closes, beside the host document) and offers the scene-file menu.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dialogs/camsightdlg.h"
#include "dialogs/renderparamdlg.h"
#include "kxdialog.h"
#include "scenefile.h"
#include "shadraapp.h"

class Bmp32;
class RxCamera;
class Img;
class QObject;
class QTimer;
class QWidget;
class ShadraReliefStage;
class ShadraRenderThread;
struct ShadraImportedObjects;
class ShadraHostResources;
class CQuickPreview;
class CShadraProgressDlg;
class CShadraPostDlg;
class CMaterialsAffectDlg;
class CLightDlg;
class ShResourceMaps;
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

class CShadraMainWnd : public KxDialog, public ShCamSightOwner, public ShRenderSizeSource {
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
  int SceneVersion() const { return m_scene.version; }
  // The quick preview of the relief (null without a relief and its picture).
  const CQuickPreview* QuickPreview() const { return m_quick.get(); }

  // The scene-file commands, the file already chosen where the menu asks for one. A file that
  // cannot be read or written is reported in a message box and leaves the scene as it was.
  bool LoadConfig(const std::string& path);
  bool SaveConfig(const std::string& path);
  void LoadDefaultConfig();
  bool SaveAsDefaultConfig();
  void ResetDefaultConfig();

  // Render (button 1174): starts a rendering of the relief with the scene's settings on the
  // rendering thread; during a rendering, stops it and starts again once it has ended.
  void Render();
  // Stops the running rendering: its picture is dropped and the host's preview comes back.
  void StopRendering();
  bool IsRendering() const { return m_rendering; }
  // The picture shown: the rendering in progress or last finished, null with the host's preview.
  const Bmp32* DisplayedPicture() const { return m_displayed.get(); }
  // Called with every result of the rendering thread, on the window's thread.
  void OnRenderResult(Bmp32* picture, bool stopped);
  // ---- Orbit and zoom drags over the preview area (left button turns the camera about its sight
  // point, right button zooms); both are ignored while a rendering runs. What the preview area's
  // mouse events call, in its own coordinates.
  enum class Drag { None, Orbit, Zoom };
  void PreviewPress(bool leftButton, int x, int y);
  void PreviewMove(int x, int y);
  void PreviewRelease(bool leftButton, int x, int y);
  Drag Dragging() const { return m_drag; }
  // The lines of the scene boxes drawn during a drag, in preview pixels (row 0 at the top).
  struct BoxLine {
    int x1, y1, x2, y2;
  };
  std::vector<BoxLine> SceneBoxLines() const;
  const RxCamera& Camera() const;

  // The Materials Affectation dialog (button 1170), made with the window; its block of the scene
  // file follows the scene's reads and writes, and the relief wears its material when rendered.
  CMaterialsAffectDlg* Affectation() const { return m_affect.get(); }
  void ShowAffectation();
  // ---- The other editing dialogs, made with the window (buttons 1171 "Light Editor", 1172
  // "Camera Sight", 1173 "Renderer Parameters"). A button hides the four and shows its own.
  enum : int { IDC_AFFECT = 1170, IDC_LIGHTS = 1171, IDC_CAMERA_SIGHT = 1172, IDC_RENDER_PARAMS = 1173 };
  CLightDlg* LightEditor() const { return m_lights.get(); }
  CCamSightDlg* CameraSight() const { return m_sight.get(); }
  CRenderParamDlg* RendererParameters() const { return m_params.get(); }
  void ShowEditor(int buttonId);
  // What Camera Sight and Renderer Parameters ask of the window.
  bool Rendering() const override { return m_rendering; }
  void SightMoved() override;
  void FittingSize(int& width, int& height) override;

  // The "Shadra Rendering" window of the rendering under way (null when none runs).
  CShadraProgressDlg* Progress() const { return m_progress.get(); }
  // ---- Post-processing, the row markers and the window's size.
  // The "Post processing" window while a step runs (null otherwise), and the steps it showed
  // since the window opened, in order.
  CShadraPostDlg* PostProcessing() const { return m_post.get(); }
  const std::vector<std::string>& PostSteps() const { return m_postSteps; }
  // The preview area's size: 600 x 400 at first, then the window's size less its margins (never
  // below the first size). The camera, the quick preview and, with display fit, the renderer's
  // output size follow it.
  int PreviewWidth() const { return m_previewW; }
  int PreviewHeight() const { return m_previewH; }
  void PreviewResized(int width, int height);
  // The marks beside the preview area at the row being rendered: three lines above, on and below
  // it, each ten pixels long in the margin left of the area and in the one right of it, in the
  // area's coordinates (x -1 to -10 and width to width + 9). None when no rendering runs.
  std::vector<BoxLine> RowMarkerLines() const;
  // The picture shown, copied while the rendering thread may be writing into it (a null image
  // when the quick preview is shown).
  std::unique_ptr<Bmp32> DisplayedPictureCopy() const;

 private:
  void ShowPreview();
  void RefreshRendering();
  void PopUpSceneMenu();
  // Dresses the relief and the host's mesh in their materials; the objects of the rendering.
  SceneAffectationBlock DressRelief();
  // The meshes of the objects of the 3DS scene, in their materials (laid on the floor when asked).
  std::shared_ptr<ShadraImportedObjects> ImportSceneObjects(const SceneAffectationBlock& objects);
  void SaveRenderedPicture();
  // The scene container and the editing dialogs, both ways.
  void TakeDialogsIntoScene();
  void GiveSceneToDialogs();
  void SaveEditorPlacements();

  void ShowPostStep(const char* step);

  ShadraRenderInputs m_inputs;
  ShadraFolders m_folders;
  SceneFile m_scene;
  bool m_sceneRead = false;
  std::string m_sceneFilePath;
  bool m_result = false;
  std::unique_ptr<ShadraReliefStage> m_stage;
  std::unique_ptr<Bmp32> m_displayed;
  int m_outputWidth = 0, m_outputHeight = 0;
  std::atomic<long> m_pixelsDone{0};
  bool m_rendering = false, m_restart = false, m_closeRequested = false, m_showRendered = false;
  QTimer* m_refresh = nullptr;
  // Results of the thread arrive through this object of the window's thread; gone with the
  // window, it drops what arrives after.
  std::unique_ptr<QObject> m_resultSink;
  std::unique_ptr<ShadraRenderThread> m_thread;
  // The host's pictures and height maps as named resources while the window lives.
  std::unique_ptr<ShadraHostResources> m_hostResources;
  // The flat-shaded relief as the camera sees it, shown until a rendering is.
  std::unique_ptr<CQuickPreview> m_quick;
  std::unique_ptr<CShadraProgressDlg> m_progress;
  std::unique_ptr<CMaterialsAffectDlg> m_affect;
  std::unique_ptr<CLightDlg> m_lights;
  std::unique_ptr<CCamSightDlg> m_sight;
  std::unique_ptr<CRenderParamDlg> m_params;
  // The maps of the relief's material, kept while a rendering may read them.
  std::unique_ptr<ShResourceMaps> m_renderMaps;
  Drag m_drag = Drag::None;
  int m_lastX = 0, m_lastY = 0;
  // Held while the rendering thread paints into the displayed picture and while the window
  // reads it.
  mutable std::mutex m_pictureMutex;
  std::atomic<int> m_currentRow{0};
  int m_markedRow = -1;
  int m_previewW, m_previewH;
  std::unique_ptr<CShadraPostDlg> m_post;
  std::vector<std::string> m_postSteps;
  QWidget* m_markers = nullptr;
};
