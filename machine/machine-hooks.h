// What the emulated machine tells its host. The machine never prints or reaches a screen itself:
// it calls these hooks, which the host installs at start-up in TheMachine.Hooks (machine.h: the
// Linux host, the test double). A hook left empty is not called.
//
//   ProcessorFault   the board's processor stopped on something it cannot run; the one line
//                    of diagnostic, also kept in TheMachine.Processor.Fault
//   TextModeSet      the video BIOS set the text mode; clear is false when AL bit 7 asked to
//                    keep the screen's contents
//   ZeroWords        the board clears count words of display memory to 0 (the clear program's
//                    loop): the host may give the whole pages among them back as fresh ones
//                    that read as zero, so that none is touched until it is drawn, and write
//                    the rest; left empty, every word is written
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

struct MachineHookTable {
  void (*ProcessorFault)(std::string_view diagnostic) = nullptr;
  void (*TextModeSet)(bool clear) = nullptr;
  void (*ZeroWords)(uint16_t* words, size_t count) = nullptr;
};
