// SystemVersion.h — the system's version information (the 148-byte OSVERSIONINFOA).
#pragma once
#include <windows.h>

namespace quelmar {

OSVERSIONINFOA SystemVersion();
inline bool IsNtPlatform(const OSVERSIONINFOA& v) { return v.dwPlatformId == VER_PLATFORM_WIN32_NT; }

}  // namespace quelmar
