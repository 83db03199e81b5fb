// The program's log: lines that code deep in a computation reports (the B-rep modelling code's
// failures, for one) and that no dialog shows at the moment they happen. Each line goes to
// "drafta.log" in the user's state folder (the crash copies' folder; the previous log is kept as
// "drafta.log.1" once the log passes 1 MB) and stays in memory, so that a command that failed can
// show the lines written while it ran.
#pragma once

#include <cstddef>
#include <string>

// Appends text (one or more lines, each ending with a line feed or not) to the log.
void ProgramLogAppend(const char* text);
// The number of lines written so far in this process: a mark for ProgramLogSince.
size_t ProgramLogMark();
// The lines written after the mark, at most maxLines of them (the first ones), each ending with a
// line feed; empty when there are none.
std::string ProgramLogSince(size_t mark, size_t maxLines = 12);
// The log file's path; empty when the state folder cannot be made.
std::string ProgramLogPath();
// Routes the B-rep modelling code's reports into the log.
void InstallProgramLog();
