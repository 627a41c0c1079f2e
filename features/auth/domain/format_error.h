#pragma once

#include <stdexcept>

// A JSON reading that does not match its record's type rules. There is no partial record: the
// whole reading (and the answer or file that carried it) fails.
class FormatError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
