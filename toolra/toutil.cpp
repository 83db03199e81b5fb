// The tool record's byte form.
#include "toutil.h"

#include <cstring>

namespace {

// Little-endian writer and reader over the record's bytes.
struct Out {
  // Next byte to write; every call moves it on by exactly the size written.
  uint8_t* p;
  void U32(uint32_t v) {
    // Shifting makes the order independent of the host: 0x12345678 is written as 78 56 34 12.
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(v >> (8 * i));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F64(double v) {
    uint64_t u;
    // Copies the bit pattern, so even a NaN or a negative zero keeps its exact bytes.
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) *p++ = static_cast<uint8_t>(u >> (8 * i));
  }
  void Bytes(const void* src, size_t n) {
    std::memcpy(p, src, n);
    p += n;
  }
};

// Mirror of Out: each read must meet the write of the same width at the same position.
struct In {
  const uint8_t* p;
  uint32_t U32() {
    uint32_t v = 0;
    // Widened before the shift, since a byte promoted to int could overflow at a shift of 24.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*p++) << (8 * i);
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double F64() {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(*p++) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
  }
  void Bytes(void* dst, size_t n) {
    std::memcpy(dst, p, n);
    p += n;
  }
};

// The fields in record order; the same walk serves both directions.
template <class Io, class Rec>
void Walk(Io& io, Rec& t);

// The widths add up to the record size: 48 bytes up to the table, 320 for its 20 points, 128 of
// text, 120 for 15 doubles, 32 up to the turret tables and 240 for those, 888 in all. A field
// changed here must change in the reader too, as the compiler does not compare the two.
template <>
void Walk(Out& o, const TOutil& t) {
  o.I32(t.Index);
  o.I32(t.Type);
  o.F64(t.Diametre);
  o.F64(t.Angle);
  o.F64(t.Troncature);
  o.F64(t.RayonConge);
  o.I32(t.NbValEchelle);
  // Padding travels along, so a record read and written again gives identical bytes.
  o.Bytes(t.Pad44, 4);
  for (const BdOEchelle& e : t.Echelle) {
    o.F64(e.Z);
    o.F64(e.R);
  }
  o.Bytes(t.Reference, kToolTextSize);
  o.Bytes(t.Fournisseur, kToolTextSize);
  for (double v : {t.ProfondeurMin, t.ProfondeurMax, t.ProfondeurPasse, t.EpaisseurPasseMin, t.EpaisseurPasseMax,
                   t.FNominal, t.FRapide, t.FMin, t.FMax, t.FDes, t.FPlg, t.SNominal, t.SMin, t.SMax,
                   t.VitesseCoupe})
    o.F64(v);
  o.I32(t.NombreDents);
  o.Bytes(t.Pad620, 4);
  o.F64(t.AngleLimite);
  o.F64(t.VolumeCopeau);
  o.F64(t.AvanceParDent);
  for (int32_t v : t.TableNumero) o.I32(v);
  for (int32_t v : t.TableCorrecteur) o.I32(v);
  for (double v : t.TableLMax) o.F64(v);
  for (double v : t.TableLUsi) o.F64(v);
}

template <>
void Walk(In& in, TOutil& t) {
  t.Index = in.I32();
  t.Type = in.I32();
  t.Diametre = in.F64();
  t.Angle = in.F64();
  t.Troncature = in.F64();
  t.RayonConge = in.F64();
  t.NbValEchelle = in.I32();
  in.Bytes(t.Pad44, 4);
  for (BdOEchelle& e : t.Echelle) {
    e.Z = in.F64();
    e.R = in.F64();
  }
  in.Bytes(t.Reference, kToolTextSize);
  in.Bytes(t.Fournisseur, kToolTextSize);
  // Pointers, because a braced list of the values would hold copies and the record would stay
  // unfilled.
  for (double* v : {&t.ProfondeurMin, &t.ProfondeurMax, &t.ProfondeurPasse, &t.EpaisseurPasseMin,
                    &t.EpaisseurPasseMax, &t.FNominal, &t.FRapide, &t.FMin, &t.FMax, &t.FDes, &t.FPlg,
                    &t.SNominal, &t.SMin, &t.SMax, &t.VitesseCoupe})
    *v = in.F64();
  t.NombreDents = in.I32();
  in.Bytes(t.Pad620, 4);
  t.AngleLimite = in.F64();
  t.VolumeCopeau = in.F64();
  t.AvanceParDent = in.F64();
  for (int32_t& v : t.TableNumero) v = in.I32();
  for (int32_t& v : t.TableCorrecteur) v = in.I32();
  for (double& v : t.TableLMax) v = in.F64();
  for (double& v : t.TableLUsi) v = in.F64();
}

}  // namespace

void ToolRecordToBytes(const TOutil& tool, uint8_t bytes[kToolRecordSize]) {
  Out o{bytes};
  Walk(o, tool);
}

// Values are stored as read, with no range check, so a user of NbValEchelle has to bound it, as
// DrawDiscretisedProfile does.
void ToolRecordFromBytes(const uint8_t bytes[kToolRecordSize], TOutil& tool) {
  In in{bytes};
  Walk(in, tool);
}

void SetToolText(char (&field)[kToolTextSize], const char* text) {
  size_t n = text ? std::strlen(text) : 0;
  // A text of 70 bytes is cut to 63, with the NUL in field[63]. The cut counts bytes, which are
  // characters in Windows-1252.
  if (n > kToolTextSize - 1) n = kToolTextSize - 1;
  // A null or empty text skips the copy and leaves just the NUL at the start.
  if (n) std::memcpy(field, text, n);
  field[n] = '\0';
}
