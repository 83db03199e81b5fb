// The "Fill area" tool window: a relief model (a height file, extension .kxa, kept by default in
// the CLIPART folder of the installation) shown shaded, and how it is repeated as tiles over an
// area: the size of one tile, its height range, the gaps, a rotation of the tiling and its
// reference position. Its Fill button starts the document's fill operation, which reads the
// window's values (SaveFillSettings) and the model file (LoadReliefModel).
//
// The window is modeless: the document's fill-window command creates it on first use and then
// hides or shows it; the main window holds the pointer while it exists. Its values outlive it in
// the program's fill settings (one set for the run).
//
// The height file, little-endian: int32 signature 230967; six doubles x min, x max, y min,
// y max, z min, z max; int32 nx, int32 ny; nx * ny float heights row by row from row 0, column
// index fastest, 1e30 for a node without height.
#pragma once

#include <memory>
#include <string>

#include "gx/gx.h"

class CDialog;
class CWnd;
class QDialog;
class ZmVectoriel;

// The program's fill settings. Lengths in metres, the angle in radians; a negative width, height
// or z max means unset (taken from the model).
struct FillSettings {
  int defaultSize = 1;
  int keepRatio = 1;
  int rotation = 0;
  double angle = 0.0;
  double width = -1.0, height = -1.0, zMax = -1.0;
  double offsetX = 0.0, offsetY = 0.0;
  int position = 1;  // 0 centre, 1 corner
  int fit = 0;
  std::string lastModelPath;
};
FillSettings& GetFillSettings();

// A new height map read from the model file (a native or Windows-style path), or null when the
// file cannot be read or is not a sound height file: wrong signature, a header or grid cut
// short, counts below 2 or past the grid's limits, extents that are not finite or not
// increasing. Heights that are not numbers or lie past the empty value become empty. The caller owns the result.
ZmVectoriel* LoadReliefModel(const char* path);

// "<installation root>/CLIPART/<name>"; an empty name gives the folder.
std::string GetClipartPath(const std::string& name);

class CFillAreaDlg;
class FillAreaModel;
// The window the main window holds, or null; its window and its values (null without one).
CFillAreaDlg* GetFillAreaWindow();
QDialog* GetFillAreaWidget();
FillAreaModel* GetFillAreaModel();

// The preview of a model in control 326 of the window: the shaded model fitted and centred inside
// the frame's one-pixel border on black, or, without a model, the frame white with its diagonals
// (and the comment box 538 of the model chooser emptied).
void DrawModelPreview(CDialog* window, ZmVectoriel* map);
// The preview of the model file: nothing when the file cannot be opened.
void PreviewModelFile(CDialog* window, const char* path);

// The window's values, for the commands. RestoreFillSettings copies the settings (all but the
// last model path) into the window; SaveFillSettings copies the window's values into the
// settings. Both do nothing without a window.
void RestoreFillSettings();
void SaveFillSettings();

// The document's fill-window command: creates the window on first use (settings copied in, the
// last model path loaded), afterwards hides a visible window or shows a hidden one again with
// the last model path of the settings.
void ToggleFillAreaWindow(CWnd* mainWindow);
// Destroys the window (the program's exit, tests).
void CloseFillAreaWindow();

// The values of the window, as its members hold them (lengths in metres, angle in radians).
struct FillAreaValues {
  int defaultSize = 0, keepRatio = 0, rotation = 0;
  double angle = 0.0;
  double height = 0.0, offsetX = 0.0, offsetY = 0.0, width = 0.0, zMax = 0.0;
  int position = -1;
  int fit = 0;
};

// The model and the rules of the window's values, apart from its controls.
class FillAreaModel {
 public:
  FillAreaModel();
  ~FillAreaModel();
  FillAreaModel(const FillAreaModel&) = delete;
  FillAreaModel& operator=(const FillAreaModel&) = delete;

  // Reads the model at the path (replacing the held one, which goes even when the reading
  // fails); true when a model is held afterwards.
  bool Load(const std::string& path);
  const ZmVectoriel* GetModel() const { return m_model.get(); }
  ZmVectoriel* GetModel() { return m_model.get(); }
  bool IsLoaded() const { return !m_path.empty() && m_model; }
  const std::string& GetPath() const { return m_path; }
  // The model's extent along x and y and its height range (0 without a model).
  double SizeX() const;
  double SizeY() const;
  double HeightRange() const;

  // Unset sizes from the model (or 0), and with default size the model's own sizes.
  void UpdateValues();
  // The rules on leaving the width, height or z max edit: the value just read (v.*) replaces
  // the one before (old); a negative one gives the old value back, or the model's own when that
  // is negative too; with keep ratio the two others follow in the model's proportions. Nothing
  // without a model.
  void WidthLeft(double old);
  void HeightLeft(double old);
  void ZMaxLeft(double old);
  // A negative offset gives the old one back, or 0.
  void OffsetLeft(double& offset, double old) const;
  // Which controls the window enables.
  struct Enabled {
    bool defaultSize, keepRatio, sizes, offsets, rotation, angle;
  };
  Enabled GetEnabled() const;

  FillAreaValues v;

 private:
  std::string m_path;
  std::unique_ptr<ZmVectoriel> m_model;
  GxVector3 m_low{0.0, 0.0, 0.0}, m_high{0.0, 0.0, 0.0};
};
