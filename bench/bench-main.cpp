// The benchmark's run: every benchmark through Google Benchmark's console report, then a summary
// per pixel with each of ours as a ratio to stb_image's decode of the same file, and the targets.
//
//   pictor_bench [Google Benchmark options]     e.g. --benchmark_filter=draw/ or
//                                               --benchmark_repetitions=5
//
// With repetitions the summary takes each benchmark's fastest repetition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench-support.h"

namespace {

// The console report, and each run's seconds per iteration for the summary.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // Fills bench::Measured() on the way to the usual console output, under the registered name that
  // Summary later looks up.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions the library also reports aggregates; a standard deviation, being small,
      // would win the minimum below. A run without iterations would divide by zero.
      if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
        continue;
      }
      // The accumulated time is in seconds over all iterations, whatever unit the console shows:
      // 0.5 s over 100 iterations gives 0.005.
      const double seconds = run.real_accumulated_time / double(run.iterations);
      const std::string name = run.run_name.str();
      auto& measured = bench::Measured();
      auto found = measured.find(name);
      // The lookup comes before operator[] can insert the name, as a fresh entry's 0 would
      // otherwise stay the minimum for good.
      measured[name] = found == measured.end() ? seconds : std::min(found->second, seconds);
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

bool Has(const std::string& name) {
  return bench::Measured().count(name) != 0;
}

// The name must be in both maps, or at() throws; callers test Has first. For example, 0.0024576 s
// over 512 x 480 = 245760 pixels gives 10 ns.
double NanosecondsPerPixel(const std::string& name) {
  return bench::Measured().at(name) * 1e9 / bench::Pixels().at(name);
}

// A benchmark left out by a filter, or never registered, gives nine blanks, so that the columns
// after it stay aligned.
std::string Cell(const std::string& name, const char* format = "%9.2f") {
  if (!Has(name)) return std::string(9, ' ');
  char text[32];
  std::snprintf(text, sizeof text, format, NanosecondsPerPixel(name));
  return text;
}

// Both names need a measured time. Below 1 ours is the faster: 15 ns against 10 ns gives 1.5.
double Ratio(const std::string& ours, const std::string& theirs) {
  return NanosecondsPerPixel(ours) / NanosecondsPerPixel(theirs);
}

struct Target {
  std::string What;
  // When false, Value is only a placeholder 0 and must not be compared with Limit.
  bool Measured;
  double Value;
  double Limit;
  const char* Unit;
};

void Summary() {
  const char* files[] = {"bench-24.tga", "bench-32.tga",   "bench-rle24.tga", "bench-map8.tga",
                         "bench-16.tga", "bench-grey.tga", "bench-4way.tga",  "bench.raw",
                         "bench.pic",    "bench.pxl"};
  std::printf("\nPer pixel, in ns (bench-16.tga 640 x 480, the others 512 x 480):\n\n");
  std::printf("%-17s %9s %9s %9s %9s %12s %12s\n", "file", "draw", "stb mem", "stb file", "copy",
              "draw/stb mem", "draw/stb file");
  for (const std::string file : files) {
    const std::string draw = "draw/" + file, memory = "stb-memory/" + file,
                      whole = "stb-file/" + file;
    // Blanks as wide as the two formatted ratios, 12 + 1 + 12 characters.
    std::string ratios = std::string(12, ' ') + " " + std::string(12, ' ');
    // One missing figure blanks both ratios. The raw, pic and pxl rows never have them, since
    // stb_image is registered for the Targa files alone.
    if (Has(draw) && Has(memory) && Has(whole)) {
      char text[40];
      std::snprintf(text, sizeof text, "%12.2f %12.2f", Ratio(draw, memory), Ratio(draw, whole));
      ratios = text;
    }
    std::printf("%-17s %s %s %s %s %s\n", file.c_str(), Cell(draw).c_str(), Cell(memory).c_str(),
                Cell(whole).c_str(), Cell("copy/" + file).c_str(), ratios.c_str());
  }
  std::printf("\n");
  std::printf(
      "Statistics, per pixel, in ns: the whole scan, and each way of finding a colour "
      "alone:\n\n");
  std::printf("%-20s %9s %9s %9s %9s\n", "file", "scan", "chain", "avl", "bitmap");
  // The chain cell of rising.tga is blank in every run, as RegisterLookup leaves that pair out.
  for (const std::string& file : bench::ScanPictures()) {
    std::printf("%-20s %s %s %s %s\n", file.c_str(), Cell("scan/" + file).c_str(),
                Cell("lookup/chain/" + file).c_str(), Cell("lookup/avl/" + file).c_str(),
                Cell("lookup/bitmap/" + file).c_str());
  }
  std::printf("\n");
  if (Has("grey/bench-24.tga")) {
    std::printf("%-26s %9.2f ns per pixel\n", "grey/bench-24.tga",
                NanosecondsPerPixel("grey/bench-24.tga"));
  }
  // These are times of a whole call, so the seconds are scaled to microseconds and not divided by
  // pixels.
  for (const char* name : {"header/bench-24.tga", "header/bench-map8.tga"}) {
    if (Has(name)) {
      std::printf("%-26s %9.2f us per call\n", name, bench::Measured().at(name) * 1e6);
    }
  }

  // A ratio needs both of its figures; a target whose figures were not all measured is judged
  // neither met nor missed.
  auto measuredRatio = [](const char* file) {
    return Has(std::string("draw/") + file) && Has(std::string("stb-memory/") + file);
  };
  // Value is worked out for every target, measured or not, so the test here keeps at() from
  // throwing.
  auto ratio = [&](const char* file) {
    return measuredRatio(file)
               ? Ratio(std::string("draw/") + file, std::string("stb-memory/") + file)
               : 0.0;
  };
  const Target targets[] = {
      {"drawing bench-24.tga / stb_image's decode", measuredRatio("bench-24.tga"),
       ratio("bench-24.tga"), 1.5, "x"},
      {"drawing bench-rle24.tga / stb_image's decode", measuredRatio("bench-rle24.tga"),
       ratio("bench-rle24.tga"), 1.5, "x"},
      {"statistics scan of stats-scattered.tga", Has("scan/stats-scattered.tga"),
       Has("scan/stats-scattered.tga") ? NanosecondsPerPixel("scan/stats-scattered.tga") : 0, 100,
       "ns per pixel"},
  };
  std::printf("\nTargets:\n");
  for (const Target& target : targets) {
    // This has to come before the comparison: the placeholder 0 is below every limit and would
    // print as met.
    if (!target.Measured) {
      std::printf("  %-48s %8s %-12s (at most %g)  not measured\n", target.What.c_str(), "-",
                  target.Unit, target.Limit);
      continue;
    }
    // The limit itself still counts as met. A missed target is only printed; the exit status stays
    // 0.
    std::printf("  %-48s %8.2f %-12s (at most %g)  %s\n", target.What.c_str(), target.Value,
                target.Unit, target.Limit, target.Value <= target.Limit ? "met" : "MISSED");
  }
}

}  // namespace

// Registration fills bench::Pixels() and must precede the run. Initialize removes the options it
// knows from argv, so whatever remains is reported as unrecognized and ends the program with 1.
// Summary comes last because the reporter fills bench::Measured() during the run.
int main(int argc, char** argv) {
  bench::RegisterDrawing();
  bench::RegisterViewer();
  bench::RegisterLookup();
  bench::RegisterPeers();
  bench::RegisterTerminal();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  Summary();
  return 0;
}
