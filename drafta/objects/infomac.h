// CInfoMac: the machine a drawing is meant for, kept in each document (a record of the work
// plate, stored inline): its name, its driver library, its working volume and an opaque block
// of settings that the machining output framework keeps there between sessions. A new record
// describes the installation's default machine, read from the machine list file (CUTRA.INI)
// and that machine's file.
#pragma once

#include <vector>

#include "afx/cobject.h"
#include "afx/cstring.h"

class CInfoMac : public CObject {
  DECLARE_SERIAL(CInfoMac)

 public:
  CInfoMac();
  ~CInfoMac() override = default;
  CInfoMac(const CInfoMac&) = delete;
  CInfoMac& operator=(const CInfoMac&) = delete;
  // Takes every field of `other`: a copied plate keeps its drawing's machine instead of
  // re-reading the installation's default one.
  void CopyFrom(const CInfoMac& other);

  // Name, driver (strings), x min, x max, y min, y max, z min, z max (doubles), the block's
  // size (int32) and its bytes. A negative size in the data is damage.
  void Serialize(CArchive& ar) override;

  void SetMacName(const CString& name) { m_name = name; }
  const CString* GetMacName() const { return &m_name; }
  void SetMacDrv(const CString& driver) { m_driver = driver; }
  const CString* GetMacDrv() const { return &m_driver; }
  // Stored as given, without sorting.
  void SetMacDim(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
  void GetMacDim(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax) const;
  // Replaces the block by a copy of n bytes of src; no block when n is 0. A negative n, or a
  // null src with bytes to copy, leaves no block either (nothing to copy from).
  void SetData(int n, const void* src);
  // With a null dst, the block's size; else copies min(n, size) bytes and returns that number.
  int GetData(int n, void* dst) const;

 private:
  CString m_name;
  CString m_driver;
  double m_xmin, m_xmax, m_ymin, m_ymax, m_zmin, m_zmax;
  std::vector<unsigned char> m_data;
};
