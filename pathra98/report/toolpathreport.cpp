// The toolpath report's text: fixed RTF fragments filled with the plug-in's words and the
// record's values, one section per toolpath (single form) or sequence (sequence form).
#include "report/toolpathreport.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <tuple>

#include "gxscalar.h"
#include "kxvfile.h"
#include "records/oneoprecords.h"
#include "records/pcrrecord.h"
#include "records/sequencerecords.h"
#include "shell/unitvalues.h"
#include "toutil.h"
#include "ui/stringtable.h"

// ---- escaping and the facts of a file

std::string RtfEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  // Characters past ASCII stand in a group of their own: some readers take the text right after
  // a fallback character for part of it.
  bool inGroup = false;
  auto unit = [&out, &inGroup](unsigned u) {
    if (!inGroup) out += '{';
    inGroup = true;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u%d?", static_cast<int>(static_cast<int16_t>(u)));
    out += buffer;
  };
  auto plain = [&out, &inGroup](const char* t) {
    if (inGroup) out += '}';
    inGroup = false;
    out += t;
  };
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      const char one[2] = {static_cast<char>(c), 0};
      if (c == '\\')
        plain("\\\\");
      else if (c == '{')
        plain("\\{");
      else if (c == '}')
        plain("\\}");
      else if (c == '\t')
        plain("\\tab ");
      else if (c < 0x20 || c == 0x7f)
        plain(" ");
      else
        plain(one);
      ++i;
      continue;
    }
    // A UTF-8 sequence: its length from the lead byte, every continuation byte checked, no
    // overlong form, no surrogate, nothing past U+10FFFF.
    int length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? (c <= 0xef ? 3 : 0) : c >= 0xc2 ? 2 : 0;
    unsigned cp = length == 2 ? c & 0x1f : length == 3 ? c & 0x0f : c & 0x07;
    bool sound = length > 0 && i + static_cast<size_t>(length) <= n;
    for (int k = 1; sound && k < length; ++k) {
      const unsigned char next = s[i + static_cast<size_t>(k)];
      if ((next & 0xc0) != 0x80) sound = false;
      cp = (cp << 6) | (next & 0x3f);
    }
    if (sound && ((length == 3 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) ||
                  (length == 4 && (cp < 0x10000 || cp > 0x10ffff))))
      sound = false;
    if (!sound) {
      plain("?");
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      unit(0xd800 + ((cp - 0x10000) >> 10));
      unit(0xdc00 + ((cp - 0x10000) & 0x3ff));
    } else {
      unit(cp);
    }
    i += static_cast<size_t>(length);
  }
  if (inGroup) out += '}';
  return out;
}

bool ReadToolpathFacts(const char* path, ToolpathFacts& facts) {
  if (!path || !*path) return false;
  // The header first: a file that is not a toolpath file is not measured (the measurement
  // rewrites the header).
  {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    T_stKxvHeader header{};
    const int read = kxv_read_header(fd, &header);
    ::close(fd);
    if (read != 0) return false;
  }
  double cutting = 0, rapid = 0;
  if (kxv_get_lengths(path, &cutting, &rapid) <= 0) return false;
  // The box as the measurement has just stored it.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  T_stKxvHeader header{};
  const int read = kxv_read_header(fd, &header);
  ::close(fd);
  if (read != 0) return false;
  facts.xmin = header.xmin / 1000;
  facts.xmax = header.xmax / 1000;
  facts.ymin = header.ymin / 1000;
  facts.ymax = header.ymax / 1000;
  facts.zmin = header.zmin / 1000;
  facts.zmax = header.zmax / 1000;
  facts.cutting = cutting / 1000;
  facts.rapid = rapid / 1000;
  facts.depth = (header.flags & 1) ? header.depth / 1000 : 0;
  return true;
}

long long MachiningSeconds(double cutting, double rapid, const TOutil& tool) {
  if (!(cutting + rapid > GxGetZero())) return 0;
  const double f = tool.FNominal, g = tool.FRapide;
  double minutes = 0;
  if (f != 0) minutes += cutting / f;
  if (g != 0) minutes += rapid / g;
  const double seconds = 60 * minutes;
  if (!(seconds > 0)) return 0;
  return seconds >= 1e15 ? 1000000000000000LL : static_cast<long long>(seconds);
}

