// Message logging: the logger base with its reason texts, and the logger that writes a file.
#include "Iges/HwIges.h"
#include "Iges/HwStatus.h"
#include "Iges/HwStringAccumulator.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include "file/HwIges_local.h"

// ---- Messages -------------------------------------------------------------------------------

HwStdString HwAbstractIdentifier::GetName() const { return HwStdString(); }

// The char pointer forms here and in SendWithReason only wrap the text and hand it to the string
// forms, where the work is done.
long HwAbstractMessageLogger::Send(HwMessageSeverityClass severity, const char* text) {
  return Send(severity, HwStdString(text));
}

// The base logger drops the message and reports success, so code that logs runs the same without a
// real log.
long HwAbstractMessageLogger::Send(HwMessageSeverityClass, const HwStdString&) { return kHwOk; }

long HwAbstractMessageLogger::SendWithReason(HwMessageSeverityClass severity, const char* text, long reason) {
  return SendWithReason(severity, HwStdString(text), reason);
}

// Turns one call into two messages when the reason has a text: "Unable to create curve" with
// kHwReadError gives "Unable to create curve:" and then, as HwMsgReason, "Error reading file from
// disk". A reason without a text gives the plain message, with no colon.
long HwAbstractMessageLogger::SendWithReason(HwMessageSeverityClass severity, const HwStdString& text, long reason) {
  HwStdString why = LookupReason(reason);
  if (why.InError()) return HwFail(kHwOutOfMemory, kUnit);
  if (why.size() == 0) return Send(severity, text);
  HwStdString line(text);
  line += ":";
  long status = Send(severity, line);
  // If the message itself could not be sent, its reason is not sent alone.
  if (status != kHwOk) return status;
  return Send(HwMsgReason, why);
}

void HwAbstractMessageLogger::SendBeginEntity(HwMessageEntityType, const HwAbstractIdentifier&) {}
long HwAbstractMessageLogger::SendEntityCreated() { return kHwOk; }
long HwAbstractMessageLogger::SendEntityNotCreated(long) { return kHwOk; }
void HwAbstractMessageLogger::SendEndEntity() {}

// An empty string means that the status has no text here, and SendWithReason depends on that. A
// status code added to the library needs a case here before its reason shows up in a log.
HwStdString HwAbstractMessageLogger::LookupReason(long status) const {
  switch (status) {
    case kHwOutOfMemory:
      return "Out of memory";
    case kHwInvalidInput:
      return "(IGES Translator internal error) Invalid input";
    case kHwOutsideDomain:
      return "(IGES Translator internal error) Outside of domain";
    case kHwReadError:
      return "Error reading file from disk";
    case kHwCompressedFormat:
      return "IGES file in obsolete compressed format";
    case kHwNotIges:
      return "File does not appear to be an IGES file";
    case kHwEndedInStart:
      return "File ended in start section";
    case kHwEndedInGlobal:
      return "File ended in global section";
    case kHwEndedInDirectory:
      return "File ended in directory section";
    case kHwEndedInParameters:
      return "File ended in parameter section";
    case kHwFileDamaged:
      return "File is damaged";
    case kHwGlobalGarbled:
      return "Global section garbled";
    case kHwNotANumber:
      return "A number holds a character that is not part of a number";
    case kHwBadLinearPath:
      return "Linear path type is not one of the IGES format's";
    case kHwFaceCheckFailed:
      return "Failed post-creation face/loop checks";
    case kHwNoFace:
      return "Could not make IwFace(s)";
    case kHwLoopsUnordered:
      return "Loops must be correctly ordered or correctly orientated.";
    case kHwTwoOuterLoops:
      return "Two loops have outer loop orientation";
    case kHwParameterGap:
      return "Parameter space gap greater than model space gap";
    case kHwAllCurvesDegenerate:
      return "All trimming curves were degenerate";
    case kHwNoParameterCurve:
      return "A trim loop has no parameter space curve";
    case kHwNoModelCurve:
      return "A trim loop has no model space curve";
    case kHwCannotReparameterize:
      return "Surface parameterization cannot be corrected for its NURBS";
    case kHwLoopsUnusable:
      return "Trim loops usable in neither parameter nor model space";
    case kHwNoDirectory:
      return "Directory not present";
    case kHwNoParameters:
      return "Parameters not present";
    case kHwLoopOutsideDomain:
      return "Parameter loop not in surface parameter space";
    case kHwLoopIsPoint:
      return "Entire loop is within tolerance (ie a point)";
    case kHwLoopHourglass:
      return "Loop self-intersection forms hourglass";
    case kHwProjectionFailed:
      return "Could not project model space curves onto surface";
    case kHwExcessiveMemory:
      return "Offset surface creation would require excessive memory";
    case kHwRecursiveEntity:
      return "Entity definition is recursive";
    case kHwInfiniteSurface:
      return "Cannot create infinite surface";
    default:
      return HwStdString();
  }
}

