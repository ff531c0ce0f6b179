// RealInstaller.h — running a real setup (or msiexec) in the test prefix and finding the entry it
// listed, for the tests that uninstall programs installed by real installer technologies.
#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "inventory/ProgramRecord.h"

namespace quelmar::test {

// Runs the command line and waits up to two minutes for it: its exit code, DWORD(-1) when it
// could not start, DWORD(-2) when it did not end in time.
DWORD RunWaited(const std::string& commandLine);

// The record of the listed entry whose display name is `displayName`, in either registry view.
std::optional<ProgramRecord> Listed(const std::string& displayName);

}  // namespace quelmar::test
