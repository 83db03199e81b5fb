// A private CUPS print service for tests: cupsd in the foreground with its own configuration in
// a temporary folder, listening on a free port of the loopback interface, with one raw queue "q"
// whose device is the file Output(). Each byte of a job reaches that file unchanged (the queue's
// only filter copies its input). Start() gives a reason when the service cannot run here.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "win/spooler.h"

extern char** environ;

namespace qv::test {

// Owns a temporary folder and a child process, so copying is deleted: two objects would each
// signal the same process and remove the same folder. Start() comes first, since Output() and
// Log() build their paths from the folder it makes. After a Start() that gives a reason, the
// object may still hold a folder or a process, which Stop() or the destructor releases.
class PrivateCupsd {
 public:
  PrivateCupsd() = default;
  ~PrivateCupsd() { Stop(); }
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  // Empty when the service runs; else why it does not.
  std::string Start() {
    namespace fs = std::filesystem;
    // Both program checks come before the folder is made, so a machine without CUPS leaves nothing
    // on disk.
    if (access("/usr/sbin/cupsd", X_OK) != 0) return "cupsd is not installed (/usr/sbin/cupsd)";
    if (access("/usr/lib/cups/daemon/cups-exec", X_OK) != 0) return "cups-exec is not installed";
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qvcupsd.XXXXXX";
    if (!mkdtemp(tmpl)) return "no temporary folder";
    m_dir = tmpl;
    // The filters run as the service's own user: it must reach the folder.
    chmod(m_dir.c_str(), 0755);
    for (const char* d : {"conf/ppd", "spool", "cache", "state", "tmp", "log", "sbin/filter", "sbin/daemon"})
      fs::create_directories(m_dir + "/" + d);
    // The modes given at creation are narrowed by the caller's umask; setting them again makes
    // these folders reachable by the service's user whatever the umask is.
    for (const char* d : {"conf", "conf/ppd", "sbin", "sbin/filter", "sbin/daemon", "log", "state"})
      chmod((m_dir + "/" + d).c_str(), 0755);
    m_port = FreePort();
    if (m_port <= 0) return "no free port";
    Write("conf/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(m_port) +
                                 "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultPolicy open\n"
                                 "<Policy open>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                                 "</Policy>\n");
    // FileDevice Yes is needed because cupsd otherwise refuses queues whose device is a file: URI.
    // The remaining entries keep its working files inside the temporary folder.
    Write("conf/cups-files.conf", "FileDevice Yes\nServerRoot " + m_dir + "/conf\nServerBin " + m_dir +
                                      "/sbin\nRequestRoot " + m_dir + "/spool\nCacheDir " + m_dir +
                                      "/cache\nStateDir " + m_dir + "/state\nTempDir " + m_dir +
                                      "/tmp\nErrorLog " + m_dir + "/log/error_log\nAccessLog " + m_dir +
                                      "/log/access_log\nPageLog " + m_dir + "/log/page_log\n");
    Write("conf/printers.conf", "<Printer q>\nState Idle\nAccepting Yes\nDeviceURI file://" + Output() +
                                    "\n</Printer>\n");
    Write("conf/ppd/q.ppd",
          "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
          "*LanguageEncoding: ISOLatin1\n*PCFileName: \"RAWQ.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Raw)\"\n"
          "*ModelName: \"Raw\"\n*ShortNickName: \"Raw\"\n*NickName: \"Raw\"\n*PSVersion: \"(3010.000) 0\"\n"
          "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
          "*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
          "*cupsFilter: \"application/vnd.cups-raw 0 passthru\"\n*OpenUI *PageSize: PickOne\n"
          "*DefaultPageSize: A4\n*PageSize A4: \"\"\n*CloseUI: *PageSize\n*DefaultImageableArea: A4\n"
          "*ImageableArea A4: \"0 0 595 842\"\n*DefaultPaperDimension: A4\n*PaperDimension A4: \"595 842\"\n");
    // CUPS passes a filter the job file as its sixth argument, or the data on standard input when
    // there is none. The expansion then yields "-", which cat reads as standard input.
    Write("sbin/filter/passthru", "#!/bin/sh\nexec cat \"${6:--}\"\n");
    chmod((m_dir + "/sbin/filter/passthru").c_str(), 0755);
    // ServerBin points at the temporary sbin, so cupsd looks for its helper there; the link leads
    // it to the installed one.
    if (symlink("/usr/lib/cups/daemon/cups-exec", (m_dir + "/sbin/daemon/cups-exec").c_str()) != 0)
      return "cannot link cups-exec";
    // These strings own the text that argv points into, so they must live until posix_spawn has
    // returned.
    const std::string conf = m_dir + "/conf/cupsd.conf", files = m_dir + "/conf/cups-files.conf";
    char* argv[] = {const_cast<char*>("cupsd"), const_cast<char*>("-f"), const_cast<char*>("-c"),
                    const_cast<char*>(conf.c_str()), const_cast<char*>("-s"), const_cast<char*>(files.c_str()),
                    nullptr};
    if (posix_spawn(&m_pid, "/usr/sbin/cupsd", nullptr, nullptr, argv, environ) != 0) {
      // Zero means no child, so Stop() will not signal a process that was never started.
      m_pid = 0;
      return "cupsd cannot be started";
    }
    // Ready when it accepts connections.
    for (int i = 0; i < 400; ++i) {
      // Up to 400 tries 25 ms apart give the service about 10 seconds to start listening.
      if (Accepts()) {
        SetPrintServer(("127.0.0.1:" + std::to_string(m_port)).c_str());
        return {};
      }
      int status = 0;
      // With WNOHANG the call gives 0 while cupsd still runs. A match means it has ended and been
      // reaped, so the id is cleared at once: the system may give that number to another process.
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = 0;
        return "cupsd ended at start-up: " + Log();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return "cupsd does not answer";
  }

  // May be called repeatedly: each half runs only while its member is set, and clears it. The
  // process is waited for before the folder goes, so cupsd is no longer writing there during the
  // removal.
  void Stop() {
    // The test also keeps kill() from receiving 0, which would signal the whole process group of
    // the test.
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
      m_pid = 0;
      SetPrintServer(nullptr);
    }
    if (!m_dir.empty()) {
      std::error_code ec;
      // The error_code form does not throw on a file system error, which matters because the
      // destructor comes through here.
      std::filesystem::remove_all(m_dir, ec);
      m_dir.clear();
    }
  }

  std::string Output() const { return m_dir + "/out"; }

  // The device file's bytes once it holds `size` bytes (or after a generous wait).
  std::string WaitForOutput(size_t size) const {
    std::string bytes;
    // 800 reads 25 ms apart wait about 20 seconds. On a timeout the bytes so far are returned, so
    // the caller's comparison shows how far the job came; more than `size` bytes may also come
    // back.
    for (int i = 0; i < 800; ++i) {
      bytes = Read(Output());
      if (bytes.size() >= size) return bytes;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return bytes;
  }

  std::string Log() const { return Read(m_dir + "/log/error_log"); }

 private:
  // A file that cannot be opened reads as an empty string, which lets WaitForOutput() poll before
  // the device file exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& rel, const std::string& text) const {
    // The stream is a temporary, closed at the end of this statement, so the text is written out
    // before Start() goes on to launch cupsd.
    std::ofstream(m_dir + "/" + rel, std::ios::binary) << text;
  }
  static int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one;
    // getsockname then tells which. If either call fails, the port stays -1 and Start() stops.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(s);
    return port;
  }
  // Each probe uses a new socket and closes it; the connection is refused until cupsd listens.
  bool Accepts() const {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(m_port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
  }

  std::string m_dir;
  int m_port = 0;
  pid_t m_pid = 0;
};

}  // namespace qv::test
