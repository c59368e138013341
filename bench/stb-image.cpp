// The one file that holds stb_image's implementation (Debian's libstb-dev header).
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_TGA
#include <stb_image.h>

#include "bench/stb-image.h"

unsigned char* StbLoadFromMemory(const std::string& bytes, int& width, int& height, int& channels) {
  return stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                               static_cast<int>(bytes.size()), &width, &height, &channels, 0);
}

unsigned char* StbLoad(const std::string& path, int& width, int& height, int& channels) {
  return stbi_load(path.c_str(), &width, &height, &channels, 0);
}

void StbFree(unsigned char* pixels) {
  stbi_image_free(pixels);
}
