// Reads an IGES file section by section. Every fault of the file is logged where it is found,
// and reading goes on so that the log names them all; but a file that is cut short inside its
// entity data or whose entity data is damaged is refused as a whole, and the caller's file model
// is filled only after a complete read. Faults that leave every entity's data whole (a wrong
// parameter pointer that the parameter lines' own DE field contradicts, a parameter line count
// that does not match, terminate counts that are off, no terminate section at all) are warnings:
// other programs open such files, and so do we.
#include "Iges/HwIges.h"
#include "Iges/HwStatus.h"

#include <cstdio>

namespace {
// Makes one forward pass over the file, with m_line always holding the line read but not yet used.
// Each section method expects the first line of its section there and leaves the first line of the
// next one behind. The global section supplies the delimiters and the directory supplies the
// entity types, and parsing the parameter data needs both, so the order of sections is fixed.
// Damage is collected in m_damaged while reading goes on, and Read turns it into a refusal at the
// end. Everything is built in m_file and swapped into the caller's model as the last step.
const char* const kUnit = "HwIgesReader.cpp";

}  // namespace

HwIgesFileReader::HwIgesFileReader(HwIgesFile& file, const HwStdString& path, HwAbstractMessageLogger& logger,
                                   HwIgesFileReaderProgressTracker* tracker)
    : m_target(file), m_path(path), m_logger(logger), m_tracker(tracker), m_reader(path) {}

long HwIgesFileReader::Read() {
  HwStdString text("Reading ");
  text += m_path;
  HW_TRY(kUnit, m_logger.Send(HwMsgInfo, text));
  long st = ReadInternal();
  // The section methods return success after logged damage so that they can go on; here the flag
  // becomes the result. A status that stopped the reading takes precedence.
  if (st == kHwOk && m_damaged) st = kHwFileDamaged;
  if (st == kHwOk) {
    HW_TRY(kUnit, m_logger.Send(HwMsgInfo, "File completely read"));
    m_target.Swap(m_file);
    return kHwOk;
  }
  // The range test relies on the ended-in codes being consecutive in section order, which is also
  // how ReadNextValidLine forms them.
  if (st >= kHwEndedInStart && st <= kHwEndedInParameters) {
    HW_TRY(kUnit, m_logger.SendWithReason(HwMsgError, "Incomplete file read", st));
  } else if (st == kHwFileDamaged) {
    HW_TRY(kUnit, m_logger.SendWithReason(HwMsgError, "File not read", st));
  }
  return HwFail(st, kUnit);
}

long HwIgesFileReader::ReadInternal() {
  HW_TRY(kUnit, ReadToStartSection());
  HW_TRY(kUnit, ReadStartSection());
  HW_TRY(kUnit, ReadGlobalSection());
  HW_TRY(kUnit, ReadDirectorySection());
  if (m_tracker) HW_TRY(kUnit, m_tracker->EntityCount(m_file.CountDirectoryEntities()));
  HW_TRY(kUnit, ReadParameterSection());
  HW_TRY(kUnit, ReadTerminateSection());
  // Every directory entry points at parameter data and all parameter data belongs to an entry.
  for (const auto* p = m_file.BeginDirectory(); p != m_file.EndDirectory(); ++p)
    if (!m_file.ParametersPresent(p->first) && m_leftOut.find(p->first) == m_leftOut.end())
      HW_TRY(kUnit, DamagedDE("Parameter data missing for DE %d", p->first));
  // This is the reverse of the check above, for parameter data stored under a DE that the
  // directory never defined.
  for (const auto* p = m_file.BeginParameters(); p != m_file.EndParameters(); ++p)
    if (!m_file.DirectoryPresent(p->first)) HW_TRY(kUnit, DamagedDE("Directory entry missing for DE %d", p->first));
  return m_file.IsOkay();
}

long HwIgesFileReader::Damaged(const char* message) {
  // What is returned is the logger's status, not the damage, so callers wrapped in HW_TRY stop
  // only if the message could not be sent.
  m_damaged = true;
  return m_logger.Send(HwMsgError, message);
}

long HwIgesFileReader::DamagedDE(const char* format, unsigned de) {
  m_damaged = true;
  return SendDE(HwMsgError, format, de);
}

