// What ends a terminal frame that was cut off after its first bytes, so that the terminal takes
// what came as finished and is left outside every sequence. Pure, and safe inside a signal
// handler: it reads the bytes and writes the ending into the caller's buffer.
//
//   a kitty graphics command cut in its data   the data padded to whole base64 groups, the
//                                              command closed, then the image's load ended with
//                                              an empty last chunk (the chunks that were to
//                                              follow never come); likewise a load cut between
//                                              its chunks
//   a sixel image (DCS) or another string      closed with ST; an operating system command
//                                              (iTerm2's images) with BEL
//   a control sequence or an escape cut off    cancelled with CAN
//   tmux's passthrough (DCS tmux; ... ST, each  what the terminal outside needs to end where
//   ESC inside doubled)                        it stands (as above, its ESCs doubled), then
//                                              the string closed; a kitty load begun through
//                                              earlier strings is ended through a new one
//
// The kitty commands that end a load ask for no answer (q=2), so nothing comes back as keys.
#pragma once

#include <cstddef>
#include <string_view>

inline constexpr size_t kFrameEndingRoom = 48;

// frame: the frame's bytes; written: how many of them the terminal got. Gives the ending's
// length in out (0 when the frame was cut where nothing is open).
size_t FrameCutEnding(std::string_view frame, size_t written, char (&out)[kFrameEndingRoom]);
