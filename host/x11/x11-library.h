// Xlib and its shared-memory extension, loaded only when a window is about to be made: a
// program that never shows one (a headless run, the header tool, a usage or an error) starts
// without the seven libraries that libX11 brings.
//
//   LoadXlib      loads libX11.so.6 and libXext.so.6 once; false when either cannot be loaded
//                 or lacks a function. Safe to call from any one thread at a time.
//   LoadXrender   loads libXrender.so.1 once, after LoadXlib, for a server that has the RENDER
//                 extension; false when it cannot be loaded or lacks a function (the window
//                 then scales the picture itself).
//   LoadXrandr    loads libXrandr.so.2 once, after LoadXlib, for a server whose RANDR extension
//                 may list its monitors; false when it cannot be loaded or lacks a function.
//   LoadXinerama  loads libXinerama.so.1 once, after LoadXlib, for a server that has XINERAMA
//                 but no monitors of RANDR 1.5; false likewise.
//   Xl         their functions that the window calls, once loaded: Xl.OpenDisplay is
//              XOpenDisplay, Xl.kbLookupKeySym is XkbLookupKeySym (Xlib's macros, such as
//              ConnectionNumber, read the display's record and need no function).
//              Xl.SetIOErrorExitHandler is null where libX11 predates 1.7. Xl.RenderComposite
//              is XRenderComposite, once LoadXrender has succeeded; Xl.RRGetMonitors
//              XRRGetMonitors once LoadXrandr has, Xl.ineramaQueryScreens XineramaQueryScreens
//              once LoadXinerama has.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>

// clang-format off
#define PICTOR_XLIB_FUNCTIONS(X) \
  X(OpenDisplay) X(CloseDisplay) X(InternAtoms) \
  X(CreateWindow) X(DestroyWindow) X(ChangeProperty) X(GetWindowProperty) X(SetWMProtocols) \
  X(SetWMProperties) X(AllocSizeHints) X(AllocWMHints) X(AllocClassHint) X(Free) \
  X(MapRaised) X(ResizeWindow) X(CreateGC) X(FreeGC) X(CreateImage) X(PutImage) X(Pending) \
  X(EventsQueued) X(NextEvent) X(kbLookupKeySym) X(RefreshKeyboardMapping) X(Flush) X(Sync) \
  X(SetErrorHandler) X(SetIOErrorHandler) X(ListExtensions) X(FreeExtensionList) \
  X(CreatePixmap) X(FreePixmap) \
  X(FillRectangles) X(MoveResizeWindow) X(TranslateCoordinates) X(SendEvent) X(CheckIfEvent) \
  X(QueryPointer)
#define PICTOR_XEXT_FUNCTIONS(X) \
  X(ShmQueryExtension) X(ShmCreateImage) X(ShmAttach) X(ShmDetach) X(ShmPutImage)
#define PICTOR_XRENDER_FUNCTIONS(X) \
  X(RenderQueryExtension) X(RenderQueryVersion) X(RenderFindVisualFormat) \
  X(RenderCreatePicture) X(RenderFreePicture) X(RenderSetPictureTransform) \
  X(RenderSetPictureFilter) X(RenderComposite)
#define PICTOR_XRANDR_FUNCTIONS(X) X(RRQueryVersion) X(RRGetMonitors) X(RRFreeMonitors)
#define PICTOR_XINERAMA_FUNCTIONS(X) X(ineramaIsActive) X(ineramaQueryScreens)
// clang-format on

struct XlibFunctions {
#define PICTOR_XLIB_MEMBER(name) decltype(&::X##name) name = nullptr;
  PICTOR_XLIB_FUNCTIONS(PICTOR_XLIB_MEMBER)
  PICTOR_XEXT_FUNCTIONS(PICTOR_XLIB_MEMBER)
  PICTOR_XRENDER_FUNCTIONS(PICTOR_XLIB_MEMBER)
  PICTOR_XRANDR_FUNCTIONS(PICTOR_XLIB_MEMBER)
  PICTOR_XINERAMA_FUNCTIONS(PICTOR_XLIB_MEMBER)
#undef PICTOR_XLIB_MEMBER
  void (*SetIOErrorExitHandler)(Display*, void (*)(Display*, void*), void*) = nullptr;
};
extern XlibFunctions Xl;

bool LoadXlib();
bool LoadXrender();
bool LoadXrandr();
bool LoadXinerama();
