// The default tool kept in section "OUTIL_DEFAULT" of the module profile.
#include "toolra.h"
#include "toolramodule.h"

#include "win/codepage.h"
#include "win/numbers.h"
#include "win/profile.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kSection = "OUTIL_DEFAULT";

enum class Kind { Int, Real, Text };

// The section's keys in reading and writing order; a %d key runs over its table.
struct Key {
  // Null marks the row of profile points, whose two keys per element do not fit a single pattern.
  const char* name;
  Kind kind;
  // Takes the same route as a stored value, so real defaults may be written as "2000." or "10E10";
  // integer defaults go through atoi.
  const char* fallback;  // default text (Int: decimal)
  // Counted in bytes from the start of the record.
  size_t offset;         // field, or first element of a table
  int count;             // 1, or the table's length
  // Bytes from one element to the next; 0 will do for a single field, since only element 0 is
  // visited.
  size_t stride;
};

#define QV_FIELD(f) offsetof(TOutil, f)
// The kind must match the field's real type, because reading and writing go through raw addresses:
// Int covers four bytes, Real a double and Text a buffer of kToolTextSize. A wrong kind would run
// into the neighbouring field. Renaming a key makes values already stored under the old name go
// unread, and the fallback takes their place.
const Key kKeys[] = {
    {"TYPEOUTIL", Kind::Int, "0", QV_FIELD(Type), 1, 0},
    {"Diametre", Kind::Real, "0.004", QV_FIELD(Diametre), 1, 0},
    {"Angle", Kind::Real, "0.3490658503989", QV_FIELD(Angle), 1, 0},
    {"Troncature", Kind::Real, "0.0003", QV_FIELD(Troncature), 1, 0},
    {"Rayon_Conge", Kind::Real, "0.0", QV_FIELD(RayonConge), 1, 0},
    {"Fournisseur", Kind::Text, "", QV_FIELD(Fournisseur), 1, 0},
    {"Reference", Kind::Text, "", QV_FIELD(Reference), 1, 0},
    {"NB VAL ECHELLE", Kind::Int, "0", QV_FIELD(NbValEchelle), 1, 0},
    {nullptr, Kind::Real, "0.0", QV_FIELD(Echelle), kEchelleCount, sizeof(BdOEchelle)},  // ECHELLE_Z/R
    {"NOMBRE_DENTS", Kind::Int, "1", QV_FIELD(NombreDents), 1, 0},
    {"PROFONDEUR MIN", Kind::Real, "0.0", QV_FIELD(ProfondeurMin), 1, 0},
    {"PROFONDEUR MAX", Kind::Real, "0.1", QV_FIELD(ProfondeurMax), 1, 0},
    {"PROFONDEUR PASSE", Kind::Real, "0.1", QV_FIELD(ProfondeurPasse), 1, 0},
    {"EPAISSEUR PASSE MIN", Kind::Real, "0.0", QV_FIELD(EpaisseurPasseMin), 1, 0},
    {"EPAISSEUR PASSE MAX", Kind::Real, "0.1", QV_FIELD(EpaisseurPasseMax), 1, 0},
    {"FNOMINAL", Kind::Real, "0.6", QV_FIELD(FNominal), 1, 0},
    {"FRAPIDE", Kind::Real, "3.0", QV_FIELD(FRapide), 1, 0},
    {"FMIN", Kind::Real, "0.6", QV_FIELD(FMin), 1, 0},
    {"FMAX", Kind::Real, "0.6", QV_FIELD(FMax), 1, 0},
    {"FDES", Kind::Real, "0.6", QV_FIELD(FDes), 1, 0},
    {"FPLG", Kind::Real, "0.3", QV_FIELD(FPlg), 1, 0},
    {"SNOMINAL", Kind::Real, "2000.", QV_FIELD(SNominal), 1, 0},
    {"SMIN", Kind::Real, "2000.", QV_FIELD(SMin), 1, 0},
    {"SMAX", Kind::Real, "2000.", QV_FIELD(SMax), 1, 0},
    {"VITESSE_COUPE", Kind::Real, "0.001", QV_FIELD(VitesseCoupe), 1, 0},
    {"ANGLE LIMITE", Kind::Real, " 1.570796326795", QV_FIELD(AngleLimite), 1, 0},
    {"VOLUME_COPEAU", Kind::Real, "0.0027", QV_FIELD(VolumeCopeau), 1, 0},
    {"AVANCE_PAR_DENT", Kind::Real, "0.0010", QV_FIELD(AvanceParDent), 1, 0},
    {"TABLE NUMERO %d", Kind::Int, "1", QV_FIELD(TableNumero), kTurretPositions, sizeof(int32_t)},
    {"TABLE CORRECTEUR %d", Kind::Int, "1", QV_FIELD(TableCorrecteur), kTurretPositions, sizeof(int32_t)},
    {"TABLE LMAX %d", Kind::Real, "10E10", QV_FIELD(TableLMax), kTurretPositions, sizeof(double)},
    {"TABLE LUSI %d", Kind::Real, "0.", QV_FIELD(TableLUsi), kTurretPositions, sizeof(double)},
};
#undef QV_FIELD

