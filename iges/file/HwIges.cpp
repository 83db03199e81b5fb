// Base layer of the IGES library: the status hook, allocation and fatal reports, the string and
// the string accumulator. Messages, lines and fixed fields, and the in-memory IGES file follow in
// HwIges_*.cpp.
#include "Iges/HwIges.h"
#include "Iges/HwStatus.h"
#include "Iges/HwStringAccumulator.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include "file/HwIges_local.h"

// ---- Base -----------------------------------------------------------------------------------

void iwos_ErrorMessage(long, const char*, unsigned long, const char*) {}

void* HwAllocate(unsigned size, unsigned count) {
  unsigned long long bytes = static_cast<unsigned long long>(size) * count;
  if (bytes == 0) bytes = 1;
  if (bytes > 0xFFFFFFFFull) return nullptr;
  return std::malloc(static_cast<size_t>(bytes));
}

void HwFree(void* block) { std::free(block); }

char* HwStrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

bool HwStringReserve(unsigned& capacity, char*& buffer, unsigned keep, unsigned needed) {
  if (needed < capacity || (needed == capacity && buffer)) return true;
  unsigned long long c = capacity;
  if (c == 0) c = needed >= 8 ? needed : 7;
  while (c < needed) c *= 2;
  if (c >= 0xFFFFFFFFull) return false;
  char* fresh = static_cast<char*>(std::malloc(static_cast<size_t>(c) + 1));
  if (!fresh) return false;
  if (keep && buffer) std::memcpy(fresh, buffer, keep);
  std::free(buffer);
  buffer = fresh;
  capacity = static_cast<unsigned>(c);
  return true;
}

void hw_assert(bool condition, const char* file, unsigned line) {
  if (condition) return;
  iwos_ErrorMessage(kHwAssertFailure, file, line, "Assert Failure - Unrecoverable");
  std::cerr << "Assertation failure in " << file << ", line " << line << std::endl;
  std::exit(1);
}

void hw_failure(const char* message, const char* file, unsigned line) {
  iwos_ErrorMessage(kHwAssertFailure, file, line, message);
  std::cerr << "Assertation failure in " << file << ", line " << line << ":\n    " << message << std::endl;
  std::exit(1);
}

// ---- HwStdString ----------------------------------------------------------------------------

HwStdString::HwStdString(const HwStdString& other) {
  if (other.InError()) {
    MarkInError();
    return;
  }
  Append(other.m_buffer, other.m_length);
}

HwStdString::HwStdString(const HwStdString& other, unsigned position, unsigned count) {
  if (other.InError()) {
    MarkInError();
    return;
  }
  if (position > other.m_length) position = other.m_length;
  if (count == npos || count > other.m_length - position) count = other.m_length - position;
  Append(other.m_buffer ? other.m_buffer + position : nullptr, count);
}

HwStdString::HwStdString(const char* text) {
  if (!text) {
    MarkInError();
    return;
  }
  Append(text, static_cast<unsigned>(std::strlen(text)));
}

HwStdString::HwStdString(const char* text, unsigned count) {
  if (!text) {
    MarkInError();
    return;
  }
  Append(text, count);
}

HwStdString::HwStdString(unsigned count, char c) {
  if (!Grow(count)) return;
  std::memset(m_buffer, c, count);
  m_length = count;
}

HwStdString::HwStdString(HwStdString&& other) noexcept { swap(other); }

HwStdString::~HwStdString() { std::free(m_buffer); }

void HwStdString::swap(HwStdString& o) noexcept {
  std::swap(m_buffer, o.m_buffer);
  std::swap(m_capacity, o.m_capacity);
  std::swap(m_length, o.m_length);
  std::swap(m_unchecked, o.m_unchecked);
}

bool HwStdString::Grow(unsigned needed) {
  m_unchecked = true;
  if (InError()) return false;
  if (!HwStringReserve(m_capacity, m_buffer, m_length, needed)) {
    MarkInError();
    return false;
  }
  return true;
}

HwStdString& HwStdString::operator=(const HwStdString& other) {
  if (this == &other || InError()) return *this;
  if (other.InError()) {
    MarkInError();
    return *this;
  }
  m_length = 0;
  return Append(other.m_buffer, other.m_length);
}

HwStdString& HwStdString::operator=(const char* text) {
  if (InError()) return *this;
  if (!text) {
    MarkInError();
    return *this;
  }
  if (m_buffer && text >= m_buffer && text <= m_buffer + m_length) return *this = HwStdString(text);
  m_length = 0;
  return Append(text, static_cast<unsigned>(std::strlen(text)));
}

