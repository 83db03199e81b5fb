// LinuxCNC's standalone RS274NGC interpreter (Debian linuxcnc-uspace, /usr/bin/rs274) run on a
// program in a private folder, with a tool table and a parameter file made there, and its
// canonical machining commands read back as moves.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace rs274 {

inline const char* Program() { return "/usr/bin/rs274"; }
inline bool Installed() { return ::access(Program(), X_OK) == 0; }

struct Move {
  enum Kind { kTraverse, kFeed, kArc } kind;
  double from[3], to[3];
  double centre[2];  // arcs in the XY plane
  int rotation;      // arcs: > 0 counterclockwise, < 0 clockwise, |rotation| - 1 extra full turns
};

struct Result {
  int status = -1;        // the interpreter's exit status
  std::string errors;     // what it wrote to its error output besides its "executing"
  std::string canonical;  // the canonical commands
  std::vector<Move> moves;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The numbers between the parentheses of a canonical command.
inline std::vector<double> Arguments(const std::string& line, size_t open) {
  std::vector<double> v;
  const char* p = line.c_str() + open + 1;
  while (*p && *p != ')') {
    char* end = nullptr;
    const double x = std::strtod(p, &end);
    if (end == p) break;
    v.push_back(x);
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return v;
}

inline std::vector<Move> ParseMoves(const std::string& canonical) {
  std::vector<Move> moves;
  double at[3] = {0, 0, 0};
  std::istringstream in(canonical);
  std::string line;
  while (std::getline(in, line)) {
    Move m{};
    size_t open;
    std::vector<double> a;
    if ((open = line.find("STRAIGHT_TRAVERSE(")) != std::string::npos) {
      m.kind = Move::kTraverse;
      a = Arguments(line, open + 17);
    } else if ((open = line.find("STRAIGHT_FEED(")) != std::string::npos) {
      m.kind = Move::kFeed;
      a = Arguments(line, open + 13);
    } else if ((open = line.find("ARC_FEED(")) != std::string::npos) {
      m.kind = Move::kArc;
      a = Arguments(line, open + 8);
    } else {
      continue;
    }
    for (int k = 0; k < 3; ++k) m.from[k] = at[k];
    if (m.kind == Move::kArc) {
      if (a.size() < 6) continue;
      // first end, second end, first axis, second axis, rotation, axis end point
      m.to[0] = a[0];
      m.to[1] = a[1];
      m.centre[0] = a[2];
      m.centre[1] = a[3];
      m.rotation = static_cast<int>(a[4]);
      m.to[2] = a[5];
    } else {
      if (a.size() < 3) continue;
      for (int k = 0; k < 3; ++k) m.to[k] = a[k];
    }
    for (int k = 0; k < 3; ++k) at[k] = m.to[k];
    moves.push_back(m);
  }
  return moves;
}

// Runs the interpreter on `program` in `folder` (which it may fill), with a tool table holding
// the tool numbers given.
inline Result Run(const std::string& folder, const std::string& program, const std::vector<int>& tools,
                  const std::string& name = "PROGRAM") {
  Result r;
  const std::string input = folder + "/" + name + ".ngc", output = folder + "/" + name + ".canon",
                    table = folder + "/tool.tbl", vars = folder + "/rs274.var", err = folder + "/" + name + ".err";
  {
    std::ofstream(input, std::ios::binary) << program;
    std::ofstream t(table);
    for (int n : tools) t << "T" << n << " P" << n << " Z0 D3.175 ;tool " << n << "\n";
    std::ofstream v(vars);  // the interpreter's parameters start at zero
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = {Program(), "-t", table, "-v", vars, "-g", input, output};
  std::vector<char*> argv;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, Program(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::istringstream e(ReadFile(err));
  for (std::string l; std::getline(e, l);)
    if (l != "executing") r.errors += l + "\n";
  r.canonical = ReadFile(output);
  r.moves = ParseMoves(r.canonical);
  return r;
}

}  // namespace rs274