std::string MachiningTimeText(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long inDay = seconds % 86400;
  char text[48];
  std::snprintf(text, sizeof text, "%02lld H :%02lld M :%02lld S", inDay / 3600, inDay / 60 % 60, inDay % 60);
  return text;
}

// ---- the report's text

namespace {

constexpr const char* kDocumentStart = "{\\rtf1\\ansi\\deff0\\deftab720{\\colortbl\\red0\\green0\\blue0;}\\deflang1036";
constexpr const char* kDocumentEnd = "\\par \\par }";

// The plug-in's word `id`, as RTF text.
std::string Word(unsigned id) { return RtfEscape(PathraString(id, "")); }

std::string Length(double metres) {
  CLengthValue value(metres);
  return RtfEscape(value.Format().Utf8());
}
std::string Angle(double radians) {
  CAngleValue value(radians);
  return RtfEscape(value.Format().Utf8());
}
std::string Percent(double fraction) {
  CPercentValue value(fraction);
  return RtfEscape(value.Format().Utf8());
}

// The kind names of the "Toolpath type" line, by kind; the four last ones are those of the steps
// of a sequence and of a combo die (117 to 120).
constexpr unsigned kKindWords[24] = {35120, 35121, 35122, 35123, 35124, 35125, 35126, 35127,
                                     35128, 35129, 35130, 35131, 35132, 35133, 35134, 35135,
                                     35136, 35137, 35138, 35139, 35140, 35141, 35142, 35143};

class Writer {
 public:
  explicit Writer(std::string& out) : m_out(out) {}

  void TitleLine(unsigned id, const std::string& text) {
    m_out += "\\pard\\plain\\fs48\\ul " + Word(id) + " \\plain\\fs24 \\tab \\tab " + text +
             " \\plain\\fs96 \\pard\\plain";
  }
  void Heading(unsigned id) { HeadingText(Word(id)); }
  void HeadingText(const std::string& text) { m_out += "\\par \\plain\\fs24\\b\\ul " + text + ":"; }
  void SubHeading(unsigned id) { m_out += "\\par \\plain\\fs24\\b " + Word(id); }
  void ValueLine(unsigned id, const std::string& text) {
    m_out += "\\par \\plain\\fs24\\b " + Word(id) + " : \\tab \\tab \\tab \\tab \\plain\\fs24 " + text;
  }
  void WordLine(unsigned id, unsigned valueId) { ValueLine(id, Word(valueId)); }
  void BoolLine(unsigned id, bool value) { WordLine(id, value ? 301 : 302); }
  void IntLine(unsigned id, int value) { ValueLine(id, std::to_string(value)); }
  void RealLine(unsigned id, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    ValueLine(id, text);
  }
  void LengthLine(unsigned id, double metres) { ValueLine(id, Length(metres)); }
  void AngleLine(unsigned id, double radians) { ValueLine(id, Angle(radians)); }
  void PercentLine(unsigned id, double fraction) { ValueLine(id, Percent(fraction)); }
  void BlankLine() { m_out += "\\par \t\t\t\t\t   \\par "; }
  void Separator() { m_out += "\\par \\plain\\fs24\\b " + std::string(78, '_'); }

  void KindLine(int kind) {
    int index = kind;
    if (kind >= kPcrStepRoughing && kind <= kPcrStepEmbossing) index = 20 + (kind - kPcrStepRoughing);
    if (index >= 0 && index < 24)
      WordLine(283, kKindWords[index]);
    else
      ValueLine(283, std::to_string(kind));
  }

  // The machining figures of one file with its tool; nothing for a file that cannot be read.
  void FileSection(const CString& file, const BdOTool& tool) {
    ToolpathFacts facts;
    if (!ReadToolpathFacts(file, facts)) return;
    Heading(285);
    LengthLine(286, facts.cutting);
    LengthLine(287, facts.rapid);
    ValueLine(296, RtfEscape(MachiningTimeText(MachiningSeconds(facts.cutting, facts.rapid, *tool.GetToolData()))));
    BlankLine();
    Heading(297);
    ValueLine(298, Point(facts.xmin, facts.ymin, facts.zmin));
    ValueLine(299, Point(facts.xmax, facts.ymax, facts.zmax));
  }
  // "(x,y,z)" of lengths.
  static std::string Point(double x, double y, double z) {
    std::string text = "(";
    text += Length(x);
    text += ',';
    text += Length(y);
    text += ',';
    text += Length(z);
    text += ')';
    return text;
  }

