// The export writer's HPGL files, with arcs and without, read back by the suite's own HPGL import:
// the curves that come back cover the same box as the drawing that was written.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/zone.h"

namespace {

class ExportRoundTripTest : public InstalledImportTest {
 protected:
  // Writes a rectangle of 40 x 20 mm at (10, 10) mm and a circle of radius 5 mm about (50, 20) mm, half outside it,
  // in the format; the file's text.
  std::string Written(int format) {
    CCourbe rectangle, circle;
    rectangle.AddRectangle(0.010, 0.010, 0.050, 0.030, 0);
    circle.AddCircle(0.050, 0.020, 0.055, 0.020, 0);
    rectangle.RefreshBox();
    circle.RefreshBox();
    const std::string path = Path("written");
    CExportWriter writer(format);
    writer.Open(path.c_str(), 0.01, 0.01, 0, 0.055, 0.03, 0);
    rectangle.Export(writer);
    circle.Export(writer);
    EXPECT_EQ(writer.Close(), 1);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace

TEST_F(ExportRoundTripTest, HpglComesBackWithItsGeometry) {
  struct Case {
    int format, entry;
    const char* plugin;
    const char* name;
  } cases[] = {{4, 6, "Hpglin.so", "back.hpg"}, {5, 6, nullptr, "vector.hpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.plugin) Install(c.plugin);
    const std::string text = Written(c.format);
    const int before = layer->GetChildCount();
    ImportText(c.entry, c.name, text);
    const std::vector<std::string> messages = TakeMessages();
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]) << "\n" << text.substr(0, 400);
    ASSERT_EQ(layer->GetChildCount(), before + 1);
    CObDrafta* group = layer->GetChild(layer->GetChildCount() - 1);
    ASSERT_GE(group->GetChildCount(), 1);  // the plot is one curve of the pen's strokes
    CCube3D box;
    group->GetBox(box);
    // Place and size within the plotter's unit of 0.025 mm.
    EXPECT_NEAR(box.GetMax().x - box.GetMin().x, 0.045, 3e-5);  // out to the circle's right
    EXPECT_NEAR(box.GetMax().y - box.GetMin().y, 0.020, 3e-5);
    EXPECT_NEAR(box.GetMin().x, 0.010, 3e-5);
    EXPECT_NEAR(box.GetMin().y, 0.010, 3e-5);
  }
}
