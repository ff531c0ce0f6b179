// Privileges.h — enabling and restoring token privileges of the own process.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// Sets one privilege's attributes (SE_PRIVILEGE_ENABLED = 2 or 0) and returns its previous
// attributes, so that passing the result back restores the earlier state. 0 when the token cannot
// be opened; raises OSError when the adjustment fails.
DWORD AdjustPrivilege(const std::string& name, DWORD attributes);
// The same, but every failure yields 0.
DWORD AdjustPrivilegeQuietly(const std::string& name, DWORD attributes);
// Enables or disables one privilege; raises OSError (the code and the system's text) on any
// reported error, including a privilege the account does not hold (ERROR_NOT_ALL_ASSIGNED).
bool EnablePrivilege(const std::string& name, bool enable);
// Security, quota, trusted computing base and debug; failures ignored.
void EnablePrivilegesQuietly();
// The set the main window enables at creation. Raises the first EnablePrivilege error.
bool EnableStartupPrivileges();

}  // namespace quelmar
