// Shared by the B-rep modelling tests: a fixture that collects the reporter's lines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/modelbrep/breperror.h"

class ModelBrepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Current() = &m_lines;
    m_old = SetBrepErrorSink(&Collect);
  }
  void TearDown() override {
    SetBrepErrorSink(m_old);
    Current() = nullptr;
  }
  // The "Error #" lines reported since the last call (message lines left out).
  int TakeReports() {
    int n = 0;
    for (const std::string& line : m_lines)
      if (line.rfind("Error #", 0) == 0) ++n;
    m_lines.clear();
    return n;
  }
  bool Reported(const char* text) const {
    for (const std::string& line : m_lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  static std::vector<std::string>*& Current() {
    static std::vector<std::string>* lines = nullptr;
    return lines;
  }
  static void Collect(const char* text) {
    if (Current()) Current()->push_back(text);
  }
  std::vector<std::string> m_lines;
  BrepErrorSink m_old = nullptr;
};