  void ToolSection(const BdOTool& tool, bool heading) {
    const TOutil& t = *tool.GetToolData();
    if (heading) Heading(289);
    ValueLine(387, RtfEscape(tool.GetToolName().Utf8()));
    if (t.Type >= 0 && t.Type <= 6)
      WordLine(295, static_cast<unsigned>(t.Type) + 2);
    else
      ValueLine(295, std::to_string(t.Type));
    if (t.Type == BdO_Cutter) return;
    LengthLine(290, t.Diametre);
    if (t.Type == BdO_Laser) return;
    AngleLine(291, t.Angle);
    LengthLine(292, t.RayonConge);
    LengthLine(293, t.Troncature);
  }

  void GeneralParameters(const CPcrPasses& p, int mask) {
    if (mask & 3) Heading(303);
    if (mask & 1) LengthLine(304, p.ZSurf);
    LengthLine(305, p.HauteurTotale);
    if (mask & 2) {
      LengthLine(306, p.HauteurPasse);
      IntLine(307, p.NbPasse);
    }
    if (mask & 4) LengthLine(308, p.Surep);
    if (mask & 8) {
      LengthLine(309, p.LargeurPasse);
      PercentLine(310, p.Pourcent);
    }
    if ((mask & 16) && p.Limit_NbMaxCtr) IntLine(356, p.NbMaxCtr);
    if ((mask & 32) && p.SkipExternal) SubHeading(311);
    if (mask & 64) {
      if (p.ModeRespect == 0) SubHeading(318);
      else if (p.ModeRespect == 1) SubHeading(319);
      else if (p.ModeRespect == 2) LengthLine(369, p.CoteZRespect);
    }
    BlankLine();
  }

  void Drilling(const CBoringParamPcr& r) {
    if (r.ModePercage >= 0 && r.ModePercage <= 2) WordLine(325, 326 + static_cast<unsigned>(r.ModePercage));
    LengthLine(329, r.ZClear);
    IntLine(330, r.Dwell);
    if (r.HighSpeed) SubHeading(331);
    BoolLine(359, r.Alone);
    BoolLine(360, r.Start);
    BoolLine(361, r.End);
    BoolLine(362, r.StartEnd);
    BoolLine(363, r.Braille);
  }

  void Milling2D(const CMil2dParamPcr& r) {
    if (r.ModeRemplissage == 0) {
      WordLine(313, 317);
      return;
    }
    WordLine(313, r.ModeRemplissage == 1 ? 318 : 319);
    BoolLine(320, r.Entry);
    BoolLine(321, r.Exit);
    if (r.ModeUsinage == 1) {
      WordLine(322, 323);
      AngleLine(316, r.Angle);
    } else if (r.ModeUsinage == 0) {
      WordLine(322, 324);
    }
  }

  void Cutting2D(const CCutting2DParamPcr& r) {
    BoolLine(661, r.Internal);
    BoolLine(662, r.Tgt_IO);
    LengthLine(663, r.RoundedAngles);
    LengthLine(664, r.AddedOffset);
    BoolLine(649, r.AddLinks);
    LengthLine(646, r.Length);
    LengthLine(647, r.Height);
    LengthLine(648, r.DistanceLinks);
  }

  void Sweeping(const CSweepingParamPcr& r) {
    if (r.ModeAvalOppos >= 0 && r.ModeAvalOppos <= 2) SubHeading(332 + static_cast<unsigned>(r.ModeAvalOppos));
    if (r.TypeDeBalayage == 0 || r.TypeDeBalayage == 1) SubHeading(335 + static_cast<unsigned>(r.TypeDeBalayage));
    if (r.CasseAngle == 1) WordLine(337, 339);
    if (r.CasseAngle == 2) WordLine(337, 338);
    AngleLine(316, r.Angle);
  }

