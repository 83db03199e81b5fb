// The template expansion engine's output: the block the lines of a file or port output are
// composed into and its writes, the line and block entries (numbered or not, the tool-change lines
// left out), raw bytes, line numbering.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "driverapi.h"
#include "usicore.h"
#include "usiengine.h"
#include "usiengine_detail.h"

using namespace usi_engine_detail;

namespace {

// Hands the block's bytes to the output (committed where they lie when the block is the output's
// room, then the next room taken); false when the output refused them.
bool PassOutput(UsiContext* c) {
  const int n = c->outLen;
  c->outLen = 0;
  if (!c->outWindow) return CutraWriteFileOut(c->out, c->outBuf, n) == 1;
  const bool ok = CutraCommitFileOut(c->out, n) == 1;
  UsiTakeOutputRoom(c);
  return ok;
}

// At most 63 bytes of a text for message 8.
const char* Shown(const char* bytes, int length, char (&shown)[64]) {
  const int n = length < 63 ? length : 63;
  std::memcpy(shown, bytes, static_cast<size_t>(n));
  shown[n] = '\0';
  return shown;
}

}  // namespace

namespace usi_engine_detail {

int WriteFailed(UsiContext* c, const char* text) {
  UsiSay(c, 8, text, c->program, static_cast<int>(c->unitLines));
  return 0;
}

int OutputFailed(UsiContext* c, const char* text) {
  // What could not be written is the file (the program's text says nothing of where it went).
  char file[1024];
  if (c->out && CutraGetOutFileName(c->out, file, sizeof file) > 0) return WriteFailed(c, file);
  return WriteFailed(c, text);
}

int Emit(UsiContext* c, const char* bytes, int n) {
  if (!c->outBuffered) return CutraWriteFileOut(c->out, bytes, n) == 1;
  if (c->outLen + n > kUsiOutBufferSize) {
    if (c->outLen > 0 && !PassOutput(c)) return 0;
    if (n > kUsiOutBufferSize) {
      const bool ok = CutraWriteFileOut(c->out, bytes, n) == 1;
      if (c->outWindow) UsiTakeOutputRoom(c);  // the output's bytes now end past the room lent
      return ok;
    }
  }
  std::memcpy(c->outBuf + c->outLen, bytes, static_cast<size_t>(n));
  c->outLen += n;
  return 1;
}

}  // namespace usi_engine_detail

void UsiAdvanceNumbering(UsiContext* c) {
  if (++c->blockRep >= c->Nrep) {
    c->blockNumber += c->Nincr;
    c->blockRep = 0;
  }
}

int UsiExpandLine(UsiContext* c, const char* line) {
  if (line && line[0] == 'n') return Expand(c, line + 1, c->NwithBl == 1);
  return Expand(c, line, false);
}

int UsiExpandBlock(UsiContext* c, int count, const char (*lines)[kUsiLineSize]) {
  for (int i = 0; i < count; ++i)
    if (!UsiExpandLine(c, lines[i])) return 0;
  return 1;
}

bool UsiLineOnlyChangesTool(const char* line) {
  if (!line) return false;
  const char* p = line[0] == 'n' ? line + 1 : line;
  bool tool = false;
  while (*p) {
    const char ch = *p++;
    if (ch == ' ' || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) continue;
    if (ch != 't' && ch != 'd') return false;
    if (*p == '?') ++p;
    // After the tool word, these make it another of the tool's values (name, shape, pen, ...).
    if (ch == 't' && *p && std::strchr("n0123tcsrpxz", *p)) return false;
    tool = tool || ch == 't';
  }
  return tool;
}

int UsiExpandBlockLine(UsiContext* c, int block, const char* line) {
  if (UsiLineOnlyChangesTool(line)) {
    if (block != kHeadCho && c->toolInOutput == c->toolNumber) return 1;
    c->toolInOutput = c->toolNumber;
  }
  return UsiExpandLine(c, line);
}

int UsiExpandBlockId(UsiContext* c, int block) {
  if (block < 0 || block >= kUsiBlockCount) return 1;
  const UsiBlock& b = c->block[block];
  const int n = b.count < 0 ? 0 : b.count > kUsiBlockLines ? kUsiBlockLines : b.count;
  return UsiExpandBlock(c, n, b.line);
}

int UsiExpandFormatted(UsiContext* c, const char* format, ...) {
  char line[kUsiFormattedSize];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n <= 0) return 1;
  if (n >= kUsiFormattedSize) return WriteFailed(c, line);
  return UsiExpandLine(c, line);
}

int UsiWriteRaw(UsiContext* c, const char* bytes, int length) {
  if (length <= 0) return 1;
  char shown[64];
  if (!Emit(c, bytes, length)) return OutputFailed(c, Shown(bytes, length, shown));
  c->unitLines += 1;
  c->unitBytes += length;
  return 1;
}

void UsiTakeOutputRoom(UsiContext* c) {
  int room = 0;
  char* const lent = c->outBuffered ? CutraFileOutWindow(c->out, kUsiOutBufferSize, &room) : nullptr;
  c->outWindow = lent && room >= kUsiOutBufferSize;
  c->outBuf = c->outWindow ? lent : c->outOwn;
}

void UsiReleaseOutputRoom(UsiContext* c) {
  c->outWindow = 0;
  c->outBuf = c->outOwn;
}

int UsiFlushOutput(UsiContext* c) {
  const int n = c->outLen;
  if (n <= 0) return 1;
  // The bytes stay where they are until the message below has shown them (a room lent by the
  // output belongs to it until the output is closed).
  const char* const bytes = c->outBuf;
  if (PassOutput(c)) return 1;
  char shown[64];
  return OutputFailed(c, Shown(bytes, n, shown));
}
