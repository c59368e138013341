// The authority a plain set-up sends must be the one libxcb sends, or none is chosen: a
// display that would refuse the real connection must not be taken for one that answers.
#include "host/x11/x11-authority.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {
constexpr uint16_t kLocal = 256;
constexpr uint16_t kWild = 65535;
constexpr uint16_t kInternet = 0;

std::string Counted(const std::string& text) {
  return std::string{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xff)} +
         text;
}

std::string Entry(uint16_t family, const std::string& address, const std::string& number,
                  const std::string& name, const std::string& data) {
  return std::string{static_cast<char>(family >> 8), static_cast<char>(family & 0xff)} +
         Counted(address) + Counted(number) + Counted(name) + Counted(data);
}

const std::string kMit = "MIT-MAGIC-COOKIE-1";
const std::string kXdm = "XDM-AUTHORIZATION-1";

TEST(LocalAuthority, ChoosesAsLibXauOrNotAtAll) {
  struct Case {
    const char* what;
    std::string file;
    bool known;
    std::string data;  // the cookie chosen, empty for none
  };
  const Case cases[] = {
      {"no file", "", true, ""},
      {"this host, this display", Entry(kLocal, "box", "3", kMit, "c3"), true, "c3"},
      {"another display's entry is passed by",
       Entry(kLocal, "box", "4", kMit, "c4") + Entry(kLocal, "box", "3", kMit, "c3"), true, "c3"},
      {"an entry for any display", Entry(kLocal, "box", "", kMit, "any"), true, "any"},
      {"a wild entry", Entry(kWild, "", "", kMit, "wild"), true, "wild"},
      {"the first cookie wins",
       Entry(kWild, "", "3", kMit, "one") + Entry(kLocal, "box", "3", kMit, "two"), true, "one"},
      {"another family is no local entry", Entry(kInternet, "\x7f\0\0\1", "3", kMit, "tcp"), true,
       ""},
      {"an unknown protocol is passed by",
       Entry(kLocal, "box", "3", "SUN-DES-1", "x") + Entry(kLocal, "box", "3", kMit, "c3"), true,
       "c3"},
      {"a truncated entry ends the file", Entry(kLocal, "box", "3", kMit, "c3").substr(0, 20), true,
       ""},
      {"XDM-AUTHORIZATION-1 would be preferred",
       Entry(kLocal, "box", "3", kMit, "c3") + Entry(kLocal, "box", "3", kXdm, "d"), false, ""},
      {"a local entry of another host name", Entry(kLocal, "old-name", "3", kMit, "c3"), false, ""},
      {"a file too large", std::string(kLargestAuthorityFile + 1, '\0'), false, ""},
  };
  for (const Case& c : cases) {
    const LocalAuthority chosen = ChooseLocalAuthority(c.file, "box", "3");
    EXPECT_EQ(chosen.known, c.known) << c.what;
    if (!c.known) continue;
    EXPECT_EQ(chosen.data, c.data) << c.what;
    EXPECT_EQ(chosen.name, c.data.empty() ? "" : kMit) << c.what;
  }
}
}  // namespace
