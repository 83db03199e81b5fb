// The parameter record base CParamPcr and its three sub-objects: tangential linking options
// (CPcrTangent), projection onto a surface (CPcrMapping) and pass parameters (CPcrPasses, a
// member of every single-operation record).
//
// Records cross the plug-in boundary: the main program keeps them in its documents, calls
// GetSubStruct and Clone through the table of virtual functions and reads some members
// directly (the name, Precision, RespectGroupe, the mapping's PrecisionSurface, Stich and
// ModeProj). The member order and the order of the virtual operations below are therefore part
// of the interface and must not change.
//
// Lengths in metres, angles in radians, fractions as doubles between 0 and 1. Every int is 32
// bits. Records are stored in archives with schema 2; an older schema fills what it lacks with
// fixed values. In the profile (CONFIG\PATHRA98.INI) each record has the section of its command
// id; a key is the caller's prefix followed by the field's name; doubles are written with 15
// significant digits.
#pragma once

#include "afx/cobject.h"
#include "afx/cstring.h"
#include "bdotool.h"
#include "records/pcrkinds.h"

class CArchive;

// Options of the tangential linking post step; members named by their profile keys.
class CPcrTangent : public CObject {
 public:
  CPcrTangent() = default;
  CPcrTangent(const CPcrTangent&) = default;
  CPcrTangent& operator=(const CPcrTangent&) = default;
  ~CPcrTangent() override = default;
  void Serialize(CArchive& ar) override;
  virtual void ProfileIO(bool save, const CString& section, const CString& prefix);

  int m_schema = 0;
  double RayonPercage = 0;       // drilling radius
  double RayonRaccordement = 0;  // link radius
  double RestMatiere = 0;        // remaining stock
  int EntreeTangente = 0;        // tangential entry
  int SortieTangente = 0;        // tangential exit
  int AvecResteMatiere = 0;      // with remaining stock
  int CtrlPercin = 0;            // drilling check inside
  int CtrlPercout = 0;           // drilling check outside
  int CtrlTotal = -1;            // control mode: 0 total, 1 limited
  double DistEntreSortie = 0;    // distance between entry and exit
  double FiltreeLim = 0;         // elimination filter
  double VitRecherche = 0;       // find step, a fraction of an element
};

// Projection of the toolpath onto a surface of the document.
class CPcrMapping : public CObject {
 public:
  CPcrMapping() = default;
  CPcrMapping(const CPcrMapping&) = default;
  CPcrMapping& operator=(const CPcrMapping&) = default;
  ~CPcrMapping() override = default;
  void Serialize(CArchive& ar) override;
  virtual void ProfileIO(bool save, const CString& section, const CString& prefix);

  int m_schema = 0;
  double PrecisionSurface = 0.0001;         // meshing of the target surfaces
  double PrecisionCourbeProjetee = 0.0001;  // the projected toolpath
  int Top = 1;                              // project from the top
  int Stich = 0;                            // stitch the meshes of several surfaces
  int ModeProj = 0;                         // 0 none, 1 onto surfaces, 2 onto the first relief
};

// Pass parameters of a single-operation record.
class CPcrPasses : public CObject {
 public:
  CPcrPasses() = default;
  CPcrPasses(const CPcrPasses&) = default;
  CPcrPasses& operator=(const CPcrPasses&) = default;
  ~CPcrPasses() override = default;
  void Serialize(CArchive& ar) override;
  virtual void ProfileIO(bool save, const CString& section, const CString& prefix);

  int m_schema = 0;
  double HauteurTotale = 0.001;  // total depth
  double HauteurPasse = 0.001;   // depth of one pass
  double LargeurPasse = 0.001;   // stepover
  double Pourcent = 0.9;         // stepover as a fraction of the tool's standard pass width
  int Limit_NbMaxCtr = 0;        // limit the number of offset contours
  int NbMaxCtr = 0;              // that limit
  int NbPasse = 1;               // number of passes
  double Surep = 0;              // allowance left on the part
  double ZSurf = 0;              // Z of the material surface
  int SkipExternal = 0;          // skip the external frame
  int ModeRespect = 0;           // Z-respect mode 0, 1 or 2
  double CoteZRespect = 0;       // Z level of the respect mode
};

