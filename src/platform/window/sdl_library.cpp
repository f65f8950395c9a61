// Binding the window's SDL2 functions from libSDL2 at run time.
#include "platform/window/sdl_library.h"

#include "platform/loader/shared_library.h"

namespace korvane {
namespace {

// SDL2's soname, the same on every platform it ships on for the whole 2.x series.
constexpr char kSdlFileName[] = "libSDL2-2.0.so.0";

// Fills the table one entry at a time. Each name is only text to the compiler, so it must match
// the function whose type its field takes in SdlLibrary.
SdlLibrary bindAll(SharedLibrary& library) {
  // The braces null every pointer, so a field added to the struct without a bind line here stays
  // null.
  SdlLibrary sdl{};
  library.bind("SDL_SetHint", sdl.setHint);
  library.bind("SDL_Init", sdl.init);
  library.bind("SDL_Quit", sdl.quit);
  library.bind("SDL_GetError", sdl.getError);
  library.bind("SDL_GetCurrentVideoDriver", sdl.getCurrentVideoDriver);
  library.bind("SDL_GetDisplayUsableBounds", sdl.getDisplayUsableBounds);
  library.bind("SDL_CreateWindow", sdl.createWindow);
  library.bind("SDL_DestroyWindow", sdl.destroyWindow);
  library.bind("SDL_SetWindowMinimumSize", sdl.setWindowMinimumSize);
  library.bind("SDL_GetWindowSize", sdl.getWindowSize);
  library.bind("SDL_SetWindowSize", sdl.setWindowSize);
  library.bind("SDL_SetWindowTitle", sdl.setWindowTitle);
  library.bind("SDL_GetWindowFlags", sdl.getWindowFlags);
  library.bind("SDL_SetWindowFullscreen", sdl.setWindowFullscreen);
  library.bind("SDL_ShowCursor", sdl.showCursor);
  library.bind("SDL_GetWindowSurface", sdl.getWindowSurface);
  library.bind("SDL_UpdateWindowSurface", sdl.updateWindowSurface);
  library.bind("SDL_LockSurface", sdl.lockSurface);
  library.bind("SDL_UnlockSurface", sdl.unlockSurface);
  library.bind("SDL_FillRect", sdl.fillRect);
  library.bind("SDL_MapRGB", sdl.mapRgb);
  library.bind("SDL_ConvertPixels", sdl.convertPixels);
  library.bind("SDL_WaitEvent", sdl.waitEvent);
  library.bind("SDL_WaitEventTimeout", sdl.waitEventTimeout);
  library.bind("SDL_PumpEvents", sdl.pumpEvents);
  library.bind("SDL_HasEvent", sdl.hasEvent);
  library.bind("SDL_PeepEvents", sdl.peepEvents);
  return sdl;
}

}  // namespace

const SdlLibrary* loadSdl(std::string& problem) {
  // Both statics are built once, in this order, because bindAll needs the library; later calls
  // build neither again, even after a failure.
  static SharedLibrary library(kSdlFileName);
  static const SdlLibrary sdl = bindAll(library);
  // Checked only after all the binds, so one test covers the whole table; on success the caller's
  // problem text is left untouched.
  if (!library.problem().empty()) {
    problem = "cannot load SDL2: " + library.problem();
    return nullptr;
  }
  // Points at the static table, which the caller does not own; WindowFrontend::Window keeps a
  // reference to it for its whole life.
  return &sdl;
}

}  // namespace korvane
