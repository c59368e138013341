// The thumbnailer's confinement through the program: inside it an open of another file, a file
// made, a socket, a connect and an exec are refused while the thumbnail is still made (the test
// build's probe, confinement-probe.cpp); and strace shows Landlock and the seccomp filter put in
// place before the first byte of the picture is read.
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kBinaries = PICTOR_BINARY_DIR;
const fs::path kSamples = fs::path(PICTOR_SOURCE_DIR) / "samples";

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Finished {
  int Exit = -1;
  std::string Error;
};

// argv run in folder, standard error captured.
Finished RunIn(const fs::path& folder, const std::vector<std::string>& argv) {
  const fs::path err = folder / "stderr.txt";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    const int descriptor = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) _exit(126);
    dup2(descriptor, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Finished run;
  run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Error = Slurp(err);
  fs::remove(err);
  return run;
}

struct Folder {
  fs::path Path;
  explicit Folder(const std::string& name) {
    Path = fs::temp_directory_path() / ("confinement-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(Path);
    fs::create_directories(Path);
    fs::copy_file(kSamples / "scene.raw", Path / "x.raw");
  }
  ~Folder() { fs::remove_all(Path); }
};

bool KernelHasLandlock() {
  return syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION) > 0;
}

// Both ways in: a new output name (the drawing in a child, GNOME's case) and an output that
// stands already (the drawing in the process itself, Tumbler's).
const char* const kOutputs[] = {"new.png", "old.png"};

TEST(Confinement, RefusesWhatADrawingNeverDoesAndStillMakesTheThumbnail) {
  const bool landlock = KernelHasLandlock();
  if (!landlock) std::printf("note: this kernel has no Landlock; only seccomp refuses here\n");
  for (const char* output : kOutputs) {
    Folder folder("probe");
    std::ofstream(folder.Path / "other.txt") << "a file of the user's";
    std::ofstream(folder.Path / "old.png") << "the old thumbnail";
    // A socket that listens beside the input, as a session's would.
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, (folder.Path / "listening.sock").c_str(),
                 sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listening, 1), 0);

    const Finished run =
        RunIn(folder.Path, {kBinaries + "/pictor-thumbnailer-probe", "-s", "64", "x.raw", output});
    close(listening);
    EXPECT_EQ(run.Exit, 0) << output << ": " << run.Error;
    EXPECT_EQ(Slurp(folder.Path / output).rfind("\x89PNG\r\n\x1a\n", 0), 0u) << output;
    EXPECT_FALSE(fs::exists(folder.Path / "made.txt")) << output;
    struct Case {
      const char* line;
    } cases[] = {
        {"probe: open the input: ok\n"},
        {landlock ? "probe: open other.txt: EACCES\n" : "probe: open other.txt: ok\n"},
        {"probe: create made.txt: EPERM\n"},
        {"probe: socket: EPERM\n"},
        {"probe: connect: EPERM\n"},
        {"probe: exec: EPERM\n"},
    };
    for (const Case& c : cases) {
      EXPECT_NE(run.Error.find(c.line), std::string::npos) << output << ": " << c.line << "in:\n"
                                                           << run.Error;
    }
  }
}

// The system calls of the drawing's process, in order: its confinement comes before any read of
// the input's descriptor.
TEST(Confinement, StraceShowsItInPlaceBeforeThePictureIsRead) {
  for (const char* output : kOutputs) {
    Folder folder("strace");
    std::ofstream(folder.Path / "old.png") << "the old thumbnail";
    if (RunIn(folder.Path, {"strace", "-o", "/dev/null", "true"}).Exit != 0) {
      GTEST_SKIP() << "strace cannot trace here";
    }
    const Finished run =
        // LeakSanitizer cannot work under ptrace: the sanitizer build's leak check is left out.
        RunIn(folder.Path,
              {"strace", "-f", "-qq", "-o", "trace.txt", "-E", "ASAN_OPTIONS=detect_leaks=0", "-e",
               "trace=landlock_restrict_self,seccomp,openat,pread64,read",
               kBinaries + "/pictor-thumbnailer", "-s", "64", "x.raw", output});
    ASSERT_EQ(run.Exit, 0) << run.Error;
    std::istringstream trace(Slurp(folder.Path / "trace.txt"));
    const std::regex opened(R"(^(\d+) +openat\(AT_FDCWD, "x\.raw", O_RDONLY[^)]*\) = (\d+))");
    std::string line;
    bool landlock = false, seccomp = false, read = false;
    std::string input;  // "PID FD" of the input's open descriptor
    while (std::getline(trace, line)) {
      std::smatch match;
      if (line.find("landlock_restrict_self(") != std::string::npos && line.ends_with("= 0")) {
        landlock = true;
      } else if (line.find("seccomp(SECCOMP_SET_MODE_FILTER") != std::string::npos &&
                 line.ends_with("= 0")) {
        seccomp = true;
      } else if (std::regex_search(line, match, opened)) {
        input = match[1].str() + " " + match[2].str();
      } else if (!input.empty()) {
        const std::string pid = input.substr(0, input.find(' '));
        const std::string fd = input.substr(input.find(' ') + 1);
        if (line.starts_with(pid + " ") && (line.find("pread64(" + fd + ",") != std::string::npos ||
                                            line.find("read(" + fd + ",") != std::string::npos)) {
          read = true;
          EXPECT_TRUE(seccomp) << "the picture is read before the seccomp filter: " << line;
          EXPECT_EQ(landlock, KernelHasLandlock()) << "Landlock at the first read: " << line;
          break;
        }
      }
    }
    EXPECT_TRUE(read) << output << ": no read of the input in the trace";
  }
}

}  // namespace
