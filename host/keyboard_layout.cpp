#include "host/keyboard_layout.h"

#include <QGuiApplication>

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>

#if PELLUCOR_HAVE_WAYLAND_KEYMAP
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>
#endif

// Last: its macros would clash with the names above.
#if PELLUCOR_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace pellucor::host {
namespace {

bool platform_is(const char* prefix) {
  return qApp && QGuiApplication::platformName().startsWith(QLatin1String(prefix));
}

// The character of a keysym, 0 for one that gives none.
uint32_t keysym_character(unsigned long sym) {
  if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<uint32_t>(sym);
  if ((sym & 0xFF000000) == 0x01000000) return static_cast<uint32_t>(sym & 0x00FFFFFF);
  return 0;
}

#if PELLUCOR_HAVE_X11
uint32_t x11_character(unsigned keycode) {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (!display) return 0;
  XkbStateRec state{};
  if (XkbGetState(display, XkbUseCoreKbd, &state) != 0) return 0;
  const KeySym sym = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), state.group, 0);
  return sym == NoSymbol ? 0 : keysym_character(sym);
}
#endif

#if PELLUCOR_HAVE_WAYLAND_KEYMAP
// A connection of its own to the compositor, which sends every client that
// binds the seat's keyboard the keymap in use. The window's connection stays
// Qt's. No seat, no keyboard, or a compositor that does not answer in time
// leave the keymap empty.
class WaylandKeymap {
 public:
  // Never destroyed: its end is the process's.
  static WaylandKeymap& instance() {
    if (!made) made = new WaylandKeymap;
    return *made;
  }
  static WaylandKeymap* made;

