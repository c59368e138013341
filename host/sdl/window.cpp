#include "host/sdl/window.h"

#include <SDL.h>

#include "host/present/cp437.h"
#include "host/present/view-scaling.h"

namespace {
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
bool needsRedraw = false;
bool closeReported = false;
// Once the user has sized the window it keeps that size; until then a picture of another size
// gets the window its own whole-factor size.
bool userSized = false;
int chosenWidth = 0, chosenHeight = 0;

// Room that the window's frame and title bar take from the display's usable area.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;

void ChooseWindowSize(int width, int height, int& windowWidth, int& windowHeight) {
  SDL_Rect usable = {0, 0, width, height};
  const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable) != 0) {
    usable.w = width;
    usable.h = height;
  }
  const int scale =
      WholeScale(width, height, usable.w - kFrameAllowanceWidth, usable.h - kFrameAllowanceHeight);
  windowWidth = width * scale;
  windowHeight = height * scale;
}

// The PC scan code of a key that has no character; 0 for the others.
uint8_t PcScanCode(SDL_Scancode key, bool numLock) {
  switch (key) {
    case SDL_SCANCODE_F1:
      return 0x3B;
    case SDL_SCANCODE_F2:
      return 0x3C;
    case SDL_SCANCODE_F3:
      return 0x3D;
    case SDL_SCANCODE_F4:
      return 0x3E;
    case SDL_SCANCODE_F5:
      return 0x3F;
    case SDL_SCANCODE_F6:
      return 0x40;
    case SDL_SCANCODE_F7:
      return 0x41;
    case SDL_SCANCODE_F8:
      return 0x42;
    case SDL_SCANCODE_F9:
      return 0x43;
    case SDL_SCANCODE_F10:
      return 0x44;
    case SDL_SCANCODE_F11:
      return 0x85;
    case SDL_SCANCODE_F12:
      return 0x86;
    case SDL_SCANCODE_HOME:
      return 0x47;
    case SDL_SCANCODE_UP:
      return 0x48;
    case SDL_SCANCODE_PAGEUP:
      return 0x49;
    case SDL_SCANCODE_LEFT:
      return 0x4B;
    case SDL_SCANCODE_RIGHT:
      return 0x4D;
    case SDL_SCANCODE_END:
      return 0x4F;
    case SDL_SCANCODE_DOWN:
      return 0x50;
    case SDL_SCANCODE_PAGEDOWN:
      return 0x51;
    case SDL_SCANCODE_INSERT:
      return 0x52;
    case SDL_SCANCODE_DELETE:
      return 0x53;
    default:
      break;
  }
  if (numLock) return 0;  // the keypad types digits then, as text
  switch (key) {
    case SDL_SCANCODE_KP_7:
      return 0x47;
    case SDL_SCANCODE_KP_8:
      return 0x48;
    case SDL_SCANCODE_KP_9:
      return 0x49;
    case SDL_SCANCODE_KP_4:
      return 0x4B;
    case SDL_SCANCODE_KP_6:
      return 0x4D;
    case SDL_SCANCODE_KP_1:
      return 0x4F;
    case SDL_SCANCODE_KP_2:
      return 0x50;
    case SDL_SCANCODE_KP_3:
      return 0x51;
    case SDL_SCANCODE_KP_0:
      return 0x52;
    case SDL_SCANCODE_KP_PERIOD:
      return 0x53;
    default:
      return 0;
  }
}

// The codes of a key press that types no text: control keys and keys without a character.
void KeyPressCodes(const SDL_Keysym& key, std::basic_string<uint8_t>& keys) {
  const bool control = (key.mod & KMOD_CTRL) != 0 && (key.mod & KMOD_ALT) == 0;
  switch (key.sym) {
    case SDLK_ESCAPE:
      keys.push_back(0x1B);
      return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      keys.push_back(0x0D);
      return;
    case SDLK_BACKSPACE:
      keys.push_back(0x08);
      return;
    case SDLK_TAB:
      if ((key.mod & KMOD_SHIFT) != 0) {
        keys.push_back(0);
        keys.push_back(0x0F);
      } else {
        keys.push_back(0x09);
      }
      return;
    default:
      break;
  }
  if (control && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    keys.push_back(static_cast<uint8_t>(key.sym - SDLK_a + 1));
    return;
  }
  const uint8_t scan = PcScanCode(key.scancode, (key.mod & KMOD_NUM) != 0);
  if (scan != 0) {
    keys.push_back(0);
    keys.push_back(scan);
  }
}

