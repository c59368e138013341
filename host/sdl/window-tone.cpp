#include "host/sdl/window-tone.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {
SDL_AudioDeviceID device = 0;
int sampleRate = 48000;

// Written by the program, read by the audio callback.
std::atomic<uint32_t> toneHertz{0};   // 0: silent
std::atomic<uint32_t> toneNumber{0};  // counts the tones switched on

// The callback's own state.
uint32_t playingNumber = 0;
uint32_t phase = 0;           // in 1/sampleRate periods of the tone: 0 to sampleRate - 1
int silentSamples = 1 << 30;  // since the wave last sounded
int gapSamples = 0;           // of the silence still to come before the tone

constexpr int16_t kLoudness = 6000;
constexpr int kGapMilliseconds = 30;

void FillAudio(void*, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(int16_t));
  const uint32_t hertz = toneHertz.load();
  const uint32_t number = toneNumber.load();
  const int gap = sampleRate * kGapMilliseconds / 1000;
  if (hertz != 0 && number != playingNumber) {
    playingNumber = number;
    phase = 0;
    if (silentSamples < gap) gapSamples = gap;
  }
  for (int i = 0; i < count; ++i) {
    if (hertz == 0 || gapSamples > 0) {
      samples[i] = 0;
      if (gapSamples > 0) --gapSamples;
      if (silentSamples < (1 << 30)) ++silentSamples;
      continue;
    }
    samples[i] = 2 * phase < static_cast<uint32_t>(sampleRate) ? kLoudness : -kLoudness;
    phase += hertz;
    if (phase >= static_cast<uint32_t>(sampleRate)) phase -= sampleRate;
    silentSamples = 0;
  }
}
// The sound libraries under SDL write their complaints to standard error when there is no sound
// device (ALSA lists each step of its failed search); standard error belongs to the programs'
// own messages, so it points at /dev/null while the device is sought.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

bool OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want = {};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 11 ms: a tone starts and ends on time
  want.callback = FillAudio;
  SDL_AudioSpec have = {};
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sampleRate = have.freq;
  return true;
}
}  // namespace

bool OpenWindowTone() {
  if (device != 0) return true;
  std::fflush(stderr);
  bool opened;
  {
    QuietStandardError quiet;
    opened = OpenDevice();
  }
  if (opened) SDL_PauseAudioDevice(device, 0);
  return opened;
}

void WindowToneOn(uint16_t hertz) {
  // Above half the sample rate a square wave cannot be made; such a tone stays silent.
  // The number first: the callback starts the new tone only once it sees its frequency.
  ++toneNumber;
  toneHertz = 2u * hertz < static_cast<uint32_t>(sampleRate) ? hertz : 0;
}

void WindowToneOff() {
  toneHertz = 0;
}

void CloseWindowTone() {
  if (device == 0) return;
  SDL_CloseAudioDevice(device);
  device = 0;
  toneHertz = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