  // The optimisation lines the laser and the laser engraving share.
  void Optimisation(int mode, double dx, double dy) {
    BlankLine();
    Heading(35030);
    if (mode == 0) SubHeading(345);
    if (mode == 1) SubHeading(346);
    if (mode == 2 || mode == 3) {
      SubHeading(mode == 2 ? 335 : 707);
      LengthLine(353, dx);
      LengthLine(354, dy);
    }
  }
  void Switching(int mode) {
    if (mode == 0) SubHeading(347);
    if (mode == 1) SubHeading(348);
  }

  void Laser(const CLaserParamPcr& r) {
    if (r.ModeGravure == 0) {
      SubHeading(341);
    } else {
      SubHeading(342);
      AngleLine(343, r.Angle);
      PercentLine(309, r.Stepover);
      if (r.Shaving) PercentLine(344, r.Gap);
      if (r.Tangential) BoolLine(321, true);
      Optimisation(r.AreaOptimization, r.Dx, r.Dy);
      Switching(r.SwitchOnOff);
    }
    if (r.OnTheAxe >= 0 && r.OnTheAxe <= 2) SubHeading(349 + static_cast<unsigned>(r.OnTheAxe));
    if (r.OnTheAxe != 0) PercentLine(352, r.Gap_Optimi);
  }

  void Vinyl(const CCutterParamPcr& r) {
    LengthLine(305, r.m_passes.HauteurTotale);
    if (r.ModeCutter == 0) {
      SubHeading(341);
      if (r.TgtIO) SubHeading(320);
      SubHeading(616);
    }
    if (r.ModeCutter == 2) {
      SubHeading(617);
      if (r.RoundedIntAng) SubHeading(618);
      if (r.TgtIO) SubHeading(320);
    }
    if (r.ModeCutter == 1 || r.ModeCutter == 2) {
      AngleLine(620, r.MinAngle);
      AngleLine(621, r.MaxAngle);
      LengthLine(622, r.MinLength);
    }
    if (r.ModeCutter == 2) {
      LengthLine(623, r.InputOuput_Length);
      LengthLine(630, r.TransitionRadius);
      if (r.ModeGestionOuvert >= 0 && r.ModeGestionOuvert <= 4) SubHeading(625 + static_cast<unsigned>(r.ModeGestionOuvert));
    }
  }

  void Relivo(const CMRilvanParamPcr& r) {
    if (r.ModePcr == 0) {
      WordLine(313, 314);
      AngleLine(316, r.Angle);
      return;
    }
    WordLine(313, 700);
    SubHeading(r.FromIntToExt ? 333 : 334);
    SubHeading(r.Eating ? 704 : 705);
  }

  // One group of slice settings of the laser engraving.
  void Slices(unsigned heading, double base, double repetition, int steps, double stepover, int antialias,
              double overlap) {
    Heading(heading);
    AngleLine(640, base);
    AngleLine(641, repetition);
    IntLine(642, steps);
    RealLine(309, stepover);
    BoolLine(643, antialias);
    RealLine(644, overlap);
    BlankLine();
  }

  void LaserEngrave(const CLaserParamPcr3D& r) {
    PercentLine(634, r.SurepRatio);
    AngleLine(635, r.AngleProfil);
    SubHeading(r.Haut_Bas ? 636 : 637);
    BoolLine(638, r.Marker);
    BlankLine();
    Switching(r.SwitchOnOff);
    Slices(639, r.N0_BaseAngle, r.N0_RepAngle, r.N0_NbRep, r.N0_Stepover, r.N0_Antialias, r.N0_Orantialias);
    Slices(645, r.L_BaseAngle, r.L_RepAngle, r.L_NbRep, r.L_Stepover, r.L_Antialias, r.L_Orantialias);
    Optimisation(r.ModeOptimisation, r.DistX, r.DistY);
  }

  void RelivoLaser(const CMRilvanParamPcrLaser& r) {
    LengthLine(308, r.AllowanceZ);
    AngleLine(640, r.Angle);
    AngleLine(641, r.Adelta);
    IntLine(642, r.NBRepInSlice);
    SubHeading(r.Hb ? 636 : 637);
    BoolLine(638, r.MulFic);
  }

  void Embossing(const C1OPFerParamPcr& r) {
    AngleLine(598, r.Angle1);
    AngleLine(599, r.Angle2);
    LengthLine(600, r.BorderWidth);
    LengthLine(601, r.TotalLength);
    LengthLine(602, r.m_passes.HauteurTotale);
    BlankLine();
    BoolLine(603, r.EvideCtr);
    BoolLine(604, r.Intaglio);
    IntLine(605, r.CheckGammeAuto);
  }

