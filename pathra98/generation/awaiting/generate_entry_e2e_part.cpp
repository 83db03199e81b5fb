
// ---- the same drawing generated through the generation entry, records in metres and radians

TOutil Tool(int index, double diameter, double halfAngle, double tip) {
  TOutil t;
  // Zeroing first gives a definite value to the fields that are not assigned below.
  std::memset(&t, 0, sizeof t);
  t.Index = index;
  // The half angle alone picks the type: pi / 4 gives type 0, while an angle of 0 gives type 1.
  t.Type = halfAngle > 0 ? 0 : 1;
  t.Diametre = diameter;
  t.Angle = halfAngle;
  t.Troncature = tip;
  t.AngleLimite = 3.141592653589793 / 2;
  return t;
}

class GenerateThroughEntry : public GenerateEndToEnd {
 protected:
  // The produced file's full path; empty when the entry produced none.
  std::string Generate(CParamPcr* record) {
    CString geometryFile(geometry.c_str());
    CString base(this->base.c_str());
    // Both lists are fixture members and Generate runs several times per test, so entries left
    // from an earlier run would break the check for exactly one file and one tool.
    produced.RemoveAll();
    tools.RemoveAll();
    if (!PathraGeneratePcr(record, nullptr, geometryFile, base, produced, tools, nullptr, nullptr, nullptr, nullptr))
      return std::string();
    if (produced.GetSize() != 1 || tools.GetSize() != 1) return std::string();
    const std::string name = static_cast<const char*>(produced[0]);
    // A name without a slash is taken as relative to the scratch folder; one with a slash is used
    // unchanged.
    return name.find('/') == std::string::npos ? folder.File(name.c_str()) : name;
  }
  // Lengths go in as metres, whereas the file read back holds millimetres: a depth of 0.0005 is
  // expected as z = -0.5.
  template <class Record>
  std::unique_ptr<Record> Make(int kind, const TOutil& tool, double depth, int passes, double stepover) {
    std::unique_ptr<Record> r(dynamic_cast<Record*>(NewParamPcr(kind)));
    if (!r) return r;
    r->m_passes.HauteurTotale = depth;
    r->m_passes.NbPasse = passes;
    r->m_passes.LargeurPasse = stepover;
    r->m_passes.ZSurf = 0;
    r->m_tool.Assign(CString("T"), &tool);
    return r;
  }
  std::string base = folder.File("PLATE");
  CStringArray produced;
  CPcrToolArray tools;
};

TEST_F(GenerateThroughEntry, FiveKindsProduceTheirFiles) {
  const double pi = 3.141592653589793;
  struct Case {
    const char* tag;
    double lo[3], hi[3];  // expected ranges (x, y, z); NAN: not checked
  };
  auto plot = Make<C1OPSParamPcr>(kPcrPlotting, Tool(5, 0.001, 0, 0), 0.0003, 1, 0.0005);
  auto engrave = Make<C1OPSParamPcr>(kPcrEngraving2D, Tool(6, 0.002, 0, 0.002), 0.0005, 1, 0.0015);
  auto cut = Make<CCutting2DParamPcr>(kPcrCutting2D, Tool(7, 0.003, 0, 0.003), 0.004, 1, 0.001);
  auto vinyl = Make<CCutterParamPcr>(kPcrVinyl, Tool(8, 0.0005, 0, 0), 0.0002, 1, 0.001);
  auto intaglio = Make<C1OPSParamPcr>(kPcrIntaglio, Tool(9, 0.006, pi / 4, 0), 0.002, 1, 0.001);
  ASSERT_TRUE(plot && engrave && cut && vinyl && intaglio);
  cut->RoundedAngles = 0;
  // The x and y ranges follow from the outline, 5..85 by 5..35 mm, and the tool radius. Engraving
  // with a 2 mm tool stays 1 mm inside (6..84), cutting with a 3 mm tool runs 1.5 mm outside
  // (3.5..86.5), and plotting and vinyl follow the outline itself.
  const struct {
    CParamPcr* record;
    Case expected;
  } cases[] = {
      {plot.get(), {"[Trc 1.03]", {5, 5, -0.3}, {85, 35, -0.3}}},
      {engrave.get(), {"", {6, 6, -0.5}, {84, 34, -0.5}}},
      {cut.get(), {"[CUT 3.00]", {3.5, 3.5, -4}, {86.5, 36.5, 0}}},
      {vinyl.get(), {"[Cutting 1.01]", {5, 5, -0.2}, {85, 35, 0}}},
      {intaglio.get(), {"[INTAGLIO 1.03]", {5, 5, -2}, {85, 35, 0}}},
  };
  std::vector<std::string> files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.tag);
    const std::string path = Generate(c.record);
    ASSERT_FALSE(path.empty());
    files.push_back(path);
    Toolpath t;
    ASSERT_TRUE(t.Read(path.c_str()));
    EXPECT_NE(std::string(t.header.title).find(c.expected.tag), std::string::npos);
    double lo[3], hi[3];
    Range(t, lo, hi);
    for (int i = 0; i < 3; ++i) {
      // For intaglio, z is only bounded from below by the 2 mm depth; its highest z is not
      // compared.
      if (i == 2 && c.record == intaglio.get()) {
        EXPECT_GE(lo[2], -2.0 - 1e-6);
        continue;
      }
      EXPECT_NEAR(lo[i], c.expected.lo[i], 1e-6) << i;
      EXPECT_NEAR(hi[i], c.expected.hi[i], 1e-6) << i;
    }
    EXPECT_EQ(tools[0].GetIndex(), t.header.toolIndex);
  }
  // Each generation took the next free name.
  ASSERT_EQ(files.size(), 5u);
  // The five runs share one base name and their files stay on disk, so the suffix counts up in the
  // order of the cases.
  EXPECT_EQ(files[0], base + ".000");
  EXPECT_EQ(files[4], base + ".004");
}

TEST_F(GenerateThroughEntry, AStoppedComputationIsNotListed) {
  // The callback answers 1 at each call, which the kernel takes as a request to stop, so it must
  // be installed before Generate runs.
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  auto engrave = Make<C1OPSParamPcr>(kPcrEngraving2D, Tool(6, 0.002, 0, 0.002), 0.0005, 1, 0.0015);
  ASSERT_TRUE(engrave);
  EXPECT_TRUE(Generate(engrave.get()).empty());
  // Generate also returns an empty string for a wrong number of files, so the lists are checked
  // separately.
  EXPECT_EQ(produced.GetSize(), 0);
  EXPECT_EQ(tools.GetSize(), 0);
  // The first free name would be .000, so this shows that no partial file remains.
  EXPECT_FALSE(kxv_exists((base + ".000").c_str()));
}
