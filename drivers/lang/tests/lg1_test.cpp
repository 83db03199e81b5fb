// drv_lang3d through the framework's real loader: the 13-byte records of a small job (a square at
// depth, arcs, two tools) read back record by record, the dump lines, explicit rapids and the
// grouping of one output for the whole job.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "lg1.h"
#include "templaterun.h"

using cutratest::Arc;
using cutratest::End;
using cutratest::Line;
using cutratest::Start;
using templatetest::MakeTool;
using templatetest::RunOutput;
using templatetest::TemplateJob;

namespace {

struct Record {
  int code;
  float v[3];
  std::string text;
  std::vector<unsigned char> bytes;
};

// Reads the output as records; fails the test when its length is not a whole number of records.
std::vector<Record> Records(const std::string& out) {
  EXPECT_EQ(out.size() % kLg1RecordSize, 0u);
  std::vector<Record> rs;
  for (size_t at = 0; at + kLg1RecordSize <= out.size(); at += kLg1RecordSize) {
    Record r{};
    r.bytes.assign(out.begin() + static_cast<long>(at), out.begin() + static_cast<long>(at + kLg1RecordSize));
    r.code = r.bytes[0];
    std::memcpy(r.v, &r.bytes[1], 12);  // little-endian floats on this machine
    if (r.code == 152 || r.code == 153) r.text.assign(reinterpret_cast<const char*>(&r.bytes[2]), r.bytes[1]);
    rs.push_back(r);
  }
  return rs;
}

std::vector<int> Codes(const std::vector<Record>& rs) {
  std::vector<int> c;
  for (const Record& r : rs) c.push_back(r.code);
  return c;
}

void ExpectValues(const Record& r, float a, float b, float c) {
  EXPECT_FLOAT_EQ(r.v[0], a) << "record " << r.code;
  EXPECT_FLOAT_EQ(r.v[1], b) << "record " << r.code;
  EXPECT_FLOAT_EQ(r.v[2], c) << "record " << r.code;
}

class Lg1 : public ::testing::Test {
 protected:
  void SetUp() override {
    BdOTool engraver = MakeTool("ENGRAVER-30DEG", 0, 1);
    engraver.GetToolData()->Angle = 15 * M_PI / 180;
    engraver.GetToolData()->Troncature = 0.0002;
    engraver.GetToolData()->RayonConge = 0.0005;
    job.SetTools({engraver, MakeTool("CONE5", 1, 2)});
  }
  // Box (10, 20, -1) .. (50, 60, 0) mm.
  void AddSquare(int tool = 0) {
    job.AddPath("SQUARE", {Start(10, 20, 0), Line(50, 20, -1), Line(50, 60, -1),
                           Arc(KXV_ARC_CCW, 10, 60, -1, 30, 60, -1), Arc(KXV_ARC_CW, 10, 20, -1, 10, 40, -1), End()},
                tool);
  }
  TemplateJob job;
};

TEST_F(Lg1, ToolpathHeaderToolRecordsAndMoves) {
  AddSquare();
  const RunOutput run = job.Execute("drv_lang3d", "");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  const std::vector<Record> rs = Records(run.outputs[0]);
  ASSERT_EQ(Codes(rs), (std::vector<int>{1, 5, 6, 7, 150, 151, 152, 153, 154, 155, 156, 157, 11, 12, 12, 12, 40, 30, 9}));
  using B = std::vector<unsigned char>;
  EXPECT_EQ(rs[0].bytes, (B{0x01, 0, 0, 0x20, 0x41, 0, 0, 0xA0, 0x41, 0, 0, 0, 0}));
  EXPECT_EQ(rs[1].bytes, (B{0x05, 0, 0, 0x48, 0x42, 0, 0, 0x70, 0x42, 0, 0, 0x20, 0x41}));
  EXPECT_EQ(rs[2].bytes, (B{0x06, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rs[3].bytes, (B{0x07, 0, 0, 0x80, 0x3F, 0, 0, 0xA0, 0x41, 0, 0, 0, 0}));
  ExpectValues(rs[4], 1, 0.1f, 15);  // half diameter, half tip, angle in degrees
  ExpectValues(rs[5], 0.5f, 1, 0);   // corner radius, pass depth
  EXPECT_EQ(rs[6].text, "[0] ENGRAVE");
  EXPECT_EQ(rs[7].text, "R-30DEG");
  ExpectValues(rs[8], 0, 0, 0);
  ExpectValues(rs[9], 0, 0, 0);
  EXPECT_FLOAT_EQ(rs[10].v[1], 1);  // box height in mm
  EXPECT_FLOAT_EQ(rs[10].v[2], 2);  // |ZP| in machine units (mm)
  EXPECT_FLOAT_EQ(rs[11].v[2], 1);  // tool number
  ExpectValues(rs[12], 10, 20, 0);  // rapid in XY, then down
  ExpectValues(rs[13], 10, 20, 0);
  ExpectValues(rs[14], 50, 20, -1);
  ExpectValues(rs[15], 50, 60, -1);
  ExpectValues(rs[16], 10, 60, -1);  // counter-clockwise arc: its end only
  ExpectValues(rs[17], 10, 20, -1);  // clockwise
  ExpectValues(rs[18], 0, 0, 0);
}

TEST_F(Lg1, DumpLines) {
  AddSquare();
  const RunOutput run = job.Execute("drv_lang3d", "VarAv09=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  const std::string& out = run.outputs.at(0);
  EXPECT_EQ(out.rfind("[1] 10.000000 20.000000 0.000000\r\n[5] 50.000000 60.000000 10.000000\r\n"
                      "[6] 1.000000 0.000000 0.000000\r\n[7] 1.000000 20.000000 0.000000\r\n",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("\r\n[152] [0] ENGRAVE \r\n[153] R-30DEG \r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\n[40] 10.000000 60.000000 -1.000000\r\n[30] 10.000000 20.000000 -1.000000\r\n[9] 0.000000 "
                     "0.000000 0.000000\r\n"),
            std::string::npos)
      << out;
}

TEST_F(Lg1, ExplicitRapidsClimbCrossAndApproach) {
  job.AddPath("TWO", {Start(10, 20, 0), Line(20, 20, 0), Start(30, 20, 0), Line(40, 20, 0), End()});
  const RunOutput run = job.Execute("drv_lang3d", "StartTrajExplicit=1\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  const std::vector<Record> rs = Records(run.All());
  ASSERT_EQ(Codes(rs), (std::vector<int>{1, 5, 6, 7, 150, 151, 152, 153, 154, 155, 156, 157,
                                         13, 13, 12, 12,       // from the start position: across, down to ZG, plunge
                                         13, 13, 13, 12, 12,   // up to ZP, across, down to ZG, plunge
                                         9}));
  ExpectValues(rs[12], 10, 20, 2);
  ExpectValues(rs[16], 20, 20, 2);
  ExpectValues(rs[17], 30, 20, 2);
  ExpectValues(rs[19], 30, 20, 0);
  // Without explicit rapids a rapid is one XY record and one straight move; a start on the last
  // position continues the cut and writes nothing.
  TemplateJob again;
  again.SetTools({MakeTool("CONE5", 0, 2)});
  again.AddPath("SAME", {Start(10, 20, 0), Start(10, 20, 0), Line(20, 20, 0), End()});
  const std::vector<Record> same = Records(again.Execute("drv_lang3d", "").All());
  EXPECT_EQ(Codes(same), (std::vector<int>{1, 5, 6, 7, 150, 151, 152, 153, 154, 155, 156, 157, 11, 12, 12, 9}));
}

TEST_F(Lg1, WideArcsAreStraightMoves) {
  job.AddPath("WIDE", {Start(10, 0, 0), Arc(KXV_ARC_CCW, 10 * std::cos(5.24), 10 * std::sin(5.24), 0, 0, 0, 0), End()});
  const std::vector<Record> rs = Records(job.Execute("drv_lang3d", "").All());
  const std::vector<int> codes = Codes(rs);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[codes.size() - 2], 12);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 40), 0);
}

TEST_F(Lg1, OneOutputForTheJob) {
  AddSquare(0);
  job.AddLayer();
  job.AddPath("LINE", {Start(10, 20, 0), Line(30, 20, -1), End()}, 1);
  const RunOutput run = job.Execute("drv_lang3d", "TyUs=2\r\nEndTotNb=1\r\nEndTotSz0=\\255\r\n");
  ASSERT_TRUE(run.result.Succeeded()) << run.log;
  ASSERT_EQ(run.outputs.size(), 1u);
  std::string out = run.outputs[0];
  ASSERT_EQ(out.substr(out.size() - 3), std::string("\xFF\r\n"));  // the EndTot line after the last record
  out.resize(out.size() - 3);
  const std::vector<Record> rs = Records(out);
  const std::vector<int> header = {1, 5, 6, 7, 150, 151, 152, 153, 154, 155, 156, 157};
  std::vector<int> expected = {1, 5, 6, 7};
  expected.insert(expected.end(), header.begin(), header.end());
  for (int c : {11, 12, 12, 12, 40, 30, 9}) expected.push_back(c);
  expected.insert(expected.end(), header.begin(), header.end());
  for (int c : {11, 12, 12, 9, 9}) expected.push_back(c);
  EXPECT_EQ(Codes(rs), expected);
  ExpectValues(rs[0], 10, 20, 0);  // the job box
  ExpectValues(rs[1], 50, 60, 0);
  EXPECT_EQ(rs[10].text, "[0] ENGRAVE");
}

}  // namespace
