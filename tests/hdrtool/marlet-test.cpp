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

#include "tests/support/banners.h"
#include "tests/support/reader-test-support.h"

namespace {

using namespace readers_test;

const std::string& kBanner = kMarletBanner;

// The values of the twelve lines after the file's name, as the list must show them.
struct Listed {
  const char *Type, *MapType, *EntrySize, *Index, *Length, *Origin, *Size, *Depth, *Interleave;
};

std::string Listing(const std::string& name, const Listed& l) {
  return kBanner + "Targa file header:\n\n" + "  filename             = " + name + "\n" +
         "  image type           = " + l.Type + "\n" + "  color map type       = " + l.MapType +
         "\n" + "            entry size = " + l.EntrySize + "\n" +
         "            index      = " + l.Index + "\n" + "            length     = " + l.Length +
         "\n" + "  image origin         = " + l.Origin + "\n" +
         "  image size           = " + l.Size + "\n" + "  pixel depth          = " + l.Depth +
         "\n" + "  interleave factor    = " + l.Interleave + "\n";
}

// The list's lines by label: "image type" -> "TgaRGB", and so on.
std::map<std::string, std::string> ListedFields(const std::string& output) {
  std::map<std::string, std::string> fields;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find(" = ");
    if (equals == std::string::npos) continue;
    const size_t label = line.find_first_not_of(' ');
    fields[line.substr(label, line.find_last_not_of(' ', equals) + 1 - label)] =
        line.substr(equals + 3);
  }
  return fields;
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
  // Unless given, the header is type 2, 1 x 1, 24 bits, upper left, no colour map.
  const struct Case {
    TgaFields Fields;
    Listed Expected;
  } cases[] = {
      {{.ImageType = 1}, {"TgaMap", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 3}, {"TgaMono", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 9},
       {"TgaRleMap", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 10},
       {"TgaRleRGB", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 11},
       {"TgaRleMono", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 32},
       {"TgaCompMap", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 33},
       {"TgaCompMap4", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 7}, {"unknown", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 0}, {"unknown", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.ImageType = 255},
       {"unknown", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.Descriptor = 0x28},
       {"TgaRGB", "0", "0", "0", "0", "(0, 0) upper left", "1 x 1", "24", "0"}},
      {{.Descriptor = 0x80},
       {"TgaRGB", "0", "0", "0", "0", "(0, 0) lower left", "1 x 1", "24", "2"}},
      {{.Descriptor = 0xDF},
       {"TgaRGB", "0", "0", "0", "0", "(0, 0) lower left", "1 x 1", "24", "3"}},
      {{.MapType = 200,
        .MapFirst = 65535,
        .MapLength = 40000,
        .MapEntrySize = 12,
        .OriginX = 65535,
        .OriginY = 32768,
        .Width = 65535,
        .Height = 0,
        .PixelDepth = 255},
       {"TgaRGB", "200", "12", "65535", "40000", "(65535, 32768) upper left", "65535 x 0", "255",
        "0"}},
      {{.Width = 0, .Height = 65535, .PixelDepth = 0},
       {"TgaRGB", "0", "0", "0", "0", "(0, 0) upper left", "0 x 65535", "0", "0"}},
  };
  MemoryFiles files;
  for (const Case& c : cases) {
    files.Write("h.tga", TgaHeaderBytes(c.Fields));
    EXPECT_EQ(RunInMemory({"h.tga"}), 0) << TestDouble.Error;
    EXPECT_EQ(TestDouble.Output, Listing("h.tga", c.Expected));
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
    const auto number = [&](const char* field) { return std::to_string(dump.at(field)); };
    // The names of the types that the dumped files have.
    const std::map<int, std::string> typeNames = {{1, "TgaMap"},     {2, "TgaRGB"},
                                                  {3, "TgaMono"},    {9, "TgaRleMap"},
                                                  {10, "TgaRleRGB"}, {11, "TgaRleMono"}};
    EXPECT_EQ(RunOnData(file), 0) << file << ": " << TestDouble.Error;
    SCOPED_TRACE(file);
    const std::string head = kBanner + "Targa file header:\n\n  filename             = " + file;
    EXPECT_EQ(TestDouble.Output.substr(0, head.size()), head);
    std::map<std::string, std::string> listed = ListedFields(TestDouble.Output);
    EXPECT_EQ(listed.size(), 10u);
    EXPECT_EQ(listed["filename"], file);
    EXPECT_EQ(listed["image type"], typeNames.at(dump.at("ImgType")));
    EXPECT_EQ(listed["color map type"], number("CoMapType"));
    EXPECT_EQ(listed["entry size"], number("CoSize"));
    EXPECT_EQ(listed["index"], std::to_string(word("Index_lo", "Index_hi")));
    EXPECT_EQ(listed["length"], std::to_string(word("Length_lo", "Length_hi")));
    EXPECT_EQ(listed["image origin"], "(" + std::to_string(word("X_org_lo", "X_org_hi")) + ", " +
                                          std::to_string(word("Y_org_lo", "Y_org_hi")) + ") " +
                                          (dump.at("OrgBit") != 0 ? "upper left" : "lower left"));
    EXPECT_EQ(listed["image size"], std::to_string(word("Width_lo", "Width_hi")) + " x " +
                                        std::to_string(word("Height_lo", "Height_hi")));
    EXPECT_EQ(listed["pixel depth"], number("PixelSize"));
    EXPECT_EQ(listed["interleave factor"], number("IntrLve"));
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
  // The header's bytes are "640 480\nABCDEFGHIJ": ID length 36h, map type 34h, image type 30h,
  // map index " 4", map length "80", entry size 0Ah, origin "AB" "CD", size "EF" "GH", depth
  // "I", descriptor "J" (4Ah: lower left, interleave 1).
  EXPECT_EQ(TestDouble.Output,
            Listing("scene.pic", {"unknown", "52", "10", "13344", "12344",
                                  "(16961, 17475) lower left", "17989 x 18503", "73", "1"}));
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
