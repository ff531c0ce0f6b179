// The restore-point request: the record sent, the reason a request failed (the system's client
// under Wine always fails) or could not be made, never a box, and the worker thread.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "system/RestorePoint.h"
#include "system/SysRestoreThread.h"
#include "support/DialogDriver.h"
#include "win/Handle.h"

using namespace quelmar;
using quelmar::test::ClickButton;
using quelmar::test::DialogDriver;

namespace {

// What the injected entry point was given, and what it answers.
struct FakeClient {
    static inline BOOL answer = TRUE;
    static inline int calls = 0;
    static inline RESTOREPOINTINFOA request{};

    static BOOL WINAPI SetRestorePoint(PRESTOREPOINTINFOA info, PSTATEMGRSTATUS status) {
        ++calls;
        request = *info;
        status->nStatus = answer ? ERROR_SUCCESS : ERROR_SERVICE_DISABLED;
        return answer;
    }
    static void Reset(BOOL a) {
        answer = a;
        calls = 0;
        std::memset(&request, 0xCC, sizeof request);
    }
};

std::string DescriptionField(const RESTOREPOINTINFOA& r) {
    return std::string(r.szDescription, strnlen(r.szDescription, sizeof r.szDescription));
}

// Runs `call` on a helper thread and says whether it returned within the time: a request that
// showed a box would still wait for it. A box left open is closed so that the test ends.
bool ReturnsWithoutBox(const std::function<void()>& call) {
    UniqueHandle returned(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    std::thread t([&] {
        call();
        SetEvent(returned.Get());
    });
    const bool inTime = WaitForSingleObject(returned.Get(), 10000) == WAIT_OBJECT_0;
    if (!inTime) DialogDriver(ClickButton(IDOK), 2000, DialogDriver::Watch::WholeProcess).Finish();
    t.join();
    return inTime;
}

}  // namespace

TEST(RestorePoint, RecordHoldsTheBeginningOfAnInstallAndTheDescriptionCutToItsField) {
    EXPECT_EQ(RestorePointDescription("Acme Writer 2.0"), "Quelmar [ Acme Writer 2.0 ]");
    const std::string long63 = RestorePointDescription(std::string(51, 'x'));   // 10 + 51 + 2 = 63
    ASSERT_EQ(long63.size(), 63u);
    const std::string label60(60, 'y');
    const struct { std::string description; std::string sent; } cases[] = {
        {"Quelmar [ Acme ]", "Quelmar [ Acme ]"},
        {"", ""},
        {long63, long63},
        // Longer: its first 63 bytes, so the closing " ]" is lost.
        {RestorePointDescription(label60), ("Quelmar [ " + label60).substr(0, 63)},
        // A character is never cut in two: the 2-byte letter at bytes 62-63 is left out whole.
        {std::string(62, 'a') + "\xCE\xB1" + "b", std::string(62, 'a')},
        {std::string(61, 'a') + "\xCE\xB1" + "b", std::string(61, 'a') + "\xCE\xB1"},
        {std::string(61, 'a') + "\xE2\x82\xAC", std::string(61, 'a')},   // a 3-byte letter at 62-64
    };
    ASSERT_EQ(GetACP(), UINT(CP_UTF8));   // the manifest's code page
    for (const auto& c : cases) {
        const RESTOREPOINTINFOA r = MakeRestorePointRequest(c.description);
        EXPECT_EQ(r.dwEventType, DWORD(BEGIN_SYSTEM_CHANGE));
        EXPECT_EQ(r.dwEventType, 100u);
        EXPECT_EQ(r.dwRestorePtType, 0u);
        EXPECT_EQ(r.llSequenceNumber, 0);
        EXPECT_EQ(DescriptionField(r), c.sent) << c.description;
        // Zeros after the text, to the end of the field.
        for (size_t i = c.sent.size(); i < sizeof r.szDescription; ++i) ASSERT_EQ(r.szDescription[i], 0) << i;
    }
    EXPECT_EQ(offsetof(RESTOREPOINTINFOA, szDescription), 16u);
}

TEST(RestorePoint, RequestTellsWhetherItWasMadeAndNeverShowsABox) {
    for (const BOOL answer : {TRUE, FALSE}) {
        FakeClient::Reset(answer);
        std::string problem = "unset";
        EXPECT_TRUE(ReturnsWithoutBox([&] { problem = RequestRestorePoint("Quelmar [ Acme ]", &FakeClient::SetRestorePoint); }));
        EXPECT_EQ(problem, answer ? "" : kRestorePointFailedText);
        EXPECT_EQ(FakeClient::calls, 1);
        EXPECT_EQ(DescriptionField(FakeClient::request), "Quelmar [ Acme ]");
        EXPECT_EQ(FakeClient::request.dwEventType, 100u);
    }
}

// System Restore turned off (as under Wine, whose client always fails) or missing: the uninstall
// goes on, told why, without a dialog in its way.
TEST(RestorePoint, SystemClientUnderWineOrNoClientFailsWithoutABox) {
    std::string problem;
    EXPECT_TRUE(ReturnsWithoutBox([&] { problem = SetRestorePoint("Quelmar [ Acme ]"); }));
    EXPECT_EQ(problem, kRestorePointFailedText);
    // A library of the system folder without the entry point, and one that does not exist.
    for (const char* library : {"kernel32.dll", "quelmar-no-such-client.dll"}) {
        EXPECT_TRUE(ReturnsWithoutBox([&] { problem = SetRestorePoint("Quelmar [ Acme ]", library); })) << library;
        EXPECT_EQ(problem, kNoSystemRestoreText) << library;
    }
}

TEST(SystemRestoreThread, RequestsWithTheLabelAndTellsWhyItFailed) {
    std::string sent;
    {
        SystemRestoreThread thread("Acme Writer", [&](const std::string& d) {
            sent = d;
            return std::string();
        });
        EXPECT_EQ(thread.Label(), "Acme Writer");
        thread.Start();
        EXPECT_EQ(WaitForWorker(thread), WaitEnd::Done);
        EXPECT_TRUE(thread.Done);
        EXPECT_EQ(thread.Problem(), "");
    }
    EXPECT_EQ(sent, "Quelmar [ Acme Writer ]");

    // The system's client under Wine fails; the worker ends at once with the reason.
    SystemRestoreThread thread("Quelpurge \"Acme\"");
    thread.Start();
    WaitForWorker(thread);
    EXPECT_TRUE(thread.IsDone());
    EXPECT_EQ(thread.Problem(), kRestorePointFailedText);
}
