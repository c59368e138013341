// Any bytes as the Targa file of the header tool's whole run: MarletMain with the file as its
// one argument (file selection, TgaOpen, TgaReadHeader with the ID field and the colour map,
// the list, TgaClose). A normal end must have written the whole list.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz-harness.h"
#include "hdrtool/marlet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::InputName("tga");
  fuzz::BindInput(path, data, size);
  ResetTestDouble();
  TestDouble.ExecutablePath = "/bin/MARLET.EXE";
  TestDouble.Arguments = {path};
  const int exitCode = RunProgram(MarletMain);
  fuzz::CheckEnd(exitCode);
  if (exitCode == 0 && TestDouble.Output.find("  interleave factor    = ") == std::string::npos) {
    fuzz::Broken("a normal end without the whole list");
  }
  return 0;
}