  uint32_t character(unsigned keycode) {
    if (!keymap_) return 0;
    const xkb_keysym_t* syms = nullptr;
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap_, keycode);
    if (layouts == 0) return 0;
    const xkb_layout_index_t group = group_ < layouts ? group_ : 0;
    if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, group, 0, &syms) < 1) return 0;
    return keysym_character(syms[0]);
  }

  bool has_keyboard() const { return keyboard_ != nullptr; }

  // Reads what the compositor sent since the last call, without waiting.
  void refresh() {
    if (display_) pump(0);
  }

 private:
  WaylandKeymap() {
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    display_ = context_ ? wl_display_connect(nullptr) : nullptr;
    if (!display_) return;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    // The globals, then the seat's capabilities, then the keymap: each answer
    // comes within a round trip of the request that asks for it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int round = 0; round < 3 && display_; ++round) bounded_roundtrip(end);
  }

  // Sends a sync and reads events until its answer or the deadline.
  void bounded_roundtrip(std::chrono::steady_clock::time_point end) {
    bool done = false;
    wl_callback* sync = wl_display_sync(display_);
    wl_callback_add_listener(sync, &kSync, &done);
    while (!done && display_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pump(static_cast<int>(left.count()));
    }
    if (!done) wl_callback_destroy(sync);
  }

  // Reads and dispatches the events that arrive within `timeout_ms`; a
  // broken connection is dropped.
  void pump(int timeout_ms) {
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) return drop();
    }
    wl_display_flush(display_);
    pollfd p{wl_display_get_fd(display_), POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
      if (wl_display_read_events(display_) < 0) return drop();
    } else {
      wl_display_cancel_read(display_);
      if (p.revents & (POLLERR | POLLHUP)) return drop();
    }
    if (wl_display_dispatch_pending(display_) < 0) drop();
  }

  void drop() {
    // The proxies go with the connection; the keymap read so far stays.
    wl_display_disconnect(display_);
    display_ = nullptr;
    registry_ = nullptr;
    seat_ = nullptr;
    keyboard_ = nullptr;
  }

  void take_keymap(uint32_t format, int fd, uint32_t size) {
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
      void* text = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (text != MAP_FAILED) {
        // The text ends with a NUL that the size counts.
        xkb_keymap* compiled = xkb_keymap_new_from_buffer(context_, static_cast<const char*>(text),
                                                      ::strnlen(static_cast<const char*>(text), size),
                                                      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        ::munmap(text, size);
        if (compiled) {
          if (keymap_) xkb_keymap_unref(keymap_);
          keymap_ = compiled;
          group_ = 0;
        }
      }
    }
    ::close(fd);
  }

  void take_capabilities(uint32_t capabilities) {
    const bool has_keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (has_keyboard && !keyboard_) {
      keyboard_ = wl_seat_get_keyboard(seat_);
      wl_keyboard_add_listener(keyboard_, &kKeyboard, this);
    } else if (!has_keyboard && keyboard_) {
      wl_keyboard_destroy(keyboard_);
      keyboard_ = nullptr;
      // The seat lost its keyboard: its keymap describes nothing any more.
      if (keymap_) xkb_keymap_unref(keymap_);
      keymap_ = nullptr;
    }
  }

  static void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<WaylandKeymap*>(data);
    if (self->seat_ || std::string_view(interface) != wl_seat_interface.name) return;
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, 5u)));
    wl_seat_add_listener(self->seat_, &kSeat, self);
  }
  static void on_global_remove(void*, wl_registry*, uint32_t) {
    // A removed seat's keyboard sends nothing more: its last keymap stays the best answer.
  }
  static void on_capabilities(void* data, wl_seat*, uint32_t capabilities) {
    static_cast<WaylandKeymap*>(data)->take_capabilities(capabilities);
  }
  static void on_seat_name(void*, wl_seat*, const char*) {
    // Any seat's keyboard will do: the name is not needed.
  }
  static void on_keymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    static_cast<WaylandKeymap*>(data)->take_keymap(format, fd, size);
  }
  static void on_enter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
    // This connection has no surfaces: focus never comes to it.
  }
  static void on_leave(void*, wl_keyboard*, uint32_t, wl_surface*) {
    // As for enter: no surface of this connection has the focus.
  }
  static void on_key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {
    // Keys reach the window through Qt's connection.
  }
  static void on_modifiers(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t group) {
    static_cast<WaylandKeymap*>(data)->group_ = group;
  }
  static void on_repeat_info(void*, wl_keyboard*, int32_t, int32_t) {
    // Repetition is the window's concern, through Qt.
  }
  static void on_sync_done(void* data, wl_callback* callback, uint32_t) {
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
  }

  static constexpr wl_registry_listener kRegistry{on_global, on_global_remove};
  static constexpr wl_seat_listener kSeat{on_capabilities, on_seat_name};
  static constexpr wl_keyboard_listener kKeyboard{on_keymap, on_enter, on_leave, on_key, on_modifiers, on_repeat_info};
  static constexpr wl_callback_listener kSync{on_sync_done};

  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_layout_index_t group_ = 0;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
};
WaylandKeymap* WaylandKeymap::made = nullptr;
#endif

}  // namespace

uint32_t layout_character(unsigned keycode) {
#if PELLUCOR_HAVE_X11
  if (platform_is("xcb")) return x11_character(keycode);
#endif
#if PELLUCOR_HAVE_WAYLAND_KEYMAP
  if (platform_is("wayland")) return compositor_layout_character(keycode);
#endif
  return 0;
}

uint32_t compositor_layout_character(unsigned keycode) {
#if PELLUCOR_HAVE_WAYLAND_KEYMAP
  return WaylandKeymap::instance().character(keycode);
#else
  return 0;
#endif
}

bool compositor_has_keyboard() {
#if PELLUCOR_HAVE_WAYLAND_KEYMAP
  return WaylandKeymap::instance().has_keyboard();
#else
  return false;
#endif
}

void choose_input_context() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool wayland = platform.isEmpty() ? !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") : platform.startsWith("wayland");
  if (!wayland || qEnvironmentVariableIsSet("QT_IM_MODULE")) return;
  if (!compositor_has_keyboard()) qputenv("QT_IM_MODULE", "compose");
}

void refresh_layout() {
#if PELLUCOR_HAVE_WAYLAND_KEYMAP
  // Only a connection already made has news to read.
  if (WaylandKeymap::made) WaylandKeymap::made->refresh();
#endif
}

}  // namespace pellucor::host
