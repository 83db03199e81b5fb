// Epsin: the EPS and Illustrator path import (file type "EPS files (*.eps; *.ai)", the height
// variant of the import entry, importers/common/importentry.h).
//
// No PostScript is run. A dialect profile ("*.DPS" in the installation's FILTRES folder) says how
// to recognise a producer's files, where their path data lies, the file unit and which of the
// producer's operators stand for which of a few path primitives; the data region is then scanned as
// tokens: numbers go on an operand stack, strings, arrays, procedures and literal names are skipped
// and the profile's operators run their macros. Paths become curves of the group, in metres, at the
// height handed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CWnd;
class CZone;

namespace epsin {

// Error codes ("Importation error : %d").
enum EpsError {
  kEpsStackFull = 1,
  kEpsTooFewOperands = 2,
  kEpsCountTooLarge = 3,
  kEpsEndOfData = 4,  // the normal end (or a cancel), cleared
  kEpsCannotRead = 5,
  kEpsNotABracket = 6,
  kEpsNumberTooLong = 7,
  kEpsWordTooLong = 8,
  kEpsNoCurrentPoint = 10,
  kEpsRadius = 11,
  kEpsNoPrimitive = 12,
  kEpsProfileUnreadable = 13,
  kEpsTooManyProfiles = 14,
  kEpsOutOfMemory = 15,
  kEpsTooManyOperators = 16,
  kEpsNoStartMarker = 17,
  kEpsNoEndMarker = 18,
  kEpsCannotSeek = 19,
  kEpsUnknownDialect = 20,
  kEpsEmptyIdentification = 21,
  kEpsCannotOpen = 22,
  kEpsThirdCheck = 23,
  kEpsFourthCheck = 24,
  kEpsUnbalanced = 25,
};

constexpr int kMaxDpsProfiles = 100;
constexpr int kMaxDpsOperators = 39;
constexpr long long kEpsDefaultDataEnd = 10000000;

// ---- dialect profiles

struct DpsOperator {
  std::string name;   // at most 15 characters
  std::string macro;  // at most 60 characters
};
struct DpsProfile {
  std::string identification, title, secondCheck, thirdCheck, fourthCheck, startMarker, endMarker;
  double scale = 1;  // metres per file unit: the absolute unit in millimetres / 1000
  std::vector<DpsOperator> operators;
};
struct DpsListed {
  std::string identification, path;
};

// A quoted field unquoted into at most `limit` characters (escapes \n \r \t \" \\ and \<decimal>).
std::string UnquoteDpsString(const std::string& field, size_t limit);
// Next line of the file as one field of columns first..last; false when it yields no character.
// Carriage returns are not part of a field, so CR LF and LF files read alike.
bool ReadProfileField(FILE* file, int first, int last, std::string& field);
// Positions the file at the start of line n + 1 (LF or CR LF ends); false when it ends first.
bool SkipProfileLines(FILE* file, int n);

// The "*.DPS" files of the folder (any case), in name order, with their identification strings;
// 0 or an error code (13, 14, 15).
int FindDpsProfiles(const std::string& folder, std::vector<DpsListed>& listed);
// The index of the profile whose identification occurs first in the file (windows of the longest
// identification + 1024 bytes, listed order within one window); -1 with the error code in `error`.
int IdentifyDialect(FILE* file, const std::vector<DpsListed>& listed, int& error);
// Lines 7 onward of the profile; 0 or an error code (13, 15, 16). Reading stops at the first field
// that cannot be read: only what was read is kept.
int LoadDpsProfile(const std::string& path, DpsProfile& profile);

// The data region of an EPS file once its dialect is chosen and its checks pass.
struct EpsRegion {
  FILE* file = nullptr;  // open, positioned at the data start; the caller closes it
  long long dataStart = 0, dataEnd = 0, length = 0;
  DpsProfile profile;
};
// Opens the file, chooses and loads its profile, applies the check strings and finds the data
// region; 0 or an error code (the file is closed on an error).
int CheckEpsFile(const char* path, const std::vector<DpsListed>& listed, EpsRegion& region);

// ---- the import

// Interprets the region's data into curves of the group at height z; 0 or an error code.
int InterpretEpsData(EpsRegion& region, CZone* zone, double z);

// The whole import as the entry runs it: profiles from the installation's filter folder, the
// progress dialog, the error box. 1 on success, 0 on failure or cancel.
int EpsImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z);
// The same with the profiles of another folder (tests).
int EpsImportWithProfiles(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z,
                          const std::string& profileFolder);

}  // namespace epsin
