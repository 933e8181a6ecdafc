#pragma once
// The host-side services' registrar names, in the order they are registered.
// Free of any toolkit, so that the Win32 host shares it.
#include <array>

inline constexpr std::array<const char*, 16> kPluginRegistrarNames = {
    "window_frame",       "cloud_documents",  "file_selector", "cloud_auth",
    "cloud_core",         "cloud_files",      "secure_storage", "pdf_combiner",
    "permission_handler", "screen_retriever", "share",          "sqlite",
    "url_launcher",       "video_player",     "web_view",       "window_manager",
};
