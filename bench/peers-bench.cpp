// The peers, on the same files as the drawings:
//   stb-memory/<file>   stb_image's stbi_load_from_memory of the file's bytes, already in memory
//   stb-file/<file>     stb_image's stbi_load of the file by name (open, read, decode, close)
//   copy/<file>         a plain copy of the file's bytes from memory to memory: the floor
// Each decodes or copies the whole file and is reported per pixel of the picture, so that it
// compares with draw/<file>. stb_image reads only the Targa files, and gives three channels a
// pixel, as the drawing does, whatever the file stores (grey and 32-bit files included).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "bench/stb-image.h"

namespace bench {
namespace {

struct PeerSample {
  const char* File;
  uint32_t Pixels;
  bool Targa;
};

const PeerSample kPeerSamples[] = {
    {"bench-24.tga", 512 * 480, true},    {"bench-32.tga", 512 * 480, true},
    {"bench-rle24.tga", 512 * 480, true}, {"bench-map8.tga", 512 * 480, true},
    {"bench-16.tga", 640 * 480, true},    {"bench-grey.tga", 512 * 480, true},
    {"bench-4way.tga", 512 * 480, true},  {"bench.raw", 512 * 480, false},
    {"bench.pic", 512 * 480, false},      {"bench.pxl", 512 * 480, false},
};

void StbFromMemory(benchmark::State& state, const PeerSample& sample) {
  const std::string bytes = FileBytes(SamplePath(sample.File));
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = StbLoadFromMemory(bytes, width, height, channels);
    if (pixels == nullptr || uint32_t(width * height) != sample.Pixels) {
      state.SkipWithError("stb_image did not decode the file");
      break;
    }
    benchmark::DoNotOptimize(pixels[0]);
    StbFree(pixels);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * sample.Pixels);
}

void StbFromFile(benchmark::State& state, const PeerSample& sample) {
  const std::string path = SamplePath(sample.File);
  for (auto _ : state) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = StbLoad(path, width, height, channels);
    if (pixels == nullptr) {
      state.SkipWithError("stb_image did not decode the file");
      break;
    }
    benchmark::DoNotOptimize(pixels[0]);
    StbFree(pixels);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * sample.Pixels);
}

void Copy(benchmark::State& state, const PeerSample& sample) {
  const std::string bytes = FileBytes(SamplePath(sample.File));
  std::vector<char> into(bytes.size());
  for (auto _ : state) {
    std::memcpy(into.data(), bytes.data(), bytes.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * sample.Pixels);
}

}  // namespace

void RegisterPeers() {
  for (const PeerSample& sample : kPeerSamples) {
    const std::string file = sample.File;
    if (sample.Targa) {
      benchmark::RegisterBenchmark(("stb-memory/" + file).c_str(), StbFromMemory, sample)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("stb-file/" + file).c_str(), StbFromFile, sample)
          ->Unit(benchmark::kMillisecond);
      Pixels()["stb-memory/" + file] = Pixels()["stb-file/" + file] = sample.Pixels;
    }
    benchmark::RegisterBenchmark(("copy/" + file).c_str(), Copy, sample)
        ->Unit(benchmark::kMillisecond);
    Pixels()["copy/" + file] = sample.Pixels;
  }
}

}  // namespace bench
