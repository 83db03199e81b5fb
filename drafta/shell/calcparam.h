// The computation parameters of the toolpath engine: one program-wide block that the main
// program keeps for the whole run, stores in section "PATHRA98_Parametre_Calcul" of its profile
// and hands to the CAM plug-in (its records by address, which the plug-in copies).
//
// Lengths are millimetres and angles radians, as the engine takes them. Each member bears the
// name of its profile key.
#pragma once

#include "engine/kxhost.h"

struct ComputationParameters {
  // pps, fld, atir, tapmin, tapmax, CosTapMin, CosTapMax, epc, sep, z3c, cur, tap, r2d, ava,
  // op0, op1, va0, va1, KiKouYou.
  T_stCalcul calc;
  // The thirty tolerances Eps0 to Eps29: the engine's record, then the last one, which the
  // engine does not read.
  T_stEpsilon eps;
  double Eps29;

  int Triage;              // contour sort: 0 manual, 1 minimum distance, 2 and 3 by surface, 4
  int Soudure;             // automatic welding of contours
  double Acc;              // accuracy factor, 0.01 to 100
  int EXTENDED;            // shows the "Extended" button of the parameters page
  double MulGameAutoEba;   // third sequence parameter
  double MulGameAutoFin;   // second sequence parameter
  double MulPasseWithKik;  // pass multiplier while KiKouYou is on
  double MulPasseNoKik;    // pass multiplier while it is off
  int KxMessage;           // message log of the kernel compiled into the program
  int FullMenu;            // shows the "Kikouyou" check box of the parameters page

  // Tolerance n (0 to 29); n outside that range gives a scratch value.
  double& Eps(int n);
  double Eps(int n) const;
  // MulPasseWithKik when KiKouYou is on, else MulPasseNoKik.
  double PassMultiplier() const;
};

// The program's block.
ComputationParameters& GetComputationParameters();
// The block with every default of the profile's keys.
ComputationParameters DefaultComputationParameters();

// Reads the whole block from the profile (a missing key takes its default; a text without a
// number gives 0, a number that is not finite the default), sets the kernel's message log from
// KxMessage and hands the block over.
void LoadComputationParameters();
// Writes the stored keys back (EXTENDED, the four multipliers, KxMessage and FullMenu are never
// written).
void SaveComputationParameters();
// Passes the block to the CAM plug-in: tolerances, calculation record, sort type, welding and
// the three sequence parameters, in that order.
void HandOverComputationParameters();
