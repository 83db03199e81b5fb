// Values of the B-rep kernel: vectors, placements, attributes and the message routine.
#include "nm/iwtypes.h"

#include <cmath>
#include <cstdio>

#include "nm/iwaxis2placement.h"

namespace {
IwMessageSink g_sink = nullptr;
}

void iwos_SetMessageSink(IwMessageSink sink) { g_sink = sink; }

// The sink is called once for the header and again for the message, if there is one. Both use the
// same local buffer, so a sink that keeps the text must copy it before returning.
void iwos_ErrorMessage(long code, const char* source, long line, const char* message) {
  if (!g_sink) return;
  char buffer[2000];
  std::snprintf(buffer, sizeof buffer, "Kernel error %ld, in %s at %ld\n", code, source ? source : "",
                line);
  g_sink(buffer);
  if (message) {
    std::snprintf(buffer, sizeof buffer, "         Message=%s\n", message);
    g_sink(buffer);
  }
}

double IwVector2d::Length() const { return std::sqrt(Dot(*this)); }

double IwVector3d::Length() const { return std::sqrt(LengthSquared()); }

IwStatus IwVector3d::Unitize() {
  const double len = Length();
  // The negated test also catches NaN. Length squares the components, so (1e200,0,0) overflows to
  // infinity and (1e-200,0,0) underflows to zero; both are refused and left unchanged.
  if (!(len > 0.0) || !std::isfinite(len)) return IW_ERR_DEGENERATE;
  m_v[0] /= len;
  m_v[1] /= len;
  m_v[2] /= len;
  return IW_SUCCESS;
}

// Attributes are cloned because each object deletes its own; shared pointers would be deleted
// twice.
IwAObject::IwAObject(const IwAObject& other) : IwObject() {
  m_attributes.reserve(other.m_attributes.size());
  for (const IwAttribute* a : other.m_attributes) m_attributes.push_back(a->Clone());
}

IwAObject::~IwAObject() {
  for (IwAttribute* a : m_attributes) delete a;
}

IwAttribute* IwAObject::FindAttribute(long id) const {
  for (IwAttribute* a : m_attributes)
    if (a->GetAttributeID() == id) return a;
  return nullptr;
}

// Ownership passes to this object and null is ignored. A replacement keeps the old one's position,
// and adding the pointer already held does not delete it.
void IwAObject::AddAttribute(IwAttribute* attribute) {
  if (!attribute) return;
  for (IwAttribute*& a : m_attributes)
    if (a->GetAttributeID() == attribute->GetAttributeID()) {
      if (a != attribute) delete a;
      a = attribute;
      return;
    }
  m_attributes.push_back(attribute);
}

void IwAObject::RemoveAttribute(long id) {
  for (std::size_t i = 0; i < m_attributes.size(); ++i)
    if (m_attributes[i]->GetAttributeID() == id) {
      delete m_attributes[i];
      m_attributes.erase(m_attributes.begin() + static_cast<long>(i));
      return;
    }
}

// Placements.

void IwAxis2Placement::Translate(const IwVector3d& v) { m_origin = m_origin + v; }

namespace {
// Rodrigues' rotation of v about the unit axis k by angle.
IwVector3d Rotated(const IwVector3d& v, const IwVector3d& k, double c, double s) {
  // k must be unit length. Turning (1,0,0) about (0,0,1) by 90 degrees has c = 0 and s = 1, which
  // leaves k x v = (0,1,0). The last term keeps the part of v along k unturned.
  return v * c + k.CrossProduct(v) * s + k * (k.Dot(v) * (1.0 - c));
}
}  // namespace

IwStatus IwAxis2Placement::RotateAboutAxis(double angle, const IwVector3d& axis) {
  // A copy, so the caller may pass one of this placement's own axes, which are overwritten below.
  IwVector3d k = axis;
  if (k.Unitize() != IW_SUCCESS) return IW_ERR_DEGENERATE;
  const double c = std::cos(angle), s = std::sin(angle);
  // The origin turns too: the axis runs through the coordinate origin, not through the
  // placement's.
  m_origin = Rotated(m_origin, k, c, s);
  m_xAxis = Rotated(m_xAxis, k, c, s);
  m_yAxis = Rotated(m_yAxis, k, c, s);
  m_zAxis = Rotated(m_zAxis, k, c, s);
  return IW_SUCCESS;
}

IwPoint3d IwAxis2Placement::TransformPoint(const IwPoint3d& p) const {
  return m_origin + m_xAxis * p.x() + m_yAxis * p.y() + m_zAxis * p.z();
}

// The origin is left out, since a direction does not move with the placement.
IwVector3d IwAxis2Placement::TransformVector(const IwVector3d& v) const {
  return m_xAxis * v.x() + m_yAxis * v.y() + m_zAxis * v.z();
}

IwStatus IwAxis2Placement::TransformAxis2Placement(const IwAxis2Placement& by,
                                                   IwAxis2Placement& result) const {
  // Built in full before result is written, so result may be this placement or by itself.
  const IwAxis2Placement r(by.TransformPoint(m_origin), by.TransformVector(m_xAxis),
                           by.TransformVector(m_yAxis), by.TransformVector(m_zAxis));
  result = r;
  return IW_SUCCESS;
}

IwStatus IwAxis2Placement::SetCanonical(const IwVector3d& origin, const IwVector3d& xAxis,
                                        const IwVector3d& yAxis) {
  IwVector3d x = xAxis;
  if (x.Unitize() != IW_SUCCESS) return IW_ERR_DEGENERATE;
  // yAxis only has to point off the x axis. From xAxis (2,0,0) and yAxis (1,1,0) come x = (1,0,0),
  // z = (0,0,1) and y = z x x = (0,1,0). A zero or parallel yAxis fails here, before a member has
  // changed.
  IwVector3d z = x.CrossProduct(yAxis);
  if (z.Unitize() != IW_SUCCESS) return IW_ERR_DEGENERATE;
  const IwVector3d y = z.CrossProduct(x);
  m_origin = origin;
  m_xAxis = x;
  m_yAxis = y;
  m_zAxis = z;
  return IW_SUCCESS;
}
