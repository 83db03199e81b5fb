/*
 * Pins the byte layout of the tool record and the way a named tool is compared, assigned and
 * serialised. The helpers assemble numbers from single little-endian bytes, so offsets are checked
 * independently of the struct's own definition. Serialised tools contain the whole record, so
 * moving a field would make existing data unreadable.
 */
#include "toolratest.h"

#include "afx/carchive.h"
#include "afx/cfile.h"

#include <cstring>

namespace {

uint32_t U32At(const uint8_t* b, size_t at) {
  // The top byte is widened first: as an int, a value of 0x80 or more shifted by 24 would run into
  // the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

double F64At(const uint8_t* b, size_t at) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(b[at + i]) << (8 * i);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

TEST(ToolRecord, FieldsSitAtTheirFixedOffsets) {
  TOutil t;
  // Clears the padding too, since the whole records are compared with memcmp below.
  std::memset(&t, 0, sizeof t);
  t.Index = 0x01020304;
  t.Type = 5;
  t.Diametre = 0.004;
  t.RayonConge = 0.5;
  t.NbValEchelle = 3;
  t.Pad44[0] = 0xAB;
  t.Echelle[0].Z = 1.25;
  t.Echelle[19].R = 9.5;
  std::strcpy(t.Reference, "REF");
  std::strcpy(t.Fournisseur, "SUP");
  t.ProfondeurMin = 2.5;
  t.FMax = 3.5;
  t.VitesseCoupe = 4.5;
  t.NombreDents = 7;
  t.Pad620[3] = 0xCD;
  t.AngleLimite = 5.5;
  t.AvanceParDent = 6.5;
  t.TableNumero[0] = 11;
  t.TableCorrecteur[9] = -2;
  t.TableLMax[0] = 1e11;
  t.TableLUsi[0] = 7.5;
  t.TableLUsi[9] = 8.5;

  uint8_t b[kToolRecordSize];
  ToolRecordToBytes(t, b);
  EXPECT_EQ(U32At(b, 0), 0x01020304u);
  EXPECT_EQ(b[0], 0x04);  // little-endian
  EXPECT_EQ(U32At(b, 4), 5u);
  EXPECT_EQ(F64At(b, 8), 0.004);
  EXPECT_EQ(F64At(b, 32), 0.5);
  EXPECT_EQ(U32At(b, 40), 3u);
  EXPECT_EQ(b[44], 0xAB);
  EXPECT_EQ(F64At(b, 48), 1.25);
  // Points are 16 bytes each from offset 48, R after Z. The last R is at 56 + 304 = 360 and ends
  // at 368, where Reference begins.
  EXPECT_EQ(F64At(b, 56 + 16 * 19), 9.5);
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 368), "REF");
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 432), "SUP");
  EXPECT_EQ(F64At(b, 496), 2.5);
  EXPECT_EQ(F64At(b, 560), 3.5);
  EXPECT_EQ(F64At(b, 608), 4.5);
  EXPECT_EQ(U32At(b, 616), 7u);
  EXPECT_EQ(b[623], 0xCD);
  EXPECT_EQ(F64At(b, 624), 5.5);
  EXPECT_EQ(F64At(b, 640), 6.5);
  EXPECT_EQ(U32At(b, 648), 11u);
  EXPECT_EQ(static_cast<int32_t>(U32At(b, 688 + 36)), -2);
  EXPECT_EQ(F64At(b, 728), 1e11);
  EXPECT_EQ(F64At(b, 808), 7.5);
  EXPECT_EQ(F64At(b, 880), 8.5);

  // The byte form is the memory form, and reads back into the same record.
  EXPECT_EQ(std::memcmp(b, &t, kToolRecordSize), 0);
  TOutil back;
  ToolRecordFromBytes(b, back);
  EXPECT_EQ(std::memcmp(&back, &t, kToolRecordSize), 0);
}

// Text fields are compared over their full size, so two tools that print the same can still differ
// in leftover bytes after the NUL.
TEST(ToolRecord, EqualityIgnoresIndexButNotNameCaseOrHiddenBytes) {
  BdOTool a = MakeTool("V 30", 1);
  BdOTool b = MakeTool("V 30", 2);
  EXPECT_TRUE(a == b);
  b.Flag = 0;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == MakeTool("v 30", 1));
  BdOTool c = a;
  c.GetToolData()->Reference[40] = 'x';  // after the terminating NUL
  EXPECT_FALSE(a == c);
}

TEST(ToolRecord, AssignFromABareRecordDropsTheName) {
  BdOTool a = MakeTool("Named", 3);
  a.Flag = 0;
  // A copy, so that Assign does not read from the tool it is changing.
  TOutil r = *a.GetToolData();
  a.Assign(&r);
  // A bare record has no name to give, and a tool without a name is not active. Flag goes back to
  // 1, while the index comes with the record.
  EXPECT_FALSE(a.IsToolActive());
  EXPECT_EQ(a.Flag, 1);
  EXPECT_EQ(a.GetIndex(), 3);
}

TEST(ToolRecord, SerialisedToolReadsBackEqual) {
  BdOTool a = MakeTool("Gravure 0.2", 42, 0.0032);
  a.Flag = 7;
  CMemFile file;
  {
    // The inner block ends the archive, so that its data is in the file before the length is read.
    CArchive ar(&file, CArchive::store);
    a.Serialize(ar);
  }
  // Four bytes for Flag, one for the name's length, 11 for "Gravure 0.2", then the record.
  EXPECT_EQ(file.GetLength(), 4u + 1 + 11 + kToolRecordSize);
  file.SeekToBegin();
  BdOTool b;
  {
    CArchive ar(&file, CArchive::load);
    b.Serialize(ar);
  }
  EXPECT_TRUE(a == b);
  // Equality ignores the index and Flag, so both need their own check.
  EXPECT_EQ(b.GetIndex(), 42);
  EXPECT_EQ(b.Flag, 7);
}

}  // namespace