long HwIgesFileReader::SendDE(HwMessageSeverityClass severity, const char* format, unsigned de) {
  char text[160];
  // The format must contain exactly one %d, which is why the DE is cast to int. Text beyond the
  // buffer is cut off by snprintf.
  std::snprintf(text, sizeof text, format, static_cast<int>(de));
  return m_logger.Send(severity, text);
}

bool HwIgesFileReader::ValidateLine() const {
  // A usable line has 80 columns, with the section letter at index 72 and a positive sequence
  // number in the seven columns after it. C is accepted too, so that ReadToStartSection can
  // recognise the compressed format.
  if (m_line.size() != 80) return false;
  char c = m_line[72];
  if (c != 'C' && c != 'D' && c != 'G' && c != 'P' && c != 'S' && c != 'T') return false;
  return FieldToInt(m_line, 73, 7) > 0;
}

unsigned HwIgesFileReader::GetLineNumber() const { return static_cast<unsigned>(FieldToInt(m_line, 73, 7)); }

unsigned HwIgesFileReader::GetLineParameterDE() const {
  // In parameter lines the eight columns before the section letter hold the DE of the entity. A
  // field that is not positive gives 0.
  int de = FieldToInt(m_line, 64, 8);
  return de > 0 ? static_cast<unsigned>(de) : 0u;
}

long HwIgesFileReader::ReadNextValidLine(HwIgesSectionNumber section) {
  m_hadToSkip = false;
  for (;;) {
    long st = m_reader.ReadLine(m_line);
    if (st != kHwOk) return HwFail(st, kUnit);
    // An empty line alone does not end the file; the reader must also be at its end. The code is
    // the start section's code plus the section number, so callers can tell where the file
    // stopped.
    if (m_line.size() == 0 && m_reader.EndOfFile()) return static_cast<long>(kHwEndedInStart) + section;
    if (ValidateLine()) {
      // These tallies are what ReadTerminateSection compares with the terminate line. They count
      // valid lines only, not those skipped.
      switch (GetLineSection()) {
        case 'S':
          ++m_lineCounts[0];
          break;
        case 'G':
          ++m_lineCounts[1];
          break;
        case 'D':
          ++m_lineCounts[2];
          break;
        case 'P':
          ++m_lineCounts[3];
          break;
        default:
          break;
      }
      return kHwOk;
    }
    m_hadToSkip = true;
  }
}

long HwIgesFileReader::ReadToStartSection() {
  if (m_reader.EndOfFile()) return HwFail(kHwReadError, kUnit);
  long st = ReadNextValidLine(HwIgesStart);
  // The end was reached without one valid line, so nothing in the file looks like IGES.
  if (st == kHwEndedInStart) {
    HW_TRY(kUnit, m_logger.Send(HwMsgError, "File is not an IGES file"));
    return HwFail(kHwNotIges, kUnit);
  }
  HW_TRY(kUnit, st);
  if (WeHadToSkip()) HW_TRY(kUnit, m_logger.Send(HwMsgWarning, "Garbage at beginning of file"));
  if (GetLineSection() == 'C') {
    HW_TRY(kUnit, m_logger.Send(HwMsgError, "File is IGES compressed format"));
    return HwFail(kHwCompressedFormat, kUnit);
  }
  return kHwOk;
}

long HwIgesFileReader::ReadStartSection() {
  if (GetLineSection() != 'S') {
    HW_TRY(kUnit, m_logger.Send(HwMsgWarning, "No start section"));
  } else {
    // After the first fault the checks are switched off, so the section reports only one, but its
    // remaining lines are still stored.
    bool checks = true;
    unsigned count = 0;
    while (GetLineSection() == 'S') {
      HW_TRY(kUnit, m_file.AddStartLine(GetLineData()));
      ++count;
      if (checks && GetLineNumber() != count) {
        HW_TRY(kUnit, Damaged("Line numbers not in sequence in start section"));
        checks = false;
      }
      // This overwrites m_line, so the data and number of the current line have to be used before
      // it.
      HW_TRY(kUnit, ReadNextValidLine(HwIgesStart));
      if (WeHadToSkip() && checks) {
        HW_TRY(kUnit, Damaged("Damanged lines in start section"));
        checks = false;
      }
    }
  }
  if (m_tracker) HW_TRY(kUnit, m_tracker->SectionFinished(HwIgesStart));
  return kHwOk;
}

