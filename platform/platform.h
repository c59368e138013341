// The platform surface: everything the system's code asks of the machine.
//
// The six subsystem folders reach Linux only through this header. It stands in for what the
// programs once took from MS-DOS, the run-time library, the video BIOS, the VGA and the graphics
// board's host interface. Three hosts implement it, each with the byte files of host/files:
//   - the Linux host (host/linux, with the window of host/x11 and its tone of host/sdl), linked
//     into the programs;
//   - the thumbnailer's host (host/thumbnail), linked into pictor-thumbnailer: a headless drawing
//     with no keys and a silent speaker, whose shown part of the screen becomes a PNG file;
//   - the test double (host/double), linked into the tests, with scripted keys, captured console
//     text, recorded tones and a program end that a test can catch.
// The video part is the emulated machine's own (machine/): the same board and VGA behind all.
//
// Program start and end
//   ArgumentCount, Argument     the process's argv; argument 1 is taken as typed
//   ExecutablePath              the running executable's full path (/proc/self/exe)
//   NamedByDesktop              the file was named by the desktop (its entry's command says so):
//                               the format then comes from the name's last extension
//   EndProgram                  ends the run with an exit code; never returns
//   RunTimeIoError              the run-time I/O error report: one line on standard error, then
//                               the program ends with the error number as exit code
// Console (code page 437 text; see ConsoleText)
// Keyboard (KeyWaiting, ReadKey)
// Files (ByteFile, FindFirstEntry)
// Memory (AllocateBlock, ColourNodeBudget)
// Speaker (SpeakerOn, SpeakerOff, Delay)
// Video: the video BIOS (VideoBios), the VGA's ports (PortOut) and the graphics board's host
//   registers in the PC's memory (HostBusRead, HostBusWrite, inline in machine/board-bus.h)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Program start and end

int ArgumentCount();                   // arguments after the program's own name
std::string_view Argument(int index);  // 1 .. ArgumentCount(); empty outside that range
std::string_view ExecutablePath();
// True where the desktop typed argument 1 (the desktop entry's command sets PICTOR_EXTENSION=last):
// its MIME type chose this program by the name's last extension, and so does the viewer then.
bool NamedByDesktop();
[[noreturn]] void EndProgram(int exitCode);

// Error numbers of the run-time I/O error report, besides the errno of a failing call.
constexpr int kReadPastEnd = 100;  // a read that delivers fewer bytes than asked
[[noreturn]] void RunTimeIoError(int errorNumber, std::string_view fileName);

// ---------------------------------------------------------------------------------------------
// Console. The fatal line and the run-time I/O error report go to standard error, everything
// else to standard output.

enum class ConsoleStream { Output, Error };

// The programs' own texts, in code page 437: bytes from 80h up appear as their Unicode
// characters (the report's box frame), the rest unchanged.
void ConsoleText(ConsoleStream stream, std::string_view cp437);
// The user's bytes (file names, the program's path), written unchanged.
void ConsoleBytes(ConsoleStream stream, std::string_view bytes);
// A number in decimal, right-aligned with blanks in a field of at least width characters.
void ConsoleNumber(ConsoleStream stream, int64_t value, int width);

// ---------------------------------------------------------------------------------------------
// Keyboard. One character code per read; a key without a character arrives as 0 followed by its
// PC scan code. KeyWaiting is cheap enough to call once per pixel: a host that knows its next
// calls cannot find a key (it looks at its sources only every so often) says how many in
// KeyQuietCalls, and those calls answer false here, inline, counting it down; every other call
// asks the host (LookForKey). At the end of a headless input no key is waiting and ReadKey
// returns Esc (1Bh).

extern uint32_t KeyQuietCalls;
bool LookForKey();
inline bool KeyWaiting() {
  if (KeyQuietCalls != 0) {
    --KeyQuietCalls;
    return false;
  }
  return LookForKey();
}
uint8_t ReadKey();

// ---------------------------------------------------------------------------------------------
// Files: the run-time library's byte files. Every failure ends the program at once through
// RunTimeIoError; a read that comes up short is error 100. The file opened is exactly the one
// named, whatever the name's length; the report shows at most 255 characters of it.

