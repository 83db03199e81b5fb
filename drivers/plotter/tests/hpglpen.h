// A pen plotter in software for the tests: it reads HPGL text as a plotter does and keeps what
// the pen drew, one stroke per pen-down run, in plotter units. Arcs are drawn as points every
// degree (or the chord angle the command gives), ending exactly where the plotter's arc ends.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace plottest {

struct PlotPoint {
  double x, y;
};

struct PlotStroke {
  int pen = 0;
  std::vector<PlotPoint> points;
};

class HpglPen {
 public:
  // Reads the whole text; "" when every command was understood, else the first command it could
  // not read and why.
  std::string Run(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ';')) ++i;
      if (i >= text.size()) break;
      const size_t end = text.find(';', i);
      const std::string command = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? text.size() : end + 1;
      const std::string why = Command(command);
      if (!why.empty()) return why;
    }
    return "";
  }

  const std::vector<PlotStroke>& Strokes() const { return m_strokes; }
  double X() const { return m_x; }
  double Y() const { return m_y; }
  bool PenDown() const { return m_down; }
  int Pen() const { return m_pen; }
  double Speed() const { return m_speed; }
  int Commands() const { return m_commands; }

 private:
  std::string Command(const std::string& command) {
    if (command.size() < 2) return "command too short: [" + command + "]";
    const std::string name = {static_cast<char>(std::toupper(static_cast<unsigned char>(command[0]))),
                              static_cast<char>(std::toupper(static_cast<unsigned char>(command[1])))};
    std::vector<double> v;
    const char* p = command.c_str() + 2;
    while (*p) {
      while (*p == ' ' || *p == ',') ++p;
      if (!*p) break;
      char* next = nullptr;
      const double value = std::strtod(p, &next);
      if (next == p) return "not a number in [" + command + "]";
      v.push_back(value);
      p = next;
    }
    ++m_commands;
    if (name == "IN") {
      Lift();
      m_x = m_y = 0;
      m_relative = false;
      return v.empty() ? "" : "IN takes no value";
    }
    if (name == "PU" || name == "PD") {
      if (name == "PU") Lift(); else Lower();
      return Moves(command, v);
    }
    if (name == "PA" || name == "PR") {
      m_relative = name == "PR";
      return Moves(command, v);
    }
    if (name == "SP") {
      if (v.size() > 1) return "SP takes one pen: [" + command + "]";
      Lift();
      m_pen = v.empty() ? 0 : static_cast<int>(v[0]);
      return "";
    }
    if (name == "VS") {
      if (v.size() != 1) return "VS takes one speed: [" + command + "]";
      m_speed = v[0];
      return "";
    }
    if (name == "AA" || name == "AR") {
      if (v.size() < 3 || v.size() > 4) return "arc needs centre and angle: [" + command + "]";
      const double cx = name == "AA" ? v[0] : m_x + v[0];
      const double cy = name == "AA" ? v[1] : m_y + v[1];
      Arc(cx, cy, v[2], v.size() == 4 ? v[3] : 5.0);
      return "";
    }
    return "unknown command [" + command + "]";
  }

  std::string Moves(const std::string& command, const std::vector<double>& v) {
    if (v.size() % 2) return "odd number of coordinates: [" + command + "]";
    for (size_t k = 0; k < v.size(); k += 2) To(m_relative ? m_x + v[k] : v[k], m_relative ? m_y + v[k + 1] : v[k + 1]);
    return "";
  }

  void Lift() { m_down = false; }
  void Lower() {
    if (m_down) return;
    m_down = true;
    m_strokes.push_back({m_pen, {{m_x, m_y}}});
  }
  void To(double x, double y) {
    m_x = x;
    m_y = y;
    if (m_down) m_strokes.back().points.push_back({x, y});
  }
  // Sweep in degrees, positive counter-clockwise, as the plotter reads it.
  void Arc(double cx, double cy, double sweep, double chord) {
    const double r = std::hypot(m_x - cx, m_y - cy);
    const double a0 = std::atan2(m_y - cy, m_x - cx);
    const double step = std::fabs(chord) > 0.01 ? std::fabs(chord) : 5.0;
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
    for (int k = 1; k <= n; ++k) {
      const double a = a0 + sweep * k / n * M_PI / 180.0;
      To(cx + r * std::cos(a), cy + r * std::sin(a));
    }
  }

  std::vector<PlotStroke> m_strokes;
  double m_x = 0, m_y = 0, m_speed = 0;
  bool m_down = false, m_relative = false;
  int m_pen = 0, m_commands = 0;
};

}  // namespace plottest
