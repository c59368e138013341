#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/double/test-double.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears a file's immutable flag, as chattr does; false where the file system or the
// test's privileges do not allow it.
bool SetImmutable(const std::string& path, bool immutable) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  int flags = 0;
  bool done = ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(descriptor);
  return done;
}

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestDouble();
    dir_ = fs::temp_directory_path() / ("pictor-files-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    for (const char* name : {"immutable.tga", "immutable.dir"}) {
      if (fs::exists(dir_ / name)) SetImmutable((dir_ / name).string(), false);
    }
    fs::permissions(dir_ / "ro.tga", fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
  }
  std::string Make(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  fs::path dir_;
};

TEST_F(Files, TheAttributeByteFollowsTheFilesStatus) {
  const std::string plain = Make("plain.tga", "x");
  const std::string hidden = Make(".hidden.tga", "x");
  const std::string readOnly = Make("ro.tga", "x");
  chmod(readOnly.c_str(), 0444);
  fs::create_directory(dir_ / "dir.tga");
  const std::string fifo = (dir_ / "fifo.tga").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  ASSERT_EQ(symlink(plain.c_str(), (dir_ / "link.tga").c_str()), 0);
  struct Case {
    std::string name;
    bool found;
    uint8_t attributes;
  } cases[] = {
      {plain, true, 0x20},
      {hidden, true, 0x22},
      {readOnly, true, 0x20},  // no write permission at all is no read-only attribute
      {(dir_ / "dir.tga").string(), true, 0x10},
      {(dir_ / "dir.tga").string() + "/", true, 0x10},
      {fifo, true, 0x04},
      {"/dev/null", true, 0x04},
      {(dir_ / "link.tga").string(), true, 0x20},
      {(dir_ / "missing.tga").string(), false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    uint8_t attributes = 0;
    EXPECT_EQ(FindFirstEntry(c.name, 0x3F, attributes), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(attributes, c.attributes) << c.name;
    }
  }
}

// Read-only is the immutable flag, which forbids writing even to root; a file and a folder with
// it have the read-only bit beside their own. Skipped where the flag cannot be set (a file
// system without it, or no privilege to set it).
TEST_F(Files, TheImmutableFlagIsTheReadOnlyAttribute) {
  const std::string file = Make("immutable.tga", "x");
  const std::string folder = (dir_ / "immutable.dir").string();
  fs::create_directory(folder);
  if (!SetImmutable(file, true) || !SetImmutable(folder, true)) {
    GTEST_SKIP() << "the immutable flag cannot be set here";
  }
  uint8_t attributes = 0;
  EXPECT_TRUE(FindFirstEntry(file, 0x3F, attributes));
  EXPECT_EQ(attributes, 0x21);
  EXPECT_TRUE(FindFirstEntry(folder, 0x3F, attributes));
  EXPECT_EQ(attributes, 0x11);
  // Reading it is not writing it: the file opens and reads as any other.
  ByteFile opened;
  AssignByteFile(opened, file);
  ResetByteFile(opened);
  char got = 0;
  ReadBytes(opened, &got, 1);
  EXPECT_EQ(got, 'x');
  CloseByteFile(opened);
}

// A file on disk and the same bytes in the double's memory read alike.
TEST_F(Files, ReadsComeWholeOrEndTheRunWithError100) {
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
  BindMemoryFile("memory.bin", bytes);
  for (const std::string& name : {Make("data.bin", bytes), std::string("memory.bin")}) {
    SCOPED_TRACE(name);
    ResetTestDouble();
    ByteFile file;
    AssignByteFile(file, name);
    ResetByteFile(file);
    std::string got(3, '\0');
    ReadBytes(file, got.data(), 3);
    EXPECT_EQ(got, bytes.substr(0, 3));
    got.assign(150000, '\0');  // larger than the read-ahead
    ReadBytes(file, got.data(), got.size());
    EXPECT_EQ(got, bytes.substr(3, 150000));
    got.assign(40000, '\0');  // across the end of the read-ahead
    ReadBytes(file, got.data(), got.size());
    EXPECT_EQ(got, bytes.substr(150003, 40000));
    ResetByteFile(file);  // opens again at byte 0
    got.assign(5, '\0');
    ReadBytes(file, got.data(), 5);
    EXPECT_EQ(got, bytes.substr(0, 5));
    got.assign(bytes.size(), '\0');
    EXPECT_EQ(RunProgram([&] { ReadBytes(file, got.data(), got.size()); }), kReadPastEnd);
    EXPECT_EQ(TestDouble.Error,
              "run-time I/O error 100 (read past end of file) on \"" + name + "\"\n");
    CloseByteFile(file);
    EXPECT_EQ(RunProgram([&] { CloseByteFile(file); }), EBADF);
  }
  UnbindMemoryFiles();
}

// A seek passes over bytes without reading them, within the read-ahead and beyond it; it stands
// for a read of them, so a position past the end is error 100 at once, and the end itself only
// at the next read.
TEST_F(Files, ASkipPassesOverBytesUnreadAndAReadPastTheEndIsError100) {
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 13));
  BindMemoryFile("memory.bin", bytes);
  for (const std::string& name : {Make("data.bin", bytes), std::string("memory.bin")}) {
    SCOPED_TRACE(name);
    ResetTestDouble();
    ByteFile file;
    AssignByteFile(file, name);
    ResetByteFile(file);
    // Each step skips so many bytes, then reads so many; the bytes read follow from the offset.
    const struct {
      uint64_t skip;
      size_t read;
    } steps[] = {
        {0, 10}, {5, 10}, {60000, 100}, {100000, 3}, {0, 70000}, {1, 1},
    };
    size_t at = 0;
    for (const auto& step : steps) {
      SkipBytes(file, step.skip);
      at += step.skip;
      std::string got(step.read, '\0');
      ReadBytes(file, got.data(), got.size());
      ASSERT_EQ(got, bytes.substr(at, step.read)) << "at " << at;
      at += step.read;
    }
    if (name == "memory.bin") {
      EXPECT_LT(TestDouble.MemoryBytesRead, bytes.size() - 90000) << "the skips were read";
    }
    const std::string cut = "run-time I/O error 100 (read past end of file) on \"" + name + "\"\n";
    EXPECT_EQ(RunProgram([&] { SkipBytes(file, bytes.size() - at + 1); }), kReadPastEnd);
    EXPECT_EQ(TestDouble.Error, cut);
    ResetTestDouble();
    SkipBytes(file, bytes.size() - at);  // to the end: the bytes are all there
    char got = 0;
    EXPECT_EQ(RunProgram([&] { ReadBytes(file, &got, 1); }), kReadPastEnd);
    EXPECT_EQ(TestDouble.Error, cut);
    EXPECT_EQ(RunProgram([&] { SkipBytes(file, uint64_t{1} << 63); }), EINVAL);
    CloseByteFile(file);
    EXPECT_EQ(RunProgram([&] { SkipBytes(file, 1u << 20); }), EBADF);
  }
  UnbindMemoryFiles();
}

