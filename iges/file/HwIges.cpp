// Base layer, message logging, line reading and fixed fields, and the in-memory IGES file.
#include "Iges/HwIges.h"
#include "Iges/HwStringAccumulator.h"
#include "Iges/HwStatus.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace {
const char* const kUnit = "HwIges.cpp";

} // namespace

// ---- Base -----------------------------------------------------------------------------------

void iwos_ErrorMessage(long, const char*, unsigned long, const char*) {}

void* HwAllocate(unsigned size, unsigned count)
{
    unsigned long long bytes = static_cast<unsigned long long>(size) * count;
    if (bytes == 0)
        bytes = 1;
    if (bytes > 0xFFFFFFFFull)
        return nullptr;
    return std::malloc(static_cast<size_t>(bytes));
}

void HwFree(void* block)
{
    std::free(block);
}

char* HwStrDup(const char* text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

bool HwStringReserve(unsigned& capacity, char*& buffer, unsigned keep, unsigned needed)
{
    if (needed < capacity || (needed == capacity && buffer))
        return true;
    unsigned long long c = capacity;
    if (c == 0)
        c = needed >= 8 ? needed : 7;
    while (c < needed)
        c *= 2;
    if (c >= 0xFFFFFFFFull)
        return false;
    char* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(c) + 1));
    if (!fresh)
        return false;
    if (keep && buffer)
        std::memcpy(fresh, buffer, keep);
    std::free(buffer);
    buffer = fresh;
    capacity = static_cast<unsigned>(c);
    return true;
}

void hw_assert(bool condition, const char* file, unsigned line)
{
    if (condition)
        return;
    iwos_ErrorMessage(kHwAssertFailure, file, line, "Assert Failure - Unrecoverable");
    std::cerr << "Assertation failure in " << file << ", line " << line << std::endl;
    std::exit(1);
}

void hw_failure(const char* message, const char* file, unsigned line)
{
    iwos_ErrorMessage(kHwAssertFailure, file, line, message);
    std::cerr << "Assertation failure in " << file << ", line " << line << ":\n    " << message << std::endl;
    std::exit(1);
}

// ---- HwStdString ----------------------------------------------------------------------------

HwStdString::HwStdString(const HwStdString& other)
{
    if (other.InError()) {
        MarkInError();
        return;
    }
    Append(other.m_buffer, other.m_length);
}

HwStdString::HwStdString(const HwStdString& other, unsigned position, unsigned count)
{
    if (other.InError()) {
        MarkInError();
        return;
    }
    if (position > other.m_length)
        position = other.m_length;
    if (count == npos || count > other.m_length - position)
        count = other.m_length - position;
    Append(other.m_buffer ? other.m_buffer + position : nullptr, count);
}

HwStdString::HwStdString(const char* text)
{
    if (!text) {
        MarkInError();
        return;
    }
    Append(text, static_cast<unsigned>(std::strlen(text)));
}

HwStdString::HwStdString(const char* text, unsigned count)
{
    if (!text) {
        MarkInError();
        return;
    }
    Append(text, count);
}

HwStdString::HwStdString(unsigned count, char c)
{
    if (!Grow(count))
        return;
    std::memset(m_buffer, c, count);
    m_length = count;
}

HwStdString::HwStdString(HwStdString&& other) noexcept
{
    swap(other);
}

HwStdString::~HwStdString()
{
    std::free(m_buffer);
}

void HwStdString::swap(HwStdString& o) noexcept
{
    std::swap(m_buffer, o.m_buffer);
    std::swap(m_capacity, o.m_capacity);
    std::swap(m_length, o.m_length);
    std::swap(m_unchecked, o.m_unchecked);
}

bool HwStdString::Grow(unsigned needed)
{
    m_unchecked = true;
    if (InError())
        return false;
    if (!HwStringReserve(m_capacity, m_buffer, m_length, needed)) {
        MarkInError();
        return false;
    }
    return true;
}

HwStdString& HwStdString::operator=(const HwStdString& other)
{
    if (this == &other || InError())
        return *this;
    if (other.InError()) {
        MarkInError();
        return *this;
    }
    m_length = 0;
    return Append(other.m_buffer, other.m_length);
}

HwStdString& HwStdString::operator=(const char* text)
{
    if (InError())
        return *this;
    if (!text) {
        MarkInError();
        return *this;
    }
    if (m_buffer && text >= m_buffer && text <= m_buffer + m_length)
        return *this = HwStdString(text);
    m_length = 0;
    return Append(text, static_cast<unsigned>(std::strlen(text)));
}

