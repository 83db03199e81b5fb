// Tool profile geometry and machining values derived from the shape.
#include "toolra.h"

#include <QtCore/QtGlobal>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr double kDeg20 = 0.3490658503988659;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;

void ResetTurret(TOutil* t) {
  for (int i = 0; i < kTurretPositions; ++i) {
    t->TableNumero[i] = 1;
    t->TableCorrecteur[i] = 1;
    t->TableLMax[i] = 1e11;
    t->TableLUsi[i] = 0.0;
  }
}

// The number of profile points the record may really hold.
int ProfileCount(const TOutil* t) {
  int n = t->NbValEchelle;
  return n < 0 ? 0 : n > kEchelleCount ? kEchelleCount : n;
}

// A cone needs a half angle strictly between 0 and pi; the shape page refuses any other, but a
// record from an older file may still hold one (0 divided the height by tan(0)). Such a record is
// measured as its flat-bottom counterpart: a cone as a cylinder of its diameter, a cone with a
// corner radius as a toric tool. The warning is logged once for a record met in a row (its shape
// and dimensions), not on every call of the formulas' inner loops.
int MeasuredShape(const TOutil* t) {
  if (t->Type != BdO_Conique && t->Type != BdO_ToriConique) return t->Type;
  if (t->Angle > 0.0 && t->Angle < kPi) return t->Type;
  static std::atomic<uint64_t> lastWarned{0};
  uint64_t key = static_cast<uint64_t>(t->Type) + 1;
  for (double v : {t->Angle, t->Diametre, t->Troncature, t->RayonConge}) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    key = (key ^ bits) * 0x100000001b3u;
  }
  if (lastWarned.exchange(key) != key)
    qWarning("Toolra: tool record with shape %d and half angle %g rad: measured as a flat-bottom tool",
             static_cast<int>(t->Type), t->Angle);
  return t->Type == BdO_Conique ? BdO_Cylindrique : BdO_Torique;
}

// What a formula answers when the record's own numbers overflow (a half angle of a few
// denormals) or are not numbers at all.
double Finite(double v, double otherwise) { return std::isfinite(v) ? v : otherwise; }

double HeightOf(const TOutil* t) {
  const double D = t->Diametre, A = t->Angle, T = t->Troncature, Rc = t->RayonConge;
  switch (MeasuredShape(t)) {
    case BdO_Conique:
      return (D / 2 - T / 2) / std::tan(A);
    case BdO_Cylindrique:
      return 2 * D;
    case BdO_Bol:
    case BdO_Torique:
      return 2 * Rc;
    case BdO_ToriConique: {
      double h0 = (1 - std::sin(A)) * Rc;
      return ((D / 2 - T / 2) - std::sqrt(Rc * Rc - (h0 - Rc) * (h0 - Rc))) / std::tan(A) + h0;
    }
    case BdO_Discretise: {
      double h = 0.0;
      for (int i = 0; i < ProfileCount(t); ++i)
        if (t->Echelle[i].Z > h) h = t->Echelle[i].Z;
      return h;
    }
    default:
      return 0.0;
  }
}

double DepthAt(const TOutil* t, double r) {
  if (r <= 0) return 0.0;
  const double D = t->Diametre, A = t->Angle, T = t->Troncature, Rc = t->RayonConge;
  switch (MeasuredShape(t)) {
    case BdO_Cylindrique:
      return r >= D / 2 ? ToolUnreachable : 0.0;
    case BdO_Bol:
      return r < Rc ? Rc - std::sqrt(Rc * Rc - r * r) : ToolUnreachable;
    case BdO_Torique: {
      double u = r - T / 2;
      if (u <= 0) return 0.0;
      return u < Rc ? Rc - std::sqrt(Rc * Rc - u * u) : ToolUnreachable;
    }
    case BdO_Conique:
      if (r >= D / 2) return ToolUnreachable;
      if (r <= T / 2) return 0.0;
      return (r - T / 2) / std::tan(A);
    case BdO_ToriConique: {
      double xt = std::cos(A) * Rc + T / 2;
      if (r <= T / 2) return 0.0;
      if (r < xt) return Rc - std::sqrt(Rc * Rc - (r - T / 2) * (r - T / 2));
      if (r >= D / 2) return ToolUnreachable;
      return (r - xt) / std::tan(A) + (1 - std::sin(A)) * Rc;
    }
    default:
      return 0.0;
  }
}

