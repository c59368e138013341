// The authority that libxcb sends to a local X display (DISPLAY ":N" through its Unix socket),
// found the way libXau's XauGetBestAuthByAddr finds it, so that a plain connection set-up can
// ask the server what it would answer the real connection.
//
//   AuthorityFileName    the file libXau reads: XAUTHORITY when set, else $HOME/.Xauthority;
//                        false when that is not known for sure (XAUTHORITY empty, HOME unset
//                        or empty: libXau versions read none or a file they name oddly)
//   ChooseLocalAuthority the entry of the file's bytes for the local host (its name as
//                        gethostname gives it) and the display number (its decimal digits):
//                        the first MIT-MAGIC-COOKIE-1 entry of family Local with that host or
//                        of family Wild, whose number is empty or the display's. Unknown
//                        (known false) where libxcb might send another: an entry of
//                        XDM-AUTHORIZATION-1 (its data depends on the time and the
//                        connection), an entry of family Local with another host name (libXau
//                        versions match those differently), a file too large to read whole.
//                        An empty name: nothing is sent, as libxcb sends nothing then.
#pragma once

#include <string>

struct LocalAuthority {
  bool known = false;
  std::string name;  // "MIT-MAGIC-COOKIE-1", or empty for none
  std::string data;
};

constexpr size_t kLargestAuthorityFile = 1 << 20;

bool AuthorityFileName(std::string& name);
LocalAuthority ChooseLocalAuthority(const std::string& file, const std::string& host,
                                    const std::string& number);
