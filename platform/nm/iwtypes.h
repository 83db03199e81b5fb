// Base values of the B-rep kernel: status codes, the context in which kernel objects are made,
// the kernel object base with its attributes, 2D and 3D vectors and parameter extents.
// Every kernel call returns an IwStatus; IW_SUCCESS (1000) is success.
#pragma once

#include <cstddef>
#include <vector>

using IwStatus = long;

enum : long {
  IW_SUCCESS = 1000,
  IW_ERR_INVALID_ARGUMENT = 1010,  // a null, an empty list, a count or index out of range
  IW_ERR_KERNEL = 1011,            // the geometry engine refused or failed the operation
  IW_ERR_STREAM = 1012,            // the stream wrote or gave fewer bytes than asked
  IW_ERR_FORMAT = 1013,            // stored solid bytes of this kernel that are damaged
  IW_ERR_FOREIGN_FORMAT = 1014,    // stored solid bytes that this kernel did not write
  IW_ERR_DEGENERATE = 1015,        // a zero-length vector or axis, a collapsed curve
  IW_ERR_NOT_AVAILABLE = 1016,     // an operation this kernel does not offer
  IW_ERR_STOPPED = 1017,           // the caller's interrupt asked a long search to stop
  IW_ERR_TOO_COMPLEX = 1018        // a search that would pass its bound of work
};

// Asked now and then by the kernel's long searches, so that a caller can show that it still
// works and let its user stop it: true ends the search with IW_ERR_STOPPED.
class IwInterrupt {
 public:
  virtual bool Stop() = 0;

 protected:
  ~IwInterrupt() = default;
};

// The kernel's message routine: code, source file, line and an optional message. The text goes
// to the kernel's message sink, which discards it unless a sink is set (development builds).
void iwos_ErrorMessage(long code, const char* source, long line, const char* message);
using IwMessageSink = void (*)(const char* line);
// Sets the sink that receives the formatted lines of iwos_ErrorMessage; null discards them.
void iwos_SetMessageSink(IwMessageSink sink);

// The context kernel objects are made in. Objects made with `new (context)` outlive it and are
// deleted through their virtual destructors; the context holds no memory pool.
class IwContext {
 public:
  IwContext() = default;
  IwContext(const IwContext&) = delete;
  IwContext& operator=(const IwContext&) = delete;
};

class IwObject {
 public:
  virtual ~IwObject() = default;
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void* operator new(std::size_t size, IwContext&) { return ::operator new(size); }
  static void operator delete(void* p) { ::operator delete(p); }
  static void operator delete(void* p, IwContext&) { ::operator delete(p); }
};

class IwVector2d {
 public:
  IwVector2d() : m_v{0.0, 0.0} {}
  IwVector2d(double x, double y) : m_v{x, y} {}
  double x() const { return m_v[0]; }
  double y() const { return m_v[1]; }
  double operator[](int i) const { return m_v[i]; }
  double& operator[](int i) { return m_v[i]; }
  void Set(double x, double y) { m_v[0] = x; m_v[1] = y; }
  IwVector2d operator+(const IwVector2d& o) const { return {m_v[0] + o.m_v[0], m_v[1] + o.m_v[1]}; }
  IwVector2d operator-(const IwVector2d& o) const { return {m_v[0] - o.m_v[0], m_v[1] - o.m_v[1]}; }
  IwVector2d operator*(double f) const { return {m_v[0] * f, m_v[1] * f}; }
  double Dot(const IwVector2d& o) const { return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1]; }
  double Length() const;

 private:
  double m_v[2];
};
using IwPoint2d = IwVector2d;

// Three doubles, nothing else: an array of them has the layout of an array of x, y, z triples.
class IwVector3d {
 public:
  IwVector3d() : m_v{0.0, 0.0, 0.0} {}
  IwVector3d(double x, double y, double z) : m_v{x, y, z} {}

  double x() const { return m_v[0]; }
  double y() const { return m_v[1]; }
  double z() const { return m_v[2]; }
  double operator[](int i) const { return m_v[i]; }
  double& operator[](int i) { return m_v[i]; }
  void Set(double x, double y, double z) { m_v[0] = x; m_v[1] = y; m_v[2] = z; }

