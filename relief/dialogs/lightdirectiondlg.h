// The "Relivo light direction" dialog (template 470): a shaded hemisphere seen from above with a
// small square marker where the light stands. The user drags the marker over the disc, sees the
// hemisphere shaded again, and may preview the drawing's reliefs under the new light before
// accepting. The light is the direction in which it travels (from the light toward the surface).
#pragma once

#include "gx/gx.h"

class Bmp8;
class CDrawCanvas;
class CWnd;

// The geometry of the preview: the frame's client size less 2 (w x h), the disc's centre
// (w / 2, h / 2) and radius min(cx, cy) - 2, in client pixels of the frame, y downward.
struct LightDisc {
  LightDisc(int frameWidth, int frameHeight);
  int w, h, cx, cy, R;

  // The light for a point of the frame: from the point of the hemisphere under it toward the
  // centre, downward; a point outside the disc gives a grazing light from its rim.
  GxVector3 LightAt(int x, int y) const;
  // The marker's centre for a light.
  void MarkerFor(const GxVector3& light, int& x, int& y) const;
  // Whether the pixel (column q, row p from the top) lies on the disc.
  bool OnDisc(int q, int p) const;
  // The hemisphere under the light into the w x h image (its rows bottom-up, so that row p from
  // the top is shown at the top): trunc(40 + 215 c^4) with c the cosine between the normal and
  // the reversed light, clamped to 0..1; 0 off the disc.
  void Shade(Bmp8& image, const GxVector3& light) const;
};

class CLightDirectionDlg {
 public:
  explicit CLightDirectionDlg(CWnd* parent = nullptr);
  ~CLightDirectionDlg();
  CLightDirectionDlg(const CLightDirectionDlg&) = delete;
  CLightDirectionDlg& operator=(const CLightDirectionDlg&) = delete;

  // IDOK (1) when the user accepted; light then holds the chosen direction.
  int DoModal();

  // Unit light direction: (0, 0, -1) at construction, set by the caller before the dialog runs.
  GxVector3 light{0.0, 0.0, -1.0};
  // The canvas that Preview draws again under the dialog's light; null: Preview shows nothing.
  CDrawCanvas* canvas = nullptr;

 private:
  CWnd* m_parent;
};

// The light kept in the global parameter block (three doubles); a block without one (all 0, as
// before any choice) gives (-1, -1, -1).
GxVector3 GetStoredLightDirection();
void StoreLightDirection(const GxVector3& light);
// Hands the stored light to the program's relief shader (start-up).
void ApplyStoredLightDirection();
// The command "Set light direction for Top view(XY)": the dialog over the canvas with the stored
// light; OK stores the new light and hands it to the shader, Cancel hands the stored one back;
// then the canvas is drawn again. IDOK or IDCANCEL.
int ChooseLightDirection(CWnd* parent, CDrawCanvas* canvas);
