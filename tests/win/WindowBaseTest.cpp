// The window base, the click handlers and the hidden message window: the object is bound before
// the first message of creation, unbound at the end, and errors of handlers stay inside them.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "win/ClickHandlers.h"
#include "win/Controls.h"
#include "win/MessagePump.h"
#include "win/MessageWindow.h"
#include "win/WindowBase.h"

using namespace quelmar;

namespace {

// Numbers from WM_APP on are free for a program's own use, so neither the system nor
// DefaultHandling gives these two a meaning.
constexpr UINT WM_PROBE = WM_APP + 7;
constexpr UINT WM_FAIL = WM_APP + 8;

// Records the messages it receives and the handle it knew at each.
class RecordingWindow : public WindowBase {
public:
    struct Seen {
        UINT msg;
        // Stored at the time of the message, so a handle that was set only after CreateWindowEx
        // returned would show up here as null.
        HWND handle;
    };
    std::vector<Seen> seen;

    HWND Create(const char* className = "QuelmarTestWindow") {
        const WindowClass windowClass{className};
        return CreateHandle(windowClass, 0, "test", WS_POPUP, 0, 0, 50, 50, nullptr);
    }
    bool Saw(UINT msg) const {
        for (const Seen& s : seen)
            if (s.msg == msg) return true;
        return false;
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // Recorded before anything else, so a message whose handler throws is listed too. The
        // probe sent from WM_CREATE enters this function again before the outer call has returned.
        seen.push_back({msg, Handle()});
        if (msg == WM_CREATE) SendMessageA(Handle(), WM_PROBE, 0, 0);   // sent while CreateWindowEx runs
        if (msg == WM_PROBE) return 42;
        if (msg == WM_FAIL) throw std::runtime_error("a failing handler");
        return DefaultHandling(msg, wp, lp);
    }
};

}  // namespace

TEST(WindowBase, MessagesOfCreationReachTheObject) {
    RecordingWindow window;
    HWND hwnd = window.Create();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(window.Handle(), hwnd);
    ASSERT_FALSE(window.seen.empty());
    EXPECT_EQ(window.seen.front().msg, UINT(WM_NCCREATE)) << "bound from the first message on";
    EXPECT_TRUE(window.Saw(WM_CREATE));
    EXPECT_TRUE(window.Saw(WM_PROBE)) << "a message sent from WM_CREATE";
    for (const auto& s : window.seen) EXPECT_EQ(s.handle, hwnd) << "message " << s.msg;
    EXPECT_EQ(SendMessageA(hwnd, WM_PROBE, 0, 0), 42);
}

TEST(WindowBase, OneClassPerNameForManyWindows) {
    RecordingWindow first, second;
    ASSERT_NE(first.Create("QuelmarTestShared"), nullptr);
    // Creating a second window must cope with a class name that is already registered.
    ASSERT_NE(second.Create("QuelmarTestShared"), nullptr);
    EXPECT_EQ(SendMessageA(first.Handle(), WM_PROBE, 0, 0), 42);
    EXPECT_EQ(SendMessageA(second.Handle(), WM_PROBE, 0, 0), 42);
    // Each window reaches its own object.
    const size_t before = second.seen.size();
    SendMessageA(first.Handle(), WM_PROBE, 0, 0);
    EXPECT_EQ(second.seen.size(), before);
}

TEST(WindowBase, DestructionUnbindsAndDestroys) {
    RecordingWindow closed;
    HWND hwnd = closed.Create();
    DestroyWindow(hwnd);
    EXPECT_EQ(closed.Handle(), nullptr);
    EXPECT_TRUE(closed.Saw(WM_DESTROY));
    // WM_NCDESTROY is the last message a window gets, so the object has to stay bound until then
    // and let go of its handle afterwards.
    EXPECT_EQ(closed.seen.back().msg, UINT(WM_NCDESTROY));
    EXPECT_EQ(GetWindowLongPtrA(hwnd, GWLP_USERDATA), 0);

    // An object that goes while its window exists takes the window along.
    HWND live = nullptr;
    {
        auto window = std::make_unique<RecordingWindow>();
        live = window->Create();
        ASSERT_TRUE(IsWindow(live));
    }
    EXPECT_FALSE(IsWindow(live));
}

TEST(WindowBase, AnErrorEndsItsHandlerOnly) {
    RecordingWindow window;
    HWND hwnd = window.Create();
    // The exception is caught before it can pass through the system's message dispatch, and the
    // sender gets 0. The probe afterwards shows that the window is still bound to its object.
    EXPECT_EQ(SendMessageA(hwnd, WM_FAIL, 0, 0), 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(SendMessageA(hwnd, WM_PROBE, 0, 0), 42);
}

TEST(ClickHandlers, RunsTheHandlerBoundToTheClickedControl) {
    HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND a = CreateControl(host, "BUTTON", "a", WS_VISIBLE, 0, 0, 10, 10);
    HWND b = CreateControl(host, "BUTTON", "b", WS_VISIBLE, 0, 0, 10, 10);
    HWND unbound = CreateControl(host, "BUTTON", "c", WS_VISIBLE, 0, 0, 10, 10);
    ClickHandlers clicks;
    std::vector<char> order;
    clicks.Bind(a, [&] { order.push_back('a'); });
    clicks.Bind(b, [&] { order.push_back('b'); });
    EXPECT_TRUE(clicks.Dispatch(b, BN_CLICKED));
    EXPECT_TRUE(clicks.Dispatch(a, BN_CLICKED));
    EXPECT_FALSE(clicks.Dispatch(a, BN_SETFOCUS)) << "not a click";
    EXPECT_FALSE(clicks.Dispatch(unbound, BN_CLICKED));
    // BN_CLICKED is 0, the same code a menu command carries, so the null control is what tells the
    // two apart.
    EXPECT_FALSE(clicks.Dispatch(nullptr, BN_CLICKED)) << "a menu or accelerator";
    // A handler may rebind its own control while it runs.
    clicks.Bind(a, [&] {
        order.push_back('A');
        clicks.Bind(a, [&] { order.push_back('2'); });
    });
    clicks.Dispatch(a, BN_CLICKED);
    clicks.Dispatch(a, BN_CLICKED);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 'A', '2'}));
    DestroyWindow(host);
}

TEST(MessageWindow, AnotherThreadsMessageRunsOnTheMakingThread) {
    DWORD ranOn = 0;
    MessageWindow window(WM_APP + 9, [&](WPARAM wp, LPARAM) {
        ranOn = GetCurrentThreadId();
        return LRESULT(wp + 1);
    });
    ASSERT_NE(window.Handle(), nullptr);
    LRESULT answer = 0;
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread sender([&] {
        answer = SendMessageA(window.Handle(), WM_APP + 9, 41, 0);
        SetEvent(done);
    });
    // A message sent from another thread runs on the thread that made the window, and only while
    // that thread handles messages. Joining the sender without this wait would block both threads.
    // The handler turns 41 into 42, and answer is read only after the join.
    EXPECT_TRUE(WaitWithMessages(done, 10000));
    sender.join();
    CloseHandle(done);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(ranOn, GetCurrentThreadId());
}
