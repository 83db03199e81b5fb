// The LG1 driver (drv_lang3d): jobs for Lang 3D engraving machines as a stream of 13-byte records
// (a code byte, then three little-endian single-precision floats or a counted text of up to 11
// characters): headers of the job, layers and toolpaths, the tool's geometry, and the moves in
// machine units. With VarAv09 every record is printed as a text line instead.
#pragma once
#include "usicontext.h"

inline constexpr int kLg1RecordSize = 13;
inline constexpr int kLg1TextMax = 11;

struct Lg1Record {
  int code;
  int text;           // 1: a text record
  float value[3];
  int length;         // text records: 0 .. 11
  char chars[kLg1TextMax + 1];
};

struct Lg1Context {
  int explicitRapids;  // StartTrajExplicit
  double angMacToIncr;
};

Lg1Context* Lg1Of(UsiContext* ctx);
int Lg1Setup(UsiContext* ctx, const char* machineFile, const char* section);

// The 13 bytes of a record.
void Lg1RecordBytes(const Lg1Record& r, unsigned char out[kLg1RecordSize]);
// Fills the record's text from `text` (cut to 127, then to 11 characters); gives the number taken.
int Lg1PackText(Lg1Record* r, const char* text);
int Lg1PutRecord(UsiContext* ctx, const Lg1Record& r);
int Lg1Numeric(UsiContext* ctx, int code, double a, double b, double c);
// Header records 1, 5, 6, 7 of a box (metres); `toolpath` adds the box minimum to 5 and 7.
int Lg1Header(UsiContext* ctx, const double box[6], int toolpath);
int Lg1ToolpathHeader(UsiContext* ctx);
int Lg1End(UsiContext* ctx);
int Lg1ClearanceMove(UsiContext* ctx, const double p[3]);
int Lg1Rapid(UsiContext* ctx, double p[3]);
int Lg1Line(UsiContext* ctx, double p[3]);
int Lg1Arc(UsiContext* ctx, double end[3], double centre[3], int kind);

extern const UsiFamily kLg1Family;
