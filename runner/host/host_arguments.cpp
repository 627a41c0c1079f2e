/*
 * Converts the host's UTF-16 command line to UTF-8, one argument at a time. A malformed argument
 * becomes an empty string but keeps its place, so the positions of the others do not shift.
 */
#include "host_arguments.h"

std::string utf16ToUtf8OrEmpty(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
        return {};
      // Joins a surrogate pair, ten bits from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200
      // = 0x1F600, written below as four bytes. The extra increment skips the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return {};
    }
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | (c >> 6)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | (c >> 12)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (c >> 18)));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::vector<std::string> entryArgumentsFromUtf16(const std::vector<std::u16string> &commandLine) {
  std::vector<std::string> args;
  for (size_t i = 1; i < commandLine.size(); ++i)
    args.push_back(utf16ToUtf8OrEmpty(commandLine[i]));
  return args;
}
