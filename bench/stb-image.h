// stb_image, the peer decoder, behind three plain calls; its implementation is compiled once,
// in stb-image.cpp, with the same compiler and options as the rest of the benchmark. Each load
// gives three channels a pixel (red, green, blue), as the drawing does; channels is what the
// file holds. The calls use nothing of the C++ library, so that the floor (floor.cpp) loads
// none.
#pragma once

#include <cstddef>
#include <string>

unsigned char* StbLoadFromBytes(const void* bytes, size_t size, int& width, int& height,
                                int& channels);
unsigned char* StbLoadFile(const char* path, int& width, int& height, int& channels);
void StbFree(unsigned char* pixels);

inline unsigned char* StbLoadFromMemory(const std::string& bytes, int& width, int& height,
                                        int& channels) {
  return StbLoadFromBytes(bytes.data(), bytes.size(), width, height, channels);
}
inline unsigned char* StbLoad(const std::string& path, int& width, int& height, int& channels) {
  return StbLoadFile(path.c_str(), width, height, channels);
}
