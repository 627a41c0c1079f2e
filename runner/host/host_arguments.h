#pragma once

#include <string>
#include <string_view>
#include <vector>

// UTF-16 to UTF-8; an argument that is not valid UTF-16 (an unpaired surrogate) becomes "".
std::string utf16ToUtf8OrEmpty(std::u16string_view text);

// The host's arguments for the application's entry: the first (the program) dropped, the rest UTF-8.
std::vector<std::string> entryArgumentsFromUtf16(const std::vector<std::u16string> &commandLine);
