/* A weston module for the window's tests under a headless compositor: it gives weston a seat with
 * a keyboard, which the headless back end has none of, and takes commands on a socket whose
 * descriptor the environment names (KORVANE_WESTON_FD): keys pressed and released, where the
 * focused window is, its pixels as shown, and a request that it close. */
#include <errno.h>
#include <fcntl.h>
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-server-core.h>

/* Seats are made by libweston's back ends, so these are not in its public headers; they are
 * exported, with these signatures, by libweston 10. */
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec,
                      const char* seat_name);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

/* Called by weston for each module of --modules. */
WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]);

struct keys {
  struct weston_compositor* compositor;
  struct weston_seat seat;
  int fd;
  char line[256];
  size_t used;
  struct wl_listener focus;
  struct wl_listener frame;
  struct weston_output* shotOutput;
  int shotX, shotY, shotWidth, shotHeight;
};

static void writeAll(int fd, const void* data, size_t size) {
  const char* bytes = data;
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    bytes += done;
    size -= (size_t)done;
  }
}

static void reply(struct keys* keys, const char* text) {
  writeAll(keys->fd, text, strlen(text));
}

static struct weston_surface* focused(struct keys* keys) {
  struct weston_keyboard* keyboard = weston_seat_get_keyboard(&keys->seat);
  return keyboard == NULL ? NULL : keyboard->focus;
}

/* Tells the test which surface has the keyboard now: "focus" and its label, "focus -" for none. */
static void focusChanged(struct wl_listener* listener, void* data) {
  struct keys* keys = wl_container_of(listener, keys, focus);
  struct weston_surface* surface = focused(keys);
  (void)data;
  char label[200] = "-";
  if (surface != NULL && surface->get_label != NULL)
    surface->get_label(surface, label, sizeof label);
  char text[256];
  snprintf(text, sizeof text, "focus %s\n", label);
  reply(keys, text);
}

static void pressKey(struct keys* keys, uint32_t code, enum wl_keyboard_key_state state) {
  struct timespec now;
  weston_compositor_get_time(&now);
  notify_key(&keys->seat, &now, code, state, STATE_UPDATE_AUTOMATIC);
}

/* "where X Y W H": the focused window's place and size on the screen. */
static void where(struct keys* keys) {
  struct weston_surface* surface = focused(keys);
  char text[64] = "where -\n";
  if (surface != NULL && !wl_list_empty(&surface->views)) {
    struct weston_view* view = wl_container_of(surface->views.next, view, surface_link);
    snprintf(text, sizeof text, "where %d %d %d %d\n", (int)view->geometry.x, (int)view->geometry.y,
             surface->width, surface->height);
  }
  reply(keys, text);
}

/* After the next repaint: "shot W H" and the rectangle's pixels, 32-bit 0xAARRGGBB each. */
static void frameShown(struct wl_listener* listener, void* data) {
  struct keys* keys = wl_container_of(listener, keys, frame);
  struct weston_output* output = keys->shotOutput;
  (void)data; /* the repaint's damage */
  wl_list_remove(&keys->frame.link);
  const size_t size = (size_t)keys->shotWidth * (size_t)keys->shotHeight * 4;
  uint32_t* pixels = calloc(size == 0 ? 1 : size, 1);
  if (pixels == NULL ||
      keys->compositor->renderer->read_pixels(
          output, PIXMAN_a8r8g8b8, pixels, (uint32_t)keys->shotX, (uint32_t)keys->shotY,
          (uint32_t)keys->shotWidth, (uint32_t)keys->shotHeight) != 0) {
    reply(keys, "shot -\n");
    free(pixels);
    return;
  }
  char text[64];
  snprintf(text, sizeof text, "shot %d %d\n", keys->shotWidth, keys->shotHeight);
  reply(keys, text);
  writeAll(keys->fd, pixels, size);
  free(pixels);
}

