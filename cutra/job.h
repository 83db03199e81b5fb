// The machining job handed to a machine driver: a Job holds layers (Lay), each holding toolpaths
// (Pcr), and one output channel (FileOut, output.h). The machining dialog builds the job from the
// toolpath files the main program passes, sets its material and matrix, may split it into panels
// or bands (longplate.h) and runs it (machrun.h); the driver reads it only through the exports of
// driverapi.h. The framework owns all four kinds of object.
//
// Matrices are 3 x 4 affine, stored row by row: m00 m01 m02 tx, m10 m11 m12 ty, m20 m21 m22 tz.
// Lengths are metres. The record stream of a toolpath (Pcr::Open ... Pcr::GetColor) is in
// kxvstream.cpp.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "afx/cobject.h"
#include "driverapi.h"
#include "geomclasses/vect.h"

class CPoly2D;
struct PolyCrossing;
class CWnd;
class CEdit;
struct T_stKxvFile;
struct T_stKxvRecord;
namespace qv {
struct SerialSettings;
}

struct CutraMatrix {
  double m[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  void Apply(double x, double y, double z, double* ox, double* oy, double* oz) const {
    *ox = m[0] * x + m[1] * y + m[2] * z + m[3];
    *oy = m[4] * x + m[5] * y + m[6] * z + m[7];
    *oz = m[8] * x + m[9] * y + m[10] * z + m[11];
  }
};

// Arc chording: tolerance (largest distance between arc and chord), shortest and longest chord.
struct CutraChords {
  double tolerance = 1e-05;
  double shortest = 5e-05;
  double longest = 1.0;
};

class Pcr : public CObject {
 public:
  Pcr(const char* filePath, const char* name, int selected);
  ~Pcr() override;
  Pcr(const Pcr&) = delete;
  Pcr& operator=(const Pcr&) = delete;

  const std::string& GetFilePath() const { return m_filePath; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  int IsSelected() const { return m_selected; }
  void SetSelected(int selected) { m_selected = selected; }

  // Matrix and chords; reverse arcs when the matrix mirrors, linearise when it does not keep
  // circles round or when forced.
  void SetMatrix(const double* m12, double tolerance, double shortest, double longest, int force);
  const CutraMatrix& GetMatrix() const { return m_matrix; }
  int ReverseArcs() const { return m_reverseArcs; }
  int Linearise() const { return m_linearise; }
  // Clip polygon (n points x, y) with the offset added before the matrix along axis 0 (X) or 1 (Y).
  void SetClip(int axis, double offset, int n, const CVect2D* points);
  void ResetClip();
  bool HasClip() const { return m_clip != nullptr; }
  int IsEmpty();
  // -1 while the producer still writes the file, else its length minus 396; 0 when unreadable.
  long GetDataSize() const;

  // The record stream (kxvstream.cpp).
  int Open();
  int Close();
  int Rewind();
  int IsOpen() const { return m_file != nullptr; }
  int GetNextData(CUTRADATAKXV* record);
  // Up to max records, each as one more GetNextData would give it: the count given (0 where
  // GetNextData would give 0). Runs of plain moves are taken from the read-ahead at once.
  int GetNextRecords(CUTRADATAKXV* records, int max);
  int GetMinMax(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax);
  int GetToolName(char* buffer, int size);
  int GetInfosUsinage(double* depth, double* value2, double* value3, double* angle, int* count, int* flags,
                      int* mode);
  int GetColor();
  // The offset, then the matrix.
  void Transform(double x, double y, double z, double* ox, double* oy, double* oz) const {
    if (m_offsetAxis == 0)
      x += m_offset;
    else if (m_offsetAxis == 1)
      y += m_offset;
    m_matrix.Apply(x, y, z, ox, oy, oz);
  }

 private:
  struct HeaderCopy;
  bool ReadHeader(HeaderCopy* header);
  void PrepareChords();
  // False for an arc no toolpath inside its box can hold (a damaged record): it ends the data.
  bool ArcFitsBox(double sweep) const;
  double ArcSweep() const;
  void NextChordPoint(CUTRADATAKXV* record);
  int ClipRecord(const CUTRADATAKXV& raw, CUTRADATAKXV* out);
  bool DeliverQueued(CUTRADATAKXV* out);
  void Queue(const CUTRADATAKXV& record);
  void QueueHeldMove();
  void DeliverVertical(const CUTRADATAKXV& raw, CUTRADATAKXV* out) const;
  bool WaitForProducer(long position);
  int ReadRecord(const T_stKxvRecord** record, T_stKxvRecord* own, long* before);
  void DecodeAhead();
  void DropAhead() { m_aheadCount = m_aheadNext = 0; }

  std::string m_filePath;
  std::string m_name;
  int m_selected;
  T_stKxvFile* m_file = nullptr;
  // Records decoded ahead from the file's read-ahead, handed out in turn (ReadRecord); the file
  // stands past the last of them, and every seek drops them.
  std::unique_ptr<T_stKxvRecord[]> m_ahead;
  int m_aheadCount = 0;
  int m_aheadNext = 0;
  CutraMatrix m_matrix;
  int m_reverseArcs = 0;
  int m_linearise = 0;
  CutraChords m_chords;
  // The arc being chorded.
  int m_arcState = 0;
  int m_chordCount = 0;
  int m_chordIndex = 0;
  double m_angle = 0, m_angleStep = 0, m_radius = 0;
  double m_current[3] = {0, 0, 0};
  double m_arcEnd[3] = {0, 0, 0};
  double m_arcCentre[3] = {0, 0, 0};
  // The longest arc the toolpath's box can hold (from the header at Open; infinite when the box
  // is not a box), and the chords made since the run was last looked at.
  double m_arcLimit = 0;
  unsigned m_chordsUnpolled = 0;
  // Clip filter.
  std::unique_ptr<CPoly2D> m_clip;
  std::unique_ptr<PolyCrossing[]> m_crossings;  // made with the clip polygon, reused per segment
  int m_crossingsSize = 0;                      // one per side of the clip polygon, at least
  int m_inside = 0;
  int m_offsetAxis = -1;
  double m_offset = 0;
  std::vector<CUTRADATAKXV> m_queue;  // room for 1000 made once, grows rather than drop a record
  size_t m_queueRead = 0;
  double m_previous[3] = {0, 0, 0};
  // The vertical move held until the path enters the clip polygon; kept per toolpath so that a
  // move held at the end of one toolpath never lands in another.
  CUTRADATAKXV m_held{};
  int m_heldSet = 0;
  int m_heldDelivered = 0;
};

class Lay : public CObject {
 public:
  Lay() = default;
  ~Lay() override;
  Lay(const Lay&) = delete;
  Lay& operator=(const Lay&) = delete;

