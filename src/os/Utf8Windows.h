#pragma once

#include <string>

namespace krel {

// The game keeps every path and text in UTF-8; Windows' wide calls take UTF-16.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);

}  // namespace krel
