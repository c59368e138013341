// The image file changes under the viewer: it disappears, becomes a folder or a FIFO, or becomes
// unreadable between the selection and the drawing or before a re-drawing, or is cut short during
// a drawing. Every such
// run ends with the run-time I/O error report of the failing call, never with a fatal line, a
// crash or a normal end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "common/program-identity.h"
#include "host/double/test-double.h"
#include "tests/support/viewer-start.h"
#include "viewer/pictor.h"

namespace {

namespace fs = std::filesystem;

// A copy of a sample (its path in the source tree) in a folder of its own, removed with the object.
class Picture {
 public:
  Picture(const std::string& sample, const std::string& extension) {
    folder_ = fs::temp_directory_path() /
              ("pictor-faults-" + std::to_string(getpid()) + "-" + std::to_string(++count_));
    fs::create_directories(folder_);
    path_ = (folder_ / ("picture." + extension)).string();
    fs::copy_file(std::string(PICTOR_SOURCE_DIR) + "/" + sample, path_);
  }
  ~Picture() {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  static inline int count_ = 0;
  fs::path folder_;
  std::string path_;
};

enum class Fault { Removed, ReplacedByFolder, ReplacedByFifo, CutShort, NoReadPermission };

void Apply(Fault fault, const std::string& path) {
  switch (fault) {
    case Fault::Removed:
      fs::remove(path);
      break;
    case Fault::ReplacedByFolder:
      fs::remove(path);
      fs::create_directory(path);
      break;
    case Fault::ReplacedByFifo:  // no writer: a read would find nothing, or wait for one
      fs::remove(path);
      if (mkfifo(path.c_str(), 0644) != 0) FAIL() << "mkfifo " << path;
      break;
    case Fault::CutShort:
      fs::resize_file(path, 1000);
      break;
    case Fault::NoReadPermission:
      fs::permissions(path, fs::perms::none);
      break;
  }
}

std::string IoErrorLine(int number, const std::string& path) {
  const std::string reason = number == 100 ? "read past end of file" : std::strerror(number);
  return "run-time I/O error " + std::to_string(number) + " (" + reason + ") on \"" + path + "\"\n";
}

struct Case {
  const char* Sample;
  const char* Extension;
  Fault What;
  int ErrorNumber;
};

// Each sample in each format, the fault between the selection and the first drawing: the
// viewer's whole run, the fault just before the first drawing opens the file.
TEST(FileFaults, AfterTheSelectionTheDrawingEndsWithTheIoErrorOfItsOpenOrRead) {
  const Case cases[] = {
      {"samples/scene.tga", "tga", Fault::Removed, ENOENT},
      {"samples/scene.raw", "raw", Fault::Removed, ENOENT},
      {"samples/scene.pic", "pic", Fault::Removed, ENOENT},
      {"samples/scene.pxl", "pxl", Fault::Removed, ENOENT},
      {"samples/scene.tga", "tga", Fault::ReplacedByFolder, EISDIR},
      {"samples/scene.raw", "raw", Fault::ReplacedByFolder, EISDIR},
      {"samples/scene.pic", "pic", Fault::ReplacedByFolder, EISDIR},
      {"samples/scene.pxl", "pxl", Fault::ReplacedByFolder, EISDIR},
      {"samples/scene.tga", "tga", Fault::ReplacedByFifo, ESPIPE},
      {"samples/scene.pic", "pic", Fault::ReplacedByFifo, ESPIPE},
      {"samples/scene-map.tga", "tga", Fault::CutShort, 100},  // in the first row, after the map
      {"samples/scene.raw", "raw", Fault::CutShort, 100},
      {"samples/scene.pic", "pic", Fault::CutShort, 100},
      {"samples/scene.pxl", "pxl", Fault::CutShort, 100},
      {"samples/scene.tga", "tga", Fault::NoReadPermission, EACCES},
      {"samples/scene.pic", "pic", Fault::NoReadPermission, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Sample) + " as ." + c.Extension + ", fault " +
                 std::to_string(int(c.What)));
    // Root reads whatever the permission bits say.
    if (c.What == Fault::NoReadPermission && geteuid() == 0) continue;
    const Picture picture(c.Sample, c.Extension);
    ResetTestDouble();
    TestDouble.ExecutablePath = kViewerPath;
    TestDouble.Arguments = {picture.Path()};
    int opens = 0;
    TestDouble.OnOpen = [&](const std::string& name) {
      EXPECT_EQ(name, picture.Path());
      if (++opens == 1) Apply(c.What, picture.Path());
    };
    const int exitCode = RunProgram(PictorMain);
    EXPECT_GE(opens, 1);  // the fault came
    EXPECT_EQ(exitCode, c.ErrorNumber);
    EXPECT_EQ(TestDouble.Error, IoErrorLine(c.ErrorNumber, picture.Path()));
    EXPECT_EQ(TestDouble.Output, "");
  }
}

// The whole run, the fault coming at a given poll of the keyboard: before the re-drawing that
// a key asks for once the first drawing is done, or within the first drawing (one poll per row).
// A fatal end (ErrorNumber 0) is the statistics left incomplete: grey in place reads no file.
TEST(FileFaults, LaterFaultsEndTheRunWhereTheFileIsNextRead) {
  struct Later {
    const char* Sample;
    const char* Extension;
    Fault What;
    uint64_t AtPoll;
    const char* Keys;  // the first right after AtPoll, then one every 10,000 polls
    int ErrorNumber;
  } cases[] = {
      // The first drawing's 480 rows poll 480 times; the first key comes during the scan.
      {"bench/pictures/bench-24.tga", "tga", Fault::Removed, 2000, "r", ENOENT},
      {"bench/pictures/bench.raw", "raw", Fault::ReplacedByFolder, 2000, "6", EISDIR},
      {"bench/pictures/bench.pic", "pic", Fault::Removed, 2000, "8", ENOENT},
      {"bench/pictures/bench.pxl", "pxl", Fault::ReplacedByFolder, 2000, "c", 0},
      {"bench/pictures/bench.pxl", "pxl", Fault::ReplacedByFolder, 2000, "cc", EISDIR},
      {"bench/pictures/bench-24.tga", "tga", Fault::ReplacedByFifo, 2000, "g", ESPIPE},
      {"bench/pictures/bench.raw", "raw", Fault::ReplacedByFifo, 2000, "8", ESPIPE},
      // Cut short within the first drawing, beyond what the reader has read ahead.
      {"bench/pictures/bench-24.tga", "tga", Fault::CutShort, 100, "", 100},
      {"bench/pictures/bench-rle24.tga", "tga", Fault::CutShort, 300, "", 100},
      {"bench/pictures/bench.raw", "raw", Fault::CutShort, 100, "", 100},
      {"bench/pictures/bench.pic", "pic", Fault::CutShort, 100, "", 100},
      {"bench/pictures/bench.pxl", "pxl", Fault::CutShort, 100, "", 100},
  };
  for (const Later& c : cases) {
    SCOPED_TRACE(std::string(c.Sample) + " keys " + c.Keys + ", fault at poll " +
                 std::to_string(c.AtPoll));
    const Picture picture(c.Sample, c.Extension);
    ResetTestDouble();
    TestDouble.ExecutablePath = kViewerPath;
    TestDouble.Arguments = {picture.Path()};
    uint64_t due = c.AtPoll + 1;
    for (const char* key = c.Keys; *key != 0; ++key, due += 10'000) {
      PushKeys(std::string(1, *key), due);
    }
    // A quit once the rest is done, long after the scan of the whole screen.
    PushKeys("q", 1'000'000);
    TestDouble.OnPoll = [&](uint64_t poll) {
      if (poll == c.AtPoll) Apply(c.What, picture.Path());
    };
    const int exitCode = RunProgram(PictorMain);
    if (c.ErrorNumber == 0) {
      EXPECT_EQ(exitCode, kFatalExitCode);
      EXPECT_EQ(TestDouble.Error, "Pictor: program stopped before statistics were completed\n");
    } else {
      EXPECT_EQ(exitCode, c.ErrorNumber);
      EXPECT_EQ(TestDouble.Error, IoErrorLine(c.ErrorNumber, picture.Path()));
    }
  }
}

}  // namespace