struct ByteFile {
  int Descriptor = -1;
  std::string Name;           // the bound name, whole
  size_t Position = 0;        // next unread byte of Buffer
  size_t Filled = 0;          // bytes of Buffer that hold file data
  uint64_t Offset = 0;        // the file's byte that follows Buffer's filled bytes
  uint64_t Size = 0;          // the file's length when it was opened
  bool Narrow = false;        // a long seek came last: the next refill reads only what is asked
  uint8_t Buffer[64 * 1024];  // read-ahead; callers still see one read per request
};

// The separator of a path's components: what follows the last one is the file's own name.
constexpr char kPathSeparator = '/';

// Binds the file variable to a name; opens nothing.
void AssignByteFile(ByteFile& file, std::string_view name);
// Opens the bound file for reading from byte 0; an open file is closed and opened again. Only a
// regular file is read: anything else under the name (a directory, a FIFO, a device) fails at
// once, EISDIR for a directory and ESPIPE for the rest, which cannot be read again from byte 0,
// and nothing ever waits on it.
void ResetByteFile(ByteFile& file);
void CloseByteFile(ByteFile& file);
void ReadBytesSlow(ByteFile& file, void* into, size_t count);

void SkipBytesSlow(ByteFile& file, uint64_t count);

// Reads exactly count bytes, or ends the program with error 100.
inline void ReadBytes(ByteFile& file, void* into, size_t count) {
  if (count <= file.Filled - file.Position && count <= sizeof file.Buffer) {
    std::memcpy(into, file.Buffer + file.Position, count);
    file.Position += count;
    return;
  }
  ReadBytesSlow(file, into, count);
}

// A seek: the next read starts count bytes further on, and nothing between is read. The seek
// stands for a read of the bytes it passes over: a position past the file's end (its length when
// it was opened) ends the program at once with error 100, as that read would have, and no byte
// is read to find it out. A file that is not open, or a position beyond what a file can hold,
// ends the program at once (EBADF, EINVAL).
inline void SkipBytes(ByteFile& file, uint64_t count) {
  if (count <= file.Filled - file.Position) {
    file.Position += count;
    return;
  }
  SkipBytesSlow(file, count);
}

// The directory search for the first entry of a name. On success attributes holds the entry's
// attribute byte made from the file's status: directory 10h; not a regular file (device, FIFO,
// socket) system 04h; immutable (the attribute that forbids writing even to root) read-only 01h,
// whatever the permission bits; a last path component that begins with a dot hidden 02h; a
// regular file archive 20h. Links are followed. A missing name (or one that cannot be looked up)
// gives false.
bool FindFirstEntry(std::string_view name, uint16_t searchAttributes, uint8_t& attributes);

// ---------------------------------------------------------------------------------------------
// Memory. A request that cannot be met gives back no block (nullptr); blocks come zero-filled and
// are never given back.

void* AllocateBlock(size_t bytes);
// A table that is read and written at scattered places (the colour bitmap of the statistics):
// the host may back it with large pages, so that its accesses miss the address translation less
// often, at the cost of memory for the parts no access reaches. It may do nothing.
void AdviseScatteredTable(void* table, size_t bytes);
// How many colour nodes the statistics may take before the colour tree counts as full.
uint32_t ColourNodeBudget();

// ---------------------------------------------------------------------------------------------
// Speaker. Where a tone can sound the wait is real time; where nothing can sound (headless) the
// tone and its wait are skipped.

void SpeakerOn(uint16_t hertz);
void SpeakerOff();
void Delay(uint16_t milliseconds);

// ---------------------------------------------------------------------------------------------
// Video: the video BIOS and the VGA's ports (BiosRegisters, VideoBios, PortOut), and the graphics
// board's host registers in the PC's memory (HostBusRead, HostBusWrite and HostBusWritePair take
// the PC's physical address, segment × 16 + offset, of a 16-bit word). The emulated machine
// serves them; the board's data path is inline, since the drawing loops call it once a pixel.
#include "machine/board-bus.h"
#include "machine/video-bios.h"
