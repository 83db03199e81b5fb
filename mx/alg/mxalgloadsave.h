// Byte streams and the binary mesh file.
//
// File layout (little-endian, no padding): int32 tag 1000, int32 vertex count V, edge count E,
// face count F; V records of three doubles; E records (int32 first, second vertex number, int32
// group); F records (three int32 corner numbers, int32 group). Elements appear newest first.
#pragma once

#include "mxcallbacklist.h"
#include "mxpstmesh.h"

class MxStream {
public:
  virtual bool Write(const void* data, long len) = 0;
  virtual bool Read(void* buf, long size) = 0;

protected:
  ~MxStream() = default;
};

// A stream over a file descriptor. The destructor does not close it: the owner calls Close.
class MxStreamStdIO : public MxStream {
public:
  MxStreamStdIO() = default;
  // Opens for reading and writing, creating the file (owner read/write) or emptying it.
  bool New(const char* path);
  bool New(const unsigned short* path);
  // Opens an existing file for reading only.
  bool Open(const char* path);
  bool Open(const unsigned short* path);
  bool Close();
  bool Write(const void* data, long len) override;
  bool Read(void* buf, long size) override;

private:
  int fd = -1;
};

class MxAlgLoadSave {
public:
  // Numbering of a vertex during a save.
  class AttrVertex : public MxAttribut {
    MX_ATTRIBUTE_CLASS
  public:
    long num = 0;
  };

  MxAlgLoadSave() = default;
  MxAlgLoadSave(const MxAlgLoadSave&) = delete;
  MxAlgLoadSave& operator=(const MxAlgLoadSave&) = delete;
  ~MxAlgLoadSave();

  bool Save(MxPstMesh& mesh, MxStream& stream);
  // Reads a whole file into the mesh. The file is read into a mesh aside first: the caller's
  // mesh is replaced only when the file is complete and valid, and stays as it was otherwise.
  bool Load(MxPstMesh& mesh, MxStream& stream);

  MxPstMesh* mesh = nullptr;
  MxStream* stream = nullptr;
  // During Load, and in CblLoadMeshEnd: the vertices in file order.
  MxPstMesh::vertex** vertexTable = nullptr;
  long vertexCount = 0;

  static MxCallbackList CblSaveMeshBegin;
  static MxCallbackList CblSaveMeshEnd;
  static MxCallbackList CblLoadMeshBegin;
  static MxCallbackList CblLoadMeshEnd;

private:
  bool loadInto(MxPstMesh& target);
};
