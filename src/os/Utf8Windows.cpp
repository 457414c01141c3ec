/*
 * Converts between UTF-8 and UTF-16 with the Windows code page calls, each in two passes.
 */
#include "os/Utf8Windows.h"

#include <windows.h>

namespace krel {

std::wstring WideFromUtf8(const std::string& text) {
  // Empty text returns at once.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call, with no buffer, only measures; the explicit size means no terminating null is
  // counted or written.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

}  // namespace krel
