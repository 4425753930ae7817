/*
 * Runs the program whose path is in ROUTESKETCH as a child process and judges it from outside: by
 * its X windows, its standard error, its exit status and the cache directory it leaves. The
 * child's exit, its error output and the wake-ups for X events arrive through GLib's default main
 * context, so the recorded state moves on while a test sits in the shared wait loop. A windowed
 * test connects to the display, starts the program, waits for its window, asks it to close and
 * waits for the exit. Both helper classes hand raw pointers to callbacks, so neither can be
 * copied.
 */
#include <gio/gio.h>
#include <glib-unix.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "temporary_directory.hpp"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using Ondrel::Testing::TemporaryDirectory;
using Ondrel::Testing::child_path;
using Ondrel::Testing::mode_of;

namespace {

// Bounds one call of wait_until, not a whole test, so a test with several waits can take a
// multiple of this.
constexpr guint wait_seconds = 20;

// Another client's windows may vanish between two requests; such errors are expected.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// A second X client on the test's display: finds the program's windows and closes them as a
// window manager would.
class XClient {
public:
  // Without a display the constructor stops here with watch_ at 0. The other methods pass display_
  // on unchecked, so connected() has to be asserted before they are used.
  XClient() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) return;
    // Xlib's default handler ends the process on a protocol error. The handler is process-wide,
    // not tied to this connection.
    XSetErrorHandler(ignore_x_error);
    // Map notifications wake the waiting main loop.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // Requests wait in Xlib's output buffer; flushing makes the server act on the event selection
    // now rather than at some later request.
    XFlush(display_);
    watch_ = g_unix_fd_add(ConnectionNumber(display_), G_IO_IN, [](gint, GIOCondition, gpointer self) {
      static_cast<XClient*>(self)->drain();
      return gboolean(G_SOURCE_CONTINUE);
    }, this);
  }
  ~XClient() {
    // The watch goes first, so that the main loop never polls a descriptor that is already closed.
    if (watch_ != 0) g_source_remove(watch_);
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  bool connected() const { return display_ != nullptr; }

  // Reads what the server sent; true when events arrived that a scan made since may have missed.
  bool drain() {
    bool any = false;
    // XPending reads from the socket without blocking, and XNextEvent is called just when an event
    // is queued, so draining never waits. The events' contents are dropped because their arrival
    // alone is the signal to scan again.
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      any = true;
    }
    return any;
  }

  /// The viewable top-level windows that the process `pid` owns.
  std::vector<Window> windows_of(GPid pid) {
    std::vector<Window> out;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Asks for the direct children of the root window. A failed query gives an empty list, the
    // same as no window found.
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return out;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) == 0) continue;
      // IsViewable leaves out windows that exist but are not mapped. A window without a usable
      // process id yields -1 from pid_of and so matches no real child.
      if (attributes.map_state == IsViewable && pid_of(children[i]) == static_cast<long>(pid)) out.push_back(children[i]);
    }
    if (children != nullptr) XFree(children);
    return out;
  }

  // Prefers the UTF-8 title and falls back to the older WM_NAME property; the result is empty when
  // neither is set.
  std::string title_of(Window window) {
    std::string title = utf8_property(window, "_NET_WM_NAME");
    if (!title.empty()) return title;
    char* name = nullptr;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) {
      title = name;
      XFree(name);
    }
    return title;
  }

  // A client that lists WM_DELETE_WINDOW among its protocols promises to handle the close message
  // itself. Tests check this before request_close, since the message means nothing to a window
  // that has not opted in.
  bool accepts_delete(Window window) {
    const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display_, window, &protocols, &count) != 0) {
      for (int i = 0; i < count; ++i) found = found || protocols[i] == delete_window;
      XFree(protocols);
    }
    return found;
  }

  /// What a window manager sends when the user clicks the close button.
  void request_close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    // Format 32 tells the server to treat the payload as the five longs of data.l, which are
    // filled next.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

private:
  long pid_of(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
    // Asks for one 32-bit item from offset 0. A missing property or another type still returns
    // Success, but with no items, so the checks below leave pid at -1.
    if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
      // Xlib returns format 32 data as an array of long, even where long has 64 bits, so it must
      // not be read as a 32-bit integer.
      if (format == 32 && items == 1) pid = *reinterpret_cast<long*>(data);
      XFree(data);
    }
    return pid;
  }

  std::string utf8_property(Window window, const char* name) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string value;
    const Atom property = XInternAtom(display_, name, False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    // The length counts 32-bit units: 1024 of them allow 4096 bytes, and a longer value is cut
    // there. For format 8, items is the number of bytes.
    if (XGetWindowProperty(display_, window, property, 0, 1024, False, utf8, &type, &format, &items, &after, &data) ==
            Success &&
        data != nullptr) {
      if (format == 8) value.assign(reinterpret_cast<const char*>(data), items);
      XFree(data);
    }
    return value;
  }

  Display* display_;
  guint watch_ = 0;
};

