/*
 * Parses JSON text into a value and refuses it when one object repeats a key. As the parser
 * reports each token, the handler builds the value on a stack and, alongside, keeps a set of key
 * names for each object still open. A repeated key stops the parse through the error code, and the
 * duplicate flag lets the entry function tell that case from malformed text.
 */
#include "strict_json.h"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>
#include <string>
#include <unordered_set>
#include <vector>

namespace json = boost::json;

namespace {
// The parser's own value building, plus the keys of every object still open.
struct StrictHandler {
  // The parser looks these four limits up in its handler by name, so they must stay.
  static constexpr std::size_t max_object_size = json::object::max_size();
  static constexpr std::size_t max_array_size = json::array::max_size();
  static constexpr std::size_t max_key_size = json::string::max_size();
  static constexpr std::size_t max_string_size = json::string::max_size();

  json::value_stack st;
  std::vector<std::unordered_set<std::string>> openObjects;
  std::string key;
  bool duplicate = false;

  bool on_document_begin(json::error_code &) { return true; }
  bool on_document_end(json::error_code &) { return true; }
  bool on_object_begin(json::error_code &) {
    openObjects.emplace_back();
    return true;
  }
  bool on_object_end(std::size_t n, json::error_code &) {
    openObjects.pop_back();
    st.push_object(n);
    return true;
  }
  bool on_array_begin(json::error_code &) { return true; }
  bool on_array_end(std::size_t n, json::error_code &) {
    st.push_array(n);
    return true;
  }
  bool on_key_part(json::string_view s, std::size_t, json::error_code &) {
    key.append(s.data(), s.size());
    st.push_chars(s);
    return true;
  }
  bool on_key(json::string_view s, std::size_t, json::error_code &ec) {
    key.append(s.data(), s.size());
    // Only the innermost open object is asked, so {"a":{"a":1}} passes while {"a":1,"a":2} fails
    // at its second key.
    if (!openObjects.back().insert(std::move(key)).second) {
      duplicate = true;
      ec = std::make_error_code(std::errc::invalid_argument);
      return false;
    }
    // A moved-from string has unspecified content, so it is emptied before the next key's pieces
    // are appended.
    key.clear();
    st.push_key(s);
    return true;
  }
  bool on_string_part(json::string_view s, std::size_t, json::error_code &) {
    st.push_chars(s);
    return true;
  }
  bool on_string(json::string_view s, std::size_t, json::error_code &) {
    st.push_string(s);
    return true;
  }
  bool on_number_part(json::string_view, json::error_code &) { return true; }
  bool on_int64(std::int64_t i, json::string_view, json::error_code &) {
    st.push_int64(i);
    return true;
  }
  bool on_uint64(std::uint64_t u, json::string_view, json::error_code &) {
    st.push_uint64(u);
    return true;
  }
  bool on_double(double d, json::string_view, json::error_code &) {
    st.push_double(d);
    return true;
  }
  bool on_bool(bool b, json::error_code &) {
    st.push_bool(b);
    return true;
  }
  bool on_null(json::error_code &) {
    st.push_null();
    return true;
  }
  bool on_comment_part(json::string_view, json::error_code &) { return true; }
  bool on_comment(json::string_view, json::error_code &) { return true; }
};
} // namespace

std::optional<json::value> parseStrictJson(std::string_view text, JsonProblem *problem) {
  json::basic_parser<StrictHandler> parser{json::parse_options{}};
  // The stack must be reset before the first value is pushed.
  parser.handler().st.reset();
  json::error_code ec;
  // False means no more text will follow, so input cut short, such as "[1,", is an error and not a
  // wait for the rest.
  parser.write_some(false, text.data(), text.size(), ec);
  if (ec || !parser.done()) {
    if (problem)
      *problem = parser.handler().duplicate ? JsonProblem::DuplicateKey : JsonProblem::Malformed;
    return std::nullopt;
  }
  if (problem)
    *problem = JsonProblem::None;
  return parser.handler().st.release();
}