  void RelivoStep(const C1OPRilvanParamPcr& r) {
    if (r.Mode >= 0 && r.Mode <= 2)
      WordLine(612, 609 + static_cast<unsigned>(r.Mode));
    else if (r.Mode == 3)
      WordLine(612, 365);
    else
      ValueLine(612, std::to_string(r.Mode));
    auto settings = [this, &r](int i) {
      LengthLine(309, r.Larg[i]);
      PercentLine(310, r.LargPercent[i]);
      LengthLine(306, r.Prof[i]);
      if (r.CheckOverflow[i]) LengthLine(608, r.Overflow[i]);
    };
    if (r.Mode == 0 || r.Mode == 2 || r.Mode == 3) settings(0);
    if (r.Mode == 1 || r.Mode == 2) settings(1);
  }

  void SequenceParameters(CGammeParamPcr& r) {
    Separator();
    if (r.CalculAuto) {
      LengthLine(585, r.OverlapRough);
      LengthLine(586, r.OverlapFinish);
    } else {
      SubHeading(706);
    }
    BlankLine();
    // How roughing and semi-roughing machine: contouring, or sweeping at an angle.
    for (const auto& [heading, contour, angle] :
         {std::tuple{366u, r.RoughContour, r.AngleRough}, std::tuple{364u, r.SemiRoughContour, r.AngleSemiRough}}) {
      Heading(heading);
      WordLine(295, contour == 0 ? 315 : 314);
      if (contour != 0) AngleLine(291, angle);
      BlankLine();
    }
    Separator();
    const int steps = r.NbTool < 0 ? 0 : r.NbTool > CGammeParamPcr::kSteps ? CGammeParamPcr::kSteps : r.NbTool;
    for (int i = 0; i < steps; ++i) {
      auto* step = dynamic_cast<C1OPSParamPcr*>(r.GetSubStruct(i));
      if (!step) continue;
      const int kind = step->GetType();
      if (kind == kPcrStepRoughing) {
        Heading(366);
        GeneralParameters(step->GetPasses(), 2);
      } else if (kind == kPcrStepSemiRoughing) {
        Heading(364);
        GeneralParameters(step->GetPasses(), 2);
      } else if (kind == kPcrStepFinishing) {
        Heading(365);
        GeneralParameters(step->GetPasses(), 34);
      }
    }
  }

  void RelivoSequenceParameters(CGammeRilvanParamPcr& r) {
    if (r.IsAllowance) LengthLine(308, r.Allowance);
    LengthLine(607, r.ZApproach);
    const int steps = r.NbTool < 0 ? 0 : r.NbTool > CGammeRilvanParamPcr::kSteps ? CGammeRilvanParamPcr::kSteps : r.NbTool;
    for (int i = 0; i < steps; ++i) {
      BlankLine();
      Separator();
      HeadingText(Word(282) + " " + std::to_string(i + 1));
      RelivoStep(r.m_steps[i]);
    }
  }

  // The kind's own section and the mask of its general parameters (-1: none).
  // A blank line, then the kind's own section when the record is of the kind's class.
  template <class Record>
  void Own(CParamPcr& record, void (Writer::*section)(const Record&)) {
    BlankLine();
    if (const auto* typed = dynamic_cast<const Record*>(&record)) (this->*section)(*typed);
  }
  void Intaglio(const CParamPcr& r) { BoolLine(388, r.UseNewAlgo); }

