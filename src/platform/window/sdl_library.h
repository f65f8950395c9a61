// The SDL2 functions the window calls, taken from libSDL2 when a window is first opened, so the
// program in a terminal never maps SDL2 and the display, sound and input libraries it links.
#pragma once

#include <SDL.h>

#include <string>

namespace korvane {

struct SdlLibrary {
  decltype(&::SDL_SetHint) setHint;
  decltype(&::SDL_Init) init;
  decltype(&::SDL_Quit) quit;
  decltype(&::SDL_GetError) getError;
  decltype(&::SDL_GetCurrentVideoDriver) getCurrentVideoDriver;
  decltype(&::SDL_GetDisplayUsableBounds) getDisplayUsableBounds;
  decltype(&::SDL_CreateWindow) createWindow;
  decltype(&::SDL_DestroyWindow) destroyWindow;
  decltype(&::SDL_SetWindowMinimumSize) setWindowMinimumSize;
  decltype(&::SDL_GetWindowSize) getWindowSize;
  decltype(&::SDL_SetWindowSize) setWindowSize;
  decltype(&::SDL_SetWindowTitle) setWindowTitle;
  decltype(&::SDL_GetWindowFlags) getWindowFlags;
  decltype(&::SDL_SetWindowFullscreen) setWindowFullscreen;
  decltype(&::SDL_ShowCursor) showCursor;
  decltype(&::SDL_GetWindowSurface) getWindowSurface;
  decltype(&::SDL_UpdateWindowSurface) updateWindowSurface;
  decltype(&::SDL_LockSurface) lockSurface;
  decltype(&::SDL_UnlockSurface) unlockSurface;
  decltype(&::SDL_FillRect) fillRect;
  decltype(&::SDL_MapRGB) mapRgb;
  decltype(&::SDL_ConvertPixels) convertPixels;
  decltype(&::SDL_WaitEvent) waitEvent;
  decltype(&::SDL_WaitEventTimeout) waitEventTimeout;
  decltype(&::SDL_PumpEvents) pumpEvents;
  decltype(&::SDL_HasEvent) hasEvent;
  decltype(&::SDL_PeepEvents) peepEvents;
};

// Loads libSDL2 on the first call and gives its functions, the same on every later call; null,
// with the reason in problem, when the library or one of the functions is missing. Never throws.
const SdlLibrary* loadSdl(std::string& problem);

}  // namespace korvane