HwStdString& HwStdString::operator=(HwStdString&& other) noexcept
{
    if (this != &other && !InError())
        swap(other);
    return *this;
}

HwStdString& HwStdString::Append(const char* text, unsigned count)
{
    if (InError())
        return *this;
    if (m_length + static_cast<unsigned long long>(count) >= 0xFFFFFFFFull) {
        MarkInError();
        return *this;
    }
    // The text may lie inside this string's own buffer, which growing would free.
    if (count && m_buffer && text >= m_buffer && text < m_buffer + m_capacity) {
        HwStdString copy(text, count);
        return *this += copy;
    }
    if (!Grow(m_length + count))
        return *this;
    if (count)
        std::memcpy(m_buffer + m_length, text, count);
    m_length += count;
    return *this;
}

HwStdString& HwStdString::operator+=(char c)
{
    return Append(&c, 1);
}

HwStdString& HwStdString::operator+=(const char* text)
{
    if (!text) {
        MarkInError();
        return *this;
    }
    return Append(text, static_cast<unsigned>(std::strlen(text)));
}

HwStdString& HwStdString::operator+=(const HwStdString& other)
{
    if (other.InError()) {
        MarkInError();
        return *this;
    }
    if (&other == this) {
        HwStdString copy(other);
        return Append(copy.m_buffer, copy.m_length);
    }
    return Append(other.m_buffer, other.m_length);
}

bool HwStdString::operator==(const HwStdString& other) const
{
    return m_length == other.m_length && (m_length == 0 || std::memcmp(m_buffer, other.m_buffer, m_length) == 0);
}

bool HwStdString::operator==(const char* text) const
{
    if (!text)
        return false;
    size_t n = std::strlen(text);
    return n == m_length && (n == 0 || std::memcmp(m_buffer, text, n) == 0);
}

bool HwStdString::operator<(const HwStdString& other) const
{
    unsigned n = m_length < other.m_length ? m_length : other.m_length;
    int c = n ? std::memcmp(m_buffer, other.m_buffer, n) : 0;
    if (c != 0)
        return c < 0;
    return m_length < other.m_length;
}

void HwStdString::erase(unsigned position, unsigned count)
{
    if (position >= m_length)
        return;
    if (count > m_length - position)
        count = m_length - position;
    std::memmove(m_buffer + position, m_buffer + position + count, m_length - position - count);
    m_length -= count;
}

void HwStdString::erase(const char* at, unsigned count)
{
    if (m_buffer && at >= m_buffer)
        erase(static_cast<unsigned>(at - m_buffer), count);
}

unsigned HwStdString::find(char c) const
{
    for (unsigned i = 0; i < m_length; ++i)
        if (m_buffer[i] == c)
            return i;
    return npos;
}

const char* HwStdString::c_str() const
{
    if (!m_buffer)
        return "";
    m_buffer[m_length] = '\0';
    return m_buffer;
}

void HwStdString::clear()
{
    if (!InError())
        m_length = 0;
}

void HwStdString::MarkInError()
{
    std::free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 1;
    m_length = 0;
    m_unchecked = true;
}

long HwStdString::IsOkay() const
{
    m_unchecked = false;
    if (InError())
        return HwFail(kHwOutOfMemory, kUnit);
    return kHwOk;
}

std::ostream& operator<<(std::ostream& os, const HwStdString& s)
{
    return os << s.c_str();
}

// ---- HwStringAccumulator --------------------------------------------------------------------

HwStringAccumulator::~HwStringAccumulator()
{
    std::free(m_buffer);
}

long HwStringAccumulator::Append(const char* text, unsigned count)
{
    if (m_length + static_cast<unsigned long long>(count) >= 0xFFFFFFFFull)
        return HwFail(kHwOutOfMemory, kUnit);
    if (!HwStringReserve(m_capacity, m_buffer, m_length, m_length + count))
        return HwFail(kHwOutOfMemory, kUnit);
    if (count)
        std::memcpy(m_buffer + m_length, text, count);
    m_length += count;
    return kHwOk;
}

long HwStringAccumulator::operator+=(char c)
{
    return Append(&c, 1);
}

long HwStringAccumulator::operator+=(const char* text)
{
    return Append(text, text ? static_cast<unsigned>(std::strlen(text)) : 0);
}

const char* HwStringAccumulator::c_str()
{
    if (!m_buffer)
        return "";
    m_buffer[m_length] = '\0';
    return m_buffer;
}