double RadiusAt(const TOutil* t, double z) {
  if (z < 0) return 0.0;
  const double D = t->Diametre, A = t->Angle, T = t->Troncature, Rc = t->RayonConge;
  switch (MeasuredShape(t)) {
    case BdO_Cylindrique:
      return D / 2;
    case BdO_Bol:
      return z < Rc ? std::sqrt((2 * Rc - z) * z) : D / 2;
    case BdO_Torique:
      return z < Rc ? T / 2 + std::sqrt((2 * Rc - z) * z) : D / 2;
    case BdO_Conique: {
      double R = std::tan(A) * z + T / 2;
      return 2 * R > D ? D / 2 : R;
    }
    case BdO_ToriConique: {
      double h0 = (1 - std::sin(A)) * Rc;
      double x0 = std::sqrt((2 * Rc - h0) * h0) + T / 2;
      double hc = (D / 2 - x0) / std::tan(A) + h0;
      if (z < h0) return std::sqrt((2 * Rc - z) * z) + T / 2;
      if (z < hc) return std::tan(A) * (z - h0) + x0;
      return D / 2;
    }
    case BdO_Discretise: {
      int n = ProfileCount(t);
      double rmax = 0.0, R = 0.0;
      for (int i = 0; i + 1 < n; ++i) {
        const BdOEchelle& a = t->Echelle[i];
        const BdOEchelle& b = t->Echelle[i + 1];
        if (a.R > rmax) rmax = a.R;
        if (b.R > rmax) rmax = b.R;
        if (a.Z <= z && z <= b.Z) {
          // A segment of no height has no slope: its upper radius is taken.
          R = b.Z == a.Z ? b.R : a.R + (b.R - a.R) * (z - a.Z) / (b.Z - a.Z);
        }
      }
      return R == 0.0 ? rmax : R;
    }
    default:
      return 0.0;
  }
}

}  // namespace

double OutilGetH(const TOutil* t) { return Finite(HeightOf(t), 0.0); }
double OutilGetZ(const TOutil* t, double r) { return Finite(DepthAt(t, r), ToolUnreachable); }
double OutilGetR(const TOutil* t, double z) { return Finite(RadiusAt(t, z), 0.0); }

double OutilGetEpPasseStd(const TOutil* t) {
  if (t->Troncature > 0) return Finite(t->Troncature, 0.0);
  const double Rc = t->RayonConge;
  if (Rc > 0 && t->Diametre / 2 >= Rc) {
    double e = 0.01 * Rc;
    return Finite(std::sqrt((2 * Rc - e) * e), 0.0);
  }
  return Finite(t->Diametre / 2, 0.0);
}

void OutilRecalValUsinage(TOutil* t) {
  t->ProfondeurMin = 0.0;
  t->ProfondeurMax = 1.0;
  t->ProfondeurPasse = OutilGetH(t);
  t->EpaisseurPasseMin = 0.00001;
  t->EpaisseurPasseMax = 1.0;
  t->FRapide = 5 * t->FNominal;
  t->FMin = t->FNominal;
  t->FMax = t->FNominal;
  t->FDes = t->FNominal / 2;
  t->FPlg = t->FNominal / 2;
  t->SMin = t->SNominal;
  t->SMax = t->SNominal;
  ResetTurret(t);
}

void OutilInit(TOutil* t) {
  // Every field is set; the padding is cleared too, so two fresh records compare equal.
  std::memset(t, 0, sizeof *t);
  t->Index = 0;
  t->Type = BdO_Conique;
  t->Diametre = 0.004;
  t->Angle = kDeg20;
  t->Troncature = 0.0003;
  t->RayonConge = 0.0;
  t->NbValEchelle = 0;
  t->ProfondeurMin = 0.0;
  t->ProfondeurMax = 0.1;
  t->ProfondeurPasse = 0.1;
  t->EpaisseurPasseMin = 0.0;
  t->EpaisseurPasseMax = 0.1;
  t->FNominal = t->FMin = t->FMax = t->FDes = 0.6;
  t->FRapide = 3.0;
  t->FPlg = 0.3;
  t->SNominal = t->SMin = t->SMax = 2000.0;
  t->VitesseCoupe = 0.001;
  t->NombreDents = 1;
  t->AngleLimite = kHalfPi;
  t->VolumeCopeau = 0.0027;
  t->AvanceParDent = 0.0001;
  ResetTurret(t);
}
