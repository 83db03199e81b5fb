// Saving and loading solids of the kernel through a byte stream.
//
// The stored form: the tag "QvNm", a 32-bit version, the 64-bit byte length of the body, a
// 32-bit checksum of the body, then the body (the solid's tolerance and colour attribute, and
// the solid in the geometry engine's binary B-rep form). All integers little-endian. A reader
// can step over a stored solid with the length.
#pragma once

#include "nm/iwtypes.h"

class IwBrep;

// The stream the kernel writes to and reads from; a derived class moves the bytes.
class NmStream {
 public:
  virtual ~NmStream() = default;
  // True when all count bytes were written.
  virtual bool Write(const void* buffer, unsigned count) = 0;
  // True when all count bytes were read.
  virtual bool Read(void* buffer, unsigned count) = 0;
};

class NmAlgLoadSave {
 public:
  static IwStatus Save(const IwBrep& brep, NmStream& stream);
  // Replaces what brep holds by the solid read. IW_ERR_FOREIGN_FORMAT when the bytes do not
  // start with this kernel's tag (nothing but the tag's 4 bytes has been read then);
  // IW_ERR_STREAM on a short read; IW_ERR_FORMAT for damaged bytes. On failure brep is
  // unchanged.
  static IwStatus Load(IwBrep& brep, NmStream& stream);
  // Size of the stored form's head (tag, version, length, checksum) and its tag.
  static constexpr unsigned kHeadSize = 20;
  static constexpr char kTag[5] = "QvNm";
};
