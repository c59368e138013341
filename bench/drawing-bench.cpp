// One drawing of a sample from its reader's Open to its Close, as the view loop's RenderImage
// runs it: header, mode test, window placement, every shown pixel pulled from the reader and
// streamed through BeginRow, PutNextPixel and EndRow into the emulated board, CheckAbort after
// every row. Reported per shown pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/bench-support.h"
#include "machine/board-bus.h"
#include "machine/machine.h"
#include "viewer/view-loop.h"

namespace bench {
namespace {

struct DrawnSample {
  const char* File;
  ImageFormat Format;
  uint32_t Pixels;  // shown pixels: the whole picture, which fits the screen
};

const DrawnSample kDrawnSamples[] = {
    {"bench-24.tga", ifTga, 512 * 480},    {"bench-32.tga", ifTga, 512 * 480},
    {"bench-rle24.tga", ifTga, 512 * 480}, {"bench-map8.tga", ifTga, 512 * 480},
    {"bench-16.tga", ifTga, 640 * 480},    {"bench-grey.tga", ifTga, 512 * 480},
    {"bench-4way.tga", ifTga, 512 * 480},  {"bench.raw", ifRaw, 512 * 480},
    {"bench.pic", ifPic, 512 * 480},       {"bench.pxl", ifPxl, 512 * 480},
};

void Draw(benchmark::State& state, const DrawnSample& sample) {
  StartOnClearedScreen();
  ViewState.FileName = SamplePath(sample.File);
  ViewState.Format = sample.Format;
  bool ended = false;
  const int exitCode = RunProgram([&] {
    RenderImage();  // once before the clock: the file in the page cache, the board's mode set
    const uint64_t writesBefore = TheMachine.Port.Changes;
    for (auto _ : state) RenderImage();
    ended = true;
    if (uint32_t{ViewState.ShownWidth} * ViewState.ShownHeight != sample.Pixels ||
        TheMachine.Port.Changes - writesBefore < uint64_t{sample.Pixels} * state.iterations()) {
      state.SkipWithError("the drawing did not reach every pixel");
    }
  });
  if (!ended || exitCode != 0) state.SkipWithError(TestDouble.Error.c_str());
  state.SetItemsProcessed(int64_t(state.iterations()) * sample.Pixels);
}

}  // namespace

void RegisterDrawing() {
  for (const DrawnSample& sample : kDrawnSamples) {
    const std::string name = std::string("draw/") + sample.File;
    benchmark::RegisterBenchmark(name.c_str(), Draw, sample)->Unit(benchmark::kMillisecond);
    Pixels()[name] = sample.Pixels;
  }
}

}  // namespace bench