// ---- Messages -------------------------------------------------------------------------------

HwStdString HwAbstractIdentifier::GetName() const
{
    return HwStdString();
}

long HwAbstractMessageLogger::Send(HwMessageSeverityClass severity, const char* text)
{
    return Send(severity, HwStdString(text));
}

long HwAbstractMessageLogger::Send(HwMessageSeverityClass, const HwStdString&)
{
    return kHwOk;
}

long HwAbstractMessageLogger::SendWithReason(HwMessageSeverityClass severity, const char* text, long reason)
{
    return SendWithReason(severity, HwStdString(text), reason);
}

long HwAbstractMessageLogger::SendWithReason(HwMessageSeverityClass severity, const HwStdString& text, long reason)
{
    HwStdString why = LookupReason(reason);
    if (why.InError())
        return HwFail(kHwOutOfMemory, kUnit);
    if (why.size() == 0)
        return Send(severity, text);
    HwStdString line(text);
    line += ":";
    long status = Send(severity, line);
    if (status != kHwOk)
        return status;
    return Send(HwMsgReason, why);
}

void HwAbstractMessageLogger::SendBeginEntity(HwMessageEntityType, const HwAbstractIdentifier&) {}
long HwAbstractMessageLogger::SendEntityCreated()
{
    return kHwOk;
}
long HwAbstractMessageLogger::SendEntityNotCreated(long)
{
    return kHwOk;
}
void HwAbstractMessageLogger::SendEndEntity() {}

HwStdString HwAbstractMessageLogger::LookupReason(long status) const
{
    switch (status) {
    case kHwOutOfMemory: return "Out of memory";
    case kHwInvalidInput: return "(IGES Translator internal error) Invalid input";
    case kHwOutsideDomain: return "(IGES Translator internal error) Outside of domain";
    case kHwReadError: return "Error reading file from disk";
    case kHwCompressedFormat: return "IGES file in obsolete compressed format";
    case kHwNotIges: return "File does not appear to be an IGES file";
    case kHwEndedInStart: return "File ended in start section";
    case kHwEndedInGlobal: return "File ended in global section";
    case kHwEndedInDirectory: return "File ended in directory section";
    case kHwEndedInParameters: return "File ended in parameter section";
    case kHwFileDamaged: return "File is damaged";
    case kHwGlobalGarbled: return "Global section garbled";
    case kHwBadLinearPath: return "Linear path type is not one of the IGES format's";
    case kHwFaceCheckFailed: return "Failed post-creation face/loop checks";
    case kHwNoFace: return "Could not make IwFace(s)";
    case kHwLoopsUnordered: return "Loops must be correctly ordered or correctly orientated.";
    case kHwTwoOuterLoops: return "Two loops have outer loop orientation";
    case kHwParameterGap: return "Parameter space gap greater than model space gap";
    case kHwAllCurvesDegenerate: return "All trimming curves were degenerate";
    case kHwNoParameterCurve: return "A trim loop has no parameter space curve";
    case kHwNoModelCurve: return "A trim loop has no model space curve";
    case kHwCannotReparameterize: return "Surface parameterization cannot be corrected for its NURBS";
    case kHwLoopsUnusable: return "Trim loops usable in neither parameter nor model space";
    case kHwNoDirectory: return "Directory not present";
    case kHwNoParameters: return "Parameters not present";
    case kHwLoopOutsideDomain: return "Parameter loop not in surface parameter space";
    case kHwLoopIsPoint: return "Entire loop is within tolerance (ie a point)";
    case kHwLoopHourglass: return "Loop self-intersection forms hourglass";
    case kHwProjectionFailed: return "Could not project model space curves onto surface";
    case kHwExcessiveMemory: return "Offset surface creation would require excessive memory";
    case kHwRecursiveEntity: return "Entity definition is recursive";
    case kHwInfiniteSurface: return "Cannot create infinite surface";
    default: return HwStdString();
    }
}