  Pcr* AddPcr(const char* filePath, const char* name, int selected);
  int GetNbPcrSel() const;
  Pcr* GetPcrSel(int k) const;
  int GetNbPcrAll() const { return static_cast<int>(m_pcrs.size()); }
  Pcr* GetPcrAll(int i) const;
  void SetMatrix(const double* m12, double tolerance, double shortest, double longest, int force);
  const CutraMatrix& GetMatrix() const { return m_matrix; }
  void SetPanel(int axis, double offset, int n, const CVect2D* points);
  void ResetPanel();
  int HasPanel() const { return m_panelSet; }
  const std::vector<CVect2D>& GetPanelPoints() const { return m_panel; }
  int GetOffset(int* axis, double* amount) const;

 private:
  std::vector<Pcr*> m_pcrs;
  CutraMatrix m_matrix;
  int m_panelSet = 0;
  int m_offsetAxis = 0;
  double m_offset = 0;
  std::vector<CVect2D> m_panel;
};

class Job : public CObject {
 public:
  Job();
  ~Job() override;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  void SetName(const char* name);
  const std::string& GetName() const { return m_name; }
  // Origin x, origin y, top z, size x, size y, thickness.
  void SetMaterial(const double* six);
  const double* GetMaterial() const { return m_material; }
  // The material block in machine axes (both corners through the job matrix).
  void GetPosOfMaterial(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) const;

  Lay* AddLay();
  // Appends to the last layer (none when the job has no layer yet).
  Pcr* AddPcr(const char* filePath, const char* name, int selected);
  int GetNbLay() const;
  Lay* GetLay(int index) const;
  int GetPcrTotal() const;
  Pcr* GetPcrAt(int index) const;

  void SetMatrix(const double* m12, double tolerance, double shortest, double longest, int force);
  const CutraMatrix& GetMatrix() const { return m_matrix; }
  const CutraChords& GetChords() const { return m_chords; }
  int GetMinMax(double* xmin, double* ymin, double* zmin, double* xmax, double* ymax, double* zmax) const;
  int UsesColor9() const;

  // The output channel (output.h), replacing any previous one.
  FileOut* NewFileOutTest(CEdit* edit);
  FileOut* NewFileOutFile(const char* base, int firstNumber, int nameIsFormat);
  FileOut* NewFileOutPort(const char* machineName, int portKind, const char* portName,
                          const qv::SerialSettings* serial = nullptr);
  FileOut* GetFileOut() const { return m_output; }
  void SetDossierOutName(const char* text) { m_dossier = text ? text : ""; }
  const std::string& GetDossierOutName() const { return m_dossier; }

  // A run: progress window, abort state, run log (output.cpp).
  void BeginRun(CWnd* parent, int show);
  void EndRun(CWnd* parent);
  void AddMsg(const char* text);
  void AddErr(const char* text);
  const std::string& GetRunLog() const { return m_log; }

 private:
  std::vector<Lay*> m_lays;
  std::string m_name;
  FileOut* m_output = nullptr;
  CWnd* m_parent = nullptr;
  std::string m_log;
  double m_material[6] = {0, 0, 0, 0, 0, 0};
  CutraMatrix m_matrix;
  CutraChords m_chords;
  std::string m_dossier;
};

// The per-axis minima and maxima of two corners into the outputs that are given.
void CutraStoreCorners(const double* a, const double* b, double* xmin, double* ymin, double* zmin, double* xmax,
                       double* ymax, double* zmax);

// The outputs a run of the job makes when the driver groups them per toolpath (0), per layer (1)
// or for the whole job (2): its selected toolpaths, its layers holding one, or one (none for a
// job without a selected toolpath).
int JobOutputCount(const Job& job, int grouping);
// The unit whose output the driver opens now: the name of the toolpath it opened last (grouping
// 0), "layer<n>" for that toolpath's layer counted from 1 (grouping 1); empty when there is none.
std::string JobOutputUnitName(const Job& job, int grouping);

// Fills a job from the toolpath files the main program hands over: a new layer at each change of
// layer number, one selected toolpath per file, in argument order. Null entries are skipped.
void JobAddFiles(Job& job, int n, char* const* paths, char* const* names, const int* layers);