long HwIgesFileReader::FindDelimiters(const HwStdString& text) {
  char p = ',', r = ';';
  unsigned n = text.size(), i = 0;
  auto hollerith = [&](unsigned at) { return at + 2 < n && text[at] == '1' && text[at + 1] == 'H'; };
  // The global section begins by naming its own delimiters. "1H//1H#/" gives '/' and '#': the
  // character after the first 1H is at index 2, its delimiter follows at 3, and the second 1H
  // starts at 4. In ",," both are left out, so the defaults ',' and ';' stay.
  if (hollerith(0)) {
    p = text[2];
    i = 3;
  } else if (n && text[0] == ',') {
    i = 0;
  } else {
    return HwFail(kHwGlobalGarbled, kUnit);
  }
  if (i < n) {
    if (text[i] != p) return HwFail(kHwGlobalGarbled, kUnit);
    ++i;
    if (i < n) {
      if (hollerith(i))
        r = text[i + 2];
      else if (text[i] != p)
        return HwFail(kHwGlobalGarbled, kUnit);
    }
  }
  // Delimiters that the parser could not tell from the values themselves.
  auto usable = [](char c) {
    // Digits, signs, the point and the exponent letters occur in numbers, H introduces a string
    // and blanks are padding, so none of them can separate values.
    return c != ' ' && c != '.' && c != '+' && c != '-' && !(c >= '0' && c <= '9') && c != 'H' && c != 'D' &&
           c != 'E' && c != 'd' && c != 'e';
  };
  if (p == r || !usable(p) || !usable(r)) return HwFail(kHwGlobalGarbled, kUnit);
  // The members change only after both characters have passed, and every later parse of parameter
  // data uses them.
  m_parameterDelimiter = p;
  m_recordDelimiter = r;
  return kHwOk;
}

long HwIgesFileReader::ReadGlobalSection() {
  if (GetLineSection() != 'G') {
    HW_TRY(kUnit, m_logger.Send(HwMsgError, "No global section"));
  } else {
    bool checks = true;
    HwStdString text;
    unsigned expected = 1;
    // Without the first line the delimiters are unknown, so no text is collected and the parsing
    // below is skipped.
    if (GetLineNumber() != 1) {
      HW_TRY(kUnit, Damaged("Beginning of global section missing"));
      checks = false;
    }
    while (GetLineSection() == 'G') {
      if (checks && GetLineNumber() != expected) {
        HW_TRY(kUnit, Damaged("Line numbers not in sequence in global section"));
        checks = false;
      }
      ++expected;
      // Joining lines across a gap would run unrelated values together, so collecting stops at the
      // first fault. What came before it is still parsed.
      if (checks) text += GetLineData();
      HW_TRY(kUnit, ReadNextValidLine(HwIgesGlobal));
      if (WeHadToSkip() && checks) {
        HW_TRY(kUnit, Damaged("Damanged lines in global section"));
        checks = false;
      }
    }
    if (text.InError()) return HwFail(kHwOutOfMemory, kUnit);
    if (text.size()) {
      HW_TRY(kUnit, FindDelimiters(text));
      HwFreeFormattedData values;
      HwFFDFieldFault fault;
      long st = ParseIgesFFDString(text, m_parameterDelimiter, m_recordDelimiter, values, nullptr, &fault);
      if (st == kHwNotANumber) {
        char message[120];
        // The fault's field counts from 0, while the message counts from 1.
        std::snprintf(message, sizeof message, "Global section parameter %u holds \"%s\", which is not a number",
                      fault.field + 1, fault.text);
        HW_TRY(kUnit, m_logger.Send(HwMsgError, message));
      }
      if (st == kHwCountOutOfRange || st == kHwNotANumber) return HwFail(kHwGlobalGarbled, kUnit);
      HW_TRY(kUnit, st);
      HwIgesGlobalSection global(values);
      HW_TRY(kUnit, global.IsOkay());
      HW_TRY(kUnit, m_file.SetGlobalData(global));
    }
  }
  if (m_tracker) HW_TRY(kUnit, m_tracker->SectionFinished(HwIgesGlobal));
  return kHwOk;
}

