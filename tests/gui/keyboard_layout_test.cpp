// The characters of the layout keys under Wayland come from the compositor's
// keymap. weston sends the US layout only, so a compositor of the test's own
// (a seat and its keyboard, nothing more) sends German, French and two-layout
// keymaps, switches the group, and takes the keyboard away.
#include "host/keyboard_layout.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#if PELLUCOR_HAVE_WAYLAND_KEYMAP
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>
#endif

#include "host/host.h"

namespace pellucor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#if PELLUCOR_HAVE_WAYLAND_KEYMAP

// The keymap text of an XKB layout list ("de", "us,de").
std::string keymap_of(const char* layouts) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::string text;
  if (keymap) {
    char* made = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    text = made ? made : "";
    std::free(made);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return text;
}

// A compositor with one seat whose keyboard sends `keymap`, run on a thread
// of its own; every change is done on that thread.
class SeatOnlyCompositor {
 public:
  SeatOnlyCompositor(const std::string& socket, std::string keymap) : keymap_(std::move(keymap)) {
    display_ = wl_display_create();
    wl_global_create(display_, &wl_seat_interface, 5, this, bind_seat);
    ok_ = wl_display_add_socket(display_, socket.c_str()) == 0;
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!stop_) {
        wl_event_loop_dispatch(loop, 10);
        std::vector<std::function<void()>> todo;
        {
          std::lock_guard lock(mutex_);
          todo.swap(todo_);
        }
        for (auto& f : todo) f();
        wl_display_flush_clients(display_);
      }
    });
  }
  ~SeatOnlyCompositor() {
    stop_ = true;
    thread_.join();
    wl_display_destroy_clients(display_);
    wl_display_destroy(display_);
  }
  bool ok() const { return ok_; }

  void send_keymap(std::string keymap) {
    run([this, keymap = std::move(keymap)] {
      keymap_ = keymap;
      for (wl_resource* k : keyboards_) send_keymap_to(k);
    });
  }
  void send_group(uint32_t group) {
    run([this, group] {
      for (wl_resource* k : keyboards_) wl_keyboard_send_modifiers(k, wl_display_next_serial(display_), 0, 0, 0, group);
    });
  }
  void set_capabilities(uint32_t capabilities) {
    run([this, capabilities] {
      capabilities_ = capabilities;
      for (wl_resource* s : seats_) wl_seat_send_capabilities(s, capabilities);
    });
  }

 private:
  void run(std::function<void()> f) {
    std::lock_guard lock(mutex_);
    todo_.push_back(std::move(f));
  }

  void send_keymap_to(wl_resource* keyboard) {
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    const size_t size = keymap_.size() + 1;
    if (fd < 0 || write(fd, keymap_.c_str(), size) != static_cast<ssize_t>(size)) return;
    wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
    close(fd);
  }

  static void bind_seat(wl_client* client, void* data, uint32_t version, uint32_t id) {
    auto* self = static_cast<SeatOnlyCompositor*>(data);
    wl_resource* seat = wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    wl_resource_set_implementation(seat, &kSeat, self, [](wl_resource* r) {
      auto* owner = static_cast<SeatOnlyCompositor*>(wl_resource_get_user_data(r));
      std::erase(owner->seats_, r);
    });
    self->seats_.push_back(seat);
    wl_seat_send_capabilities(seat, self->capabilities_);
    if (version >= WL_SEAT_NAME_SINCE_VERSION) wl_seat_send_name(seat, "seat0");
  }
  static void get_keyboard(wl_client* client, wl_resource* seat, uint32_t id) {
    auto* self = static_cast<SeatOnlyCompositor*>(wl_resource_get_user_data(seat));
    wl_resource* keyboard = wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
    wl_resource_set_implementation(keyboard, &kKeyboard, self, [](wl_resource* r) {
      auto* owner = static_cast<SeatOnlyCompositor*>(wl_resource_get_user_data(r));
      std::erase(owner->keyboards_, r);
    });
    self->keyboards_.push_back(keyboard);
    self->send_keymap_to(keyboard);
  }
  static void get_nothing(wl_client*, wl_resource*, uint32_t) {
    // This seat offers no pointer and no touch.
  }
  static void release(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }

  static constexpr struct wl_seat_interface kSeat{get_nothing, get_keyboard, get_nothing, release};
  static constexpr struct wl_keyboard_interface kKeyboard{release};

  wl_display* display_ = nullptr;
  std::string keymap_;
  uint32_t capabilities_ = WL_SEAT_CAPABILITY_KEYBOARD;
  std::vector<wl_resource*> seats_, keyboards_;
  std::mutex mutex_;
  std::vector<std::function<void()>> todo_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  bool ok_ = false;
};

// The character of a key once the compositor's news has come in (or after
// two seconds).
uint32_t settled_character(unsigned keycode, uint32_t expected) {
  for (int i = 0; i < 200; ++i) {
    host::refresh_layout();
    if (host::compositor_layout_character(keycode) == expected) break;
    std::this_thread::sleep_for(10ms);
  }
  return host::compositor_layout_character(keycode);
}

TEST(KeyboardLayout, TheCompositorsKeymapGivesTheCharactersOfTheLayoutKeys) {
  char tmpl[] = "/tmp/pellucor-keymap-XXXXXX";
  const fs::path runtime = mkdtemp(tmpl);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("WAYLAND_DISPLAY", "keymap-test", 1);
  const std::string german = keymap_of("de");
  ASSERT_FALSE(german.empty()) << "no XKB data to compile a German keymap";
  SeatOnlyCompositor compositor("keymap-test", german);
  ASSERT_TRUE(compositor.ok());

  // The keys at the US ';', '/', '[' and '=': 'ö', '-', 'ü', and a dead key
  // (no character of its own).
  EXPECT_TRUE(host::compositor_has_keyboard());
  EXPECT_EQ(host::compositor_layout_character(47), 0xF6u);
  EXPECT_EQ(host::compositor_layout_character(61), static_cast<uint32_t>('-'));
  EXPECT_EQ(host::compositor_layout_character(34), 0xFCu);
  EXPECT_EQ(host::compositor_layout_character(21), 0u);

  // A new keymap is read as it comes: French puts ';' at the US ','.
  compositor.send_keymap(keymap_of("fr"));
  EXPECT_EQ(settled_character(59, ';'), static_cast<uint32_t>(';'));
  EXPECT_EQ(host::compositor_layout_character(24), static_cast<uint32_t>('a'));

  // Two layouts: the group the compositor reports decides.
  compositor.send_keymap(keymap_of("us,de"));
  EXPECT_EQ(settled_character(47, ';'), static_cast<uint32_t>(';'));
  compositor.send_group(1);
  EXPECT_EQ(settled_character(47, 0xF6), 0xF6u);
  compositor.send_group(0);
  EXPECT_EQ(settled_character(47, ';'), static_cast<uint32_t>(';'));

  // The keyboard taken away: no characters, the callers fall back to the US layout's.
  compositor.set_capabilities(0);
  EXPECT_EQ(settled_character(47, 0), 0u);
  EXPECT_FALSE(host::compositor_has_keyboard());
  fs::remove_all(runtime);
}

#else

TEST(KeyboardLayout, TheCompositorsKeymapGivesTheCharactersOfTheLayoutKeys) {
  GTEST_SKIP() << "built without wayland-client and xkbcommon";
}

#endif

}  // namespace
}  // namespace pellucor
