// A growing character buffer for texts built one piece at a time (parameter fields, lines).
#pragma once

class HwStringAccumulator {
 public:
  HwStringAccumulator() = default;
  ~HwStringAccumulator();
  HwStringAccumulator(const HwStringAccumulator&) = delete;
  HwStringAccumulator& operator=(const HwStringAccumulator&) = delete;

  // 1000, or 1002 when the buffer cannot grow (the text is then unchanged).
  long operator+=(char c);
  long operator+=(const char* text);
  long Append(const char* text, unsigned count);
  void Clear() { m_length = 0; }
  unsigned Length() const { return m_length; }
  const char* c_str();

 private:
  char* m_buffer = nullptr;
  unsigned m_capacity = 0;
  unsigned m_length = 0;
};
