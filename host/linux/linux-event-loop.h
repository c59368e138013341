// The Linux host's one loop over its sources: the view (its refresh at the pace of
// linux-output.h, and the keys typed into its window), a terminal on standard input in raw mode
// (its escape sequences become 0 and a PC scan code, key-sequences.h), otherwise the bytes of
// standard input in order; and the signals that ask for a look (signal-wake.h). Every key found
// goes into the key queue (key-queue.h).
//
//   LookAtSources(wait)  refreshes the view where it is due and gathers the keys of every
//                        source; with wait and no key queued, first sleeps until standard input
//                        or the view has something, or the view needs its next look (without
//                        limit while it shows the last picture). While the window is open, a
//                        launcher's standard input is not the viewer's keyboard.
//   InputEnded           standard input has ended (a read then finds no key)
//   MoreInputWaiting     the last read of standard input filled its room: more may wait there
#pragma once

void LookAtSources(bool wait);
bool InputEnded();
bool MoreInputWaiting();
