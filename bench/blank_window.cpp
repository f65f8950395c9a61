// korvane-bench-blank-window: the least an SDL2 program does to show a window, for the window's
// budget to be measured against: SDL's video started, one window of the given size filled with
// korvane's lit colour through the window's own pixels, then SDL's event wait until it is told to
// end (SIGTERM arrives as SDL_QUIT). The pixels are the X server's shared memory, as korvane's
// are: by default SDL would show them through an OpenGL renderer of its own (about 120 MB and
// 200 ms with Mesa's software OpenGL under Xvfb).
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: korvane-bench-blank-window WIDTH HEIGHT\n", stderr);
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "korvane-bench-blank-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("BLANK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        std::atoi(argv[1]), std::atoi(argv[2]), 0);
  SDL_Surface* surface = window == nullptr ? nullptr : SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    std::fprintf(stderr, "korvane-bench-blank-window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xEE, 0xEE, 0xEE));
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
      SDL_UpdateWindowSurface(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
