// The option dialogs that the import and export commands show before they hand a file to a
// plug-in: the IGES entities (template 503, import and export), the grid of a digitized ISO file
// (141 "Digitized ISO") and the projection of a 3D mesh import (543, "Importation of" + the file
// type), which also turns the chosen direction into the plug-in's 4x4 matrix. The commands keep
// the values between uses (exchange::State) so that each dialog opens with the last confirmed
// ones. exchange::Prompts() opens them through the Run* functions below.
#pragma once

#include <string>

#include "kxdialog.h"
#include "shell/unitvalues.h"

class GxMatrix4x4;

class CIgesOptionsDlg : public KxDialog {
 public:
  explicit CIgesOptionsDlg(CWnd* parent = nullptr);
  // Mode 0 import, 1 export: the caption and the four labels of the mode (another mode leaves
  // them empty); the two paths are shown read-only.
  void SetTexts(int mode, const char* filePath, const char* logPath);
  void SetOptions(int points, int curves, int surfaces, int trimmedSurfaces);
  void GetOptions(int& points, int& curves, int& surfaces, int& trimmedSurfaces) const;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CString m_logPath;
  int m_curves = 1, m_trimmedSurfaces = 1, m_surfaces = 1;
  CString m_filePath;
  int m_points = 0;
  CString m_caption, m_pointsLabel, m_curvesLabel, m_surfacesLabel, m_trimmedLabel;
};

class CDigitizedIsoDlg : public KxDialog {
 public:
  explicit CDigitizedIsoDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  // Each 10 to 10000 after OK; a value outside shows the range message and the dialog stays.
  UINT m_nbX = 0, m_nbY = 0;
};

class CProjectionDlg : public KxDialog {
 public:
  explicit CProjectionDlg(CWnd* parent = nullptr);
  // The view (0 top, 1 bottom, 2 left, 3 right, 4 front, 5 back, 6 customised) and the
  // resolution; the angles (radians) are taken only for view 6, the others set their own.
  void SetProjection(int view, int resolution, double alpha, double beta, double gamma);
  void GetProjection(int& view, int& resolution, double& alpha, double& beta, double& gamma) const;
  // The matrix from the view's axes, rows u, v, w (top view: the identity). 0, and the identity,
  // when the angles give no axes.
  int GetMatrix(GxMatrix4x4& m) const;
  int GetMatrix(double m[16]) const;
  void SetCaptionSuffix(const char* suffix) { m_suffix = suffix ? suffix : ""; }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnOK() override;

  int m_resolution = 50;
  int m_view = 0;
  CAngleValue m_alpha, m_beta, m_gamma;
  CString m_suffix;

 private:
  void SetAnglesForView();
  void ShowViewState();
  void FieldLeft(int id);
  struct Watch;
  std::shared_ptr<Watch> m_watch;
};

namespace exchange {
// The dialogs as the commands open them (the program's exchange prompts): true on OK with the
// values back in the arguments.
bool RunDigitizedIsoDialog(int& countX, int& countY);
bool RunProjectionDialog(const char* suffix, int& view, int& resolution, double rotations[3], double matrix[16]);
bool RunIgesOptionsDialog(int mode, int switches[4], const std::string& file, const std::string& logPath);
}  // namespace exchange
