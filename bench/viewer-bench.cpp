// The viewer's other hot paths and the header tool's one read:
//   scan/<file>     the colour statistics from an empty record to the completion beeps, over
//                   the whole shown window, per pixel, on each picture of ScanPictures(): few
//                   colours and many, scattered and in the scan's order
//   grey/<file>     GreyInPlace over the full 512 × 480 screen, per pixel
//   header/<file>   TgaOpen, TgaReadHeader (with the colour map of a mapped file) and TgaClose,
//                   per call
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench-support.h"
#include "readers/targa-reader.h"
#include "viewer/colour-statistics.h"
#include "viewer/view-loop.h"

namespace bench {
namespace {

constexpr uint32_t kScreenPixels = 512 * 480;

// A drawn picture, as the view loop finds it after the first drawing.
void DrawSample(const char* file) {
  StartOnClearedScreen();
  ViewState.FileName = PicturePath(file);
  ViewState.Format = ifTga;
  RenderImage();
}

void Scan(benchmark::State& state, const char* file) {
  bool ended = false;
  const int exitCode = RunProgram([&] {
    for (auto _ : state) {
      // Each scan takes a fresh block for its colours, as a run does; the double releases the
      // earlier blocks only when it is reset, so every scan starts from a fresh start-up.
      state.PauseTiming();
      DrawSample(file);
      state.ResumeTiming();
      StartStatistics();
      CollectStatistics();
    }
    ended = true;
    if (!ScanComplete || ViewState.ColourCount == 0) state.SkipWithError("scan not complete");
    state.counters["colours"] = ViewState.ColourCount;
  });
  if (!ended || exitCode != 0) state.SkipWithError(TestDouble.Error.c_str());
  state.SetItemsProcessed(int64_t(state.iterations()) * ShownPixels(file));
}

void Grey(benchmark::State& state, const char* file) {
  bool ended = false;
  const int exitCode = RunProgram([&] {
    DrawSample(file);
    for (auto _ : state) GreyInPlace();
    ended = true;
  });
  if (!ended || exitCode != 0) state.SkipWithError(TestDouble.Error.c_str());
  state.SetItemsProcessed(int64_t(state.iterations()) * kScreenPixels);
}

void Header(benchmark::State& state, const char* file) {
  StartOnClearedScreen();
  const std::string name = SamplePath(file);
  bool ended = false;
  const int exitCode = RunProgram([&] {
    TgaHeader header;
    for (auto _ : state) {
      TgaOpen(name);
      TgaReadHeader(header);
      TgaClose();
      benchmark::DoNotOptimize(header);
    }
    ended = true;
  });
  if (!ended || exitCode != 0) state.SkipWithError(TestDouble.Error.c_str());
}

}  // namespace

void RegisterViewer() {
  for (const std::string& file : ScanPictures()) {
    const std::string name = "scan/" + file;
    benchmark::RegisterBenchmark(name.c_str(), Scan, file.c_str())->Unit(benchmark::kMillisecond);
    Pixels()[name] = ShownPixels(file);
  }
  benchmark::RegisterBenchmark("grey/bench-24.tga", Grey, "bench-24.tga")
      ->Unit(benchmark::kMillisecond);
  Pixels()["grey/bench-24.tga"] = kScreenPixels;
  for (const char* file : {"bench-24.tga", "bench-map8.tga"}) {
    benchmark::RegisterBenchmark((std::string("header/") + file).c_str(), Header, file)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace bench