// Rows far apart (the shown columns of a wide picture) read what is asked, to the end of its
// page, after each long seek, not a whole read-ahead each; short seeks keep the read-ahead.
TEST_F(Files, AfterALongSkipAReadTakesOnlyThePagesItNeeds) {
  std::string bytes;
  for (int i = 0; i < 4000000; ++i) bytes.push_back(static_cast<char>(i * 11 + (i >> 12)));
  BindMemoryFile("memory.bin", bytes);
  for (const uint64_t skip : {uint64_t{200000}, uint64_t{47616}, uint64_t{300}}) {
    SCOPED_TRACE(skip);
    ResetTestDouble();
    ByteFile file;
    AssignByteFile(file, "memory.bin");
    ResetByteFile(file);
    size_t at = 0, rows = 0;
    for (; at + 1536 + skip <= bytes.size() && rows < 200; ++rows) {
      std::string got(1536, '\0');
      ReadBytes(file, got.data(), got.size());
      ASSERT_EQ(got, bytes.substr(at, 1536)) << "row " << rows;
      SkipBytes(file, skip);
      at += 1536 + skip;
    }
    if (skip > 16384) {
      EXPECT_LE(TestDouble.MemoryBytesRead, sizeof file.Buffer + rows * (1536 + 4096));
    }
    CloseByteFile(file);
  }
  UnbindMemoryFiles();
}

// A name bound in memory comes before a file of that name on disk, and is found as a plain file.
TEST_F(Files, AMemoryFileComesBeforeTheDisk) {
  const std::string path = Make("both.tga", "disk");
  BindMemoryFile(path, "memory");
  uint8_t attributes = 0;
  EXPECT_TRUE(FindFirstEntry(path, 0x3F, attributes));
  EXPECT_EQ(attributes, 0x20);
  ByteFile file;
  AssignByteFile(file, path);
  ResetByteFile(file);
  char got[6];
  ReadBytes(file, got, 6);
  EXPECT_EQ(std::string(got, 6), "memory");
  CloseByteFile(file);
  UnbindMemoryFiles();
  ResetByteFile(file);
  ReadBytes(file, got, 4);
  EXPECT_EQ(std::string(got, 4), "disk");
  CloseByteFile(file);
}

// Only a regular file is read: anything else under the name ends the run at its open, and no
// read ever waits on it (a FIFO without a writer would wait for one).
TEST_F(Files, WhatIsNoRegularFileFailsAtItsOpen) {
  fs::create_directory(dir_ / "dir.tga");
  const std::string fifo = (dir_ / "fifo.tga").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const struct {
    std::string name;
    int errorNumber;
  } cases[] = {
      {(dir_ / "dir.tga").string(), EISDIR},
      {fifo, ESPIPE},
      {"/dev/zero", ESPIPE},
  };
  for (const auto& c : cases) {
    ByteFile file;
    AssignByteFile(file, c.name);
    EXPECT_EQ(RunProgram([&] { ResetByteFile(file); }), c.errorNumber) << c.name;
    EXPECT_EQ(file.Descriptor, -1) << c.name;
  }
}

TEST_F(Files, AFileThatCannotBeOpenedEndsWithItsErrorNumber) {
  ByteFile file;
  AssignByteFile(file, (dir_ / "gone.tga").string());
  EXPECT_EQ(RunProgram([&] { ResetByteFile(file); }), ENOENT);
  if (geteuid() != 0) {
    const std::string locked = Make("locked.tga", "x");
    chmod(locked.c_str(), 0);
    AssignByteFile(file, locked);
    EXPECT_EQ(RunProgram([&] { ResetByteFile(file); }), EACCES);
  }
}

}  // namespace
