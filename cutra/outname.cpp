// Output file names of a run and the automation launch.
#include "outname.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/unitvalues.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

struct PathParts {
  std::string drive, dir, name, ext;
};

// Drive ("C:" or ""), folder with its last separator, name and extension (from the name's last
// point), accepting "/" and "\" alike; nothing is cut.
PathParts Split(const std::string& path) {
  PathParts p;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    p.drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  const size_t slash = rest.find_last_of("/\\");
  if (slash != std::string::npos) {
    p.dir = rest.substr(0, slash + 1);
    rest = rest.substr(slash + 1);
  }
  const size_t dot = rest.find_last_of('.');
  if (dot != std::string::npos) {
    p.name = rest.substr(0, dot);
    p.ext = rest.substr(dot);
  } else {
    p.name = rest;
  }
  return p;
}

// A literal text inside a format: each "%" doubled.
std::string Literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::string ProfileText(const char* file, const char* key, const char* def, size_t max) {
  std::string v = qv::ProfileGetString(file, "AUTOMATION", key, def);
  if (v.size() > max) v.resize(max);
  return v;
}

}  // namespace

bool OutNameIsNumberFormat(const std::string& format) {
  // A text with a NUL inside is not what the profile meant.
  return format.find('\0') == std::string::npos && IsSingleConversionFormat(format.c_str(), "diuxXo", 4);
}

std::string OutNameFormatNumber(const std::string& format, int number) {
  if (!OutNameIsNumberFormat(format)) return format;
  char buffer[4096];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::snprintf(buffer, sizeof buffer, format.c_str(), number);
#pragma GCC diagnostic pop
  return buffer;
}

std::string OutNameProposal(const std::string& jobName, const std::string& pathFileOut, int extIsFixed,
                            const std::string& extEnd, int numStart, std::string* extName) {
  PathParts job = Split(jobName);
  if (!pathFileOut.empty()) {
    const PathParts out = Split(pathFileOut);
    job.drive = out.drive;
    job.dir = out.dir;
  }
  if (extName) *extName = job.name;
  if (extIsFixed) return job.drive + job.dir;
  const std::string format = OutNameIsNumberFormat(extEnd) ? extEnd : ".U%02d";
  return job.drive + job.dir + job.name + OutNameFormatNumber(format, numStart);
}

OutNameFiles OutNameForFiles(const std::string& outputPath, int extIsFixed, const std::string& extName,
                             const std::string& extEnd) {
  const PathParts p = Split(outputPath);
  OutNameFiles files;
  if (!extIsFixed) {
    files.base = p.drive + p.dir + p.name + ".U";
    files.nameIsFormat = 0;
    files.folderText = p.drive + p.dir + p.name;
    return files;
  }
  std::string end = extEnd.empty() ? std::string("_%02d.ISO") : extEnd;
  if (!OutNameIsNumberFormat(end)) {
    AfxMessageBox("Error : The file end \"" + end + "\" must hold one number format such as %02d; _%02d.ISO is used.",
                  MB_OK | MB_ICONEXCLAMATION);
    end = "_%02d.ISO";
  }
  files.base = Literal(p.drive + p.dir + extName) + end;
  files.nameIsFormat = 1;
  files.folderText = p.drive + p.dir + extName;
  return files;
}

std::string OutNameForPort(int portKind, const std::string& portDescr) {
  if (portKind != 2) return "ON_PORT";
  std::string text = portDescr.substr(0, 512);
  const size_t dot = text.find_last_of('.');
  if (dot != std::string::npos && dot != 0) text.resize(dot);
  return text.empty() ? "ON_FILE_PORT" : text;
}

std::vector<std::string> OutNameLaunchArguments(const std::string& command, const std::string& parameters,
                                                const std::string& folderText) {
  std::vector<std::string> args{command};
  std::string current;
  bool inToken = false, quoted = false;
  for (char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      inToken = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inToken) args.push_back(current);
      current.clear();
      inToken = false;
    } else {
      current += c;
      inToken = true;
    }
  }
  if (inToken) args.push_back(current);
  // The output folder text takes the place of the first "%s", as one argument whatever it holds.
  const std::string folder = folderText.substr(0, 499);
  for (size_t i = 1; i < args.size(); ++i) {
    const size_t at = args[i].find("%s");
    if (at != std::string::npos) {
      args[i].replace(at, 2, folder);
      break;
    }
  }
  return args;
}

bool OutNameFindWindow(const std::string& windowClass, const std::string& title) {
  if (!QApplication::instance()) return false;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    const bool classOk = windowClass.empty() || windowClass == w->metaObject()->className() ||
                         windowClass == w->objectName().toStdString();
    const bool titleOk = title.empty() || title == w->windowTitle().toStdString();
    if (classOk && titleOk) return true;
  }
  return false;
}

namespace {

// Starts the program detached (no shell); true when it could be executed.
bool Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    // The first child leaves at once so that the program is nobody's child here.
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execvp(argv[0], argv.data());
      const int e = errno;
      (void)!write(report[1], &e, sizeof e);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  waitpid(child, &status, 0);
  int e = 0;
  ssize_t n;
  do n = read(report[0], &e, sizeof e);
  while (n < 0 && errno == EINTR);
  close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}

}  // namespace

bool OutNameAutomationLaunch(const char* machineFile, const std::string& folderText) {
  if (!machineFile || !*machineFile) return false;
  if (qv::ProfileGetInt(machineFile, "AUTOMATION", "Exec", 0) != 1) return false;
  const bool talk = qv::ProfileGetInt(machineFile, "AUTOMATION", "PPmessage", 0) != 0;
  const std::string command = ProfileText(machineFile, "Command", "", 1023);
  std::string parameters = ProfileText(machineFile, "Parameters", "", 1023);
  if (command.size() <= 2) return false;
  std::vector<std::string> args = parameters.size() > 1 && parameters.find("%s") != std::string::npos
                                      ? OutNameLaunchArguments(command, parameters, folderText)
                                      : OutNameLaunchArguments(command, parameters, std::string("%s"));
  // The text shown is the parameters as the program receives them.
  std::string shown;
  for (size_t i = 1; i < args.size(); ++i) shown += (i > 1 ? " " : "") + args[i];
  if (shown.size() > 1023) shown.resize(1023);
  const std::string check0 = ProfileText(machineFile, "Check0", "", 127);
  const std::string check1 = ProfileText(machineFile, "Check1", "", 127);
  bool running = false;
  if (check0.size() > 1) {
    if (talk) AfxMessageBox(check1.size() > 1 ? check0 + " " + check1 : check0);
    running = OutNameFindWindow(check0, check1.size() > 1 ? check1 : std::string());
  }
  if (running) {
    if (talk) AfxMessageBox(command + " " + shown + " is running");
    return false;
  }
  if (talk) AfxMessageBox("Launch : " + command + " " + shown);
  return Spawn(args);
}
