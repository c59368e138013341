#include "host/pixbuf/pixbuf-drawing.h"

#include <mutex>
#include <new>

#include "host/thumbnail/thumbnail-host.h"
#include "platform/platform.h"
#include "viewer/viewer-start.h"

namespace {
std::mutex drawing;

// The drawing's message without the program's name at its head, without its newline, and with
// the file in memory's name (which the reader would not know) left out.
std::string MessageOf(std::string messages, const std::string& path) {
  const std::string head = "pictor: ";
  if (messages.compare(0, head.size(), head) == 0) messages.erase(0, head.size());
  for (const std::string& named : {" on \"" + path + "\"", " \"" + path + "\""}) {
    for (size_t at = messages.find(named); at != std::string::npos; at = messages.find(named)) {
      messages.erase(at, named.size());
    }
  }
  while (!messages.empty() && messages.back() == '\n') messages.pop_back();
  return messages.empty() ? "the picture cannot be drawn" : messages;
}
}  // namespace

bool DrawPictureFile(const std::string& path, ImageFormat format, RgbPicture& picture,
                     std::string& error) {
  const std::lock_guard<std::mutex> one(drawing);
  std::string messages;
  CaptureHeadlessMessages(&messages);
  bool drawn = false;
  try {
    PowerOnHeadless();
    const int ended = RunHeadless("pictor", path, [format] {
      StartViewer();
      ViewState.FileName = Argument(1);
      ViewState.Format = format;
      DrawFirstPicture();
    });
    if (ended != 0) {
      error = MessageOf(messages, path);
    } else if (!ShownWindow(ViewState.WindowX, ViewState.WindowY, ViewState.ShownWidth,
                            ViewState.ShownHeight, picture)) {
      error = "the board shows no picture";
    } else if (picture.Width == 0 || picture.Height == 0) {
      error = "the picture has no pixels";
    } else {
      drawn = true;
    }
  } catch (const std::bad_alloc&) {
    error = "not enough memory for the picture";
  } catch (...) {
    error = "the picture cannot be drawn";
  }
  CaptureHeadlessMessages(nullptr);
  ReleaseHeadlessBlocks();
  ViewState.ColourMap = nullptr;
  return drawn;
}
