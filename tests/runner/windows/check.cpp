/*
 * Runs the registered test cases one after another and prints a result for those the filter lets
 * through. main() resets the shared case name and failure count before a case, and recordFailure()
 * uses both while it runs. pumpUntil() lets a case wait without starving its thread's windows of
 * messages.
 */
#include "check.h"

#include <cstdio>
#include <cstring>

namespace check {
namespace {
std::map<std::string, std::string> g_options;
const char *g_currentCase = "";
int g_failuresInCase = 0;
} // namespace

// The list is built on the first call, so a case can be added even during static initialisation of
// another source file.
std::vector<Case> &cases() {
  static std::vector<Case> all;
  return all;
}

void recordFailure(const char *file, int line, const std::string &what) {
  ++g_failuresInCase;
  const char *base = std::strrchr(file, '/');
  std::printf("  FAIL %s (%s:%d): %s\n", g_currentCase, base ? base + 1 : file, line, what.c_str());
}

std::string describe(const std::string &value) {
  // Control characters escaped, so a line ending or a stray byte shows.
  std::string out = "\"";
  // The casts below matter where char is signed: bytes from 0x80 up would be negative and be
  // escaped as control characters.
  for (const char c : value) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string option(const std::string &name, const std::string &fallback) {
  const auto found = g_options.find(name);
  return found == g_options.end() ? fallback : found->second;
}

bool pumpUntil(const std::function<bool()> &done, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!done()) {
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline)
      return done();
    // Waits at most 50 ms, or the time left if shorter, so done() is asked again even when no
    // message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(deadline - now < 50 ? deadline - now : 50), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}
} // namespace check

// Usage: zentrel_host_tests [--filter TEXT] [--dpi N] [--program PATH]
int main(int argc, char **argv) {
  // Options come in pairs: --dpi 144 stores "144" under "dpi". A last name without a value is
  // ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strncmp(argv[i], "--", 2) == 0)
      check::g_options[argv[i] + 2] = argv[i + 1];
  }
  const std::string filter = check::option("filter");
  int passed = 0;
  int failed = 0;
  for (const check::Case &testCase : check::cases()) {
    if (!filter.empty() && std::string(testCase.name).find(filter) == std::string::npos)
      continue;
    check::g_currentCase = testCase.name;
    check::g_failuresInCase = 0;
    const ULONGLONG started = GetTickCount64();
    testCase.run();
    if (check::g_failuresInCase == 0) {
      ++passed;
      std::printf("  ok   %s (%llu ms)\n", testCase.name, GetTickCount64() - started);
    } else {
      ++failed;
    }
    std::fflush(stdout);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  // A run in which no case matched the filter also fails, so a mistyped filter cannot pass as
  // success.
  return failed == 0 && passed > 0 ? 0 : 1;
}
