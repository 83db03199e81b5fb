// The tool record: one fixed-size parameter record of 888 bytes per tool.
//
// The record is a binary interface of the whole suite: the main program, the CAM plug-in, the
// machining framework and every machine driver exchange it by pointer and copy it whole, and the
// tool database file stores it as it lies in memory. Its layout below is therefore fixed, padding
// included; the static checks keep the compiler from moving anything. Lengths are metres, angles
// radians. The two text fields hold Windows-1252 bytes, as the database file stores them; the
// dialogs convert at their edge.
#pragma once
#include <cstddef>
#include <cstdint>

// Tool shapes, the values of TOutil::Type.
enum BdO_FormeOutils : int32_t {
  BdO_Conique = 0,      // cone of half angle Angle with a flat tip Troncature, up to Diametre
  BdO_Cylindrique = 1,  // cylinder Diametre
  BdO_Bol = 2,          // ball of radius RayonConge, then the cylinder
  BdO_Torique = 3,      // flat tip with corner radius, then the cylinder
  BdO_ToriConique = 4,  // flat tip, corner radius, then the cone
  BdO_Discretise = 5,   // the profile table Echelle
  BdO_Laser = 6,        // no cutting profile; Echelle holds the laser values
  BdO_Cutter = 7,       // as the laser
};

inline constexpr int kToolShapeCount = 8;
inline constexpr int kEchelleCount = 20;
inline constexpr int kTurretPositions = 10;
inline constexpr int kToolTextSize = 64;  // Reference, Fournisseur: 63 characters and a NUL

// One point of the discretised profile: height above the tip and radius there.
struct BdOEchelle {
  double Z;
  double R;
};

struct TOutil {
  int32_t Index;       // number in the tool database, unique there; -1 = none yet
  int32_t Type;        // a BdO_FormeOutils value
  double Diametre;     // cutting diameter
  double Angle;        // half angle of the cone
  double Troncature;   // tip width
  double RayonConge;   // corner radius; ball radius of the bowl
  int32_t NbValEchelle;
  uint8_t Pad44[4];    // carried as found
  BdOEchelle Echelle[kEchelleCount];
  char Reference[kToolTextSize];
  char Fournisseur[kToolTextSize];
  double ProfondeurMin;
  double ProfondeurMax;
  double ProfondeurPasse;
  double EpaisseurPasseMin;
  double EpaisseurPasseMax;
  double FNominal;
  double FRapide;
  double FMin;
  double FMax;
  double FDes;
  double FPlg;
  double SNominal;
  double SMin;
  double SMax;
  double VitesseCoupe;
  int32_t NombreDents;
  uint8_t Pad620[4];   // carried as found
  double AngleLimite;
  double VolumeCopeau;
  double AvanceParDent;
  int32_t TableNumero[kTurretPositions];      // tool number per turret position; < 0 unused
  int32_t TableCorrecteur[kTurretPositions];  // corrector; < 0 = the tool number
  double TableLMax[kTurretPositions];         // 1e11 = unlimited
  double TableLUsi[kTurretPositions];         // length already machined
};

inline constexpr size_t kToolRecordSize = 888;

static_assert(sizeof(TOutil) == kToolRecordSize);
static_assert(offsetof(TOutil, Index) == 0 && offsetof(TOutil, Type) == 4);
static_assert(offsetof(TOutil, Diametre) == 8 && offsetof(TOutil, RayonConge) == 32);
static_assert(offsetof(TOutil, NbValEchelle) == 40 && offsetof(TOutil, Echelle) == 48);
static_assert(offsetof(TOutil, Reference) == 368 && offsetof(TOutil, Fournisseur) == 432);
static_assert(offsetof(TOutil, ProfondeurMin) == 496 && offsetof(TOutil, FMax) == 560);
static_assert(offsetof(TOutil, VitesseCoupe) == 608 && offsetof(TOutil, NombreDents) == 616);
static_assert(offsetof(TOutil, AngleLimite) == 624 && offsetof(TOutil, AvanceParDent) == 640);
static_assert(offsetof(TOutil, TableNumero) == 648 && offsetof(TOutil, TableCorrecteur) == 688);
static_assert(offsetof(TOutil, TableLMax) == 728 && offsetof(TOutil, TableLUsi) == 808);

// The record as the 888 little-endian bytes of the file, field by field, padding included.
void ToolRecordToBytes(const TOutil& tool, uint8_t bytes[kToolRecordSize]);
void ToolRecordFromBytes(const uint8_t bytes[kToolRecordSize], TOutil& tool);

// Copies a text into a record field: at most 63 bytes and always a NUL; the bytes after the NUL
// stay as they were.
void SetToolText(char (&field)[kToolTextSize], const char* text);
