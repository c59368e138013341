#include "host/sdl/window-tone.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "host/present/host-clock.h"
#include "host/sdl/quiet-stderr.h"
#include "host/sdl/sdl-library.h"

namespace {
constexpr int16_t kLoudness = 6000;
constexpr uint32_t kSwitches = 64;  // switches the program may make before the callback runs
constexpr int kTones = 8;           // tones the callback holds, sounding or still to come
constexpr int64_t kNever = INT64_MIN / 4;

// A switch as the program made it: a tone of Hertz on (0: off) at Nanos.
struct ToneSwitch {
  int64_t Nanos = 0;
  uint32_t Hertz = 0;
};

// A tone as the callback sounds it: from sample Start, Length samples long (-1 while it is on).
struct Tone {
  int64_t Start = 0;
  int64_t Length = -1;
  int64_t OnNanos = 0;
  uint32_t Hertz = 0;
};

struct ToneState {
  SDL_AudioDeviceID device = 0;
  int sampleRate = 48000;
  // From the program to the callback: a ring of switches, written then counted.
  ToneSwitch switches[kSwitches];
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> taken{0};
  // From the callback to the program: a switched-off tone has yet to finish.
  std::atomic<bool> playingOut{false};
  // The callback's own.
  int64_t position = 0;  // samples given to the device so far
  Tone tones[kTones];
  int toneCount = 0;
  int64_t lastEnd = kNever;  // the sample where the last switched-off tone ends
};
ToneState tone;

int64_t Samples(int64_t nanos) {
  return nanos * tone.sampleRate / 1000000000;
}

void TakeSwitches(int count) {
  // The program's clock maps to samples two buffers ahead of the one now asked for: a switch
  // made since the last call lands in a buffer still to come, never in the past, even where
  // the device asks for its buffers somewhat faster than it plays them (SDL's disk driver
  // does); so a tone is never longer than the program had it on.
  const int64_t now = MonotonicNanos();
  const uint32_t written = tone.written.load(std::memory_order_acquire);
  uint32_t taken = tone.taken.load(std::memory_order_relaxed);
  for (; taken != written; ++taken) {
    const ToneSwitch& change = tone.switches[taken % kSwitches];
    if (tone.toneCount > 0 && tone.tones[tone.toneCount - 1].Length < 0) {
      Tone& on = tone.tones[tone.toneCount - 1];
      // As long as it was on; what has sounded already cannot be taken back.
      on.Length = std::max(Samples(change.Nanos - on.OnNanos), tone.position - on.Start);
      on.Length = std::max<int64_t>(on.Length, 0);
      tone.lastEnd = on.Start + on.Length;
    }
    if (change.Hertz == 0 || tone.toneCount == kTones) continue;
    int64_t start =
        std::max(tone.position, tone.position + 2 * count + Samples(change.Nanos - now));
    const int64_t gap = Samples(int64_t{kToneGapMilliseconds} * 1000000);
    if (start - tone.lastEnd < gap) start = tone.lastEnd + gap;
    Tone& next = tone.tones[tone.toneCount++];
    next.Start = start;
    next.Length = -1;
    next.OnNanos = change.Nanos;
    next.Hertz = change.Hertz;
  }
  tone.taken.store(taken, std::memory_order_release);
}

void FillAudio(void*, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  TakeSwitches(count);
  std::fill(samples, samples + count, int16_t{0});
  const int64_t first = tone.position, rate = tone.sampleRate;
  for (int t = 0; t < tone.toneCount; ++t) {
    const Tone& on = tone.tones[t];
    const int64_t end = on.Length < 0 ? first + count : on.Start + on.Length;
    for (int64_t s = std::max(first, on.Start); s < std::min(end, first + count); ++s) {
      const int64_t phase = (s - on.Start) * on.Hertz % rate;
      samples[s - first] = 2 * phase < rate ? kLoudness : -kLoudness;
    }
  }
  tone.position += count;
  // Tones that have ended make room; one switched off but not yet ended is still playing out.
  int kept = 0;
  bool playingOut = false;
  for (int t = 0; t < tone.toneCount; ++t) {
    const Tone& on = tone.tones[t];
    if (on.Length >= 0 && on.Start + on.Length <= tone.position) continue;
    if (on.Length >= 0) playingOut = true;
    tone.tones[kept++] = on;
  }
  tone.toneCount = kept;
  tone.playingOut.store(playingOut, std::memory_order_release);
}

void Switch(uint32_t hertz) {
  const uint32_t written = tone.written.load(std::memory_order_relaxed);
  // A full ring means the callback is not running; the switch would be heard never anyway.
  if (written - tone.taken.load(std::memory_order_acquire) >= kSwitches) return;
  tone.switches[written % kSwitches] = ToneSwitch{MonotonicNanos(), hertz};
  tone.written.store(written + 1, std::memory_order_release);
}

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// The sound libraries' own searches for a sound server write to the disk when there is none
// (libpulse makes ~/.config/pulse and a folder under /tmp where XDG_RUNTIME_DIR is not set).
// Unless the user has chosen SDL's audio driver, only the servers that are there are tried,
// then ALSA where the machine has sound devices or an ALSA configuration of its own; empty
// when there is nothing to sound on.
std::string AudioDrivers() {
  std::string drivers;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime != nullptr && runtime[0] == '/' ? runtime : "";
  if (!folder.empty() && Exists(folder + "/pipewire-0")) drivers += "pipewire,";
  if (std::getenv("PULSE_SERVER") != nullptr ||
      (!folder.empty() && Exists(folder + "/pulse/native"))) {
    drivers += "pulseaudio,";
  }
  const char* home = std::getenv("HOME");
  if (Exists("/dev/snd") || Exists("/etc/asound.conf") ||
      (home != nullptr && Exists(std::string(home) + "/.asoundrc"))) {
    drivers += "alsa";
  }
  return drivers;
}

void IgnoreLog(void*, int, SDL_LogPriority, const char*) {}

bool OpenDevice() {
  Sdl.LogSetOutputFunction(IgnoreLog, nullptr);
  // At the normal priority, which SDL_AUDIODRIVER in the environment overrides.
  Sdl.SetHint(SDL_HINT_AUDIODRIVER, AudioDrivers().c_str());
  if (Sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want = {};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms a buffer
  want.callback = FillAudio;
  SDL_AudioSpec have = {};
  tone.device = Sdl.OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (tone.device == 0) {
    Sdl.QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  tone.sampleRate = have.freq;
  return true;
}
}  // namespace

bool OpenWindowTone() {
  if (tone.device != 0) return true;
  // A machine without a sound device is not worth the library and the four dozen it brings.
  if (std::getenv("SDL_AUDIODRIVER") == nullptr && AudioDrivers().empty()) return false;
  if (!LoadSdl()) return false;
  bool opened;
  {
    QuietStandardError quiet;
    opened = OpenDevice();
  }
  if (opened) Sdl.PauseAudioDevice(tone.device, 0);
  return opened;
}

void WindowToneOn(uint16_t hertz) {
  // Above half the sample rate a square wave cannot be made; such a tone stays silent.
  Switch(2u * hertz < static_cast<uint32_t>(tone.sampleRate) ? hertz : 0);
}

void WindowToneOff() {
  Switch(0);
}

void CloseWindowTone() {
  if (tone.device == 0) return;
  // Until the callback has taken every switch and the last tone has ended; a tone still on is
  // cut here.
  const int64_t deadline = MonotonicNanos() + 500000000;
  while ((tone.written.load() != tone.taken.load() || tone.playingOut.load()) &&
         MonotonicNanos() < deadline) {
    const struct timespec pause = {0, 5000000};
    nanosleep(&pause, nullptr);
  }
  Sdl.CloseAudioDevice(tone.device);
  tone.device = 0;
  tone.written = 0;
  tone.taken = 0;
  tone.playingOut = false;
  tone.position = 0;
  tone.toneCount = 0;
  tone.lastEnd = kNever;
  Sdl.QuitSubSystem(SDL_INIT_AUDIO);
}
