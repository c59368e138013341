// The libraries that the programs load when they first want them, never at their start: a
// program that never shows a window, a terminal frame or a tone starts without them and the
// libraries they bring. The one place that opens a library at run time.
//
//   OpenLateLibrary(name)     the library by its file name (libX11.so.6), its functions bound at
//                             their first call and kept from the program's other libraries;
//                             null when it cannot be loaded. A library is never unloaded.
//   FindLateFunction(library, prefix, name, slot)
//                             slot set to the function prefix + name of the library (or of a
//                             library it brought); false, slot null, where it has none
//   LateSymbol(library, prefix, name)
//                             the address of prefix + name in the library; null where it has none
#pragma once

void* OpenLateLibrary(const char* name);
void* LateSymbol(void* library, const char* prefix, const char* name);

template <typename Function>
bool FindLateFunction(void* library, const char* prefix, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(LateSymbol(library, prefix, name));
  return slot != nullptr;
}
