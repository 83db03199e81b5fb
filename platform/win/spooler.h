// The spooler: raw print jobs to a queue of the system's print service (CUPS), in the form of the
// original platform's printer functions. A job's bytes reach the queue's device unchanged
// (document format application/vnd.cups-raw).
#pragma once
#include <string>
#include <vector>

#include "win/windefs.h"

typedef void* HANDLE;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;

struct DOC_INFO_1 {
  LPSTR pDocName;
  LPSTR pOutputFile;  // must be null: the job goes to the queue
  LPSTR pDatatype;    // "RAW"
};

// True when the queue exists (the print service answers for it); the handle is then the caller's
// until ClosePrinter.
BOOL OpenPrinter(LPSTR printerName, HANDLE* printer, void* defaults);
// The job id (nonzero), or 0 when the job cannot be created.
DWORD StartDocPrinter(HANDLE printer, DWORD level, LPBYTE docInfo);
BOOL WritePrinter(HANDLE printer, LPVOID bytes, DWORD count, LPDWORD written);
// False when the print service did not accept the whole job.
BOOL EndDocPrinter(HANDLE printer);
BOOL ClosePrinter(HANDLE printer);

namespace qv {

// The queues the print service knows.
std::vector<std::string> PrinterNames();
// The print service to talk to ("host:port" or a socket path); null goes back to the default.
// Tests point this at a private print service.
void SetPrintServer(const char* server);
// Text of the calling thread's last spooler failure.
const char* LastSpoolerError();

}  // namespace qv
