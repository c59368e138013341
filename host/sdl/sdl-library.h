// SDL2, loaded only at the window's first tone: a program that never sounds one (a headless
// run, the header tool, a terminal view, a window before its beeps) starts without the library
// and the four dozen libraries it brings.
//
//   LoadSdl   loads the library (libSDL2-2.0.so.0) once; false when it cannot be loaded or
//             lacks a function. Safe to call from any one thread at a time.
//   Sdl       the library's functions that the tone calls, once loaded: Sdl.OpenAudioDevice
//             is SDL_OpenAudioDevice
#pragma once

#include <SDL.h>

// clang-format off
#define PICTOR_SDL_FUNCTIONS(X) \
  X(InitSubSystem) X(QuitSubSystem) X(SetHint) X(LogSetOutputFunction) X(OpenAudioDevice) \
  X(PauseAudioDevice) X(CloseAudioDevice)
// clang-format on

struct SdlFunctions {
#define PICTOR_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  PICTOR_SDL_FUNCTIONS(PICTOR_SDL_MEMBER)
#undef PICTOR_SDL_MEMBER
};
extern SdlFunctions Sdl;

bool LoadSdl();