// Typed text (UTF-8) as code page 437 characters; characters the code page lacks are dropped.
void TextCodes(const char* text, std::basic_string<uint8_t>& keys) {
  const auto* at = reinterpret_cast<const uint8_t*>(text);
  while (*at != 0) {
    uint32_t code = *at;
    int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
    if (more > 0) code &= 0x3F >> more;
    ++at;
    for (; more > 0 && (*at & 0xC0) == 0x80; --more) code = code << 6 | (*at++ & 0x3F);
    const uint8_t byte = more == 0 && code >= 0x20 && code != 0x7F ? Cp437OfCodePoint(code) : 0;
    if (byte != 0) keys.push_back(byte);
  }
}

void Present() {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  const ViewRect place = Letterbox(textureWidth, textureHeight, outputWidth, outputHeight);
  const SDL_Rect target = {place.X, place.Y, place.Width, place.Height};
  SDL_RenderCopy(renderer, texture, nullptr, &target);
  SDL_RenderPresent(renderer);
}
}  // namespace

bool OpenWindow(const std::string& title, int width, int height) {
  if (window != nullptr) return true;
  // The program's own SIGINT, SIGTERM and SIGHUP handlers restore the terminal; SDL must not
  // replace them. A viewer lets the screen saver run and the compositor work.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // a refresh must never hold up the drawing
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  int windowWidth, windowHeight;
  ChooseWindowSize(width, height, windowWidth, windowHeight);
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            windowWidth, windowHeight, SDL_WINDOW_RESIZABLE);
  if (window != nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (window != nullptr && renderer == nullptr) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer == nullptr) {
    CloseWindow();
    return false;
  }
  chosenWidth = windowWidth;
  chosenHeight = windowHeight;
  userSized = false;
  closeReported = false;
  SDL_SetWindowMinimumSize(window, 32, 32);
  SDL_StartTextInput();
  SDL_RaiseWindow(window);
  return true;
}

void ShowInWindow(const uint8_t* rgb, int width, int height) {
  if (renderer == nullptr || width <= 0 || height <= 0) return;
  if (texture == nullptr || width != textureWidth || height != textureHeight) {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width,
                                height);
    if (texture == nullptr) return;
    const bool resize = textureWidth != 0 && !userSized;
    textureWidth = width;
    textureHeight = height;
    if (resize) {
      ChooseWindowSize(width, height, chosenWidth, chosenHeight);
      SDL_SetWindowSize(window, chosenWidth, chosenHeight);
    }
  }
  SDL_UpdateTexture(texture, nullptr, rgb, width * 3);
  Present();
  needsRedraw = false;
}

bool WindowNeedsRedraw() {
  return window != nullptr && needsRedraw;
}

void PumpWindowEvents(std::basic_string<uint8_t>& keys) {
  if (window == nullptr) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_KEYDOWN:
        KeyPressCodes(event.key.keysym, keys);
        break;
      case SDL_TEXTINPUT:
        TextCodes(event.text.text, keys);
        break;
      case SDL_QUIT:
        if (!closeReported) keys.push_back(0x1B);
        closeReported = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            if (!closeReported) keys.push_back(0x1B);
            closeReported = true;
            break;
          case SDL_WINDOWEVENT_RESIZED:
            if (event.window.data1 != chosenWidth || event.window.data2 != chosenHeight) {
              userSized = true;
            }
            needsRedraw = true;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            needsRedraw = true;
            break;
          default:
            break;
        }
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        needsRedraw = true;
        break;
      default:
        break;
    }
  }
}

void CloseWindow() {
  if (texture != nullptr) SDL_DestroyTexture(texture);
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  textureWidth = textureHeight = 0;
  needsRedraw = false;
  // SDL itself stays up until the program ends: leaving it would unload the window system's
  // libraries while their memory is still in use, and a later graphics mode reuses it.
}