// Puts the index in place of the first %d, so "TABLE NUMERO %d" with 3 becomes "TABLE NUMERO 3". A
// pattern without %d comes back unchanged, which lets single fields and tables share one loop.
std::string KeyName(const char* pattern, int i) {
  std::string s = pattern;
  size_t at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(i));
  return s;
}

void ReadReal(const std::string& key, const char* fallback, double* field) {
  *field = qv::AtofC(qv::GetProfileString(kSection, key.c_str(), fallback).c_str());
}

void WriteReal(const std::string& key, double value) {
  // Fifteen digits are kept, so 0.3490658503988659 is stored as 0.349065850398866 and may differ
  // in its last bits when read back.
  qv::WriteProfileString(kSection, key.c_str(), qv::Gcvt(value, 15).c_str());
}

}  // namespace

// Fills the record from the profile row by row; a key that is absent yields its fallback, so an
// empty profile still gives a complete tool.
void BdOInitToolDefault(TOutil* record) {
  if (!record) return;
  ToolraModuleState state;
  // No key stores an index, so the default tool carries -1 rather than the number of a tool in the
  // database.
  record->Index = -1;
  auto* base = reinterpret_cast<uint8_t*>(record);
  for (const Key& k : kKeys) {
    // This test has to come before KeyName, which would build a string from the null name. The
    // keys alternate: ECHELLE_Z0, ECHELLE_R0, ECHELLE_Z1 and so on.
    if (!k.name) {
      for (int i = 0; i < kEchelleCount; ++i) {
        ReadReal(KeyName("ECHELLE_Z%d", i), k.fallback, &record->Echelle[i].Z);
        ReadReal(KeyName("ECHELLE_R%d", i), k.fallback, &record->Echelle[i].R);
      }
      continue;
    }
    for (int i = 0; i < k.count; ++i) {
      std::string key = KeyName(k.name, i);
      // For element 2 of a table of doubles this is the field's offset plus 2 * 8 = 16 bytes.
      uint8_t* field = base + k.offset + static_cast<size_t>(i) * k.stride;
      switch (k.kind) {
        case Kind::Int: {
          int32_t v = static_cast<int32_t>(qv::GetProfileInt(kSection, key.c_str(), std::atoi(k.fallback)));
          std::memcpy(field, &v, sizeof v);
          break;
        }
        case Kind::Real:
          ReadReal(key, k.fallback, reinterpret_cast<double*>(field));
          break;
        case Kind::Text: {
          // The profile text is UTF-8 and the record holds code page 1252, so the conversion comes
          // before the text is put into the fixed-size field.
          std::string text = qv::Utf8ToCp1252(qv::GetProfileString(kSection, key.c_str(), k.fallback));
          SetToolText(*reinterpret_cast<char(*)[kToolTextSize]>(field), text.c_str());
          break;
        }
      }
    }
  }
}

// Walks the same table as BdOInitToolDefault, so a row added there is both read and written. The
// index is not stored.
void WriteToolDefault(const TOutil* record) {
  if (!record) return;
  ToolraModuleState state;
  const auto* base = reinterpret_cast<const uint8_t*>(record);
  for (const Key& k : kKeys) {
    if (!k.name) {
      // All points are written, even those beyond NbValEchelle, so no older point survives in the
      // profile.
      for (int i = 0; i < kEchelleCount; ++i) {
        WriteReal(KeyName("ECHELLE_Z%d", i), record->Echelle[i].Z);
        WriteReal(KeyName("ECHELLE_R%d", i), record->Echelle[i].R);
      }
      continue;
    }
    for (int i = 0; i < k.count; ++i) {
      std::string key = KeyName(k.name, i);
      const uint8_t* field = base + k.offset + static_cast<size_t>(i) * k.stride;
      switch (k.kind) {
        case Kind::Int: {
          int32_t v;
          std::memcpy(&v, field, sizeof v);
          qv::WriteProfileInt(kSection, key.c_str(), v);
          break;
        }
        case Kind::Real: {
          double v;
          std::memcpy(&v, field, sizeof v);
          WriteReal(key, v);
          break;
        }
        case Kind::Text: {
          const char* text = reinterpret_cast<const char*>(field);
          // strnlen stops at the end of the field, so a text that fills it without a terminating
          // zero is not read past.
          qv::WriteProfileString(kSection, key.c_str(), qv::Cp1252ToUtf8(std::string(text, strnlen(text, kToolTextSize))).c_str());
          break;
        }
      }
    }
  }
}
