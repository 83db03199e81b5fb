// View preferences: the display flags, colours, symbols, snap distance, surface step and arrow-key
// step that every drawing of the document obeys, kept in section PREFERENCEVIEW of the
// application profile ("CONFIG\DRAFTA.INI"). A new object always starts loaded from that section.
//
// Each member bears the name of its profile key. Colours are colour references 0x00BBGGRR.
// Values are read as the leading decimal integer of the key's text (a real for DepArrow) and
// written in the general format with 15 significant digits ("255." for an integer).
#pragma once

#include "afx/cobject.h"

class CPrefDraftaView : public CObject {
  DECLARE_SERIAL(CPrefDraftaView)

 public:
  // Loads every member from the profile.
  CPrefDraftaView();
  ~CPrefDraftaView() override = default;

  // Reads the 32 keys; afterwards CoulBitmap takes the grid colour just loaded.
  void LoadProfile();
  // Writes the 32 keys; a failed write is skipped.
  void SaveProfile();
  // Copies every member of the other object except RenderRilvan.
  void CopyFrom(const CPrefDraftaView& other);
  // The base class's part only: preferences never travel in a document.
  void Serialize(CArchive& ar) override;

  int VisuBitmap;           // show bitmap images
  int CoulBitmap;           // bitmap colour (the grid colour after every load)
  int VisuSens;             // 1 contour directions, 0 contours in their own colours
  int VisuPtDep;            // mark the start point of each contour
  int VisuPtEC;             // mark the control points of curves
  int CoulNeutre;           // objects without a colour of their own
  int CoulOuvert;           // open contours
  int CoulDextro;           // clockwise contours
  int CoulLevo;             // anticlockwise contours
  int CoulLB;               // text base lines
  int CoulPcrU;             // toolpath cutting moves
  int CoulPcrR;             // toolpath rapid moves
  int CoulAccrochage;       // snap marks
  int SymbAccrochage;       // symbol of the main snap mark
  int SymbAccrochage2;      // symbol of the secondary snap marks
  int SupportVisible;       // draw the material
  int SupportCouleurBord;   // material outline
  int SupportCouleurMarge;  // material margins
  int GrilleDevant;         // grid in front of the objects
  int GrilleType;           // symbol at each grid node
  int GrilleCouleur;        // grid
  int RepereDevant;         // guide lines in front of the objects
  int RepereCouleur;        // guide lines
  int RegleVisible;         // show the rulers
  int CouleurFond;          // canvas background
  int CouleurSel;           // highlight of selected objects
  int CouleurSelRect;       // selection handles, dotted box and caret
  int DistanceProximite;    // snap and pick distance, pixels
  int PrecMainLeve;         // precision handed to the freehand tool
  int PasSurface;           // drawing step of surfaces
  double DepArrow;          // arrow-key step, metres
  int RenderRilvan;         // render relief models in the 2D view
};
