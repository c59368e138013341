#include "host/x11/setup-handshake.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/x11/x11-authority.h"

namespace {
// The display's number from ":N" or ":N.S", as libxcb reads it; false for any other form.
bool LocalNumber(const char* display, std::string& number) {
  if (display[0] != ':') return false;
  const char* at = display + 1;
  while (*at >= '0' && *at <= '9') ++at;
  number.assign(display + 1, at);
  if (number.empty() || number.size() > 6) return false;
  if (*at == '.') {
    const char* screen = ++at;
    while (*at >= '0' && *at <= '9') ++at;
    if (at == screen) return false;
  }
  return *at == 0;
}

bool ReadAuthority(LocalAuthority& authority, const std::string& number) {
  std::string fileName;
  if (!AuthorityFileName(fileName)) return false;
  char host[256];
  if (gethostname(host, sizeof host) != 0) return false;
  host[sizeof host - 1] = 0;
  std::string file;
  if (FILE* stream = std::fopen(fileName.c_str(), "rbe")) {
    char block[4096];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0 &&
           file.size() <= kLargestAuthorityFile) {
      file.append(block, got);
    }
    std::fclose(stream);
  }
  authority = ChooseLocalAuthority(file, host, number);
  return authority.known;
}

// A connected socket to the display's abstract socket, else its file; -1 when neither takes
// the connection at once.
int ConnectLocal(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (const bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t start = abstract ? 1 : 0;
    std::memcpy(address.sun_path + start, path.data(), path.size());
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start + path.size());
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) return fd;
    const int error = errno;
    close(fd);
    // libxcb goes on to the file only after these.
    if (abstract && error != ENOENT && error != ECONNREFUSED) return -1;
  }
  return -1;
}

void Put16(std::string& bytes, size_t value) {
  bytes.push_back(static_cast<char>(value & 0xff));
  bytes.push_back(static_cast<char>(value >> 8 & 0xff));
}

void PutPadded(std::string& bytes, const std::string& text) {
  bytes += text;
  bytes.append((4 - text.size() % 4) % 4, '\0');
}
}  // namespace

int BeginSetupHandshake(const char* display) {
  std::string number;
  LocalAuthority authority;
  if (!LocalNumber(display, number) || !ReadAuthority(authority, number)) return -1;
  // Little-endian byte order, protocol 11.0, the authority's name and data.
  std::string request = {'l', 0};
  Put16(request, 11);
  Put16(request, 0);
  Put16(request, authority.name.size());
  Put16(request, authority.data.size());
  Put16(request, 0);
  PutPadded(request, authority.name);
  PutPadded(request, authority.data);
  const int fd = ConnectLocal(number);
  if (fd < 0) return -1;
  ssize_t sent;
  while ((sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL)) < 0 && errno == EINTR) {
  }
  if (sent != static_cast<ssize_t>(request.size())) {
    close(fd);
    return -1;
  }
  return fd;
}
