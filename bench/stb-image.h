// stb_image, the peer decoder, behind three plain calls; its implementation is compiled once,
// in stb-image.cpp, with the same compiler and options as the rest of the benchmark.
#pragma once

#include <string>

unsigned char* StbLoadFromMemory(const std::string& bytes, int& width, int& height, int& channels);
unsigned char* StbLoad(const std::string& path, int& width, int& height, int& channels);
void StbFree(unsigned char* pixels);
