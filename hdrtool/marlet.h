// The header tool's entry: prints the header of one Targa file as a labelled list.
//
//   MarletMain()          the start-up steps in their order, then the run: usage for any
//                         argument count but 1 and for --help or -h, the banner alone for
//                         --version or -V (command-line.h); else SelectImageFile, TgaOpen,
//                         TgaReadHeader (which reads the ID field and, types 1 and 9, the
//                         colour map), the banner, the twelve lines of the list, TgaClose
//   ShowMarletBanner()    the three banner lines
//
// The list writes every 16-bit field as an unsigned decimal, the origin as "lower left" (bit 5
// of the descriptor clear) or "upper left", and the interleave code (descriptor bits 7-6) as
// stored. No field is checked: a name that passes the file selection with raw, pic or pxl is
// read as a Targa file too, and an unknown image type is listed as "unknown".
#pragma once

void MarletMain();
void ShowMarletBanner();
