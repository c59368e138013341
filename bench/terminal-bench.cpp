// The terminal view's encoding of one full frame of the board's screen (512 × 480, a sample
// drawn on it) in each form, as a show after a resize sends it, through the same encoder:
//   terminal/kitty, terminal/iterm2, terminal/sixels   the whole image at its own pixels, on a
//                                                      terminal of 120 × 50 cells of 9 × 20
//   terminal/symbols, terminal/symbols-256             block elements in 106 × 50 cells, in
//                                                      24-bit and in 256 colours
// per frame, with the bytes each frame sends as a counter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench-support.h"
#include "host/present/terminal/terminal-frames.h"
#include "machine/video-output.h"
#include "viewer/view-loop.h"

namespace bench {
namespace {

VideoFrame DrawnScreen(const char* file) {
  VideoFrame frame;
  RunProgram([&] {
    StartOnClearedScreen();
    ViewState.FileName = SamplePath(file);
    ViewState.Format = ifTga;
    RenderImage();
    DecodeVideo(frame);
  });
  return frame;
}

void Encode(benchmark::State& state, Graphics form, bool directColour) {
  const VideoFrame frame = DrawnScreen("scene.tga");
  if (frame.Width != 512 || frame.Height != 480) {
    state.SkipWithError("the sample did not draw");
    return;
  }
  FrameGeometry geometry;
  geometry.PictureWidth = frame.Width;
  geometry.PictureHeight = frame.Height;
  geometry.Columns = 120;
  geometry.Rows = 50;
  if (form != Graphics::Symbols) {
    geometry.CellWidth = 9;
    geometry.CellHeight = 20;
  }
  FrameEncoder encoder;
  FrameStyle style;
  style.Form = form;
  style.DirectColour = directColour;
  if (!SetUpFrameEncoder(encoder, style, geometry, nullptr)) {
    state.SkipWithError("libchafa cannot be loaded");
    return;
  }
  std::string bytes;
  std::vector<std::string> lines;
  size_t sent = 0;
  for (auto _ : state) {
    bytes.clear();
    EncodeFrame(encoder, frame.Rgb.data(), bytes, lines);
    sent = bytes.size();
    for (const std::string& line : lines) sent += line.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  DropFrameEncoder(encoder);
  state.counters["bytes"] = static_cast<double>(sent);
}

}  // namespace

void RegisterTerminal() {
  const struct {
    const char* name;
    Graphics form;
    bool direct;
  } forms[] = {
      {"terminal/kitty", Graphics::Kitty, true},
      {"terminal/iterm2", Graphics::Iterm2, true},
      {"terminal/sixels", Graphics::Sixels, true},
      {"terminal/symbols", Graphics::Symbols, true},
      {"terminal/symbols-256", Graphics::Symbols, false},
  };
  for (const auto& form : forms) {
    benchmark::RegisterBenchmark(form.name, Encode, form.form, form.direct)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace bench
