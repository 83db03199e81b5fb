// Prints an IGES file in the fixed 80-column form. The parameter section is laid out first so
// that every directory entry carries its parameter pointer and line count when it is printed.
#include "Iges/HwIges.h"
#include "Iges/HwStatus.h"

#include <charconv>
#include <ostream>

namespace {
const char* const kUnit = "HwIgesWriter.cpp";

char FirstOr(const HwStdString& s, char standard) { return s.size() ? s[0] : standard; }

// Owns the character lines that CreateIgesFFDStrings hands out.
struct LineBlocks {
  HwStdVector<char*> lines;
  ~LineBlocks() {
    for (char* line : lines) HwFree(line);
  }
};
}  // namespace

HwIgesFileWriter::HwIgesFileWriter(HwIgesFile& file, std::ostream& stream, HwAbstractMessageLogger& logger)
    : m_file(file),
      m_logger(logger),
      m_stream(stream),
      m_parameterDelimiter(FirstOr(file.GetGlobalSection().m_parameterDelimiter, ',')),
      m_recordDelimiter(FirstOr(file.GetGlobalSection().m_recordDelimiter, ';')) {}

long HwIgesFileWriter::SetTerminators(char parameterDelimiter, char recordDelimiter) {
  m_parameterDelimiter = parameterDelimiter;
  m_recordDelimiter = recordDelimiter;
  HwIgesGlobalSection& global = m_file.GetGlobalSection();
  global.m_parameterDelimiter = HwStdString(1, parameterDelimiter);
  global.m_recordDelimiter = HwStdString(1, recordDelimiter);
  if (global.m_parameterDelimiter.InError() || global.m_recordDelimiter.InError()) return HwFail(kHwOutOfMemory, kUnit);
  return kHwOk;
}

long HwIgesFileWriter::StreamStatus() const { return m_stream.good() ? kHwOk : HwFail(kHwReadError, kUnit); }

long HwIgesFileWriter::Write() {
  HW_TRY(kUnit, StreamStatus());
  HW_TRY(kUnit, PrepareToWrite());
  HW_TRY(kUnit, WriteStartSection());
  HW_TRY(kUnit, WriteGlobalSection());
  HW_TRY(kUnit, WriteDirectorySection());
  HW_TRY(kUnit, WriteParameterSection());
  HW_TRY(kUnit, WriteTerminateSection());
  m_stream.flush();
  return StreamStatus();
}

namespace {
// Appends value right-aligned in a field of width characters, as IntToFixedString(value, width,
// false) makes it (wider values whole).
void AppendField(HwStdString& out, unsigned value, unsigned width) {
  char field[32] = "                ";
  if (width > 16) width = 16;
  char* end = std::to_chars(field + 16, field + sizeof field, value).ptr;
  const unsigned n = static_cast<unsigned>(end - (field + 16));
  const unsigned shown = n < width ? width : n;
  out.Append(end - shown, shown);
}

// The parameter lines of the entities, laid out one after the other in one text.
struct ParameterLines {
  HwStdString* text;
  unsigned de;
  unsigned* sequence;
  unsigned count;
};

long AddParameterLine(void* user, const char* text, unsigned length) {
  ParameterLines& lines = *static_cast<ParameterLines*>(user);
  HwStdString& out = *lines.text;
  // 64 columns of data, the entity's DE pointer, P and the line's sequence number.
  static const char kSpaces[] = "                                                                ";
  out.Append(text, length);
  if (length < 64) out.Append(kSpaces, 64 - length);
  AppendField(out, lines.de, 8);
  out += 'P';
  AppendField(out, (*lines.sequence)++, 7);
  out += '\n';
  ++lines.count;
  return out.InError() ? HwFail(kHwOutOfMemory, kUnit) : kHwOk;
}
}  // namespace

long HwIgesFileWriter::PrepareToWrite() {
  m_parameterText = HwStdString();
  unsigned sequence = 1;
  const HwIgesFile::ParameterMap& parameters = m_file.GetParameterSection();
  for (const auto* p = parameters.begin(); p != parameters.end(); ++p) {
    HW_TRY(kUnit, p->second.IsOkay());
    if (!m_file.DirectoryPresent(p->first)) return HwFail(kHwInvalidInput, kUnit);
    ParameterLines lines{&m_parameterText, p->first, &sequence, 0};
    const unsigned first = sequence;
    HW_TRY(kUnit, p->second.CreateLines(64, m_parameterDelimiter, m_recordDelimiter, AddParameterLine, &lines));
    HwIgesDirectoryEntry& entry = m_file.GetDirectory(p->first);
    entry.m_parameterPointer = static_cast<int>(first);
    entry.m_parameterLineCount = static_cast<int>(lines.count);
  }
  m_parameterCount = sequence - 1;
  return kHwOk;
}

long HwIgesFileWriter::WriteLine(const HwStdString& text, char section, unsigned number) {
  // A text wider than its columns (a long start line or label, a number too large for its
  // field) would shift the section letter and spoil the file.
  if (text.size() > 72) return HwFail(kHwInvalidInput, kUnit);
  HwStdString line = PadString(text, 72);
  line += section;
  line += IntToFixedString(static_cast<int>(number), 7, false);
  if (line.InError()) return HwFail(kHwOutOfMemory, kUnit);
  m_stream << line.c_str() << '\n';
  return kHwOk;
}

long HwIgesFileWriter::WriteLine(const char* text, char section, unsigned number) {
  return WriteLine(HwStdString(text), section, number);
}

long HwIgesFileWriter::WriteStartSection() {
  const HwStdVector<HwStdString>& lines = m_file.GetStartLines();
  m_startCount = 0;
  for (const HwStdString& line : lines) HW_TRY(kUnit, WriteLine(line, 'S', ++m_startCount));
  return StreamStatus();
}

long HwIgesFileWriter::WriteGlobalSection() {
  HwFreeFormattedData values;
  HW_TRY(kUnit, m_file.GetGlobalSection().CreateFFD(values));
  LineBlocks blocks;
  HW_TRY(kUnit, CreateIgesFFDStrings(values, 72, m_parameterDelimiter, m_recordDelimiter, blocks.lines));
  m_globalCount = 0;
  for (char* text : blocks.lines) HW_TRY(kUnit, WriteLine(text, 'G', ++m_globalCount));
  return StreamStatus();
}

long HwIgesFileWriter::WriteDirectorySection() {
  m_directoryCount = 0;
  HwStdString first, second;
  for (const auto* p = m_file.BeginDirectory(); p != m_file.EndDirectory(); ++p) {
    HW_TRY(kUnit, p->second.CreateStrings(first, second));
    HW_TRY(kUnit, WriteLine(first, 'D', p->first));
    HW_TRY(kUnit, WriteLine(second, 'D', p->first + 1));
    m_directoryCount = p->first + 1;
  }
  return StreamStatus();
}

long HwIgesFileWriter::WriteParameterSection() {
  m_stream.write(m_parameterText.begin(), static_cast<std::streamsize>(m_parameterText.size()));
  return StreamStatus();
}

long HwIgesFileWriter::WriteTerminateSection() {
  HwStdString text("S");
  text += IntToFixedString(static_cast<int>(m_startCount), 7, false);
  text += 'G';
  text += IntToFixedString(static_cast<int>(m_globalCount), 7, false);
  text += 'D';
  text += IntToFixedString(static_cast<int>(m_directoryCount), 7, false);
  text += 'P';
  text += IntToFixedString(static_cast<int>(m_parameterCount), 7, false);
  HW_TRY(kUnit, WriteLine(text, 'T', 1));
  return StreamStatus();
}