// The real routesketch in a child process, its standard error collected as it comes.
class Program {
public:
  // Leaves one of three states: no process and no message when ROUTESKETCH is unset, no process
  // but a message in errors when the spawn fails, or a running child with two operations pending.
  Program(const std::vector<std::pair<std::string, std::string>>& set, const std::vector<std::string>& unset)
      : state_(new State) {
    const char* path = g_getenv("ROUTESKETCH");
    if (path == nullptr) return;
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDERR_PIPE);
    for (const auto& [name, value] : set) g_subprocess_launcher_setenv(launcher, name.c_str(), value.c_str(), TRUE);
    for (const std::string& name : unset) g_subprocess_launcher_unsetenv(launcher, name.c_str());
    GError* error = nullptr;
    state_->process = g_subprocess_launcher_spawn(launcher, &error, path, nullptr);
    g_object_unref(launcher);
    if (state_->process == nullptr) {
      state_->errors = error->message;
      g_error_free(error);
      return;
    }
    const gchar* identifier = g_subprocess_get_identifier(state_->process);
    pid_ = static_cast<GPid>(g_ascii_strtoll(identifier, nullptr, 10));
    // One count is for the exit and one for the whole chain of reads. Each callback chain gives
    // its count back once, so 0 means that nothing refers to state_ any more.
    state_->pending = 2;
    g_subprocess_wait_async(state_->process, nullptr, on_exit, state_);
    read_more(state_);
  }

  // Kills a child that is still running, then runs the main loop until both callbacks have
  // reported. With no process pending is already 0 and the wait returns at once.
  ~Program() {
    if (state_->process != nullptr && !state_->exited) g_subprocess_force_exit(state_->process);
    wait_until([this] { return state_->pending == 0; }, nullptr);
    // Leaked on a stuck child, since its callbacks could still run.
    if (state_->pending != 0) return;
    if (state_->process != nullptr) g_object_unref(state_->process);
    delete state_;
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return state_->process != nullptr; }
  bool exited() const { return state_->exited; }
  const std::string& errors() const { return state_->errors; }
  GPid pid() const { return pid_; }

  /// True when the process ended by returning or calling exit, not by a signal.
  bool exited_normally() const { return state_->exited && g_subprocess_get_if_exited(state_->process); }
  // Valid just after a normal exit; GLib has no exit status for a running child or one ended by a
  // signal.
  int exit_status() const { return g_subprocess_get_exit_status(state_->process); }

  /// Iterates the main loop until `done` holds or the time bound passes; returns `done()`.
  static bool wait_until(const std::function<bool()>& done, XClient* x) {
    // Static so that the timer callback needs no capture and converts to a plain function pointer.
    // The flag is shared by all calls, so `done` must not call wait_until itself.
    static bool timed_out;
    timed_out = false;
    // The timer also wakes the blocking iteration below, so the bound holds even when no other
    // event comes.
    const guint timer = g_timeout_add_seconds(wait_seconds, [](gpointer) {
      timed_out = true;
      return gboolean(G_SOURCE_REMOVE);
    }, nullptr);
    for (;;) {
      if (x != nullptr) x->drain();
      if (done()) break;
      // The requests made inside done() may have moved new events from the socket into Xlib's
      // queue. The descriptor would then look quiet and the blocking iteration could sleep through
      // them, so their arrival forces another scan first.
      if (x != nullptr && x->drain()) continue;
      if (timed_out) break;
      g_main_context_iteration(nullptr, TRUE);
    }
    // A timer that fired has already removed itself, and removing it twice would log a critical
    // message.
    if (!timed_out) g_source_remove(timer);
    return done();
  }

private:
  // Kept on the heap apart from Program because the callbacks hold its address and may outlive the
  // Program object.
  struct State {
    GSubprocess* process = nullptr;
    std::string errors;
    bool exited = false;
    int pending = 0;
  };

  static void on_exit(GObject*, GAsyncResult* result, gpointer data) {
    auto* state = static_cast<State*>(data);
    g_subprocess_wait_finish(state->process, result, nullptr);
    state->exited = true;
    --state->pending;
  }

  // Asks for at most 4096 bytes and returns at once. The next read is started from on_read, so one
  // read at a time is in flight on the stream.
  static void read_more(State* state) {
    g_input_stream_read_bytes_async(g_subprocess_get_stderr_pipe(state->process), 4096, G_PRIORITY_DEFAULT, nullptr,
        on_read, state);
  }

  static void on_read(GObject* stream, GAsyncResult* result, gpointer data) {
    auto* state = static_cast<State*>(data);
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, nullptr);
    gsize size = 0;
    const auto* text = bytes != nullptr ? static_cast<const char*>(g_bytes_get_data(bytes, &size)) : nullptr;
    if (size > 0) state->errors.append(text, size);
    if (bytes != nullptr) g_bytes_unref(bytes);
    // An empty result means end of file, and a failed read is treated alike. For example 5000
    // bytes may come as 4096, 904 and 0: two appends, then one decrement.
    if (size > 0) {
      read_more(state);
    } else {
      --state->pending;
    }
  }

  State* state_;
  GPid pid_ = 0;
};

