/*
 * Turns argument 1 into a checked file name and format; both public selectors share one routine
 * and differ only in how they pick the extension. The name is stored in ViewState before the
 * checks, the format only once they have passed, and a failed check ends the program through
 * FatalError.
 */
#include "common/file-selection.h"

#include "common/program-identity.h"
#include "common/view-state.h"
#include "platform/platform.h"

namespace {
// Searching with all of these lets a folder or hidden file be found, so it is refused as not
// normal rather than as unopenable.
constexpr uint16_t kAnyEntry = 0x3F;  // read-only, hidden, system, volume label, directory, archive
constexpr uint16_t kNotPlain = 0x1F;  // all of those but archive
}  // namespace

bool FindFileAttributes(std::string_view name, uint16_t& attributes) {
  uint8_t found = 0;
  const bool ok = FindFirstEntry(name, attributes, found);
  // Overwrites the caller's search mask even when nothing is found.
  attributes = found;
  return ok;
}

namespace {
void SelectFile(bool lastExtension) {
  ViewState.FileName = Argument(1);
  const std::string_view name = ViewState.FileName;
  const ShortString shown = ToShortString(name);
  const size_t separator = name.rfind(kPathSeparator);
  const std::string_view ownName =
      separator == std::string_view::npos ? name : name.substr(separator + 1);
  const size_t dot = lastExtension ? ownName.rfind('.') : ownName.find('.');
  if (dot == std::string_view::npos) {
    FatalError(ToShortString("no extension on filename \"%1\""), shown);
  }
  uint16_t attributes = kAnyEntry;
  if (!FindFileAttributes(name, attributes)) {
    FatalError(ToShortString("cannot open file \"%1\""), shown);
  }
  if ((attributes & kNotPlain) != 0) {
    FatalError(ToShortString("not a normal file \"%1\""), shown);
  }
  // For holiday.v2.raw the first-dot rule yields "v2.", which is refused, and the last-dot rule
  // "raw"; x.tgax passes only under the first-dot rule, as "tga".
  const std::string_view after = ownName.substr(dot + 1);
  const ShortString extension =
      LowerCase(ToShortString(lastExtension ? after : after.substr(0, 3)));
  const std::string_view ext = TextOf(extension);
  if (ext == "tga") {
    ViewState.Format = ifTga;
  } else if (ext == "raw") {
    ViewState.Format = ifRaw;
  } else if (ext == "pic") {
    ViewState.Format = ifPic;
  } else if (ext == "pxl") {
    ViewState.Format = ifPxl;
  } else {
    FatalError(ToShortString("illegal image format \".%1\""), extension);
  }
}
}  // namespace

void SelectImageFile() {
  SelectFile(false);
}

void SelectImageFileByLastExtension() {
  SelectFile(true);
}