long HwIgesFileReader::ReadDirectorySection() {
  if (GetLineSection() != 'D') {
    HW_TRY(kUnit, m_logger.Send(HwMsgError, "No directory section"));
  } else {
    bool reports = true;
    bool pending = false;
    unsigned pendingNumber = 0;
    HwStdString pendingData;
    // Every gap marks the file as damaged, but only the first one is logged.
    auto missing = [&]() -> long {
      m_damaged = true;
      if (!reports) return kHwOk;
      reports = false;
      return m_logger.Send(HwMsgError, "Missing lines in directory section");
    };
    while (GetLineSection() == 'D') {
      unsigned number = GetLineNumber();
      if (number & 1) {
        if (pending) HW_TRY(kUnit, missing());
        pending = true;
        pendingNumber = number;
        // The first half is copied because m_line is overwritten before the second half arrives.
        pendingData = GetLineData();
        if (pendingData.InError()) return HwFail(kHwOutOfMemory, kUnit);
      } else if (pending && number == pendingNumber + 1) {
        HW_TRY(kUnit, m_file.SetDirectoryData(pendingNumber, pendingData, GetLineData()));
        pending = false;
        if (m_tracker) HW_TRY(kUnit, m_tracker->EntityDirectoryRead());
      } else {
        // An even line with no matching first line cannot be placed. A waiting first line stays
        // pending and is reported later.
        HW_TRY(kUnit, missing());
      }
      HW_TRY(kUnit, ReadNextValidLine(HwIgesDirectory));
      if (WeHadToSkip()) HW_TRY(kUnit, missing());
    }
    // The section ended between the two lines of an entry.
    if (pending) HW_TRY(kUnit, missing());
  }
  if (m_tracker) HW_TRY(kUnit, m_tracker->SectionFinished(HwIgesDirectory));
  return kHwOk;
}

long HwIgesFileReader::ReadParameterSection() {
  if (GetLineSection() != 'P') {
    HW_TRY(kUnit, m_logger.Send(HwMsgError, "No parameter section"));
  } else {
    while (!m_endedAfterParameters && GetLineSection() == 'P') HW_TRY(kUnit, ReadParameterEntry());
  }
  if (m_tracker) HW_TRY(kUnit, m_tracker->SectionFinished(HwIgesParameter));
  return kHwOk;
}

