// The header tool's run in-process: the exact list for hand-made headers and for every file
// whose header netpbm dumped (tests/data/header-dumps.txt), and its ways out.
#include "hdrtool/marlet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/readers/reader-test-support.h"

namespace {

using namespace readers_test;

const char kBanner[] =
    "Marlet targa header display program  Version " PICTOR_VERSION ".\n"
    "Copyright (c) 2026 the Pictor authors.\n"
    "\n";

std::string TypeName(uint8_t type) {
  switch (type) {
    case 1:
      return "TgaMap";
    case 2:
      return "TgaRGB";
    case 3:
      return "TgaMono";
    case 9:
      return "TgaRleMap";
    case 10:
      return "TgaRleRGB";
    case 11:
      return "TgaRleMono";
    case 32:
      return "TgaCompMap";
    case 33:
      return "TgaCompMap4";
    default:
      return "unknown";
  }
}

// The banner and the twelve lines, built from the fields independently of the tool.
std::string ExpectedList(const std::string& name, const TgaFields& f) {
  std::ostringstream out;
  out << kBanner << "Targa file header:\n\n"
      << "  filename             = " << name << "\n"
      << "  image type           = " << TypeName(f.ImageType) << "\n"
      << "  color map type       = " << int(f.MapType) << "\n"
      << "            entry size = " << int(f.MapEntrySize) << "\n"
      << "            index      = " << f.MapFirst << "\n"
      << "            length     = " << f.MapLength << "\n"
      << "  image origin         = (" << f.OriginX << ", " << f.OriginY << ") "
      << ((f.Descriptor & 0x20) != 0 ? "upper left" : "lower left") << "\n"
      << "  image size           = " << f.Width << " x " << f.Height << "\n"
      << "  pixel depth          = " << int(f.PixelDepth) << "\n"
      << "  interleave factor    = " << (f.Descriptor >> 6) << "\n";
  return out.str();
}

// Runs the tool in a folder on one argument, under its own file name.
class Marlet : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(previous_); }
  int Run(const std::filesystem::path& folder, std::vector<std::string> arguments,
          int64_t failAllocationsOver = -1) {
    std::filesystem::current_path(folder);
    ResetTestDouble();
    TestDouble.ExecutablePath = "/usr/bin/MARLET.EXE";
    TestDouble.Arguments = std::move(arguments);
    TestDouble.FailAllocationsOver = failAllocationsOver;
    return RunProgram(MarletMain);
  }
  int RunOnData(const std::string& name) { return Run(DataPath(""), {name}); }
  // On names bound in memory, wherever the run stands.
  int RunInMemory(std::vector<std::string> arguments) {
    return Run(std::filesystem::current_path(), std::move(arguments));
  }
  std::filesystem::path previous_;
};

TEST_F(Marlet, ListsThePublishedExampleExactly) {
  MemoryFiles files;
  files.Write("scene.tga", TgaHeaderBytes({.Width = 640, .Height = 480}) + std::string(7, 'x'));
  ASSERT_EQ(RunInMemory({"scene.tga"}), 0) << TestDouble.Error;
  EXPECT_EQ(TestDouble.Output, std::string(kBanner) +
                                   "Targa file header:\n"
                                   "\n"
                                   "  filename             = scene.tga\n"
                                   "  image type           = TgaRGB\n"
                                   "  color map type       = 0\n"
                                   "            entry size = 0\n"
                                   "            index      = 0\n"
                                   "            length     = 0\n"
                                   "  image origin         = (0, 0) upper left\n"
                                   "  image size           = 640 x 480\n"
                                   "  pixel depth          = 24\n"
                                   "  interleave factor    = 0\n");
  EXPECT_EQ(TestDouble.Error, "");
}

TEST_F(Marlet, ListsEveryFieldAsStoredWithoutCheckingIt) {
  const TgaFields cases[] = {
      {.ImageType = 1},
      {.ImageType = 3},
      {.ImageType = 9},
      {.ImageType = 10},
      {.ImageType = 11},
      {.ImageType = 32},
      {.ImageType = 33},
      {.ImageType = 7},
      {.ImageType = 0},
      {.ImageType = 255},
      {.Descriptor = 0x28},  // upper left, interleave 0
      {.Descriptor = 0x80},  // lower left, interleave 2
      {.Descriptor = 0xDF},  // lower left, interleave 3
      {.MapType = 200,
       .MapFirst = 65535,
       .MapLength = 40000,
       .MapEntrySize = 12,
       .OriginX = 65535,
       .OriginY = 32768,
       .Width = 65535,
       .Height = 0,
       .PixelDepth = 255},
      {.Width = 0, .Height = 65535, .PixelDepth = 0},
  };
  MemoryFiles files;
  for (const TgaFields& fields : cases) {
    files.Write("h.tga", TgaHeaderBytes(fields));
    EXPECT_EQ(RunInMemory({"h.tga"}), 0) << TestDouble.Error;
    EXPECT_EQ(TestDouble.Output, ExpectedList("h.tga", fields));
  }
}

