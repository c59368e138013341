// The emulated graphics board: a TMS34010 graphics system processor with 1 MiB of display
// memory, seen by the PC through the four host registers of board-bus.h.
//
// Host interface (board.cpp)
//   HSTADRL, HSTADRH   the current bit address, low and high half; the low four bits are kept but
//                      ignored, so a byte's bit address selects the word that holds it
//   HSTDATA            a write stores the word at the current address, a read gives it; after a
//                      write the address advances by 10h while INCW is set, after a read while
//                      INCR is set
//   HSTCTL             bit 15 HLT, 14 CF, 12 INCR, 11 INCW, 9 NMIM, 8 NMI; the low byte is kept
//                      as written. A write with HLT clear releases the processor: with NMI set it
//                      takes the nonmaskable interrupt (the NMI vector at FFFFFEE0h gives the
//                      program's address; with NMIM clear PC and status are first pushed at SP),
//                      else it runs on from where it stopped. It runs until it sets HLT itself
//                      through HSTCTLH, all within that write, so the next read of HSTCTL
//                      already shows HLT.
//
// Board address map (bit addresses; one 16-bit word every 10h)
//   00000000h .. 007FFFFFh   display memory, 1 MiB
//   06000020h, 060000C0h,    the board's three control registers (meanings below)
//   060000E0h
//   C0000000h .. C00001F0h   the processor's 32 I/O registers: HESYNC .. DPYSTRT at 00h .. 90h,
//                            HSTCTLL at F0h and HSTCTLH at 100h (the two bytes of HSTCTL as the
//                            processor sees them), INTENB 110h, INTPEND 120h, HCOUNT 1B0h, ...
//   FFFFFC00h .. FFFFFFF0h   the 32 trap vectors, 32 bits each, low word first (trap 8, the NMI,
//                            at FFFFFEE0h)
//   anything else            writes are dropped, reads give 0
//
// Processor (board-processor.cpp): an interpreter of the instruction forms that the clear
// program uses, decoded in general (either register file, any register, any constant): SETF,
// XOR Rs,Rd, MOVI IL,Rd, MOVE Rs,*Rd,F (a field write of any size at any bit address), ADDK,
// SUBK and the short JRcc with all sixteen conditions. Any other instruction, or more than
// StepLimit instructions in one run, stops it: the board keeps one line of diagnostic in Fault,
// hands it to the host's ProcessorFault hook (machine-hooks.h) and sets HLT so that the host's
// wait ends.
//
// Video output (board-video.cpp). The display registers give the raster: the visible lines are
// VSBLNK - VEBLNK (twice that, one field after the other, when DPYCTL's NIL bit 14 is clear), the
// visible width is HSBLNK - HEBLNK video clocks times the pixels per clock of the pixel format.
// DPYCTL bit 15 (ENV) enables the video; its DUDATE field (bits 9-2) is the step from one line's
// row to the next and DPYSTRT bits 15-2 the first row, one's complement, both in units of 100h
// bits (ORG is 0 on this board); DPYSTRT bits 1-0 repeat each row that many extra lines.
//
// The board's own control registers, as this board decodes them:
//   060000C0h  bits 2-0  video source: 2 the VGA's picture passes through (the board's video is
//                        off); any other value the board drives the screen
//              bit 3     hold: while set the board's output is black (the mode switches set it
//                        while they reprogram the other two registers)
//   060000E0h  bits 1-0  pixel format of the video shift: 1 32 bits, 2 16 bits, 3 8 bits,
//                        0 none (the board's video is off); 8 pixels per video clock at 32 and
//                        8 bits, 4 at 16 bits
//              bits 3-2  sync polarity; no effect on the picture
//   06000020h            colour stage: 37h three 8-bit channels (red bits 15-8, green 7-0,
//                        blue 23-16), CFh three 5-bit channels (red 14-10, green 9-5, blue 4-0),
//                        widened to 8 bits by bit replication; any other value, as 5Fh, the low
//                        8 bits through the palette (the VGA's DAC palette, vga.h)
//
//   the values the driver writes:
//   mode  060000C0h  060000E0h  06000020h  pixel format  colours        px/clock  screen
//   2     0006h      000Fh      005Fh      8 bits        palette        8         board
//   3     0007h      000Eh      00CFh      16 bits       5:5:5          4         board
//   4     0001h      000Dh      0037h      32 bits       8:8:8          8         board
//   5     0003h      000Fh      005Fh      8 bits        palette        8         board
//   6     0004h      0003h      005Fh      8 bits        palette        8         board
//   7     0005h      000Fh      005Fh      8 bits        palette        8         board
//   text  0002h      000Ch      (as left)  none          -              -         VGA
//   (060000C0h reads 000Xh | 0008h, output held, while a switch is under way.)
//
// Power-on (ResetBoard): memory and registers 0, HSTCTL 8000h (halted), the control registers
// at their text values (0002h, 000Ch, 0000h), so the VGA drives the screen.
#pragma once

#include <cstdint>
#include <string>

#include "machine/board-bus.h"
#include "machine/machine.h"
#include "machine/video-frame.h"

void ResetBoard();

// The word at a board bit address as the board's address map answers it (0 where nothing is),
// and a word written there as the host or the processor would write it.
uint16_t BoardRead(uint32_t bitAddress);
void BoardWrite(uint32_t bitAddress, uint16_t word);

uint16_t BoardHostControl();  // HSTCTL
uint32_t BoardHostAddress();  // HSTADRH:HSTADRL

// The processor's state, for the tests and the diagnostics, is TheMachine.Processor (machine.h).

// Video output (board-video.cpp): whether the board, not the VGA, drives the screen, and the
// picture it shows.
bool BoardDrivesScreen();
void DecodeBoardVideo(VideoFrame& frame);
void BoardVideoSize(uint16_t& width, uint16_t& height);  // what DecodeBoardVideo would give

// Between the board's parts: the processor runs (board-processor.cpp) when HSTCTL releases it,
// and stops when it sets HLT or faults (board.cpp).
void RunBoardProcessor(bool takeNmi, bool saveContext);
void HaltBoardProcessor();
