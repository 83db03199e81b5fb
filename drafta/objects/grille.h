// CGrille: the drawing's regular lattice of points, an origin and a step per axis. When visible
// the view draws its nodes; when active the canvas tools snap the points they place to the
// nearest node. Fixed child 3 of the work plate; its last settings are kept in the application
// profile (section "Grille") and become the grid of every new document.
#pragma once

#include "objects/obdraftafin.h"

class CGrille : public CObDraftaFin {
  DECLARE_SERIAL(CGrille)

 public:
  // The fields from the profile.
  CGrille();
  CGrille(const CGrille& other);
  ~CGrille() override = default;

  // After the leaf part: origin, steps (doubles), active, visible. A grid loaded with a step
  // of 0 (or not a number) is inactive and hidden.
  void Serialize(CArchive& ar) override;
  // Moves the origin; the steps stay.
  void Translate(double dx, double dy, double dz) override;
  // The grid keeps its steps and origin: nothing at all, not even the dirty flag.
  void Scale(double, const CVect3D&) override {}
  CObDrafta* Clone() override { return new CGrille(*this); }
  // The infinite box: a container that includes the grid gets an infinite box.
  void UpdateBox() override;

  void GetOrigin(double& x, double& y, double& z) const;
  void GetSteps(double& x, double& y, double& z) const;
  // Both mark the box dirty.
  void SetOrigin(double x, double y, double z);
  // Steps must be positive numbers: any other value would make Snap divide by zero or give
  // no number. Such steps are refused (0, nothing changed); 1 when set.
  int SetSteps(double x, double y, double z);
  // The flag setters change the flag only.
  int IsActive() const { return m_active; }
  void SetActive(int active) { m_active = active; }
  int IsVisible() const { return m_visible; }
  void SetVisible(int visible) { m_visible = visible; }

  // Moves p to the nearest node; a point half-way between two nodes goes to the upper one.
  // An axis without a usable step is left as it is.
  void Snap(CVect3D& p) const;
  // Writes the settings to the profile (a failed write is ignored).
  void SaveDefaults() const;

 private:
  // A grid whose steps cannot snap is switched off.
  void DisableWhenStepless();

  double m_ox, m_oy, m_oz;
  double m_sx, m_sy, m_sz;
  int m_active;
  int m_visible;
};
