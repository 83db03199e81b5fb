// Renders one relief at 1024 x 1024 with the ray tracer and with POV-Ray's height_field of the
// same heights (same camera and light as far as the two allow), and prints the time ratio ours /
// theirs and how far the pictures agree: silhouette (which pixels see the relief) and shade.
//
// The relief and the view are symmetric under mirroring in x and in y, so the two programs'
// different handedness and image orientation cannot make the pictures disagree.
//
// Usage: RxReliefBench [grid nodes a side, default 513] [picture size, default 1024]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxpreframe.h"
#include "rx/rxrelief.h"
#include "rx/rxscene.h"

namespace {

// Heights 0..1 over the unit square; 0 outside a disc, which is a hole for the ray tracer and
// below POV-Ray's water level.
double BenchHeight(double x, double y) {
  const double ax = std::fabs(x - 0.5), ay = std::fabs(y - 0.5);
  const double r = std::sqrt(ax * ax + ay * ay);
  if (r > 0.48) return 0.0;
  const double h = 0.35 + 0.25 * std::cos(r * 30.0) * std::exp(-r * 3.0) + 0.15 * std::cos(ax * 40.0) * std::cos(ay * 40.0);
  return std::min(1.0, std::max(0.02, h));
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

bool ReadPpm(const std::string& path, int& w, int& h, std::vector<unsigned char>& rgb) {
  std::ifstream in(path, std::ios::binary);
  // Header fields, skipping comment lines.
  auto field = [&](std::string& out) {
    while (in >> out) {
      if (out[0] != '#') return true;
      std::string rest;
      std::getline(in, rest);
    }
    return false;
  };
  std::string magic, sw, sh, sm;
  if (!field(magic) || !field(sw) || !field(sh) || !field(sm) || magic != "P6") return false;
  w = std::atoi(sw.c_str());
  h = std::atoi(sh.c_str());
  const int maxval = std::atoi(sm.c_str());
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || maxval <= 0 || maxval > 65535) return false;
  in.get();
  const size_t bytes = static_cast<size_t>(w) * h * 3 * (maxval > 255 ? 2 : 1);
  std::vector<unsigned char> raw(bytes);
  if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(bytes))) return false;
  rgb.resize(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = maxval > 255 ? raw[2 * i] : raw[i];
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int nodes = argc > 1 ? std::max(3, std::atoi(argv[1])) : 513;
  const int size = argc > 2 ? std::max(16, std::atoi(argv[2])) : 1024;
  const double side = 100.0, relief = 20.0;  // physical extent and height range

  char folder[] = "/tmp/rxbenchXXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string dir = folder;

  // The heights: a 16-bit grey image for POV-Ray, the grid for the ray tracer.
  std::vector<float> cells(static_cast<size_t>(nodes) * nodes);
  std::vector<unsigned short> grey(cells.size());
  for (int j = 0; j < nodes; ++j)
    for (int i = 0; i < nodes; ++i) {
      const double h = BenchHeight(i / (nodes - 1.0), j / (nodes - 1.0));
      const unsigned short g = static_cast<unsigned short>(std::lround(h * 65535.0));
      grey[i + static_cast<size_t>(j) * nodes] = g;
      cells[i + static_cast<size_t>(j) * nodes] = g == 0 ? 1e30f : static_cast<float>(g / 65535.0 * relief);
    }
  {
    std::ofstream pgm(dir + "/relief.pgm", std::ios::binary);
    pgm << "P5\n" << nodes << " " << nodes << "\n65535\n";
    for (unsigned short g : grey) {
      const unsigned char be[2] = {static_cast<unsigned char>(g >> 8), static_cast<unsigned char>(g & 0xFF)};
      pgm.write(reinterpret_cast<const char*>(be), 2);
    }
  }
  ZmVectoriel map;
  map.Init(nodes, nodes, side, side, 0, 0, 0, cells.data());

  RxMaterialPhong white;
  RxObjet3DRilvan object;
  object.Init(&map, &white);
  RxScene scene;
  RxEnv env;
  scene.SetGestionnaireEnv(&env);
  scene.SetMilieu(1.0, ImgColor());
  scene.SetNbObject3D(1);
  scene.SetObject3D(0, &object);
  const GxVector3 lightPos(side / 2, side / 2, 150.0);
  RxLightOmni light;
  light.Init(lightPos, ImgColor(1.0f, 1.0f, 1.0f));
  scene.SetNbLight(1);
  scene.SetLight(0, &light);
  RxCamera cam;
  cam.CreateCam(GxVector3(side / 2, side / 2, relief / 2), side * 0.6, 90, -90, 0, 10, 30, size, size);

  const auto t0 = std::chrono::steady_clock::now();
  RxPreFrame* frame = scene.Render(&cam);
  const auto t1 = std::chrono::steady_clock::now();
  const double ours = Seconds(t0, t1);

  // POV-Ray: the same eye, sight point, horizontal angle and light; heights scaled alike; the
  // finish of the default Phong material (diffuse 0.5, half-vector highlight 0.3 of exponent 1).
  const GxVector3 eye = cam.GetOrigin();
  const double halfWidth = cam.GetPixelWidth() * size / 2;
  const double angle = 2 * std::atan(halfWidth / 10.0) * 180 / M_PI;
  {
    std::ofstream pov(dir + "/scene.pov");
    pov << "global_settings { assumed_gamma 1.0 ambient_light 0 }\n"
        << "background { rgb <0, 0, 1> }\n"
        << "camera { perspective location <" << eye[0] << ", " << eye[2] << ", " << eye[1] << "> sky <0, 0, 1>"
        << " right x up y angle " << angle << " look_at <" << side / 2 << ", " << relief / 2 << ", " << side / 2 << "> }\n"
        << "light_source { <" << lightPos[0] << ", " << lightPos[2] << ", " << lightPos[1] << "> color rgb 1 }\n"
        << "height_field { pgm \"relief.pgm\" smooth water_level " << 0.5 / 65535.0 << "\n"
        << "  pigment { rgb 1 } finish { ambient 0 emission 0 diffuse 0.5 brilliance 1 specular 0.3 roughness 1 }\n"
        << "  scale <" << side << ", " << relief << ", " << side << "> }\n";
  }
  const std::string cmd = "cd " + dir + " && povray +Iscene.pov +Otheirs.ppm +FP +W" + std::to_string(size) + " +H" +
                          std::to_string(size) + " -A -D -V +WT1 -GA Display_Gamma=1.0 File_Gamma=1.0 > pov.log 2>&1";
  const auto t2 = std::chrono::steady_clock::now();
  const int rc = std::system(cmd.c_str());
  const auto t3 = std::chrono::steady_clock::now();
  const double theirs = Seconds(t2, t3);

  std::printf("relief %d x %d nodes, picture %d x %d\n", nodes, nodes, size, size);
  std::printf("ours   %.3f s (one thread)\n", ours);
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  if (rc != 0 || !ReadPpm(dir + "/theirs.ppm", w, h, rgb) || w != size || h != size) {
    std::printf("POV-Ray did not render (exit %d); see %s/pov.log\n", rc, dir.c_str());
    delete frame;
    return 0;
  }
  std::printf("theirs %.3f s (POV-Ray height_field, one thread, with parsing)\n", theirs);
  std::printf("time ratio ours / theirs = %.3f\n", ours / theirs);

  long agree = 0, bothHit = 0, close8 = 0, close24 = 0;
  double sumDiff = 0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * size + x)];
      const bool theirsHit = !(p[0] == 0 && p[1] == 0 && p[2] == 255);
      const bool oursHit = frame->GetIndexObject(x, y) == 0;
      agree += theirsHit == oursHit;
      if (theirsHit && oursHit) {
        ++bothHit;
        const int a = static_cast<int>(frame->GetColor(x, y) & 0xFF), b = p[1];
        const int d = std::abs(a - b);
        sumDiff += d;
        close8 += d <= 8;
        close24 += d <= 24;
      }
    }
  const double total = static_cast<double>(size) * size;
  std::printf("silhouette agreement %.2f %% of pixels (%ld of %.0f)\n", 100.0 * agree / total, agree, total);
  if (bothHit)
    std::printf("shade on %ld common pixels: mean |difference| %.2f of 255, within 8: %.2f %%, within 24: %.2f %%\n",
                bothHit, sumDiff / bothHit, 100.0 * close8 / bothHit, 100.0 * close24 / bothHit);
  // Keep the pictures for a look: ours as PPM beside theirs.
  {
    std::ofstream out(dir + "/ours.ppm", std::ios::binary);
    out << "P6\n" << size << " " << size << "\n255\n";
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const unsigned long c = frame->GetIndexObject(x, y) == 0 ? frame->GetColor(x, y) : 0x0000FF;
        const unsigned char px[3] = {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                                     static_cast<unsigned char>(c)};
        out.write(reinterpret_cast<const char*>(px), 3);
      }
  }
  std::printf("pictures in %s (ours.ppm, theirs.ppm)\n", dir.c_str());
  delete frame;
  scene.SetObject3D(0, nullptr);
  scene.SetLight(0, nullptr);
  return 0;
}
