// The Uninstall-key monitor, on a key of its own: a change in the subtree sends one message, a
// missing key sends nothing, and a termination request ends the thread without a change.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "inventory/RegMonitorThread.h"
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

std::shared_ptr<TRegMonitorThread> StartMonitor(HWND window, const std::string& key) {
    auto monitor = std::make_shared<TRegMonitorThread>();
    monitor->NotifyWindow = window;
    monitor->MonitoredRoot = HKEY_CURRENT_USER;
    monitor->MonitoredKey = key;
    monitor->Resume();
    return monitor;
}

bool WaitFinished(const TRegMonitorThread& m, DWORD ms) {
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

TEST(RegMonitor, MissingKeyEndsTheThreadQuietly) {
    MessageCounter counter;
    auto monitor = StartMonitor(counter.Handle(), "Software\\QuelmarTests\\" + UniqueName("NoSuchKey"));
    EXPECT_TRUE(WaitFinished(*monitor, 5000));
    EXPECT_FALSE(counter.WaitFor(1, 300));
}
