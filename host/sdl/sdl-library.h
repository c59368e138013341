// SDL2, loaded only when a picture is about to be shown in a window: a program that never
// shows one (a headless run, the header tool, a usage or an error) starts without the video
// library and the four dozen libraries it brings.
//
//   LoadSdl   loads the library (libSDL2-2.0.so.0) once; false when it cannot be loaded or
//             lacks a function. Safe to call from any one thread at a time.
//   Sdl       the library's functions that the window and its tone call, once loaded:
//             Sdl.CreateWindow is SDL_CreateWindow
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

// clang-format off
#define PICTOR_SDL_FUNCTIONS(X) \
  X(InitSubSystem) X(QuitSubSystem) X(SetHint) X(SetHintWithPriority) X(LogSetOutputFunction) \
  X(CreateWindow) X(DestroyWindow) X(GetWindowDisplayIndex) X(GetDisplayUsableBounds) \
  X(GetWindowBordersSize) X(GetWindowWMInfo) X(EventState) X(GetWindowSurface) \
  X(UpdateWindowSurface) X(SetWindowSize) X(SetWindowMinimumSize) X(ShowWindow) X(RaiseWindow) \
  X(StartTextInput) X(PollEvent) X(PumpEvents) X(FlushEvent) X(FreeSurface) \
  X(CreateRGBSurfaceWithFormat) X(LockSurface) X(UnlockSurface) X(UpperBlit) X(OpenAudioDevice) \
  X(PauseAudioDevice) X(CloseAudioDevice)
// clang-format on

struct SdlFunctions {
#define PICTOR_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
  PICTOR_SDL_FUNCTIONS(PICTOR_SDL_MEMBER)
#undef PICTOR_SDL_MEMBER
};
extern SdlFunctions Sdl;

bool LoadSdl();