  void KindSection(CParamPcr& record) {
    int mask = -1;  // of the general parameters; none below 0
    switch (record.GetType()) {
      case kPcrPlotting: case kPcrCutting3D: case kPcrFinishing3D: mask = 3; break;
      case kPcrDrilling: Own(record, &Writer::Drilling), mask = 3; break;
      case kPcrEngraving2D: mask = 11; break;
      case kPcrCutting2D: Own(record, &Writer::Cutting2D), mask = 3; break;
      case kPcrMilling2D: Own(record, &Writer::Milling2D), mask = 11; break;
      case kPcrSweeping: Own(record, &Writer::Sweeping), mask = 15; break;
      case kPcrContouring: mask = 31; break;
      case kPcrLaser: Own(record, &Writer::Laser); break;
      case kPcrEngraving3D: mask = 43; break;
      case kPcrIntaglio: Own(record, &Writer::Intaglio), mask = 33; break;
      case kPcrFinishing: mask = 35; break;
      case kPcrRelivo: Own(record, &Writer::Relivo), mask = 9; break;
      case kPcrVinyl: Own(record, &Writer::Vinyl); break;
      case kPcrLaserEngrave: Own(record, &Writer::LaserEngrave), mask = 1; break;
      case kPcrRelivoLaser: Own(record, &Writer::RelivoLaser), mask = 9; break;
      case kPcrStepRoughing: case kPcrStepSemiRoughing: mask = 3; break;
      case kPcrStepFinishing: mask = 35; break;
      case kPcrStepEmbossing: Own(record, &Writer::Embossing), mask = 59; break;
      case kPcrStepRelivo: Own(record, &Writer::RelivoStep); break;
      case kPcrAnyKind: BlankLine(); break;
      default: break;
    }
    const auto* single = dynamic_cast<const C1OPSParamPcr*>(&record);
    if (mask >= 0 && single) {
      BlankLine();
      GeneralParameters(single->GetPasses(), mask);
    }
  }

  void Single(CParamPcr& record, const CStringArray& files, const CStringArray& names, const CString& label) {
    const CString firstFile = files.GetSize() > 0 ? files.GetAt(0) : CString();
    const CString firstName = names.GetSize() > 0 ? names.GetAt(0) : CString();
    TitleLine(282, RtfEscape(label.Utf8() + firstName.Utf8()));
    ValueLine(284, RtfEscape(firstFile.Utf8()));
    KindLine(record.GetType());
    BdOTool tool;
    record.GetTool(tool, 0);
    BlankLine();
    if (files.GetSize() > 0) FileSection(firstFile, tool);
    BlankLine();
    LengthLine(288, record.Precision);
    BlankLine();
    ToolSection(tool, true);
    KindSection(record);
  }

  void Sequence(CParamPcr& record, const CStringArray& files, const CString& label, const CString& name) {
    TitleLine(375, RtfEscape(label.Utf8() + name.Utf8()));
    KindLine(record.GetType());
    Separator();
    Heading(587);
    for (int i = 0; i < files.GetSize(); ++i) {
      IntLine(389, i + 1);
      ValueLine(284, RtfEscape(files.GetAt(i).Utf8()));
      BlankLine();
      BdOTool tool;
      record.GetTool(tool, i);
      FileSection(files.GetAt(i), tool);
      BlankLine();
    }
    Separator();
    Heading(390);
    for (int i = 0; i < record.GetNumberOfSubStruct(); ++i) {
      IntLine(289, i + 1);
      BdOTool tool;
      record.GetTool(tool, i);
      ToolSection(tool, false);
      BlankLine();
    }
    LengthLine(288, record.Precision);
    BlankLine();
    const int kind = record.GetType();
    if (kind == kPcrSequence || kind == kPcrEmbossing) {
      if (kind == kPcrEmbossing) {
        Separator();
        Heading(391);
        if (auto* step = dynamic_cast<C1OPFerParamPcr*>(record.GetSubStruct(3))) Embossing(*step);
      }
      if (auto* sequence = dynamic_cast<CGammeParamPcr*>(&record)) SequenceParameters(*sequence);
    } else if (kind == kPcrRelivoSequence) {
      if (auto* sequence = dynamic_cast<CGammeRilvanParamPcr*>(&record)) RelivoSequenceParameters(*sequence);
    }
  }

 private:
  std::string& m_out;
};

}  // namespace

void Pathra98BeginToolpathReport(CString& report) { report += kDocumentStart; }

void Pathra98EndToolpathReport(CString& report) { report += kDocumentEnd; }

bool Pathra98AddPcrToolpathReport(CParamPcr* record, CStringArray& files, CStringArray& names, CString& section,
                                  CString& path, CString& name) {
  if (!record) return true;
  PathraModuleState state;
  std::string text;
  Writer writer(text);
  if (record->IsGamme())
    writer.Sequence(*record, files, path, name);
  else
    writer.Single(*record, files, names, path);
  section += text.c_str();
  return true;
}
