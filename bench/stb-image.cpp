// The one file that holds stb_image's implementation (Debian's libstb-dev header).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <stb_image.h>

#include "bench/stb-image.h"

// Three channels, red, green and blue, whatever the file stores: what the drawing delivers, so
// that a grey or 32-bit file costs stb_image the same widening or narrowing it costs the reader.
constexpr int kChannels = 3;

unsigned char* StbLoadFromBytes(const void* bytes, size_t size, int& width, int& height,
                                int& channels) {
  return stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), static_cast<int>(size), &width,
                               &height, &channels, kChannels);
}

unsigned char* StbLoadFile(const char* path, int& width, int& height, int& channels) {
  return stbi_load(path, &width, &height, &channels, kChannels);
}

void StbFree(unsigned char* pixels) {
  stbi_image_free(pixels);
}