static void shot(struct keys* keys, const char* arguments) {
  struct weston_output* output = wl_container_of(keys->compositor->output_list.next, output, link);
  if (wl_list_empty(&keys->compositor->output_list) ||
      sscanf(arguments, "%d %d %d %d", &keys->shotX, &keys->shotY, &keys->shotWidth,
             &keys->shotHeight) != 4 ||
      keys->shotX < 0 || keys->shotY < 0 || keys->shotWidth <= 0 || keys->shotHeight <= 0 ||
      keys->shotX + keys->shotWidth > output->width ||
      keys->shotY + keys->shotHeight > output->height) {
    reply(keys, "shot -\n");
    return;
  }
  /* A repaint of its own, so everything committed before the request is on the screen. */
  keys->shotOutput = output;
  keys->frame.notify = frameShown;
  wl_signal_add(&output->frame_signal, &keys->frame);
  weston_output_schedule_repaint(output);
}

static void closeFocused(struct keys* keys) {
  struct weston_surface* surface = focused(keys);
  if (surface == NULL || !weston_surface_is_desktop_surface(surface)) {
    reply(keys, "close -\n");
    return;
  }
  weston_desktop_surface_close(weston_surface_get_desktop_surface(surface));
  reply(keys, "close ok\n");
}

/* One command: "press CODE", "release CODE" (evdev key codes), "where", "shot X Y W H",
 * "close". */
static void command(struct keys* keys, char* line) {
  unsigned code = 0;
  if (sscanf(line, "press %u", &code) == 1) {
    pressKey(keys, code, WL_KEYBOARD_KEY_STATE_PRESSED);
  } else if (sscanf(line, "release %u", &code) == 1) {
    pressKey(keys, code, WL_KEYBOARD_KEY_STATE_RELEASED);
  } else if (strcmp(line, "where") == 0) {
    where(keys);
  } else if (strncmp(line, "shot ", 5) == 0) {
    shot(keys, line + 5);
  } else if (strcmp(line, "close") == 0) {
    closeFocused(keys);
  } else {
    weston_log("korvane keys: unknown command '%s'\n", line);
  }
}

/* The test's end of the socket: commands, one a line. When the test closes it, weston ends. */
static int readable(int fd, uint32_t mask, void* data) {
  struct keys* keys = data;
  (void)mask;
  const ssize_t got = read(fd, keys->line + keys->used, sizeof keys->line - 1 - keys->used);
  if (got <= 0) {
    if (got < 0 && errno == EINTR) return 0;
    wl_display_terminate(keys->compositor->wl_display);
    return 0;
  }
  keys->used += (size_t)got;
  char* end;
  while ((end = memchr(keys->line, '\n', keys->used)) != NULL) {
    *end = '\0';
    command(keys, keys->line);
    const size_t taken = (size_t)(end - keys->line) + 1;
    memmove(keys->line, end + 1, keys->used - taken);
    keys->used -= taken;
  }
  if (keys->used == sizeof keys->line - 1) keys->used = 0; /* an overlong line: dropped */
  return 0;
}

/* Runs once the compositor's loop runs, its socket and shell ready for clients. */
static void started(void* data) {
  reply(data, "ready\n");
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
  (void)argc;
  (void)argv;
  const char* named = getenv("KORVANE_WESTON_FD");
  if (named == NULL) {
    weston_log("korvane keys: KORVANE_WESTON_FD is not set\n");
    return -1;
  }
  struct keys* keys = calloc(1, sizeof *keys);
  if (keys == NULL) return -1;
  keys->compositor = compositor;
  keys->fd = atoi(named);
  /* Weston's own clients (the shell's panel, the on-screen keyboard) must not hold it open. */
  fcntl(keys->fd, F_SETFD, FD_CLOEXEC);
  weston_seat_init(&keys->seat, compositor, "default");
  if (weston_seat_init_keyboard(&keys->seat, NULL) != 0) {
    weston_log("korvane keys: no keyboard\n");
    return -1;
  }
  keys->focus.notify = focusChanged;
  wl_signal_add(&weston_seat_get_keyboard(&keys->seat)->focus_signal, &keys->focus);
  struct wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  wl_event_loop_add_fd(loop, keys->fd, WL_EVENT_READABLE, readable, keys);
  wl_event_loop_add_idle(loop, started, keys);
  return 0;
}