HwStdString& HwStdString::operator=(HwStdString&& other) noexcept {
  if (this != &other && !InError()) swap(other);
  return *this;
}

HwStdString& HwStdString::Append(const char* text, unsigned count) {
  if (InError()) return *this;
  if (m_length + static_cast<unsigned long long>(count) >= 0xFFFFFFFFull) {
    MarkInError();
    return *this;
  }
  // The text may lie inside this string's own buffer, which growing would free.
  if (count && m_buffer && text >= m_buffer && text < m_buffer + m_capacity) {
    HwStdString copy(text, count);
    return *this += copy;
  }
  if (!Grow(m_length + count)) return *this;
  if (count) std::memcpy(m_buffer + m_length, text, count);
  m_length += count;
  return *this;
}

HwStdString& HwStdString::operator+=(char c) { return Append(&c, 1); }

HwStdString& HwStdString::operator+=(const char* text) {
  if (!text) {
    MarkInError();
    return *this;
  }
  return Append(text, static_cast<unsigned>(std::strlen(text)));
}

HwStdString& HwStdString::operator+=(const HwStdString& other) {
  if (other.InError()) {
    MarkInError();
    return *this;
  }
  if (&other == this) {
    HwStdString copy(other);
    return Append(copy.m_buffer, copy.m_length);
  }
  return Append(other.m_buffer, other.m_length);
}

bool HwStdString::operator==(const HwStdString& other) const {
  return m_length == other.m_length && (m_length == 0 || std::memcmp(m_buffer, other.m_buffer, m_length) == 0);
}

bool HwStdString::operator==(const char* text) const {
  if (!text) return false;
  size_t n = std::strlen(text);
  return n == m_length && (n == 0 || std::memcmp(m_buffer, text, n) == 0);
}

bool HwStdString::operator<(const HwStdString& other) const {
  unsigned n = m_length < other.m_length ? m_length : other.m_length;
  int c = n ? std::memcmp(m_buffer, other.m_buffer, n) : 0;
  if (c != 0) return c < 0;
  return m_length < other.m_length;
}

void HwStdString::erase(unsigned position, unsigned count) {
  if (position >= m_length) return;
  if (count > m_length - position) count = m_length - position;
  std::memmove(m_buffer + position, m_buffer + position + count, m_length - position - count);
  m_length -= count;
}

void HwStdString::erase(const char* at, unsigned count) {
  if (m_buffer && at >= m_buffer) erase(static_cast<unsigned>(at - m_buffer), count);
}

unsigned HwStdString::find(char c) const {
  for (unsigned i = 0; i < m_length; ++i)
    if (m_buffer[i] == c) return i;
  return npos;
}

const char* HwStdString::c_str() const {
  if (!m_buffer) return "";
  m_buffer[m_length] = '\0';
  return m_buffer;
}

void HwStdString::clear() {
  if (!InError()) m_length = 0;
}

void HwStdString::MarkInError() {
  std::free(m_buffer);
  m_buffer = nullptr;
  m_capacity = 1;
  m_length = 0;
  m_unchecked = true;
}

long HwStdString::IsOkay() const {
  m_unchecked = false;
  if (InError()) return HwFail(kHwOutOfMemory, kUnit);
  return kHwOk;
}

std::ostream& operator<<(std::ostream& os, const HwStdString& s) { return os << s.c_str(); }

// ---- HwStringAccumulator --------------------------------------------------------------------

HwStringAccumulator::~HwStringAccumulator() { std::free(m_buffer); }

long HwStringAccumulator::Append(const char* text, unsigned count) {
  if (m_length + static_cast<unsigned long long>(count) >= 0xFFFFFFFFull) return HwFail(kHwOutOfMemory, kUnit);
  if (!HwStringReserve(m_capacity, m_buffer, m_length, m_length + count)) return HwFail(kHwOutOfMemory, kUnit);
  if (count) std::memcpy(m_buffer + m_length, text, count);
  m_length += count;
  return kHwOk;
}

long HwStringAccumulator::operator+=(char c) { return Append(&c, 1); }

long HwStringAccumulator::operator+=(const char* text) {
  return Append(text, text ? static_cast<unsigned>(std::strlen(text)) : 0);
}

const char* HwStringAccumulator::c_str() {
  if (!m_buffer) return "";
  m_buffer[m_length] = '\0';
  return m_buffer;
}
