// pictor-thumbnailer as the desktop runs it: every QRT, MTV and Pixel sample at several sizes
// gives a PNG of the picture's own pixels, scaled down by the area filter, written into the
// output in place; a file that cannot be drawn, or an output that cannot be written, leaves
// nothing behind.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/area-mean.h"
#include "tests/support/picture-files.h"

namespace {

namespace fs = std::filesystem;
using pictures::Picture;

const std::string kThumbnailer = std::string(PICTOR_BINARY_DIR) + "/pictor-thumbnailer";
const fs::path kSamples = fs::path(PICTOR_SOURCE_DIR) / "samples";
const fs::path kBenchPictures = fs::path(PICTOR_SOURCE_DIR) / "bench" / "pictures";

struct Finished {
  int Exit = -1;
  std::string Output, Error;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The thumbnailer in folder, its standard input a file of Esc and Q keys (which a drawing must
// not take), its streams captured.
Finished Thumbnail(const fs::path& folder, const std::vector<std::string>& arguments) {
  const fs::path captures = fs::temp_directory_path() / ("thumbnailer-" + std::to_string(getpid()));
  fs::create_directories(captures);
  std::ofstream(captures / "keys") << "\x1bqQ\x1bq";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int in = open((captures / "keys").c_str(), O_RDONLY);
    const int out = open((captures / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open((captures / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(kThumbnailer.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Finished run;
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Output = Slurp(captures / "out");
  run.Error = Slurp(captures / "err");
  fs::remove_all(captures);
  return run;
}

// A PNG read back through libpng as 8-bit RGB; an empty picture when it is not one.
Picture ReadPng(const fs::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR) << path;
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u) << path;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.Width = uint16_t(image.width);
  picture.Height = uint16_t(image.height);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    picture.Pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
  return picture;
}

std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A fresh folder holding one input file.
struct Folder {
  fs::path Path;
  explicit Folder(const std::string& name) {
    Path = fs::temp_directory_path() / ("thumbnails-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(Path);
    fs::create_directories(Path);
  }
  ~Folder() { fs::remove_all(Path); }
};

// Each sample and the plain Targa file of the same picture, whose bytes are its pixels; the
// 6-bit files hold each channel divided by 4, and the viewer's first drawing shows those values
// as 8-bit ones (the 6 key widens them), so their thumbnails are that dark picture. The
// benchmarks' pictures of the three formats are the scene at the screen's size.
struct Sample {
  const fs::path& folder;
  const char* name;
  const char* picture;  // in bench/pictures/ when the sample's folder is
  bool sixBit;
};
const Sample kSampleFiles[] = {
    {kSamples, "scene.raw", "scene.tga", false},
    {kSamples, "scene-shuffled.raw", "scene.tga", false},
    {kSamples, "scene6.raw", "scene.tga", true},
    {kSamples, "scene.pic", "scene.tga", false},
    {kSamples, "scene6.pic", "scene.tga", true},
    {kSamples, "scene.pxl", "../bench/pictures/bench-24.tga", false},
    {kBenchPictures, "bench.raw", "bench-24.tga", false},
    {kBenchPictures, "bench.pic", "bench-24.tga", false},
    {kBenchPictures, "bench.pxl", "bench-24.tga", false},
};

TEST(Thumbnailer, EverySampleIsItsPictureScaledDown) {
  // Every file of the three formats in both folders is in the table.
  std::set<fs::path> samples, listed;
  for (const fs::path& folder : {kSamples, kBenchPictures}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      const std::string ext = entry.path().extension();
      if (ext == ".raw" || ext == ".pic" || ext == ".pxl") samples.insert(entry.path());
    }
  }
  for (const Sample& s : kSampleFiles) listed.insert(s.folder / s.name);
  EXPECT_EQ(samples, listed);

  for (const Sample& s : kSampleFiles) {
    Picture picture = pictures::ReadTarga((s.folder / s.picture).string());
    if (s.sixBit) {
      for (pictures::Rgb& p : picture.Pixels) {
        p = {uint8_t(p.Red >> 2), uint8_t(p.Green >> 2), uint8_t(p.Blue >> 2)};
      }
    }
    // 128 and 256, the desktop's normal and large sizes; 77, a ratio without whole steps; 1024,
    // larger than the picture, which is then kept at its own size, pixel for pixel.
    for (const int size : {128, 256, 77, 1024}) {
      const std::string where = std::string(s.name) + " at " + std::to_string(size);
      Folder folder(s.name);
      fs::copy_file(s.folder / s.name, folder.Path / s.name);
      const Finished run =
          Thumbnail(folder.Path, {"-s", std::to_string(size), s.name, "thumb.png"});
      ASSERT_EQ(run.Exit, 0) << where << ": " << run.Error;
      EXPECT_EQ(run.Output, "") << where;
      EXPECT_EQ(run.Error, "") << where;
      EXPECT_EQ(FilesIn(folder.Path), (std::set<std::string>{s.name, "thumb.png"})) << where;

      const Picture thumb = ReadPng(folder.Path / "thumb.png");
      const double scale =
          std::min({1.0, double(size) / picture.Width, double(size) / picture.Height});
      ASSERT_EQ(thumb.Width, int(std::lround(picture.Width * scale))) << where;
      ASSERT_EQ(thumb.Height, int(std::lround(picture.Height * scale))) << where;
      ASSERT_EQ(std::max(thumb.Width, thumb.Height),
                std::min(size, int(std::max(picture.Width, picture.Height))))
          << where;
      int worst = 0;
      for (int y = 0; y < thumb.Height; ++y) {
        for (int x = 0; x < thumb.Width; ++x) {
          const pictures::Rgb got = thumb.At(x, y);
          const int channels[3] = {got.Red, got.Green, got.Blue};
          for (int k = 0; k < 3; ++k) {
            const double want = AreaMean(picture.Width, picture.Height, thumb.Width, thumb.Height,
                                         x, y, [&](int px, int py) {
                                           const pictures::Rgb p = picture.At(px, py);
                                           return k == 0 ? p.Red : k == 1 ? p.Green : p.Blue;
                                         });
            worst = std::max(worst, int(std::ceil(std::abs(channels[k] - want) - 0.5 - 1e-9)));
          }
        }
      }
      EXPECT_EQ(worst, 0) << where << ": a channel strays from the picture's mean by " << worst;
    }
  }
}

// Pictures larger than the board's screen: the thumbnail is the part the viewer shows, the MTV
// picture's top-left 512 x 480 from the corner, the QRT picture's left 512 columns, centred
// down the screen. At a size that holds it, that part pixel for pixel.
TEST(Thumbnailer, APictureLargerThanTheScreenGivesItsShownPart) {
  struct Case {
    const char* name;
    Picture picture;
    int shownWidth, shownHeight;
  } cases[] = {
      {"wide.pic", pictures::Gradient(600, 500), 512, 480},
      {"wide.raw", pictures::Gradient(700, 300), 512, 300},
  };
  for (const Case& c : cases) {
    Folder folder(c.name);
    const std::string written = std::string(c.name).ends_with(".pic")
                                    ? pictures::WritePic(c.name, c.picture)
                                    : pictures::WriteRaw(c.name, c.picture);
    fs::copy_file(written, folder.Path / c.name);
    const Finished run = Thumbnail(folder.Path, {"-s", "1024", c.name, "thumb.png"});
    ASSERT_EQ(run.Exit, 0) << c.name << ": " << run.Error;
    const Picture thumb = ReadPng(folder.Path / "thumb.png");
    ASSERT_EQ(thumb.Width, c.shownWidth) << c.name;
    ASSERT_EQ(thumb.Height, c.shownHeight) << c.name;
    int wrong = 0;
    for (int y = 0; y < thumb.Height; ++y) {
      for (int x = 0; x < thumb.Width; ++x) wrong += thumb.At(x, y) != c.picture.At(x, y);
    }
    EXPECT_EQ(wrong, 0) << c.name << ": pixels not the picture's";
  }
}

// Files that cannot be drawn, and outputs that cannot be written: a non-zero end, a line on
// standard error, and no file made, the one in the output's place left as it was.
TEST(Thumbnailer, AFailureWritesNothing) {
  const fs::path data = fs::path(PICTOR_SOURCE_DIR) / "tests" / "data";
  const std::string emptyPic = pictures::WriteBytes("empty.pic", {'0', ' ', '0', '\n'});
  struct Case {
    const char* what;
    std::string input;  // copied into the folder under name, unless empty
    const char* name;
    const char* output;
    int exit;
  } cases[] = {
      {"raw cut short in a record", (data / "raw-truncated-in-record.raw").string(), "x.raw",
       "out.png", 100},
      {"raw cut short in its size", (data / "raw-truncated-in-size.raw").string(), "x.raw",
       "out.png", 100},
      {"pic cut short in a row", (data / "pic-truncated-in-row.pic").string(), "x.pic", "out.png",
       100},
      {"pxl shorter than its screen", (data / "pic-4x2.pic").string(), "x.pxl", "out.png", 100},
      {"no such file", "", "missing.raw", "out.png", 1},
      {"a picture without pixels", emptyPic, "x.pic", "out.png", 1},
      {"a format the viewer does not read", (kSamples / "scene.raw").string(), "x.png", "out.png",
       1},
      {"no extension", (kSamples / "scene.raw").string(), "scene", "out.png", 1},
      {"a last extension the viewer does not read", (kSamples / "scene.raw").string(),
       "scene.raw.bak", "out.png", 1},
      {"an output in a missing folder", (kSamples / "scene.raw").string(), "x.raw", "none/out.png",
       1},
      {"an output that is a folder", (kSamples / "scene.raw").string(), "x.raw", "out.png/", 1},
  };
  for (const Case& c : cases) {
    Folder folder("failure");
    if (!c.input.empty()) fs::copy_file(c.input, folder.Path / c.name);
    std::ofstream(folder.Path / "out.png") << "the old thumbnail";
    const std::set<std::string> before = FilesIn(folder.Path);
    const Finished run = Thumbnail(folder.Path, {"-s", "128", c.name, c.output});
    EXPECT_EQ(run.Exit, c.exit) << c.what << ": " << run.Error;
    EXPECT_EQ(run.Error.rfind("pictor-thumbnailer: ", 0), 0u) << c.what << ": " << run.Error;
    EXPECT_EQ(run.Output, "") << c.what;
    EXPECT_EQ(FilesIn(folder.Path), before) << c.what;
    EXPECT_EQ(Slurp(folder.Path / "out.png"), "the old thumbnail") << c.what;
  }
}

// The output is written into, whatever names it: an old thumbnail that the caller holds open
// (as Tumbler does, reading it back through its own descriptor), a link to a file elsewhere
// (the link stays, its file holds the PNG), a new name, a name of 255 bytes. A two-dot input is
// of its last extension's format, as the desktop took it.
TEST(Thumbnailer, WritesIntoTheOutputInPlace) {
  Folder folder("in-place");
  Folder elsewhere("in-place-target");
  fs::copy_file(kSamples / "scene.raw", folder.Path / "holiday.v2.raw");
  const std::string longName = std::string(251, 'n') + ".png";
  std::ofstream(folder.Path / "held.png") << "the old thumbnail, longer than nothing";
  std::ofstream(elsewhere.Path / "target.png") << "the old thumbnail";
  fs::create_symlink(elsewhere.Path / "target.png", folder.Path / "link.png");

  const int held = open((folder.Path / "held.png").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  struct stat heldBefore {};
  fstat(held, &heldBefore);
  for (const std::string& output :
       {std::string("held.png"), std::string("link.png"), std::string("new.png"), longName}) {
    const Finished run = Thumbnail(folder.Path, {"-s", "64", "holiday.v2.raw", output});
    EXPECT_EQ(run.Exit, 0) << output << ": " << run.Error;
    EXPECT_EQ(run.Error, "") << output;
  }
  // The caller's descriptor reads the whole new PNG; the file is the same one.
  struct stat heldAfter {};
  fstat(held, &heldAfter);
  EXPECT_EQ(heldAfter.st_ino, heldBefore.st_ino);
  std::string throughDescriptor(size_t(heldAfter.st_size), '\0');
  EXPECT_EQ(pread(held, throughDescriptor.data(), throughDescriptor.size(), 0),
            ssize_t(throughDescriptor.size()));
  close(held);
  EXPECT_EQ(throughDescriptor, Slurp(folder.Path / "new.png"));
  EXPECT_EQ(throughDescriptor.rfind("\x89PNG\r\n\x1a\n", 0), 0u);

  EXPECT_TRUE(fs::is_symlink(folder.Path / "link.png"));
  EXPECT_EQ(Slurp(elsewhere.Path / "target.png"), throughDescriptor);
  EXPECT_EQ(Slurp(folder.Path / longName), throughDescriptor);
  EXPECT_EQ(ReadPng(folder.Path / "new.png").Width, 64);
  EXPECT_EQ(FilesIn(folder.Path),
            (std::set<std::string>{"holiday.v2.raw", "held.png", "link.png", "new.png", longName}));
}

// What is no regular file, directly or behind a link, is refused with a line that says what it
// is, and stays as it was: a FIFO is never opened (that would wait for a reader), a device is
// never written.
TEST(Thumbnailer, RefusesAnOutputThatIsNoRegularFile) {
  Folder folder("refused");
  fs::copy_file(kSamples / "scene.raw", folder.Path / "scene.raw");
  ASSERT_EQ(mkfifo((folder.Path / "fifo").c_str(), 0600), 0);
  fs::create_directory(folder.Path / "folder");
  fs::create_symlink("/dev/null", folder.Path / "device-link");
  struct Case {
    std::string output;
    const char* kind;
  } cases[] = {
      {"fifo", "a FIFO"},
      {"folder", "a folder"},
      {"/dev/null", "a device"},
      {"device-link", "a device"},
  };
  for (const Case& c : cases) {
    const Finished run = Thumbnail(folder.Path, {"-s", "64", "scene.raw", c.output});
    EXPECT_EQ(run.Exit, 1) << c.output;
    EXPECT_EQ(run.Error, "pictor-thumbnailer: " + c.output + ": the output is " + c.kind +
                             ", not a regular file\n");
  }
  struct stat info {};
  EXPECT_EQ(stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_TRUE(fs::is_fifo(folder.Path / "fifo"));
  EXPECT_TRUE(fs::is_empty(folder.Path / "folder"));
  EXPECT_TRUE(fs::is_symlink(folder.Path / "device-link"));
}

TEST(Thumbnailer, CommandLine) {
  Folder folder("usage");
  fs::copy_file(kSamples / "scene.raw", folder.Path / "scene.raw");
  struct Case {
    std::vector<std::string> arguments;
    int exit;
    int width;  // of thumb.png, 0 when none is written
  } cases[] = {
      {{"scene.raw", "thumb.png"}, 0, 128},  // the default size, the desktop's normal
      {{"--size=40", "scene.raw", "thumb.png"}, 0, 40},
      {{"--size", "41", "scene.raw", "thumb.png"}, 0, 41},
      {{"scene.raw", "thumb.png", "-s", "42"}, 0, 42},
      {{"-s", "0", "scene.raw", "thumb.png"}, 2, 0},
      {{"-s", "12x", "scene.raw", "thumb.png"}, 2, 0},
      {{"-s"}, 2, 0},
      {{"scene.raw"}, 2, 0},
      {{"-q", "scene.raw", "thumb.png"}, 2, 0},
      {{"scene.raw", "thumb.png", "extra.png"}, 2, 0},
  };
  for (const Case& c : cases) {
    fs::remove(folder.Path / "thumb.png");
    const Finished run = Thumbnail(folder.Path, c.arguments);
    EXPECT_EQ(run.Exit, c.exit) << c.arguments.size() << " arguments: " << run.Error;
    EXPECT_EQ(fs::exists(folder.Path / "thumb.png"), c.width != 0);
    if (c.width != 0) {
      EXPECT_EQ(ReadPng(folder.Path / "thumb.png").Width, c.width);
    }
    if (c.exit == 2) {
      EXPECT_NE(run.Error.find("Usage: pictor-thumbnailer"), std::string::npos);
    }
  }
  const Finished help = Thumbnail(folder.Path, {"--help"});
  EXPECT_EQ(help.Exit, 0);
  EXPECT_EQ(help.Output.rfind("Usage: pictor-thumbnailer", 0), 0u);
  const Finished version = Thumbnail(folder.Path, {"--version"});
  EXPECT_EQ(version.Exit, 0);
  EXPECT_EQ(version.Output, "pictor-thumbnailer " PICTOR_VERSION "\n");
}

}  // namespace
