// Token privileges of the test process itself; each test puts the debug privilege back as it was.
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "system/Privileges.h"
#include "system/ProcessControl.h"
#include "system/ProcessList.h"
#include "win/WinError.h"

namespace quelmar {
namespace {

using test::PrivilegeAttributes;
using test::PrivilegeEnabled;

constexpr char kDebug[] = "SeDebugPrivilege";
// No account holds the privilege to create tokens unless a policy grants it.
constexpr char kNotHeld[] = "SeCreateTokenPrivilege";

// Each test needs a privilege the account holds and one it lacks. PrivilegeAttributes tells them
// apart: ~0u means absent from the token, any other answer means held, enabled or not.
class Privileges : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(PrivilegeAttributes(kDebug), ~0u) << "the test account must hold the debug privilege";
        ASSERT_EQ(PrivilegeAttributes(kNotHeld), ~0u) << "the test account must not hold " << kNotHeld;
        wasEnabled_ = PrivilegeEnabled(kDebug);
    }
    // Attributes of 0 switch the privilege off but leave it in the token, so later tests can
    // enable it again.
    void TearDown() override { AdjustPrivilege(kDebug, wasEnabled_ ? SE_PRIVILEGE_ENABLED : 0); }

    bool wasEnabled_ = false;
};

TEST_F(Privileges, AdjustReturnsWhatRestoresTheEarlierState) {
    // Two functions times two starting states: four rounds with the same expectations.
    for (auto adjust : {&AdjustPrivilege, &AdjustPrivilegeQuietly}) {
        for (bool enabledBefore : {false, true}) {
            AdjustPrivilege(kDebug, enabledBefore ? SE_PRIVILEGE_ENABLED : 0);
            ASSERT_EQ(PrivilegeEnabled(kDebug), enabledBefore);
            // Starting from disabled, the answer lacks the enabled bit, so passing it back below
            // switches the privilege off again.
            const DWORD previous = adjust(kDebug, SE_PRIVILEGE_ENABLED);
            EXPECT_TRUE(PrivilegeEnabled(kDebug));
            // Already enabled: the answer is "enabled", so restoring leaves it enabled.
            EXPECT_EQ((previous & SE_PRIVILEGE_ENABLED) != 0, enabledBefore);
            adjust(kDebug, previous);
            EXPECT_EQ(PrivilegeEnabled(kDebug), enabledBefore);

            // The same in the other direction: starting from enabled, the answer carries the
            // enabled bit and the restore switches it on again.
            const DWORD previousOff = adjust(kDebug, 0);
            EXPECT_FALSE(PrivilegeEnabled(kDebug));
            adjust(kDebug, previousOff);
            EXPECT_EQ(PrivilegeEnabled(kDebug), enabledBefore);
        }
    }
}

TEST_F(Privileges, EnableRaisesForAPrivilegeTheAccountLacks) {
    try {
        // Windows lets the adjusting call itself succeed for a privilege the token lacks and tells
        // of it only through the last error, so this case is easily taken for success.
        EnablePrivilege(kNotHeld, true);
        ADD_FAILURE() << "no error raised";
    } catch (const OSError& e) {
        EXPECT_EQ(e.Code(), DWORD(ERROR_NOT_ALL_ASSIGNED));
        EXPECT_EQ(std::string(e.what()), SystemErrorText(ERROR_NOT_ALL_ASSIGNED));
    }
    EXPECT_EQ(PrivilegeAttributes(kNotHeld), ~0u);
}

TEST_F(Privileges, EnableSwitchesAHeldPrivilege) {
    // The result tells success, not the new state: it is true for switching off as well.
    EXPECT_TRUE(EnablePrivilege(kDebug, false));
    EXPECT_FALSE(PrivilegeEnabled(kDebug));
    EXPECT_TRUE(EnablePrivilege(kDebug, true));
    EXPECT_TRUE(PrivilegeEnabled(kDebug));
    // A stale error of an earlier call must not be taken for one of this call.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_TRUE(EnablePrivilege(kDebug, true));
}

TEST_F(Privileges, StartupSetEnablesEveryHeldPrivilegeOfBothLists) {
    // Switched off first, so the check below can pass for this one only if the startup call
    // enabled it.
    AdjustPrivilege(kDebug, 0);
    EXPECT_TRUE(EnableStartupPrivileges());
    // A name missing from the token fails here too, because PrivilegeEnabled gives false for ~0u;
    // the test account must hold all seven.
    for (const char* name : {"SeSecurityPrivilege", "SeIncreaseQuotaPrivilege", "SeDebugPrivilege",
                             "SeTakeOwnershipPrivilege", "SeBackupPrivilege", "SeRestorePrivilege",
                             "SeChangeNotifyPrivilege"})
        EXPECT_TRUE(PrivilegeEnabled(name)) << name;
}

TEST_F(Privileges, ListingAndTerminatingPutTheDebugPrivilegeBack) {
    for (bool enabledBefore : {false, true}) {
        AdjustPrivilege(kDebug, enabledBefore ? SE_PRIVILEGE_ENABLED : 0);
        ProcessList list;
        EXPECT_GT(list.Count(), 0);
        EXPECT_EQ(PrivilegeEnabled(kDebug), enabledBefore);
        // Id 0 is the idle process, which cannot be opened, so this covers the restore on the
        // failing path.
        EXPECT_FALSE(KillProcess(0));  // fails, silently
        EXPECT_EQ(PrivilegeEnabled(kDebug), enabledBefore);
    }
}

}  // namespace
}  // namespace quelmar
