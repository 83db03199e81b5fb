// Raw print jobs through CUPS.
#include "win/spooler.h"

#include <cups/cups.h>

#include <cstring>
#include <string>

namespace {

// Success does not clear it, so the text means something only after a call that failed and set it.
thread_local std::string g_error;

// What a HANDLE points to. `job` is nonzero from a successful StartDocPrinter until EndDocPrinter,
// which allows one job at a time per handle.
struct Printer {
  std::string name;
  int job = 0;
  bool documentOpen = false;
  bool writeFailed = false;
};

void SetError(const std::string& text) { g_error = text; }

}  // namespace

BOOL OpenPrinter(LPSTR printerName, HANDLE* printer, void*) {
  if (printer) *printer = nullptr;
  if (!printerName || !*printerName || !printer) {
    SetError("no printer name");
    return FALSE;
  }
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName, nullptr);
  if (!dest) {
    SetError(std::string("no queue named ") + printerName + ": " + cupsLastErrorString());
    return FALSE;
  }
  // The lookup only proves that the queue exists; later calls go by the name kept in the handle.
  cupsFreeDests(1, dest);
  auto* p = new Printer;
  p->name = printerName;
  *printer = p;
  return TRUE;
}

DWORD StartDocPrinter(HANDLE printer, DWORD level, LPBYTE docInfo) {
  auto* p = static_cast<Printer*>(printer);
  const auto* info = reinterpret_cast<const DOC_INFO_1*>(docInfo);
  if (!p || level != 1 || !info || p->job != 0) {
    SetError("bad document request");
    return 0;
  }
  if (info->pOutputFile || (info->pDatatype && std::strcmp(info->pDatatype, "RAW") != 0)) {
    SetError("only raw jobs to the queue are supported");
    return 0;
  }
  const char* title = info->pDocName && *info->pDocName ? info->pDocName : "Untitled";
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, p->name.c_str(), title, 0, nullptr);
  if (job <= 0) {
    SetError(cupsLastErrorString());
    return 0;
  }
  // The final 1 marks this as the job's last document. On failure the job already exists on the
  // server, so it is cancelled, and the handle stays free for another start.
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, p->name.c_str(), job, title, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
    SetError(cupsLastErrorString());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, p->name.c_str(), job, 0);
    return 0;
  }
  p->job = job;
  p->documentOpen = true;
  p->writeFailed = false;
  return static_cast<DWORD>(job);
}

// `written` is either 0 or the full count, never a part. An empty write succeeds without a
// request.
BOOL WritePrinter(HANDLE printer, LPVOID bytes, DWORD count, LPDWORD written) {
  auto* p = static_cast<Printer*>(printer);
  if (written) *written = 0;
  if (!p || !p->documentOpen || (!bytes && count)) return FALSE;
  if (count == 0) return TRUE;
  if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, static_cast<const char*>(bytes), count) != HTTP_STATUS_CONTINUE) {
    SetError(cupsLastErrorString());
    // Remembered until the next start, so a later write that succeeds cannot make EndDocPrinter
    // accept a job with a gap in it.
    p->writeFailed = true;
    return FALSE;
  }
  if (written) *written = count;
  return TRUE;
}

BOOL EndDocPrinter(HANDLE printer) {
  auto* p = static_cast<Printer*>(printer);
  if (!p || !p->documentOpen) return FALSE;
  p->documentOpen = false;
  // Finished even after a failed write, since this closes the request opened by StartDocPrinter.
  // Successful IPP codes are numbered below the errors, hence the comparison.
  const ipp_status_t status = cupsFinishDocument(CUPS_HTTP_DEFAULT, p->name.c_str());
  const bool ok = !p->writeFailed && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
  if (!ok) {
    SetError(cupsLastErrorString());
    cupsCancelJob2(CUPS_HTTP_DEFAULT, p->name.c_str(), p->job, 0);
  }
  p->job = 0;
  return ok ? TRUE : FALSE;
}

BOOL ClosePrinter(HANDLE printer) {
  auto* p = static_cast<Printer*>(printer);
  if (!p) return FALSE;
  // A document never ended is incomplete, so closing drops its job instead of printing it.
  if (p->documentOpen) cupsCancelJob2(CUPS_HTTP_DEFAULT, p->name.c_str(), p->job, 0);
  delete p;
  return TRUE;
}

namespace qv {

std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < n; ++i)
    if (!dests[i].instance) names.emplace_back(dests[i].name);
  cupsFreeDests(n, dests);
  return names;
}

// CUPS keeps the server per thread, so each thread that prints has to set it.
void SetPrintServer(const char* server) { cupsSetServer(server); }

// Points into the thread's own string, so the text must be copied to outlast that thread's next
// failure.
const char* LastSpoolerError() { return g_error.c_str(); }

}  // namespace qv
