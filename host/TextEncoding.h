#pragma once
#include <optional>
#include <string>
#include <cstdint>

// UTF-16 (null-terminated) to UTF-8; any invalid sequence, such as a lone surrogate, gives "".
std::string Utf8FromUtf16(const char16_t* text);

// The title-bar rule of the Windows theme value AppsUseLightTheme:
// 0 means dark (true), any other value light (false), no value leaves the window alone.
std::optional<bool> ImmersiveDarkModeFor(std::optional<std::uint32_t> appsUseLightTheme);