// Records alive in the process, sub-records included: the tests check with it that nothing
// leaks.
QV_EXPORT int32_t PcrLiveRecordCount();

class CParamPcr : public CObject {
  DECLARE_DYNCREATE(CParamPcr)

 public:
  CParamPcr();
  CParamPcr(const CParamPcr&) = delete;
  CParamPcr& operator=(const CParamPcr&) = delete;

  // ---- virtual operations, in this order
  ~CParamPcr() override;
  void Serialize(CArchive& ar) override;
  void AssertValid() const override {}
  void Dump(CDumpContext&) const override {}
  virtual void ClearFiles() {}
  virtual void AddFile(int step, const CString& file) { (void)step, (void)file; }
  virtual bool IsSubStruct() const { return false; }
  virtual bool IsGamme() const { return false; }
  virtual int GetNumberOfSubStruct() const { return 0; }
  // An empty tool for the base.
  virtual void GetTool(BdOTool& tool, int step) const;
  virtual void SetTool(int step, const BdOTool& tool) { (void)step, (void)tool; }
  virtual CParamPcr* GetSubStruct(int step) { (void)step; return nullptr; }
  // Copies everything but the schema.
  virtual void CopyFrom(const CParamPcr& other);
  // A new copy of the record's own class, owned by the caller; null for the base.
  virtual CParamPcr* Clone() const { return nullptr; }
  virtual void ProfileIO(bool save, const CString& section, const CString& prefix);

  // ---- identity and accessors
  void SetIdent(int commandId, int kind, const CString& name, bool raccordTgt);
  CPTypePcr GetType() const { return m_type; }
  PATHRA_IdToolTips GetIdToolTips() const { return m_idToolTips; }
  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  bool GetRaccordTgt() const { return RaccordTgt; }
  int GetMappingOn() const { return MappingOn; }
  void SetMappingOn(int on) { MappingOn = on; }
  CPcrMapping& GetMapping() { return m_mapping; }
  const CPcrMapping& GetMapping() const { return m_mapping; }
  CPcrTangent& GetTangent() { return m_tangent; }
  const CPcrTangent& GetTangent() const { return m_tangent; }
  int GetSchema() const { return m_schema; }

  // The record's profile section (nothing when the kind or the command id is unset).
  void LoadFromProfile();
  void SaveToProfile();

  // ---- profile helpers: key = prefix + name in `section` of the plug-in's profile
  static void ProfileString(bool save, const CString& section, const CString& prefix, const char* name,
                            CString& value, const char* defaultValue);
  // 15 significant digits; an absent key reads as the default, an unparsable text as 0.
  static void ProfileDouble(bool save, const CString& section, const CString& prefix, const char* name,
                            double& value, double defaultValue);
  static void ProfileInt(bool save, const CString& section, const CString& prefix, const char* name, int& value,
                         int defaultValue);
  static void ProfileBool(bool save, const CString& section, const CString& prefix, const char* name,
                          bool& value, bool defaultValue);

  // ---- members, in the order the main program relies on
  int m_schema = 0;                   // schema read by the last load from an archive
  PATHRA_IdToolTips m_idToolTips = kPcrNone;
  CPTypePcr m_type = kPcrNone;
  CString m_name;
  bool RaccordTgt = false;            // run the tangential linking post step
  CPcrTangent m_tangent;
  int MappingOn = 0;                  // the projection page is offered
  CPcrMapping m_mapping;
  double Precision = 0.00001;
  int RespectGroupe = 0;              // compute group by group
  int UseNewAlgo = 0;                 // "New pcr"
};
