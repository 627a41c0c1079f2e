// The host window in this process, with the stand-in engine.
#include "check.h"
#include "engine_window.h"
#include "fixtures.h"
#include "host_entry.h"
#include "standin_engine.h"
#include "title_bar_theme.h"

#include <memory>
#include <utility>

namespace {
// The order is part of the check, since vectors compare element by element.
const std::vector<std::string> kNativePluginOrder = {"audio_player", "file_picker", "secure_storage", "audio_recorder",
                                                     "url_launcher"};

// What a display of the given DPI must show, in physical pixels.
struct DpiFigures {
  int dpi;
  HostPoint windowOrigin;
  HostSize windowSize;
  HostSize minimumClientSize;
};
// The second row is the first times 144 / 96 = 1.5: origin 10 becomes 15, width 1280 becomes 1920
// and minimum height 680 becomes 1020.
constexpr DpiFigures kFigures[] = {
    {96, {10, 10}, {1280, 720}, {960, 680}},
    {144, {15, 15}, {1920, 1080}, {1440, 1020}},
};

// Picks the row for the run's "dpi" option, 96 by default. A DPI without a row yields null, which
// the caller must check for.
const DpiFigures *figuresForThisRun() {
  const int dpi = std::stoi(check::option("dpi", "96"));
  for (const DpiFigures &figures : kFigures) {
    if (figures.dpi == dpi)
      return &figures;
  }
  return nullptr;
}

HostSize clientSize(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  return {area.right - area.left, area.bottom - area.top};
}

HostSize windowSize(HWND window) {
  RECT frame{};
  GetWindowRect(window, &frame);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

bool contains(const std::vector<UINT> &messages, UINT message) {
  for (UINT m : messages) {
    if (m == message)
      return true;
  }
  return false;
}

// The host window as the program makes it.
struct HostUnderTest {
  explicit HostUnderTest(StandInOptions options = {})
      : engine(options), window(engine, ProjectDescription::fromDataDirectory({})) {
    window.setMinimumSize(HostGeometry::kMinimumClientSize);
    created = window.create(L"Zentrel", HostGeometry::kOrigin, HostGeometry::kSize);
  }
  // Showing depends on messages of this thread, so it waits by pumping them; false after the
  // default five seconds.
  bool waitUntilShown() {
    return check::pumpUntil([this] { return IsWindowVisible(window.handle()) != FALSE; });
  }

  // Declared before the window, which is constructed with it; members are destroyed in reverse, so
  // the engine also outlives the window.
  StandInEmbedding engine;
  EngineWindow window;
  bool created = false;
};

// Stands in for the desktop window manager's attribute call.
struct AttributeCall {
  HWND window;
  DWORD attribute;
  BOOL value;
  DWORD size;
};
std::vector<AttributeCall> g_attributeCalls;

HRESULT WINAPI recordAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  // The value is read when the size is that of a BOOL; otherwise -1 is stored, and
  // darkModeValuesFor reports the wrong size.
  g_attributeCalls.push_back({window, attribute, size == sizeof(BOOL) ? *static_cast<const BOOL *>(value) : -1, size});
  return S_OK;
}

// The dark-mode values set on `window`, after checking each call's attribute and size.
std::vector<bool> darkModeValuesFor(HWND window) {
  std::vector<bool> values;
  for (const AttributeCall &call : g_attributeCalls) {
    // The list gathers the calls for all windows since the recorder was made, so those of other
    // windows are left out.
    if (call.window != window)
      continue;
    CHECK_EQ(call.attribute, kImmersiveDarkModeAttribute);
    CHECK_EQ(call.size, DWORD(sizeof(BOOL)));
    values.push_back(call.value != FALSE);
  }
  return values;
}

// Routes attribute calls to recordAttribute for the length of a case. The destructor also removes
// the registry value, so a mode set by one case does not reach the next, even when REQUIRE ends
// the case early.
struct AttributeRecorder {
  AttributeRecorder() {
    g_attributeCalls.clear();
    setWindowAttributeSetter(recordAttribute);
  }
  ~AttributeRecorder() {
    setWindowAttributeSetter(nullptr);
    removeAppsUseLightTheme();
  }
};
} // namespace

