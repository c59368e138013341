#include "host/present/late-library.h"

#include <dlfcn.h>

#include <cstdio>

void* OpenLateLibrary(const char* name) {
  return dlopen(name, RTLD_LAZY | RTLD_LOCAL);
}

void* LateSymbol(void* library, const char* prefix, const char* name) {
  if (library == nullptr) return nullptr;
  char symbol[128];
  const int length = std::snprintf(symbol, sizeof symbol, "%s%s", prefix, name);
  if (length < 0 || length >= static_cast<int>(sizeof symbol)) return nullptr;
  return dlsym(library, symbol);
}
