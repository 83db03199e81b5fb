// The list of installed machines (CONFIG\CUTRA.INI), the scan of the machine templates
// (POSTPRO\*.mac) and the accessors through which every single key of a machine file is read or
// written.
//
// A machine is installed by copying a template into the CONFIG folder as "MAC#<slot>.MAH"; the
// slot stays the machine's for its whole life. Every list state is in files: nothing is cached.
// Machine files are ini files: section and key names compare without regard to case, a missing
// file or key reads as the caller's default, reals are written "%lf" in the C locale.
#pragma once
#include <string>

#include "afx/cstring.h"

class CComboBox;

// ---- files

// "<root>/CONFIG/CUTRA.INI": the library's profile file, which holds the machine list. When the
// installation's CONFIG folder cannot be written (an installation shared by its users, or on a
// read-only disk), the list and the installed machines are the user's own, in the CONFIG folder of
// the user's data folder (qv::UserDataFolder): made at the first use from the installation's list
// and the machine files it names, and read first from then on.
CString GetCutraIniPath();
std::string MachineListPath();
// "<root>/POSTPRO/": the folder of the machine templates (with its trailing separator).
CString GetPostproFolder();

// ---- machine list (sections ListMachine and MACHINING of CUTRA.INI)

// Slots beyond this count are never read: a damaged NbMachine cannot make the list endless.
inline constexpr int kMaxMachineSlots = 1000;

// NbMachine: the number of slots ever used (highest slot + 1), limited to 0..kMaxMachineSlots.
int GetNbMachine();
// "FicMachine#<slot>": the machine's file name in the CONFIG folder, empty for a free slot. A value
// that is not a bare file name (a folder part, "." or "..") reads as empty: the list never names
// a file outside the CONFIG folder.
CString GetMachineFileName(int slot);
// The CONFIG folder followed by the slot's file name; empty for a free slot.
CString GetMachineFilePath(int slot);
// NomMachine of the slot's machine file (default "Default", at most 254 characters); empty for a
// free slot.
CString GetMachineName(int slot);
// Installs template `templateName` (a bare name in POSTPRO) into the lowest free slot below
// NbMachine, else into a new slot. Returns 1 and the slot in *slot; returns 0 and leaves the list
// and the folder as they were when the template cannot be copied or its name is not a bare file
// name (the caller tells the user).
int AddMachine(const CString& templateName, int* slot = nullptr);
// Empties the slot's key (the key stays) and deletes its machine file; returns 1.
int RemoveMachine(int slot);
// DEFMACHINE of section MACHINING: the slot of the default machine (default 0).
int GetDefaultMachine();
void SetDefaultMachine(int slot);
// Empties the combo box, then adds the name of each installed machine in slot order with the slot
// as the entry's item data.
void FillMachineCombo(CComboBox* combo);

// ---- scan of the templates (one scan at a time in the process)

// Starts a scan of "*.MAC" (any case) in POSTPRO, ending a scan still open; true when there is at
// least one template. The templates are taken in name order.
bool BeginMacScan();
// The template the scan stands on (name without folder, its NomMachine with default "Default" cut
// to 254 characters, its TypeMachine with default 0), then advances; false once the scan ended.
bool NextMacFile(CString& fileName, CString& machineName, int& type);
// A new scan up to the index-th template (0-based, every type counted); false with an empty file
// name when there are fewer templates.
bool GetMacFileByIndex(int index, CString& fileName, CString& machineName);

// ---- single keys of a machine file (the file by its full path)

// Section "Principal".
CString MacGetString(const CString& file, const CString& key, const CString& defaultValue);
int MacGetInt(const CString& file, const CString& key, int defaultValue);
// The value's first 31 characters converted as a C real (leading number, rest ignored, 0 for a
// text without a number); the default for an empty value, a missing key, the text "COUCOU" in any
// case, a conversion out of range or a value that is not finite.
double MacGetDouble(const CString& file, const CString& key, double defaultValue);
void MacSetString(const CString& file, const CString& key, const CString& value);
void MacSetInt(const CString& file, const CString& key, int value);
// Written with "%lf": six decimals.
void MacSetDouble(const CString& file, const CString& key, double value);

// The same in a given section.
CString MacGetSectionString(const CString& file, const CString& section, const CString& key,
                            const CString& defaultValue);
int MacGetSectionInt(const CString& file, const CString& section, const CString& key, int defaultValue);
double MacGetSectionDouble(const CString& file, const CString& section, const CString& key, double defaultValue);
void MacSetSectionString(const CString& file, const CString& section, const CString& key, const CString& value);
void MacSetSectionInt(const CString& file, const CString& section, const CString& key, int value);
void MacSetSectionDouble(const CString& file, const CString& section, const CString& key, double value);

// Multi-value keys ("%lf,%lf,%lf", "%d,%d,%d,%d"): parsed from the start, values separated by one
// comma, stopping at the first value that cannot be read; values the text does not supply are
// left as they were. Returns the number of values read.
int MacParseDoubles(const char* text, double* values, int count);
int MacParseInts(const char* text, int* values, int count);
// Comma-joined "%lf" or "%d" texts.
CString MacFormatDoubles(const double* values, int count);
CString MacFormatInts(const int* values, int count);