namespace {
const char* SeverityPrefix(HwMessageSeverityClass severity)
{
    switch (severity) {
    case HwMsgInfo: return "Info:    ";
    case HwMsgDetail: return "Info:      ";
    case HwMsgInfoStderr: return "Info:    ";
    case HwMsgInfo3: return "Info:    ";
    case HwMsgWarning: return "Warning: ";
    case HwMsgError: return "Error:   ";
    case HwMsgReason: return "Reason:      ";
    }
    hw_failure("Unknown severity level", kUnit, __LINE__);
}

const char* EntityWord(int kind, bool withBlank)
{
    switch (kind) {
    case HwEntityNone: return "";
    case HwEntityPoint: return withBlank ? "point " : "point";
    case HwEntityCurve: return withBlank ? "curve " : "curve";
    case HwEntitySurface: return withBlank ? "surface " : "surface";
    case HwEntityTrimmedSurface: return withBlank ? "trimmed surface " : "trimmed surface";
    case HwEntityBRep: return withBlank ? "BRep " : "BRep";
    }
    hw_failure("Unknown entity type", kUnit, __LINE__);
}
} // namespace

HwMessageLogger::HwMessageLogger(const HwStdString& path)
    : m_stream(new std::ofstream(path.c_str(), std::ios::out | std::ios::trunc)), m_ownsStream(true)
{
    *m_stream << "Started logging messages" << '\n';
}

HwMessageLogger::HwMessageLogger(std::ostream& stream) : m_stream(&stream), m_ownsStream(false)
{
    *m_stream << "Started logging messages" << '\n';
}

HwMessageLogger::~HwMessageLogger()
{
    m_stream->flush();
    if (m_ownsStream)
        delete m_stream;
}

long HwMessageLogger::Send(HwMessageSeverityClass severity, const HwStdString& text)
{
    if (text.InError())
        return HwFail(kHwOutOfMemory, kUnit);
    std::ostream& os = *m_stream;
    os << SeverityPrefix(severity);
    for (unsigned i = 0; i < m_depth; ++i)
        os << "    ";
    os << text.c_str() << '\n';
    if (severity == HwMsgInfoStderr)
        std::cerr << text.c_str() << std::endl;
    return kHwOk;
}

void HwMessageLogger::SendBeginEntity(HwMessageEntityType kind, const HwAbstractIdentifier& identifier)
{
    HwStdString text("Working on ");
    text += EntityWord(kind, true);
    text += identifier.GetName();
    if (text.InError())
        return;
    m_kinds.push_back(kind);
    if (m_kinds.InError())
        return;
    Send(HwMsgInfo, text);
    ++m_depth;
}

long HwMessageLogger::SendEntityCreated()
{
    int kind = m_kinds.size() ? m_kinds.back() : HwEntityNone;
    HwStdString text("Created ");
    text += EntityWord(kind, true);
    return Send(HwMsgInfo, text);
}

long HwMessageLogger::SendEntityNotCreated(long reason)
{
    int kind = m_kinds.size() ? m_kinds.back() : HwEntityNone;
    HwStdString text("Unable to create ");
    text += EntityWord(kind, false);
    return SendWithReason(HwMsgError, text, reason);
}

void HwMessageLogger::SendEndEntity()
{
    if (m_depth == 0)
        return;
    --m_depth;
    m_kinds.pop_back();
}

// ---- Lines and fixed fields -----------------------------------------------------------------

HwTGLowLevelReader::HwTGLowLevelReader(const HwStdString& path)
{
    m_file = std::fopen(path.c_str(), "r");
    if (!m_file) {
        m_atEnd = true;
        return;
    }
    char first[998];
    if (std::fgets(first, sizeof first, m_file) && !std::strchr(first, '\n'))
        m_noLineBreaks = true;
    std::rewind(m_file);
}

HwTGLowLevelReader::~HwTGLowLevelReader()
{
    if (m_file)
        std::fclose(m_file);
}

long HwTGLowLevelReader::ReadLine(HwStdString& line)
{
    line.clear();
    if (line.InError())
        return HwFail(kHwOutOfMemory, kUnit);
    if (!m_file) {
        m_atEnd = true;
        return kHwOk;
    }
    char buffer[82];
    if (m_noLineBreaks) {
        size_t n = std::fread(buffer, 1, 80, m_file);
        if (n == 0) {
            if (std::ferror(m_file))
                return HwFail(kHwReadError, kUnit);
            m_atEnd = true;
            return kHwOk;
        }
        line.Append(buffer, static_cast<unsigned>(n));
        return line.IsOkay();
    }
    for (;;) {
        size_t n = 0;
        int c = 0;
        while (n < 81 && (c = getc_unlocked(m_file)) != EOF) {
            buffer[n++] = static_cast<char>(c);
            if (c == '\n')
                break;
        }
        if (n == 0) {
            if (std::ferror(m_file))
                return HwFail(kHwReadError, kUnit);
            m_atEnd = true;
            return kHwOk;
        }
        if (buffer[n - 1] == '\n') {
            --n;
        } else if (n == 81) {
            // Longer than a record: the rest of the line is not part of it.
            while ((c = getc_unlocked(m_file)) != EOF && c != '\n') {
            }
            --n;
        }
        if (n && buffer[n - 1] == '\r')
            --n; // files written with DOS line ends
        if (n == 0)
            continue;
        line.Append(buffer, static_cast<unsigned>(n));
        return line.IsOkay();
    }
}

