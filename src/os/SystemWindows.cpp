#include <windows.h>
// After windows.h, which it needs.
#include <SDL.h>
#include <mmsystem.h>

#include <cstdlib>

#include "os/BoxText.h"
#include "os/System.h"
#include "os/Utf8Windows.h"

namespace krel {

namespace {

// Called for every message sent to the game's windows, before their own handling.
LRESULT CALLBACK SessionEndHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  // Logging off or shutting down: Windows ends the process once this message has
  // been handled, so end it here as a quit request would, with 0. The system
  // reclaims the window, the sound device and the memory.
  if (code == HC_ACTION && message->message == WM_ENDSESSION && message->wParam) std::_Exit(0);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool IsUsable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Writes to a console, a file or a pipe; false when there is nowhere to write.
bool WriteTo(HANDLE handle, const std::string& text) {
  if (!IsUsable(handle)) return false;
  if (IsConsole(handle)) {
    const std::wstring wide = WideFromUtf8(text);
    DWORD written = 0;
    return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  }
  DWORD written = 0;
  return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

void PrepareSystem() {
  // With no sound device, WASAPI keeps the start waiting for seconds before it gives
  // up. Counting the devices costs nothing; without one, the game stays silent at
  // once, as it does on Linux. A driver named by the player is used as named.
  if (!SDL_getenv("SDL_AUDIODRIVER") && waveOutGetNumDevs() == 0)
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  SetWindowsHookExW(WH_CALLWNDPROC, SessionEndHook, nullptr, GetCurrentThreadId());
}

bool ShowCommandLineText(const std::string& text, bool isError) {
  // A GUI program has no console of its own. Output redirected to a file or pipe
  // arrives as a handle; a command prompt lends its console; started from
  // Explorer, the text goes to a box.
  const DWORD stream = isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  if (WriteTo(GetStdHandle(stream), text)) return true;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    const bool written = WriteTo(console, text);
    if (IsUsable(console)) CloseHandle(console);
    if (written) return true;
  }
  return MessageBoxW(nullptr, WideFromUtf8(TextForABox(text)).c_str(), L"Krel",
                     MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION)) != 0;
}

}  // namespace krel
