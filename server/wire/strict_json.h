#pragma once

#include <boost/json/value.hpp>
#include <optional>
#include <string_view>

enum class JsonProblem { None, Malformed, DuplicateKey };

// Parses JSON text from outside, refusing an object that names a key twice: readers differ on
// which of the two counts, so a check and the code after it could each see another value.
std::optional<boost::json::value> parseStrictJson(std::string_view text, JsonProblem *problem = nullptr);