long HwIgesFileReader::ReadParameterEntry() {
  unsigned de = GetLineParameterDE();
  unsigned first = GetLineNumber();
  // Without a directory entry the type stays 0, so the data is accepted below only if it is empty
  // or begins with 0.
  int type = 0;
  bool expectLast = false;
  unsigned last = 0, lineCount = 0;
  if (m_file.DirectoryPresent(de)) {
    const HwIgesDirectoryEntry& entry = m_file.GetDirectory(de);
    type = entry.m_entityType;
    if (entry.m_parameterPointer == static_cast<int>(first) && entry.m_parameterLineCount > 0) {
      expectLast = true;
      lineCount = static_cast<unsigned>(entry.m_parameterLineCount);
      last = first + lineCount - 1;
    } else {
      // The parameter lines name their entity themselves, so the data is still found.
      HW_TRY(kUnit, SendDE(HwMsgWarning, "Directory parameter line address is incorrect for DE %d", de));
    }
  }
  bool checks = true, seenLast = false;
  unsigned next = first, lines = 0;
  HwStdString text;
  auto gap = [&]() -> long {
    m_damaged = true;
    // Once the expected last line has been read, this entity is complete and the gap belongs to
    // some other one. Its checks therefore stay on and its data is still parsed; before that point
    // the data is given up.
    if (seenLast) return m_logger.Send(HwMsgError, "Missing lines in parameter data, DE unknown");
    checks = false;
    char message[100];
    std::snprintf(message, sizeof message, "Missing lines in parameter data for DE %d", static_cast<int>(de));
    return m_logger.Send(HwMsgError, message);
  };
  long read = kHwOk;
  while (GetLineSection() == 'P' && GetLineParameterDE() == de) {
    unsigned number = GetLineNumber();
    if (checks && number != next) HW_TRY(kUnit, gap());
    next = number + 1;
    ++lines;
    // Only the first 64 columns are data; the DE pointer, section letter and sequence number
    // follow them.
    text.Append(m_line.begin(), 64);
    if (text.InError()) return HwFail(kHwOutOfMemory, kUnit);
    if (expectLast && number == last) seenLast = true;
    read = ReadNextValidLine(HwIgesParameter);
    // The status is kept for later, because the entity just collected must still be parsed even if
    // the file ends here.
    if (read != kHwOk) break;
    if (WeHadToSkip() && checks) HW_TRY(kUnit, gap());
  }
  // Only the end of the file is dealt with below; any other read failure stops at once.
  if (read != kHwOk && read != kHwEndedInParameters) return HwFail(read, kUnit);
  if (expectLast && lines != lineCount)
    HW_TRY(kUnit, SendDE(HwMsgWarning, "Parameter line count is incorrect for DE %d", de));
  if (checks) {
    HwFreeFormattedData values;
    HwFFDFieldFault fault;
    long st = ParseIgesFFDString(text, m_parameterDelimiter, m_recordDelimiter, values, nullptr, &fault);
    if (st == kHwCountOutOfRange) {
      HW_TRY(kUnit, DamagedDE("Parameter data for DE %d holds a number out of range.  Discarding.", de));
    } else if (st == kHwNotANumber) {
      // The one entity is left out; the rest of the file is sound.
      char message[160];
      // Here the field number is printed as it is: field 0 is the entity type, so field 1 is
      // already the first parameter.
      std::snprintf(message, sizeof message,
                    "Parameter data for DE %u: parameter %u holds \"%s\", which is not a number.  Entity left out.", de,
                    fault.field, fault.text);
      HW_TRY(kUnit, m_logger.Send(HwMsgError, message));
      // This entry keeps the final check in ReadInternal from reporting the missing parameter data
      // as damage, so the file can still be accepted.
      m_leftOut[de] = fault.field;
      HW_TRY(kUnit, m_leftOut.IsOkay());
    } else {
      HW_TRY(kUnit, st);
      // The data must repeat the type given in the directory, so an entry of type 110 needs 110 as
      // its first value. Data without any values is stored as it is.
      if (values.Count() == 0 || (values[0].IsInteger() && values[0].GetInteger() == type))
        HW_TRY(kUnit, m_file.TakeParameterData(de, values));
      else
        HW_TRY(kUnit, DamagedDE("First entry of parameter data for DE %d is not the type.  Possibly incomplete.  "
                                "Discarding.",
                                de));
    }
  }
  if (read != kHwOk) {
    // The end of the file after an entity whose data is whole is a missing terminate section;
    // inside an entity it is a file cut short.
    if (!checks || !EndsWithRecordDelimiter(text)) return read;
    // There is no current line any more; this flag ends the loop over the entities and keeps
    // ReadTerminateSection from looking at m_line.
    m_endedAfterParameters = true;
  }
  if (m_tracker) HW_TRY(kUnit, m_tracker->EntityParametersRead());
  return kHwOk;
}

bool HwIgesFileReader::EndsWithRecordDelimiter(const HwStdString& text) const {
  // Each line adds all 64 of its columns, so the delimiter is usually followed by padding:
  // "110,1.;   " still counts as ended. Text that is empty or all blanks does not.
  for (unsigned i = text.size(); i-- > 0;) {
    if (text[i] == ' ') continue;
    return text[i] == m_recordDelimiter;
  }
  return false;
}

long HwIgesFileReader::ReadTerminateSection() {
  if (m_endedAfterParameters || GetLineSection() != 'T') {
    HW_TRY(kUnit, m_logger.Send(HwMsgError, "Missing terminate section"));
    return kHwOk;
  }
  // The counts of the terminate line must be those of the sections read.
  static const char letters[4] = {'S', 'G', 'D', 'P'};
  bool match = true;
  for (unsigned k = 0; k < 4; ++k) {
    // The line holds four fields of eight columns, a letter and then seven digits. For k = 2 the
    // letter D is at index 16 and its count at 17 to 23. ValidateLine has already ensured 80
    // columns, so these positions exist.
    HwStdString field(m_line, 8 * k + 1, 7);
    int count = 0;
    if (m_line[8 * k] != letters[k] || !FixedStringToInt(field, 7, count) || count != static_cast<int>(m_lineCounts[k]))
      match = false;
  }
  if (!match) HW_TRY(kUnit, m_logger.Send(HwMsgWarning, "Terminate section counts do not match the file"));
  if (m_tracker) HW_TRY(kUnit, m_tracker->SectionFinished(HwIgesTerminate));
  return kHwOk;
}