// The list against tgatoppm's dump of the same header, field by field.
TEST_F(Marlet, AgreesWithNetpbmOnEveryDumpedHeader) {
  std::ifstream in(DataPath("header-dumps.txt"));
  std::string file;
  std::map<std::string, int> dump;
  int files = 0;
  const auto check = [&] {
    if (file.empty()) return;
    ++files;
    const auto word = [&](const char* lo, const char* hi) {
      return uint16_t(dump.at(lo) + 256 * dump.at(hi));
    };
    const TgaFields fields{
        .IdLength = uint8_t(dump.at("IdLength")),
        .MapType = uint8_t(dump.at("CoMapType")),
        .ImageType = uint8_t(dump.at("ImgType")),
        .MapFirst = word("Index_lo", "Index_hi"),
        .MapLength = word("Length_lo", "Length_hi"),
        .MapEntrySize = uint8_t(dump.at("CoSize")),
        .OriginX = word("X_org_lo", "X_org_hi"),
        .OriginY = word("Y_org_lo", "Y_org_hi"),
        .Width = word("Width_lo", "Width_hi"),
        .Height = word("Height_lo", "Height_hi"),
        .PixelDepth = uint8_t(dump.at("PixelSize")),
        .Descriptor = uint8_t(dump.at("AttBits") | dump.at("Rsrvd") << 4 | dump.at("OrgBit") << 5 |
                              dump.at("IntrLve") << 6),
    };
    EXPECT_EQ(RunOnData(file), 0) << file << ": " << TestDouble.Error;
    EXPECT_EQ(TestDouble.Output, ExpectedList(file, fields));
  };
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("== ", 0) == 0) {
      check();
      file = line.substr(3);
      dump.clear();
    } else if (const size_t equals = line.find(" = "); equals != std::string::npos) {
      dump[line.substr(0, equals)] = std::stoi(line.substr(equals + 3));
    }
  }
  check();
  EXPECT_GT(files, 50);
}

TEST_F(Marlet, NeverReadsThePixels) {
  // A type 10 file whose packets end too soon.
  ASSERT_EQ(RunOnData("truncated-in-packet.tga"), 0) << TestDouble.Error;
  EXPECT_NE(TestDouble.Output.find("  image type           = TgaRleRGB\n"), std::string::npos);
}

// A pic file that passes the selection is read as a Targa file: the character 6 is its ID
// length, so 54 bytes after the header are skipped, and its type is the character 0.
TEST_F(Marlet, ReadsAnyAcceptedNameAsATargaFile) {
  MemoryFiles files;
  const std::string text = "640 480\n";
  std::string file = text;
  for (int i = 0; i < 64; ++i) file += char(0x41 + i % 26);
  files.Write("scene.pic", file);
  ASSERT_EQ(RunInMemory({"scene.pic"}), 0) << TestDouble.Error;
  const auto byte = [&](size_t at) { return uint8_t(file[at]); };
  const auto word = [&](size_t at) { return uint16_t(byte(at) | byte(at + 1) << 8); };
  EXPECT_EQ(TestDouble.Output, ExpectedList("scene.pic", {.IdLength = byte(0),
                                                          .MapType = byte(1),
                                                          .ImageType = byte(2),
                                                          .MapFirst = word(3),
                                                          .MapLength = word(5),
                                                          .MapEntrySize = byte(7),
                                                          .OriginX = word(8),
                                                          .OriginY = word(10),
                                                          .Width = word(12),
                                                          .Height = word(14),
                                                          .PixelDepth = byte(16),
                                                          .Descriptor = byte(17)}));
  EXPECT_NE(TestDouble.Output.find("= unknown\n"), std::string::npos);
  // One byte less and the ID field runs past the end.
  files.Write("short.pic", file.substr(0, 71));
  EXPECT_EQ(RunInMemory({"short.pic"}), 100);
  EXPECT_EQ(TestDouble.Output, "");
}

TEST_F(Marlet, EndsBeforeWritingAnythingWhenTheHeaderCannotBeRead) {
  struct Case {
    const char* file;
    int exitCode;
    std::string error;
  } cases[] = {
      {"truncated-in-header.tga", 100, ShortRead("truncated-in-header.tga")},
      {"truncated-in-id-field.tga", 100, ShortRead("truncated-in-id-field.tga")},
      {"truncated-in-colour-map.tga", 100, ShortRead("truncated-in-colour-map.tga")},
      {"map-entry-size-12.tga", kFatalExitCode, "Marlet: illegal color map entry size: 12\n"},
      {"missing.tga", kFatalExitCode, "Marlet: cannot open file \"missing.tga\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOnData(c.file), c.exitCode) << c.file;
    EXPECT_EQ(TestDouble.Output, "") << c.file;
    EXPECT_EQ(TestDouble.Error, c.error) << c.file;
  }
  // Without the colour map block a colour-mapped file cannot be listed; others can.
  EXPECT_EQ(Run(DataPath(""), {"map-first-index-5.tga"}, 1000), kFatalExitCode);
  EXPECT_EQ(TestDouble.Output, "");
  EXPECT_EQ(TestDouble.Error, "Marlet: not enough memory for the color map\n");
  EXPECT_EQ(Run(DataPath(""), {"rgb24-2x2-top-first.tga"}, 1000), 0);
}

}  // namespace
