// Output file names of a run and the automation launch that may follow it.
//
// Names: with ExtIsFixed 0 the files are the output path without its extension followed by ".U"
// and the number in two digits; with ExtIsFixed 1 the path's drive and folder followed by ExtName
// and ExtEnd, ExtEnd holding the number's place. A number format from a machine file is used only
// when it holds exactly one integer conversion (flags and width allowed).
//
// The automation launch (section AUTOMATION of the machine file) starts an outside program with
// an argument vector, never through a shell; "%s" in its parameters receives the output folder
// text by plain substitution.
#pragma once
#include <string>
#include <vector>

// True when `format` holds exactly one conversion and it is an integer one ("%02d", "%-3i",
// "%u"); "%%" is a literal percent.
bool OutNameIsNumberFormat(const std::string& format);
// `format` with its integer conversion given `number` (a checked format only).
std::string OutNameFormatNumber(const std::string& format, int number);

// The dialog's proposal when a machine is applied: from the job name (the drawing's path) and the
// folder of PATH_FILE_OUT when set; with ExtIsFixed 0 drive + folder + name + ExtEnd formatted with
// NUMSTART, with ExtIsFixed 1 drive + folder alone. `extName` receives the job's name. ExtEnd that
// is not a number format gives ".U%02d" (ExtIsFixed 0) or "_%02d.ISO" (ExtIsFixed 1).
std::string OutNameProposal(const std::string& jobName, const std::string& pathFileOut, int extIsFixed,
                            const std::string& extEnd, int numStart, std::string* extName);

// The file channel of a run: its base, whether the base is a format, and the output folder text.
struct OutNameFiles {
  std::string base;
  int nameIsFormat = 0;
  std::string folderText;
};
OutNameFiles OutNameForFiles(const std::string& outputPath, int extIsFixed, const std::string& extName,
                             const std::string& extEnd);
// The output folder text of a port run: "ON_PORT", or for PORT 2 the port description without
// its extension ("ON_FILE_PORT" when nothing remains).
std::string OutNameForPort(int portKind, const std::string& portDescr);

// The automation launch after a successful port or file run. Reads section AUTOMATION of the
// machine file; true when a program was started.
bool OutNameAutomationLaunch(const char* machineFile, const std::string& folderText);
// The argument vector of "Command Parameters": the parameters split at blanks (double quotes
// group), "%s" in each replaced by the folder text.
std::vector<std::string> OutNameLaunchArguments(const std::string& command, const std::string& parameters,
                                                const std::string& folderText);
// A top-level window of the program with the given class (object or class name; empty: any) and
// title (empty: any).
bool OutNameFindWindow(const std::string& windowClass, const std::string& title);