namespace {
// The Info, Warning and Error prefixes are padded to nine characters so that the texts line up.
// HwMsgDetail has eleven and HwMsgReason thirteen, which sets their texts in by two and four
// columns.
const char* SeverityPrefix(HwMessageSeverityClass severity) {
  switch (severity) {
    case HwMsgInfo:
      return "Info:    ";
    case HwMsgDetail:
      return "Info:      ";
    case HwMsgInfoStderr:
      return "Info:    ";
    case HwMsgInfo3:
      return "Info:    ";
    case HwMsgWarning:
      return "Warning: ";
    case HwMsgError:
      return "Error:   ";
    case HwMsgReason:
      return "Reason:      ";
  }
  // Reached only by a value outside the cases above. There is no default, so a compiler that
  // checks enum switches can point out a severity that was added without a prefix.
  hw_failure("Unknown severity level", kUnit, __LINE__);
}

// `withBlank` adds the blank that separates the word from what follows. HwEntityNone gives an
// empty string either way, so "Working on " is then followed directly by the entity's name.
const char* EntityWord(int kind, bool withBlank) {
  switch (kind) {
    case HwEntityNone:
      return "";
    case HwEntityPoint:
      return withBlank ? "point " : "point";
    case HwEntityCurve:
      return withBlank ? "curve " : "curve";
    case HwEntitySurface:
      return withBlank ? "surface " : "surface";
    case HwEntityTrimmedSurface:
      return withBlank ? "trimmed surface " : "trimmed surface";
    case HwEntityBRep:
      return withBlank ? "BRep " : "BRep";
  }
  hw_failure("Unknown entity type", kUnit, __LINE__);
}
}  // namespace

// The file at `path` is emptied on opening, so a log holds one logger's messages. The stream is
// made here, and the destructor deletes it.
HwMessageLogger::HwMessageLogger(const HwStdString& path)
    : m_stream(new std::ofstream(path.c_str(), std::ios::out | std::ios::trunc)), m_ownsStream(true) {
  *m_stream << "Started logging messages" << '\n';
}

// The stream is borrowed: it has to outlive the logger, whose destructor still flushes it.
HwMessageLogger::HwMessageLogger(std::ostream& stream) : m_stream(&stream), m_ownsStream(false) {
  *m_stream << "Started logging messages" << '\n';
}

// Lines end in '\n' without a flush, so the last of them may still be buffered until now.
HwMessageLogger::~HwMessageLogger() {
  m_stream->flush();
  if (m_ownsStream) delete m_stream;
}

// Writes prefix, indent and text as one line. The indent is four blanks for each open entity: a
// warning inside two entities starts with "Warning: " and eight blanks.
long HwMessageLogger::Send(HwMessageSeverityClass severity, const HwStdString& text) {
  if (text.InError()) return HwFail(kHwOutOfMemory, kUnit);
  std::ostream& os = *m_stream;
  os << SeverityPrefix(severity);
  for (unsigned i = 0; i < m_depth; ++i) os << "    ";
  os << text.c_str() << '\n';
  // This severity goes to the log and also to the standard error stream, there without prefix or
  // indent, and endl makes it appear at once.
  if (severity == HwMsgInfoStderr) std::cerr << text.c_str() << std::endl;
  return kHwOk;
}

// Opens a level: m_kinds remembers what is being worked on for the closing messages, and m_depth
// sets the indent. SendEndEntity takes both back.
void HwMessageLogger::SendBeginEntity(HwMessageEntityType kind, const HwAbstractIdentifier& identifier) {
  HwStdString text("Working on ");
  text += EntityWord(kind, true);
  text += identifier.GetName();
  if (text.InError()) return;
  m_kinds.push_back(kind);
  if (m_kinds.InError()) return;
  // Sent before m_depth grows, so the heading stands at the outer level and what follows is set in
  // under it.
  Send(HwMsgInfo, text);
  ++m_depth;
}

// Names the innermost open entity, so it has to come before the SendEndEntity that removes its
// kind. With no entity open the text has no kind word.
long HwMessageLogger::SendEntityCreated() {
  int kind = m_kinds.size() ? m_kinds.back() : HwEntityNone;
  HwStdString text("Created ");
  text += EntityWord(kind, true);
  return Send(HwMsgInfo, text);
}

long HwMessageLogger::SendEntityNotCreated(long reason) {
  int kind = m_kinds.size() ? m_kinds.back() : HwEntityNone;
  HwStdString text("Unable to create ");
  // The word comes without its blank because SendWithReason may put a colon right after it.
  text += EntityWord(kind, false);
  return SendWithReason(HwMsgError, text, reason);
}

void HwMessageLogger::SendEndEntity() {
  // An end without an open entity is ignored; otherwise m_depth, which is unsigned, would wrap to
  // a huge indent.
  if (m_depth == 0) return;
  --m_depth;
  m_kinds.pop_back();
}
