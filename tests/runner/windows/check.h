#pragma once

// A small test runner for the Win32 host, which runs under Wine without the toolkit: named
// cases, checks that report both values, options from the command line and a closing
// "N passed, N failed" line.

#include "host_geometry.h"

#include <windows.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace check {

struct Case {
  const char *name;
  void (*run)();
};

std::vector<Case> &cases();
void recordFailure(const char *file, int line, const std::string &what);
// "--name value" options of the run, e.g. "dpi" or "program".
std::string option(const std::string &name, const std::string &fallback = {});

struct Registrar {
  Registrar(const char *name, void (*run)()) { cases().push_back({name, run}); }
};

std::string describe(const std::string &value);
inline std::string describe(const char *value) {
  return describe(std::string(value));
}
inline std::string describe(HostSize value) {
  return std::to_string(value.width) + " x " + std::to_string(value.height);
}
inline std::string describe(HostPoint value) {
  return std::to_string(value.x) + ", " + std::to_string(value.y);
}
inline std::string describe(bool value) {
  return value ? "true" : "false";
}
template <class T> std::string describe(const std::vector<T> &values) {
  std::string out = "[";
  for (size_t i = 0; i < values.size(); ++i)
    out += (i ? ", " : "") + describe(values[i]);
  return out + "]";
}
template <class T> std::string describe(const T &value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

template <class A, class B>
bool equal(const A &actual, const B &expected, const char *actualText, const char *expectedText, const char *file,
           int line) {
  if (actual == expected)
    return true;
  recordFailure(file, line,
                std::string(actualText) + " == " + expectedText + "\n    actual:   " + describe(actual) +
                    "\n    expected: " + describe(expected));
  return false;
}

// Dispatches this thread's messages until `done` holds or `timeoutMs` passes; yields `done()`.
bool pumpUntil(const std::function<bool()> &done, DWORD timeoutMs = 5000);

} // namespace check

#define TEST_CASE(name)                                                                                                \
  static void name();                                                                                                  \
  static const check::Registrar name##Registrar(#name, name);                                                          \
  static void name()

#define CHECK(condition) ((condition) ? true : (check::recordFailure(__FILE__, __LINE__, #condition), false))
#define CHECK_EQ(actual, expected) check::equal((actual), (expected), #actual, #expected, __FILE__, __LINE__)
// Ends the case when the check fails: what follows depends on it.
#define REQUIRE(condition)                                                                                             \
  do {                                                                                                                 \
    if (!CHECK(condition))                                                                                             \
      return;                                                                                                          \
  } while (false)
