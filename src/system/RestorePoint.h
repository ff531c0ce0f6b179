// RestorePoint.h — asking System Restore for a restore point before an uninstall changes the
// machine. The client library is loaded only for the request and released right after it; a
// machine without it simply gets no restore point.
#pragma once
#include <windows.h>
#include <srrestoreptapi.h>

#include <string>

namespace quelmar {

static_assert(sizeof(RESTOREPOINTINFOA) == 80, "the client reads a byte-packed record");

using SetRestorePointProc = BOOL(WINAPI*)(PRESTOREPOINTINFOA, PSTATEMGRSTATUS);

inline constexpr char kRestorePointFailedText[] =
    "Couldn't set restore point. You probably have System Restore turned off.";

inline constexpr char kNoSystemRestoreText[] = "Couldn't set restore point: System Restore is not available.";

// "Quelmar [ " + label + " ]".
std::string RestorePointDescription(const std::string& label);

// The request record: the beginning of an application's system change, with the description cut
// to the 63 bytes the field holds before its closing zero. The cut never splits a character of
// the code page, so the description shown by System Restore stays readable.
RESTOREPOINTINFOA MakeRestorePointRequest(const std::string& description);

// Loads the client library (by default "SrClient.dll", always from the system folder), requests the restore point through its
// SRSetRestorePointA and releases it. "" when the restore point was made; otherwise why not
// (kRestorePointFailedText, or kNoSystemRestoreText without the library or its entry point).
std::string SetRestorePoint(const std::string& description, const char* library = "SrClient.dll");

// The request through a given entry point: "" when it succeeded, else kRestorePointFailedText.
std::string RequestRestorePoint(const std::string& description, SetRestorePointProc setRestorePoint);

}  // namespace quelmar
