// What the benchmarks share: the sample files, the programs' start-up through the test double,
// and the record of every measured time from which the summary works out the ratios.
//
//   SamplePath(name)            bench/pictures/<name> in the source tree, or samples/<name> for
//                               the one sample the benchmarks use, scene.tga
//   ScanPictures()              the statistics' picture set: four samples and the pictures
//                               bench/make-pictures writes (noise, gradient, plasma, rising)
//   ShownPixels(name)           the pixels of its shown window
//   PicturePath(name)           where one of them is: in the tree, or in the folder made for the
//                               generated ones at the first call (removed at exit)
//   FileBytes(path)             the whole file
//   StartOnClearedScreen()      the viewer's start-up, the board in mode 4 and cleared: the
//                               state the first drawing finds (viewer-start.h)
//   Measured                    seconds per iteration of each benchmark by name, kept by the
//                               reporter (bench-main.cpp)
//   PixelsOf(name)              the pixels that one iteration of a benchmark handles
//
// The drawing and the scan run through the real emulated board; the keyboard, console and
// memory are the test double's, so no key is ever waiting and nothing is shown.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "common/program-identity.h"
#include "common/view-state.h"
#include "display/display-modes.h"
#include "host/double/test-double.h"
#include "tests/support/viewer-start.h"

namespace bench {

inline std::string SamplePath(const std::string& name) {
  const char* folder = name == "scene.tga" ? "/samples/" : "/bench/pictures/";
  return std::string(PICTOR_SOURCE_DIR) + folder + name;
}

inline const std::vector<std::string>& ScanPictures() {
  static const std::vector<std::string> names = {
      "scene.tga", "bench-24.tga", "stats-scattered.tga", "stats-rising.tga",
      "noise.tga", "gradient.tga", "plasma.tga",          "rising.tga"};
  return names;
}

// The pixels of its shown window: all of them, the screen being 512 x 480.
inline uint32_t ShownPixels(const std::string& name) {
  return name == "scene.tga" ? 320 * 200 : 512 * 480;
}

inline std::string PicturePath(const std::string& name) {
  if (std::filesystem::exists(SamplePath(name))) return SamplePath(name);
  static const std::string folder = [] {
    char pattern[] = "/tmp/pictor-bench-XXXXXX";
    const std::string made = mkdtemp(pattern) != nullptr ? pattern : "";
    if (!made.empty()) {
      const std::string command =
          std::string(PICTOR_SOURCE_DIR) + "/bench/make-pictures " + made + " > /dev/null";
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "bench/make-pictures failed\n");
      static const std::string removed = made;
      std::atexit([] { std::filesystem::remove_all(removed); });
    }
    return made;
  }();
  return folder + "/" + name;
}

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Benchmark name -> seconds per iteration, and -> pixels per iteration.
inline std::map<std::string, double>& Measured() {
  static std::map<std::string, double> times;
  return times;
}
inline std::map<std::string, double>& Pixels() {
  static std::map<std::string, double> pixels;
  return pixels;
}

void RegisterDrawing();
void RegisterViewer();
void RegisterLookup();
void RegisterPeers();
void RegisterTerminal();

}  // namespace bench