class RoutesketchProgram : public testing::Test {
protected:
  void SetUp() override { ASSERT_NE(g_getenv("ROUTESKETCH"), nullptr) << "the path of the program to test"; }

  std::string cache_directory() const { return child_path(cache_home_.path(), "routesketch"); }

  // Started with its own cache home, so what it creates there can be checked, and untranslated
  // messages; `unset` names variables taken away after that.
  std::unique_ptr<Program> start(const std::vector<std::string>& unset = {}) {
    return std::make_unique<Program>(
        std::vector<std::pair<std::string, std::string>>{
            {"XDG_CACHE_HOME", cache_home_.path()}, {"GDK_BACKEND", "x11"}, {"LC_ALL", "C"}},
        unset);
  }

  // Waits for the program's one top-level window; 0 when none appeared.
  Window wait_for_window(XClient& x, const Program& program) {
    // The lambda refills this list on each scan. It also stops the wait when the program has
    // exited, so an early crash is reported without sitting out the time limit.
    std::vector<Window> windows;
    Program::wait_until([&] {
      windows = x.windows_of(program.pid());
      return !windows.empty() || program.exited();
    }, &x);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that has one. Callers assert on the 0 instead.
    EXPECT_EQ(windows.size(), 1u) << "top-level windows of the program; its errors:\n" << program.errors();
    return windows.empty() ? 0 : windows.front();
  }

  TemporaryDirectory cache_home_;
};

TEST_F(RoutesketchProgram, ClosingItsWindowTitledWindowEndsItWithStatusZero) {
  XClient x;
  ASSERT_TRUE(x.connected()) << "these tests need a display";
  auto program = start();
  ASSERT_TRUE(program->started()) << program->errors();

  const Window window = wait_for_window(x, *program);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(x.title_of(window), "Window");
  EXPECT_EQ(mode_of(cache_directory()), 0700) << "its tile cache is private";
  ASSERT_TRUE(x.accepts_delete(window));

  x.request_close(window);
  ASSERT_TRUE(Program::wait_until([&] { return program->exited(); }, &x)) << "still running after the close";
  EXPECT_TRUE(program->exited_normally());
  EXPECT_EQ(program->exit_status(), 0) << program->errors();
}

TEST_F(RoutesketchProgram, StaysUpWhenNoTileCanBeFetched) {
  XClient x;
  ASSERT_TRUE(x.connected()) << "these tests need a display";
  auto program = start();
  ASSERT_TRUE(program->started()) << program->errors();
  const Window window = wait_for_window(x, *program);
  ASSERT_NE(window, 0u);

  // The result is ignored since either outcome ends the wait; the two assertions below tell which
  // one it was.
  Program::wait_until([&] {
    return program->exited() || program->errors().find("Error downloading tile") != std::string::npos;
  }, &x);
  ASSERT_NE(program->errors().find("Error downloading tile"), std::string::npos) << program->errors();
  ASSERT_FALSE(program->exited()) << program->errors();
  // Comparing the whole list catches a window that was replaced or joined by a second one, not
  // just one that went away.
  EXPECT_EQ(x.windows_of(program->pid()), std::vector<Window>{window});

  x.request_close(window);
  ASSERT_TRUE(Program::wait_until([&] { return program->exited(); }, &x));
  EXPECT_TRUE(program->exited_normally());
  EXPECT_EQ(program->exit_status(), 0) << program->errors();
}

TEST_F(RoutesketchProgram, WithoutADisplayItEndsInGtkInitialisation) {
  // GDK_BACKEND is set to x11 by start and then removed again, because unsetting comes after
  // setting.
  auto program = start({"DISPLAY", "WAYLAND_DISPLAY", "GDK_BACKEND"});
  ASSERT_TRUE(program->started()) << program->errors();

  ASSERT_TRUE(Program::wait_until([&] { return program->exited(); }, nullptr));
  EXPECT_TRUE(program->exited_normally());
  EXPECT_NE(program->exit_status(), 0);
  EXPECT_NE(program->errors().find("cannot open display"), std::string::npos) << program->errors();
  EXPECT_EQ(mode_of(cache_directory()), -1) << "it stopped before building its window";
}

}  // namespace
