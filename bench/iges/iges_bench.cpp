// Reading and writing a large IGES model with our library against OpenCASCADE's IGES reader and
// writer. The model: bicubic B-spline surfaces of 20 x 20 control points, as many as make about
// 50 MB of IGES text (the count is the first argument's; default 1800).
//
// Writing. Ours: every surface as a rational B-spline surface entity (128) through the entity
// writer, then the file writer on a file stream. Theirs: the same surfaces added as geometry to the
// peer's writer (one 128 each), then written. Reading. Ours: the file reader, the translation of
// every entity into geometry objects and the scan handing them to a counting sink. Theirs: the
// peer's reader on the same file (ours), then the transfer of every root to shapes. Compared:
// file sizes, the number of surfaces each side got, and a point of every surface.
//
// Timing: rounds interleave ours and theirs (alternating who goes first); printed are the medians
// of each side and the ratio ours/theirs (below 1: ours is faster). The second argument sets the
// number of rounds (default 3). Files go to the folder for temporary files and are removed.
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <BRep_Tool.hxx>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Iges/HwNlibIges.h"
#include "nu/nuocct.h"

namespace {
double Now() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct QuietLogger : HwAbstractMessageLogger {
    using HwAbstractMessageLogger::Send;
    long Send(HwMessageSeverityClass, const HwStdString&) override { return 1000; }
    void SendBeginEntity(HwMessageEntityType, const HwAbstractIdentifier&) override {}
    long SendEntityCreated() override { return 1000; }
    long SendEntityNotCreated(long) override { return 1000; }
    void SendEndEntity() override {}
};

// Evaluates a point of every surface it is given, so that the translation is used.
struct PointSink : HwNlibIgesInterface {
    std::vector<Nu::point> points;
    long PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface* s) override
    {
        Nu::point p;
        const long status = s->Evaluate(0.3, 0.7, p);
        points.push_back(p);
        return status;
    }
};

Handle(Geom_BSplineSurface) Sheet(int k)
{
    const int n = 20;
    TColgp_Array2OfPnt poles(1, n, 1, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j)
            poles(i, j) = gp_Pnt(i + 0.123456789 * k, j - 0.987654321 * k, std::sin(0.37 * i * j + k) * 1.2345678);
    TColStd_Array1OfReal knots(1, n - 2);
    TColStd_Array1OfInteger mults(1, n - 2);
    for (int i = 1; i <= n - 2; ++i) {
        knots(i) = (i - 1) / double(n - 3);
        mults(i) = i == 1 || i == n - 2 ? 4 : 1;
    }
    return new Geom_BSplineSurface(poles, knots, knots, mults, mults, 3, 3);
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& theirs)
{
    const double o = Median(ours), t = Median(theirs);
    std::printf("%-34s ours %9.1f ms  theirs %9.1f ms  ours/theirs %.3f\n", what, o, t, o / t);
}
} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1800;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string oursPath = (folder / "iges_bench_ours.igs").string();
    const std::string theirsPath = (folder / "iges_bench_theirs.igs").string();

    std::vector<Handle(Geom_BSplineSurface)> sheets;
    HwNlibStack stack;
    std::vector<Nu::surface*> records;
    for (int k = 0; k < count; ++k) {
        sheets.push_back(Sheet(k));
        Nu::surface* s = nullptr;
        if (MakeRawSurface(stack, s) != 1000 || nu::RecordFromSurface(sheets.back(), s, stack) != 0) {
            std::fprintf(stderr, "cannot make surface %d\n", k);
            return 1;
        }
        records.push_back(s);
    }

    const std::function<bool()> writeOurs = [&] {
        HwIgesFile file;
        HwNlibIgesCreator creator(file);
        if (creator.StartWriting(HwStdString(oursPath.c_str())) != 1000)
            return false;
        for (Nu::surface* s : records)
            if (creator.WriteSurface(s) != 1000)
                return false;
        std::ofstream out(oursPath, std::ios::binary | std::ios::trunc);
        QuietLogger log;
        HwIgesFileWriter writer(file, out, log);
        return writer.Write() == 1000;
    };
    const std::function<bool()> writeTheirs = [&] {
        IGESControl_Writer writer("MM", 0);
        for (const auto& s : sheets)
            if (!writer.AddGeom(s))
                return false;
        return writer.Write(theirsPath.c_str());
    };
    std::vector<Nu::point> oursPoints;
    const std::function<bool()> readOurs = [&] {
        PointSink sink;
        QuietLogger log;
        const long status = HwNlibIgesRead(HwStdString(oursPath.c_str()), nullptr, nullptr, nullptr, nullptr, sink, log);
        oursPoints = sink.points;
        return status == 1000;
    };
    std::vector<gp_Pnt> theirsPoints;
    const std::function<bool()> readTheirs = [&] {
        IGESControl_Reader reader;
        if (reader.ReadFile(oursPath.c_str()) != IFSelect_RetDone)
            return false;
        reader.TransferRoots();
        theirsPoints.clear();
        for (TopExp_Explorer e(reader.OneShape(), TopAbs_FACE); e.More(); e.Next()) {
            Handle(Geom_Surface) s = BRep_Tool::Surface(TopoDS::Face(e.Current()));
            theirsPoints.push_back(s->Value(0.3, 0.7));
        }
        return true;
    };

    const auto measure = [&](const char* what, const std::function<bool()>& ours, const std::function<bool()>& theirs) {
        std::vector<double> o, t;
        for (int r = 0; r < rounds; ++r) {
            for (int side = 0; side < 2; ++side) {
                const bool oursNow = (side == 0) == (r % 2 == 0);
                const double start = Now();
                const bool ok = oursNow ? ours() : theirs();
                (oursNow ? o : t).push_back(Now() - start);
                if (!ok) {
                    std::fprintf(stderr, "%s: %s failed\n", what, oursNow ? "ours" : "theirs");
                    std::exit(1);
                }
            }
        }
        Report(what, o, t);
    };

    measure("write", writeOurs, writeTheirs);
    std::printf("files: ours %.1f MB, theirs %.1f MB\n", std::filesystem::file_size(oursPath) / 1e6,
                std::filesystem::file_size(theirsPath) / 1e6);
    measure("read (our file)", readOurs, readTheirs);
    double worst = 0;
    const std::size_t n = std::min(oursPoints.size(), theirsPoints.size());
    for (std::size_t i = 0; i < n; ++i)
        worst = std::max(worst, theirsPoints[i].Distance(gp_Pnt(oursPoints[i].x, oursPoints[i].y, oursPoints[i].z)));
    std::printf("surfaces: ours %zu, theirs %zu, largest distance between their points %.3g\n", oursPoints.size(),
                theirsPoints.size(), worst);
    std::filesystem::remove(oursPath);
    std::filesystem::remove(theirsPath);
    return 0;
}
