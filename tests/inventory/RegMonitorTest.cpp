// The Uninstall-key monitor, on a key of its own: a change in the subtree sends one message, a
// burst of changes one message, a missing key nothing until it appears, and a termination request
// ends the thread without a change; on the three real Uninstall sources, a change in each is seen
// by the watch of that source alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "inventory/ProgramRecord.h"
#include "inventory/RegMonitorThread.h"
#include "inventory/UninstallKey.h"
#include "support/TestSupport.h"
#include "win/MessagePump.h"
#include "win/MessageWindow.h"
#include "win/RegKey.h"

using namespace quelmar;
using namespace quelmar::test;

namespace {

// A message-only window counting WM_REGMONITOR_CHANGE.
class MessageCounter {
public:
    HWND Handle() const { return window_.Handle(); }
    int Count() const { return count_; }
    std::string LastKey() const { return lastKey_; }

    // Processes messages until `n` have arrived or the time is up.
    bool WaitFor(int n, DWORD ms) {
        HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        const ULONGLONG end = GetTickCount64() + ms;
        while (count_ < n && GetTickCount64() < end) WaitWithMessages(never, 20);
        CloseHandle(never);
        return count_ >= n;
    }

private:
    int count_ = 0;
    std::string lastKey_;
    MessageWindow window_{WM_REGMONITOR_CHANGE, [this](WPARAM, LPARAM l) {
                              ++count_;
                              lastKey_ = reinterpret_cast<const char*>(l);
                              return LRESULT(0);
                          }};
};

std::shared_ptr<RegMonitorThread> StartMonitor(HWND window, const std::string& key, HKEY root = HKEY_CURRENT_USER,
                                                REGSAM view = 0) {
    auto monitor = std::make_shared<RegMonitorThread>();
    monitor->NotifyWindow = window;
    monitor->Watch(root, key, view);
    monitor->Resume();
    return monitor;
}

bool WaitFinished(const RegMonitorThread& m, DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (!m.Finished() && GetTickCount64() < end) Sleep(10);
    return m.Finished();
}

}  // namespace

TEST(RegMonitor, ChangeInTheSubtreeSendsTheMessage) {
    const std::string key = "Software\\QuelmarTests\\" + UniqueName("Monitor");
    TempRegKey watched(HKEY_CURRENT_USER, key + "\\Entry");
    MessageCounter counter;
    auto monitor = StartMonitor(counter.Handle(), key);
    Sleep(200);  // the watch is armed on the thread
    {
        RegKey entry;
        ASSERT_EQ(entry.Open(HKEY_CURRENT_USER, key + "\\Entry", KEY_ALL_ACCESS), ERROR_SUCCESS);
        entry.WriteString("DisplayName", "Changed");
    }
    ASSERT_TRUE(counter.WaitFor(1, 5000));
    EXPECT_EQ(counter.LastKey(), key);
    // The next change, after the window handled the first, is reported as well.
    {
        RegKey entry;
        entry.Create(HKEY_CURRENT_USER, key + "\\Second");
    }
    EXPECT_TRUE(counter.WaitFor(2, 5000));
    monitor->Terminate();
    EXPECT_TRUE(WaitFinished(*monitor, 5000)) << "a termination request ends the thread without a change";
    DeleteTree(HKEY_CURRENT_USER, key);
}

TEST(RegMonitor, BurstOfChangesSendsOneMessage) {
    const std::string key = "Software\\QuelmarTests\\" + UniqueName("Burst");
    TempRegKey watched(HKEY_CURRENT_USER, key);
    MessageCounter counter;
    auto monitor = std::make_shared<RegMonitorThread>();
    monitor->NotifyWindow = counter.Handle();
    monitor->QuietMs = 500;   // a loaded machine may pause between two writes of the burst
    monitor->Watch(HKEY_CURRENT_USER, key);
    monitor->Resume();
    Sleep(200);
    {
        // An installer writing an entry value by value.
        RegKey entry;
        entry.Create(HKEY_CURRENT_USER, key + "\\Entry");
        for (int i = 0; i < 20; ++i) entry.WriteString("Value" + std::to_string(i), "x");
    }
    ASSERT_TRUE(counter.WaitFor(1, 5000));
    EXPECT_FALSE(counter.WaitFor(2, 1000)) << "one burst, one rebuild";
    monitor->Terminate();
}

TEST(RegMonitor, MissingKeyIsWaitedFor) {
    const std::string parent = "Software\\QuelmarTests\\" + UniqueName("Parent");
    TempRegKey parentKey(HKEY_CURRENT_USER, parent);
    MessageCounter counter;
    auto monitor = StartMonitor(counter.Handle(), parent + "\\Later");
    Sleep(200);
    {
        RegKey other;
        other.Create(HKEY_CURRENT_USER, parent + "\\Other");
    }
    EXPECT_FALSE(counter.WaitFor(1, 500)) << "a sibling of the watched key is no change of it";
    {
        RegKey later;
        later.Create(HKEY_CURRENT_USER, parent + "\\Later");
    }
    ASSERT_TRUE(counter.WaitFor(1, 5000)) << "the key's appearance is a change";
    {
        RegKey entry;
        entry.Create(HKEY_CURRENT_USER, parent + "\\Later\\Entry");
    }
    EXPECT_TRUE(counter.WaitFor(2, 5000)) << "and from then on the key itself is watched";
    monitor->Terminate();
    EXPECT_TRUE(WaitFinished(*monitor, 5000));
}

TEST(RegMonitor, EachSourceIsWatchedInItsOwnView) {
    for (const UninstallSource& source : kUninstallSources) {
        SCOPED_TRACE(source.Name);
        RegKey uninstall;
        ASSERT_EQ(uninstall.Create(source.Root, kUninstallKey, KEY_ALL_ACCESS | source.View), ERROR_SUCCESS);
        MessageCounter counter;
        auto monitor = StartMonitor(counter.Handle(), kUninstallKey, source.Root, source.View);
        Sleep(200);
        {
            SeededUninstallEntry entry(source.Root, source.View, UniqueName("QmWatched"), {{"DisplayName", "Watched"}});
            ASSERT_TRUE(counter.WaitFor(1, 5000)) << "a new entry in the source";
        }
        ASSERT_TRUE(counter.WaitFor(2, 5000)) << "its removal";
        if (source.View == KEY_WOW64_64KEY && source.Root == HKEY_LOCAL_MACHINE) {
            SeededUninstallEntry other(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, UniqueName("QmOtherView"),
                                       {{"DisplayName", "Other view"}});
            EXPECT_FALSE(counter.WaitFor(3, 500)) << "the 32-bit view is another key";
        }
        monitor->Terminate();
        EXPECT_TRUE(WaitFinished(*monitor, 5000));
    }
}