int FixedStringToInt(const char* text)
{
    if (!text)
        return 0;
    while (*text && !(*text >= '0' && *text <= '9') && *text != '-')
        ++text;
    // Read as the C library reads a decimal number there (a sign, then digits up to the first
    // other character), without its locale and errno work: every line of a file comes here.
    const bool negative = *text == '-';
    if (negative)
        ++text;
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (v <= INT_MAX) // beyond it the value only saturates
            v = v * 10 + (*text - '0');
    if (negative)
        v = -v;
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

int FixedStringToInt(const HwStdString& text)
{
    return FixedStringToInt(text.c_str());
}

bool FixedStringToInt(const HwStdString& field, unsigned width, int& value)
{
    if (field.size() != width)
        return false;
    unsigned i = 0;
    while (i < width && field[i] == ' ')
        ++i;
    bool negative = false;
    if (i < width && field[i] == '-') {
        negative = true;
        ++i;
    }
    long long v = 0;
    for (; i < width; ++i) {
        char c = field[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return false;
    value = static_cast<int>(v);
    return true;
}

HwStdString IntToFixedString(int value, unsigned width, bool zeroFill)
{
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", value);
    HwStdString result;
    if (static_cast<unsigned>(n) < width) {
        unsigned pad = width - static_cast<unsigned>(n);
        if (zeroFill && value < 0) {
            result += '-';
            result += HwStdString(pad, '0');
            result += digits + 1;
        } else {
            result = HwStdString(pad, zeroFill ? '0' : ' ');
            result += digits;
        }
    } else {
        result = digits;
    }
    if (result.InError())
        HwFail(kHwOutOfMemory, kUnit);
    return result;
}

HwStdString PadString(const HwStdString& text, unsigned width)
{
    HwStdString result(text);
    if (result.InError()) {
        HwFail(kHwOutOfMemory, kUnit);
        return result;
    }
    if (result.size() < width)
        result += HwStdString(width - result.size(), ' ');
    return result;
}

HwStdString PadString(const char* text, unsigned width)
{
    return PadString(HwStdString(text), width);
}

int FieldToInt(const HwStdString& line, unsigned position, unsigned length)
{
    char field[16];
    if (length > 15)
        length = 15;
    unsigned n = 0;
    for (; n < length && position + n < line.size(); ++n)
        field[n] = line[position + n];
    field[n] = '\0';
    return FixedStringToInt(field);
}

// ---- Global section -------------------------------------------------------------------------

namespace {
// The global parameters, by their number in the file, with their kind and member: the one list
// that reading, writing, checking and comparing go through.
enum class GlobalKind { String, Integer, Real };

struct GlobalField {
    int number;
    GlobalKind kind;
    HwStdString HwIgesGlobalSection::*text;
    int HwIgesGlobalSection::*integer;
    double HwIgesGlobalSection::*real;
};

constexpr GlobalField Text(int number, HwStdString HwIgesGlobalSection::*member)
{
    return {number, GlobalKind::String, member, nullptr, nullptr};
}
constexpr GlobalField Integer(int number, int HwIgesGlobalSection::*member)
{
    return {number, GlobalKind::Integer, nullptr, member, nullptr};
}
constexpr GlobalField Real(int number, double HwIgesGlobalSection::*member)
{
    return {number, GlobalKind::Real, nullptr, nullptr, member};
}

using G = HwIgesGlobalSection;
constexpr GlobalField kGlobalFields[] = {
    Text(1, &G::m_parameterDelimiter),   Text(2, &G::m_recordDelimiter),     Text(3, &G::m_sendersProductId),
    Text(4, &G::m_fileName),             Text(5, &G::m_nativeSystemId),      Text(6, &G::m_preprocessorVersion),
    Integer(7, &G::m_integerBits),       Integer(8, &G::m_singleMaxPower),   Integer(9, &G::m_singleDigits),
    Integer(10, &G::m_doubleMaxPower),   Integer(11, &G::m_doubleDigits),    Text(12, &G::m_receiversProductId),
    Real(13, &G::m_modelScale),          Integer(14, &G::m_unitFlag),        Text(15, &G::m_unitName),
    Integer(16, &G::m_lineWeightGradations), Real(17, &G::m_maxLineWidth),   Text(18, &G::m_fileDate),
    Real(19, &G::m_minResolution),       Real(20, &G::m_maxCoordinate),      Text(21, &G::m_author),
    Text(22, &G::m_organisation),        Integer(23, &G::m_versionFlag),     Integer(24, &G::m_draftingStandard),
    Text(25, &G::m_modelDate),           Text(26, &G::m_applicationProtocol),
};
// Fields 25 and 26 are written only as far as they hold something (see CreateFFD).
constexpr int kLastAlwaysWritten = 24;
} // namespace

HwIgesGlobalSection::HwIgesGlobalSection(const HwFreeFormattedData& data)
{
    // A value of the wrong kind or a missing one gives the default and is otherwise ignored.
    const HwFFDTaggedData* v = data.Begin();
    const HwFFDTaggedData* e = data.End();
    for (const GlobalField& field : kGlobalFields) {
        if (v >= e)
            break;
        const HwFFDTaggedData* d = v++;
        switch (field.kind) {
        case GlobalKind::String:
            if (d->IsString())
                this->*field.text = d->GetString();
            break;
        case GlobalKind::Integer:
            if (d->IsInteger())
                this->*field.integer = d->GetInteger();
            break;
        case GlobalKind::Real:
            if (d->IsReal())
                this->*field.real = d->GetReal();
            break;
        }
    }
}

long HwIgesGlobalSection::SetDefaults()
{
    time_t now = std::time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    HwStdString date = TimeToString(local);
    m_parameterDelimiter = ",";
    m_recordDelimiter = ";";
    m_sendersProductId = "Tarvelin Quilvar";
    m_fileName = "";
    m_nativeSystemId = "Quilvar IGES Translator";
    m_preprocessorVersion = "v1.1.3";
    m_integerBits = 32;
    m_singleMaxPower = 38;
    m_singleDigits = 6;
    m_doubleMaxPower = 308;
    m_doubleDigits = 15;
    m_receiversProductId = "";
    m_modelScale = 1.0;
    m_unitFlag = 2;
    m_unitName = "MM";
    m_lineWeightGradations = 1;
    m_maxLineWidth = 1.0;
    m_fileDate = date;
    m_minResolution = 0.001;
    m_maxCoordinate = 10000.0;
    m_author = "";
    m_organisation = "";
    m_versionFlag = 11;
    m_draftingStandard = 0;
    m_modelDate = date;
    m_applicationProtocol = "";
    return IsOkay();
}

HwStdString HwIgesGlobalSection::TimeToString(const tm& time)
{
    char text[64];
    size_t n = std::strftime(text, sizeof text, "%Y%m%d.%H%M%S", &time);
    text[n] = '\0';
    return HwStdString(text);
}

long HwIgesGlobalSection::CreateFFD(HwFreeFormattedData& data) const
{
    HwFFDAssembler a(data);
    // The model date goes out when it or the protocol is there, the protocol only when it is there.
    int last = kLastAlwaysWritten;
    if (m_applicationProtocol.size() != 0)
        last = 26;
    else if (m_modelDate.size() != 0)
        last = 25;
    for (const GlobalField& field : kGlobalFields) {
        if (field.number > last)
            break;
        long st = kHwOk;
        switch (field.kind) {
        case GlobalKind::String: st = a.AddString(this->*field.text); break;
        case GlobalKind::Integer: st = a.AddInteger(this->*field.integer); break;
        case GlobalKind::Real: st = a.AddReal(this->*field.real); break;
        }
        if (st != kHwOk)
            return st;
    }
    return data.IsOkay();
}

long HwIgesGlobalSection::IsOkay() const
{
    long status = kHwOk;
    for (const GlobalField& field : kGlobalFields)
        if (field.kind == GlobalKind::String && (this->*field.text).IsOkay() != kHwOk)
            status = kHwOutOfMemory;
    return status == kHwOk ? kHwOk : HwFail(kHwOutOfMemory, kUnit);
}

namespace {
char DelimiterOf(const HwStdString& s, char standard)
{
    return s.size() ? s[0] : standard;
}
} // namespace

bool HwIgesGlobalSection::operator==(const HwIgesGlobalSection& o) const
{
    // An empty delimiter stands for the standard one.
    if (DelimiterOf(m_parameterDelimiter, ',') != DelimiterOf(o.m_parameterDelimiter, ',') ||
        DelimiterOf(m_recordDelimiter, ';') != DelimiterOf(o.m_recordDelimiter, ';'))
        return false;
    for (const GlobalField& field : kGlobalFields) {
        if (field.number <= 2)
            continue;
        switch (field.kind) {
        case GlobalKind::String:
            if (!(this->*field.text == o.*field.text))
                return false;
            break;
        case GlobalKind::Integer:
            if (this->*field.integer != o.*field.integer)
                return false;
            break;
        case GlobalKind::Real:
            if (this->*field.real != o.*field.real)
                return false;
            break;
        }
    }
    return true;
}

// ---- Directory entry ------------------------------------------------------------------------

HwIgesDirectoryEntry::HwIgesDirectoryEntry(const HwStdString& a, const HwStdString& b)
{
    int* first[] = {&m_entityType, &m_parameterPointer, &m_structure, &m_lineFont,
                    &m_level,      &m_view,             &m_transform, &m_labelDisplay};
    for (unsigned k = 0; k < 8; ++k)
        *first[k] = FieldToInt(a, 8 * k, 8);
    m_blankStatus = FieldToInt(a, 64, 2);
    m_subordinate = FieldToInt(a, 66, 2);
    m_entityUse = FieldToInt(a, 68, 2);
    m_hierarchy = FieldToInt(a, 70, 2);
    int* second[] = {&m_entityType2, &m_lineWeight, &m_color, &m_parameterLineCount, &m_form};
    for (unsigned k = 0; k < 5; ++k)
        *second[k] = FieldToInt(b, 8 * k, 8);
    m_reserved1 = HwStdString(b, 40, 8);
    m_reserved2 = HwStdString(b, 48, 8);
    m_label = HwStdString(b, 56, 8);
    m_subscript = FieldToInt(b, 64, 8);
}

long HwIgesDirectoryEntry::CreateStrings(HwStdString& a, HwStdString& b) const
{
    a = "";
    const int first[] = {m_entityType, m_parameterPointer, m_structure, m_lineFont,
                         m_level,      m_view,             m_transform, m_labelDisplay};
    for (int v : first)
        a += IntToFixedString(v, 8, false);
    for (int v : {m_blankStatus, m_subordinate, m_entityUse, m_hierarchy})
        a += IntToFixedString(v, 2, true);
    b = "";
    for (int v : {m_entityType, m_lineWeight, m_color, m_parameterLineCount, m_form})
        b += IntToFixedString(v, 8, false);
    b += PadString(m_reserved1, 8);
    b += PadString(m_reserved2, 8);
    b += PadString(m_label, 8);
    b += IntToFixedString(m_subscript, 8, false);
    if (a.InError() || b.InError())
        return HwFail(kHwOutOfMemory, kUnit);
    return kHwOk;
}

long HwIgesDirectoryEntry::IsOkay() const
{
    if (m_reserved1.IsOkay() != kHwOk || m_reserved2.IsOkay() != kHwOk || m_label.IsOkay() != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    return kHwOk;
}

bool HwIgesDirectoryEntry::operator==(const HwIgesDirectoryEntry& o) const
{
    return m_entityType == o.m_entityType && m_parameterPointer == o.m_parameterPointer &&
           m_structure == o.m_structure && m_lineFont == o.m_lineFont && m_level == o.m_level &&
           m_view == o.m_view && m_transform == o.m_transform && m_labelDisplay == o.m_labelDisplay &&
           m_blankStatus == o.m_blankStatus && m_subordinate == o.m_subordinate &&
           m_entityUse == o.m_entityUse && m_hierarchy == o.m_hierarchy && m_lineWeight == o.m_lineWeight &&
           m_color == o.m_color && m_parameterLineCount == o.m_parameterLineCount && m_form == o.m_form &&
           m_reserved1 == o.m_reserved1 && m_reserved2 == o.m_reserved2 && m_label == o.m_label &&
           m_subscript == o.m_subscript;
}

// ---- Identifier -----------------------------------------------------------------------------

HwStdString HwGTIgesIdentifier::GetName() const
{
    char number[16];
    std::snprintf(number, sizeof number, "%u", m_de);
    HwStdString name(number);
    if (m_owners.size()) {
        name += " (";
        for (unsigned k = m_owners.size(); k-- > 0;) {
            std::snprintf(number, sizeof number, "%u", m_owners[k]);
            name += number;
            if (k)
                name += ' ';
        }
        name += ")";
    }
    return name;
}

// ---- File -----------------------------------------------------------------------------------

long HwIgesFile::AddStartLine(const HwStdString& line)
{
    if (line.InError())
        return HwFail(kHwOutOfMemory, kUnit);
    m_startLines.push_back(line);
    return m_startLines.IsOkay();
}

long HwIgesFile::SetGlobalData(const HwIgesGlobalSection& global)
{
    m_global = global;
    return m_global.IsOkay();
}

long HwIgesFile::SetDirectoryData(unsigned de, const HwStdString& first, const HwStdString& second)
{
    return SetDirectoryData(de, HwIgesDirectoryEntry(first, second));
}

long HwIgesFile::SetDirectoryData(unsigned de, const HwIgesDirectoryEntry& entry)
{
    HwIgesDirectoryEntry& stored = m_directory[de];
    if (m_directory.IsOkay() != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    stored = entry;
    return stored.IsOkay();
}

long HwIgesFile::SetParameterData(unsigned de, const HwFreeFormattedData& data)
{
    HwFreeFormattedData& stored = m_parameters[de];
    if (m_parameters.IsOkay() != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    stored = data;
    return stored.IsOkay();
}

long HwIgesFile::TakeParameterData(unsigned de, HwFreeFormattedData& data)
{
    HwFreeFormattedData& stored = m_parameters[de];
    if (m_parameters.IsOkay() != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    HwFreeFormattedData empty;
    stored.Swap(empty);
    stored.Swap(data);
    return stored.IsOkay();
}

long HwIgesFile::XeroxHeader(const HwIgesFile& other)
{
    m_startLines = other.m_startLines;
    if (m_startLines.IsOkay() != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    m_global = other.m_global;
    return m_global.IsOkay();
}

unsigned HwIgesFile::LastDE() const
{
    unsigned last = 0;
    if (m_directory.size())
        last = (m_directory.end() - 1)->first;
    if (m_parameters.size() && (m_parameters.end() - 1)->first > last)
        last = (m_parameters.end() - 1)->first;
    return last;
}

unsigned HwIgesFile::CountValidEntities() const
{
    unsigned count = 0;
    for (const auto* p = m_directory.begin(); p != m_directory.end(); ++p)
        if ((p->first & 1) && ParametersPresent(p->first))
            ++count;
    return count;
}

long HwIgesFile::RemoveStragglers()
{
    unsigned last = LastDE();
    for (unsigned de = 1; de <= last && de != 0; de += 2) {
        bool d = DirectoryPresent(de), p = ParametersPresent(de);
        if (d && !p)
            m_directory.erase(de);
        else if (p && !d)
            m_parameters.erase(de);
    }
    if (m_directory.IsOkay() != kHwOk || m_parameters.IsOkay() != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    return kHwOk;
}

long HwIgesFile::Pad()
{
    unsigned last = LastDE();
    HwFreeFormattedData null;
    if (null.AddData(HwFFDTaggedData(0)) != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    for (unsigned de = 1; de <= last && de != 0; de += 2) {
        if (DataPresent(de))
            continue;
        long st = SetDirectoryData(de, HwIgesDirectoryEntry());
        if (st == kHwOk)
            st = SetParameterData(de, null);
        if (st != kHwOk)
            return st;
    }
    return kHwOk;
}

long HwIgesFile::IsOkay() const
{
    if (m_startLines.IsOkay() != kHwOk || m_global.IsOkay() != kHwOk || m_directory.IsOkay() != kHwOk ||
        m_parameters.IsOkay() != kHwOk)
        return HwFail(kHwOutOfMemory, kUnit);
    for (const auto& s : m_startLines)
        if (s.IsOkay() != kHwOk)
            return HwFail(kHwOutOfMemory, kUnit);
    for (const auto* p = m_directory.begin(); p != m_directory.end(); ++p)
        if (p->second.IsOkay() != kHwOk)
            return HwFail(kHwOutOfMemory, kUnit);
    for (const auto* p = m_parameters.begin(); p != m_parameters.end(); ++p)
        if (p->second.IsOkay() != kHwOk)
            return HwFail(kHwOutOfMemory, kUnit);
    return kHwOk;
}

void HwIgesFile::Swap(HwIgesFile& other) noexcept
{
    m_startLines.swap(other.m_startLines);
    std::swap(m_global, other.m_global);
    m_directory.swap(other.m_directory);
    m_parameters.swap(other.m_parameters);
}