  IwVector3d operator+(const IwVector3d& o) const { return {m_v[0] + o.m_v[0], m_v[1] + o.m_v[1], m_v[2] + o.m_v[2]}; }
  IwVector3d operator-(const IwVector3d& o) const { return {m_v[0] - o.m_v[0], m_v[1] - o.m_v[1], m_v[2] - o.m_v[2]}; }
  IwVector3d operator-() const { return {-m_v[0], -m_v[1], -m_v[2]}; }
  IwVector3d operator*(double f) const { return {m_v[0] * f, m_v[1] * f, m_v[2] * f}; }
  double Dot(const IwVector3d& o) const { return m_v[0] * o.m_v[0] + m_v[1] * o.m_v[1] + m_v[2] * o.m_v[2]; }
  IwVector3d CrossProduct(const IwVector3d& o) const {
    return {m_v[1] * o.m_v[2] - m_v[2] * o.m_v[1], m_v[2] * o.m_v[0] - m_v[0] * o.m_v[2],
            m_v[0] * o.m_v[1] - m_v[1] * o.m_v[0]};
  }
  double LengthSquared() const { return Dot(*this); }
  double Length() const;
  // Makes the vector unit length; a vector of zero length stays as it is and gives
  // IW_ERR_DEGENERATE.
  IwStatus Unitize();

 private:
  double m_v[3];
};
using IwPoint3d = IwVector3d;

class IwExtent1d {
 public:
  IwExtent1d() : m_min(0), m_max(0) {}
  IwExtent1d(double min, double max) : m_min(min), m_max(max) {}
  double GetMin() const { return m_min; }
  double GetMax() const { return m_max; }
  void SetMinMax(double min, double max) { m_min = min; m_max = max; }
  double GetLength() const { return m_max - m_min; }
  // The value at fraction t: 0 is the minimum, 1 the maximum.
  double Evaluate(double t) const { return m_min + t * (m_max - m_min); }
  // Empty: the minimum above the maximum, so that the first value taken in sets both ends.
  void Init() { m_min = 1e300; m_max = -1e300; }

 private:
  double m_min, m_max;
};

class IwExtent2d {
 public:
  IwExtent2d() = default;
  IwExtent2d(const IwExtent1d& u, const IwExtent1d& v) : m_u(u), m_v(v) {}
  IwExtent2d(double umin, double vmin, double umax, double vmax) : m_u(umin, umax), m_v(vmin, vmax) {}
  IwVector2d GetMin() const { return {m_u.GetMin(), m_v.GetMin()}; }
  IwVector2d GetMax() const { return {m_u.GetMax(), m_v.GetMax()}; }
  const IwExtent1d& GetUInterval() const { return m_u; }
  const IwExtent1d& GetVInterval() const { return m_v; }
  // The point at fractions (fu, fv) of the two intervals.
  IwPoint2d Evaluate(double fu, double fv) const { return {m_u.Evaluate(fu), m_v.Evaluate(fv)}; }
  void Init() { m_u.Init(); m_v.Init(); }

 private:
  IwExtent1d m_u, m_v;
};

class IwExtent3d {
 public:
  IwExtent3d() = default;
  IwExtent3d(const IwPoint3d& min, const IwPoint3d& max) : m_min(min), m_max(max) {}
  const IwPoint3d& GetMin() const { return m_min; }
  const IwPoint3d& GetMax() const { return m_max; }
  void SetMinMax(const IwPoint3d& min, const IwPoint3d& max) { m_min = min; m_max = max; }

 private:
  IwPoint3d m_min, m_max;
};

// A value a kernel object carries under a number; the object owns its attributes.
class IwAttribute {
 public:
  explicit IwAttribute(long id) : m_id(id) {}
  virtual ~IwAttribute() = default;
  long GetAttributeID() const { return m_id; }
  virtual IwAttribute* Clone() const = 0;

 private:
  long m_id;
};

// Three doubles, e.g. the colour of a solid (attribute 100).
class IwVector3dAttribute : public IwAttribute {
 public:
  IwVector3dAttribute(long id, const IwVector3d& v) : IwAttribute(id), m_v(v) {}
  const IwVector3d& GetVector() const { return m_v; }
  void SetVector(const IwVector3d& v) { m_v = v; }
  IwAttribute* Clone() const override { return new IwVector3dAttribute(*this); }

 private:
  IwVector3d m_v;
};

// A kernel object that carries attributes.
class IwAObject : public IwObject {
 public:
  IwAObject() = default;
  IwAObject(const IwAObject& other);
  IwAObject& operator=(const IwAObject&) = delete;
  ~IwAObject() override;
  // The attribute with this number, null when there is none.
  IwAttribute* FindAttribute(long id) const;
  // Takes the attribute; one of the same number is replaced.
  void AddAttribute(IwAttribute* attribute);
  void RemoveAttribute(long id);
  unsigned GetAttributeCount() const { return static_cast<unsigned>(m_attributes.size()); }
  const IwAttribute* GetAttributeAt(unsigned i) const { return m_attributes[i]; }

 private:
  std::vector<IwAttribute*> m_attributes;
};