TEST_CASE(windowIsPlacedAndLimitedForTheMonitorDpi) {
  const DpiFigures *figures = figuresForThisRun();
  REQUIRE(figures);
  HostUnderTest host;
  REQUIRE(host.created);
  HWND window = host.window.handle();
  // Makes sure the display really runs at the DPI the figures are for; otherwise the checks below
  // would compare against the wrong row.
  CHECK_EQ(int(GetDpiForWindow(window)), figures->dpi);

  RECT frame{};
  GetWindowRect(window, &frame);
  CHECK_EQ((HostPoint{frame.left, frame.top}), figures->windowOrigin);
  CHECK_EQ(windowSize(window), figures->windowSize);
  // The view is made for the client area, not the whole window.
  CHECK_EQ(host.engine.record().createdSize, clientSize(window));

  // Dragged smaller, it stops at the minimum client area.
  MoveWindow(window, frame.left, frame.top, 200, 150, TRUE);
  CHECK_EQ(clientSize(window), figures->minimumClientSize);
  MINMAXINFO limits{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  // The track limit is for the whole window, borders included, so it must equal the frame that the
  // small MoveWindow above ended with.
  CHECK_EQ(windowSize(window), (HostSize{limits.ptMinTrackSize.x, limits.ptMinTrackSize.y}));
}

// A single zero switches off both limits: 300 x 200 is below 960 and below 680, yet the window
// takes exactly that size.
TEST_CASE(aMinimumWithAZeroSideLimitsNothing) {
  for (const HostSize minimum : {HostSize{0, 680}, HostSize{960, 0}}) {
    Win32Window window;
    window.setMinimumSize(minimum);
    REQUIRE(window.create(L"Zentrel", HostGeometry::kOrigin, HostGeometry::kSize));
    MoveWindow(window.handle(), 10, 10, 300, 200, TRUE);
    CHECK_EQ(windowSize(window.handle()), (HostSize{300, 200}));
  }
}

TEST_CASE(shownOnlyWithTheFirstFrameInItsNormalState) {
  // Made before the host, so a show during creation would be counted as well.
  ShowWatch shows;
  // The delay leaves a gap between creation and first frame in which the window can be seen to be
  // still hidden.
  HostUnderTest host({.frameDelayMs = 150});
  REQUIRE(host.created);
  HWND window = host.window.handle();
  const StandInRecord &record = host.engine.record();
  CHECK(!IsWindowVisible(window));
  // Creation has asked for a frame, but none is rendered until messages are pumped.
  CHECK_EQ(record.redrawRequests, 1);
  CHECK_EQ(record.framesRendered, 0);
  CHECK_EQ(record.plugins, kNativePluginOrder);

  REQUIRE(host.waitUntilShown());
  CHECK_EQ(record.framesRendered, 1);
  // One show in all: the window is not shown first in another state and then again.
  CHECK_EQ(shows.shows(), 1);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  CHECK_EQ(placement.showCmd, UINT(SW_SHOWNORMAL));
  CHECK(!IsIconic(window) && !IsZoomed(window));
}

TEST_CASE(theViewFillsTheClientAreaAndTakesTheFocus) {
  HostUnderTest host;
  REQUIRE(host.created && host.waitUntilShown());
  HWND window = host.window.handle();
  const StandInRecord &record = host.engine.record();
  // GW_CHILD yields the topmost child, which here is the view.
  HWND view = GetWindow(window, GW_CHILD);
  REQUIRE(view);
  CHECK(GetParent(view) == window);
  REQUIRE(!record.viewSizes.empty());
  CHECK_EQ(record.viewSizes.back(), clientSize(window));

  // For a window of this thread the size messages are handled before SetWindowPos returns, so the
  // checks need no pumping.
  SetWindowPos(window, nullptr, 0, 0, 1500, 900, SWP_NOMOVE | SWP_NOZORDER);
  CHECK_EQ(record.viewSizes.back(), clientSize(window));
  CHECK_EQ(clientSize(view), clientSize(window));

  // Another window takes the focus; activating the host hands it back to the view.
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
  SetActiveWindow(other);
  CHECK(GetFocus() != view);
  // Showing the window may already have focused the view, so the check is for an increase and not
  // for a fixed count.
  const int focusedBefore = record.viewFocused;
  SetActiveWindow(window);
  CHECK(GetFocus() == view);
  CHECK(record.viewFocused > focusedBefore);
  DestroyWindow(other);

  CHECK(contains(record.offeredMessages, WM_SIZE));
  CHECK(contains(record.offeredMessages, WM_ACTIVATE));
}

TEST_CASE(messagesGoToTheViewFirst) {
  // From the WM_APP range, so it clashes with no system message. The result 42 can come back only
  // if the host returns the view's answer as its own.
  constexpr UINT kViewsOwn = WM_APP + 7;
  HostUnderTest host({.handledMessage = kViewsOwn, .handledResult = 42});
  REQUIRE(host.created);
  HWND window = host.window.handle();
  CHECK_EQ(SendMessageW(window, kViewsOwn, 0, 0), LRESULT(42));
  CHECK(contains(host.engine.record().offeredMessages, kViewsOwn));

  SendMessageW(window, WM_FONTCHANGE, 0, 0);
  CHECK_EQ(host.engine.record().fontReloads, 1);
}

TEST_CASE(aDpiChangeMovesTheWindowToTheSuggestedRectangle) {
  Win32Window host;
  REQUIRE(host.create(L"Zentrel", HostGeometry::kOrigin, HostGeometry::kSize));
  HWND window = host.handle();
  // A size of 1200 x 800 is not 1280 x 720 scaled by 1.5, so the check tells taking the rectangle
  // as given from computing a new size.
  RECT suggested{40, 50, 40 + 1200, 50 + 800};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  RECT frame{};
  GetWindowRect(window, &frame);
  CHECK_EQ((HostPoint{frame.left, frame.top}), (HostPoint{40, 50}));
  CHECK_EQ(windowSize(window), (HostSize{1200, 800}));
}

TEST_CASE(theTitleBarFollowsTheAppModeAtCreation) {
  // An empty expected list means the attribute is not set at all, which differs from being set to
  // false. A DWORD of 0 gives dark and other numbers light; the text "0" counts as no setting.
  struct Row {
    const char *name;
    const wchar_t *type; // nullptr: no value at all
    const wchar_t *data;
    std::vector<bool> expected;
  };
  const Row rows[] = {
      {"dark", L"REG_DWORD", L"0", {true}},
      {"light", L"REG_DWORD", L"1", {false}},
      {"any other number", L"REG_DWORD", L"2", {false}},
      {"not a number", L"REG_SZ", L"0", {}},
      {"missing", nullptr, nullptr, {}},
  };
  AttributeRecorder recorder;
  for (const Row &row : rows) {
    std::printf("    %s\n", row.name);
    // Each row replaces what the one before left behind, and does so before the window is created,
    // since the mode is read then.
    REQUIRE(row.type ? setAppsUseLightTheme(row.type, row.data) : removeAppsUseLightTheme());
    Win32Window window;
    REQUIRE(window.create(L"Zentrel", HostGeometry::kOrigin, HostGeometry::kSize));
    CHECK_EQ(darkModeValuesFor(window.handle()), row.expected);
  }
}

TEST_CASE(theTitleBarFollowsASwitchWhileRunning) {
  AttributeRecorder recorder;
  // Set before creation, so the first recorded value is the true of a dark start.
  REQUIRE(setAppsUseLightTheme(L"REG_DWORD", L"0"));
  Win32Window window;
  REQUIRE(window.create(L"Zentrel", HostGeometry::kOrigin, HostGeometry::kSize));
  HWND handle = window.handle();

  REQUIRE(setAppsUseLightTheme(L"REG_DWORD", L"1"));
  // SendMessageW returns after the window has handled the message, so the call is already
  // recorded. The lists below grow by one value per switch, starting with the one from creation.
  SendMessageW(handle, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
  CHECK_EQ(darkModeValuesFor(handle), (std::vector<bool>{true, false}));

  REQUIRE(setAppsUseLightTheme(L"REG_DWORD", L"0"));
  // For this message lParam points to the name of the changed area, which the window has to
  // compare.
  SendMessageW(handle, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  CHECK_EQ(darkModeValuesFor(handle), (std::vector<bool>{true, false, true}));

  // Other setting changes leave the title bar alone.
  SendMessageW(handle, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
  // Here lParam is null, which the window must cope with before reading a name.
  SendMessageW(handle, WM_SETTINGCHANGE, 0, 0);
  CHECK_EQ(darkModeValuesFor(handle).size(), size_t(3));
}

namespace {
// Counts ticks without a visible window. At 20 ms each, the limit of 250 is about five seconds; a
// case resets it before starting the timer.
int g_timerTicks = 0;

// Closes the host window once it is shown, as its close button would; ends the loop with 99 if
// it never shows.
void CALLBACK closeWhenShown(HWND, UINT, UINT_PTR, DWORD) {
  HWND window = FindWindowW(Win32Window::kClassName, nullptr);
  if (window && IsWindowVisible(window))
    PostMessageW(window, WM_CLOSE, 0, 0);
  else if (++g_timerTicks > 250)
    PostQuitMessage(99);
}

// Asks Windows itself whether the class is registered for this module.
bool classExists() {
  WNDCLASSEXW info{};
  info.cbSize = sizeof info;
  return GetClassInfoExW(GetModuleHandleW(nullptr), Win32Window::kClassName, &info) != FALSE;
}
} // namespace

TEST_CASE(closingTheWindowEndsTheLoopWithZeroAndCleansUp) {
  StandInEmbedding engine;
  g_timerTicks = 0;
  // Without a window the system picks the timer's id, so the returned one is kept for KillTimer.
  // The ticks are dispatched by the loop inside runEngineWindow, which blocks until it ends.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, closeWhenShown);
  const int exitCode = runEngineWindow(engine, ProjectDescription::fromDataDirectory({}));
  KillTimer(nullptr, timer);
  CHECK_EQ(exitCode, 0);
  CHECK(engine.record().viewDestroyed);
  CHECK(FindWindowW(Win32Window::kClassName, nullptr) == nullptr);
  CHECK(!Win32Window::classRegistered());
  CHECK(!classExists());
}

TEST_CASE(anEngineThatCannotStartEndsWithOneAndNoWindow) {
  for (const StandInOptions::Failure failure : {StandInOptions::Failure::noEngine, StandInOptions::Failure::noView}) {
    ShowWatch shows;
    // Must be in place before the run below, as the message is written during it.
    StandardErrorCapture standardError;
    StandInEmbedding engine({.failure = failure});
    CHECK_EQ(runEngineWindow(engine, ProjectDescription::fromDataDirectory({})), 1);
    CHECK_EQ(standardError.finish(), std::string("Failed to create view controller.\n"));
    // A hook that failed to install would give -1, so 0 means that shows were watched and none
    // came.
    CHECK_EQ(shows.shows(), 0);
    CHECK(engine.record().viewDestroyed);
    CHECK(FindWindowW(Win32Window::kClassName, nullptr) == nullptr);
    CHECK(!classExists());
  }
}

TEST_CASE(theWindowClassGoesWithTheLastWindow) {
  // Held by pointer, so each window can be destroyed at a chosen moment.
  auto first = std::make_unique<Win32Window>();
  auto second = std::make_unique<Win32Window>();
  REQUIRE(first->create(L"one", HostGeometry::kOrigin, HostGeometry::kSize));
  REQUIRE(second->create(L"two", HostGeometry::kOrigin, HostGeometry::kSize));
  HWND window = first->handle();
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
  CHECK(icon != nullptr);
  // LoadIconW hands out a shared icon, so loading the same resource again yields the same handle
  // and the two can be compared.
  CHECK(icon == LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(Win32Window::kIconResource)));
  CHECK(reinterpret_cast<HCURSOR>(GetClassLongPtrW(window, GCLP_HCURSOR)) ==
        LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
  // Masked first, so other class styles do not matter.
  CHECK_EQ(GetClassLongW(window, GCL_STYLE) & (CS_HREDRAW | CS_VREDRAW), DWORD(CS_HREDRAW | CS_VREDRAW));

  // The second window still uses the class, so it must survive this.
  first.reset();
  CHECK(classExists());
  second.reset();
  CHECK(!classExists());

  // A later window registers it again.
  Win32Window third;
  CHECK(third.create(L"three", HostGeometry::kOrigin, HostGeometry::kSize));
  CHECK(classExists());
}
