// Running command lines hidden and waiting for them, or launching them shown.
#include <gtest/gtest.h>

#include <thread>

#include "ChildProcess.h"
#include "system/ProcessControl.h"
#include "system/ProcessList.h"
#include "system/RunProgram.h"
#include "support/TestSupport.h"

namespace quelmar {
namespace {

using test::CopyChildProgram;
using test::TempFolder;

// Members are built in declaration order: the test folder, the program's path in it, the cancel
// flag, then the subfolder. By the time SetUp copies the program its folder therefore exists.
class RunProgram : public testing::Test {
protected:
    // The program runs in the caller's current folder: one on drive C:.
    void SetUp() override {
        ASSERT_TRUE(CopyChildProgram(exe_));
        SetCurrentDirectoryA(folder_.Path().c_str());
    }
    void TearDown() override {
        // Windows does not remove a folder that is a process's current one, so the test leaves it
        // before folder_ is destroyed.
        SetCurrentDirectoryA(test::ProgramFolder().c_str());
        // Each call ends one instance, so the loop runs until none is found.
        while (TerminateProcessByPath(exe_)) {}  // any child a failing test left running
    }
    // The path holds spaces and needs the quotes; "200 3" asks for 200 ms of sleep and exit code
    // 3.
    std::string Command(const std::string& args) const { return "\"" + exe_ + "\" " + args; }

    TempFolder folder_{"run"};
    const std::string exe_ = folder_ / "with space\\run child.exe";
    std::atomic<bool> cancel_{false};

private:
    bool made_ = CreateDirectoryA((folder_ / "with space").c_str(), nullptr);
};

TEST_F(RunProgram, ReturnsTheExitCodeOfTheProgram) {
    // 70000 does not fit in 16 bits, so a code cut short on the way would show.
    for (int code : {0, 3, 255, 70000})
        EXPECT_EQ(RunHiddenAndWait(Command("200 " + std::to_string(code)), cancel_), code) << code;
}

TEST_F(RunProgram, StartsTheProgramHidden) {
    // With "show" the child exits with the show state it was given. SW_HIDE is 0, so the -1 of a
    // failed start cannot pass for it.
    EXPECT_EQ(RunHiddenAndWait(Command("0 show"), cancel_), SW_HIDE);
}

TEST_F(RunProgram, MissingProgramGivesMinusOne) {
    EXPECT_EQ(RunHiddenAndWait("\"" + folder_ / "missing.exe\"", cancel_), -1);
    EXPECT_EQ(RunHiddenAndWait("", cancel_), -1);
}

TEST_F(RunProgram, CancelledBeforehandReturnsAtOnceAndLeavesTheProgramRunning) {
    cancel_ = true;
    EXPECT_EQ(RunHiddenAndWait(Command("60000 9"), cancel_), -1);
    // True means an instance was found and ended: the program had been started, and the cancel did
    // not stop it.
    EXPECT_TRUE(TerminateProcessByPath(exe_)) << "the program should still run";
}

// The Cancel button sets the flag in a message handler that runs inside the wait.
TEST_F(RunProgram, CancelFromAMessageHandlerDuringTheWait) {
    // The timer callback must be a plain function pointer, so its lambda cannot capture and
    // reaches the flag through statics. They are set anew below because they outlive one run of
    // the test.
    static std::atomic<bool>* flag = nullptr;
    static int ticks = 0;
    flag = &cancel_;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR, DWORD) {
        ++ticks;
        *flag = true;
    });
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(RunHiddenAndWait(Command("60000 9"), cancel_), -1);
    KillTimer(nullptr, timer);
    // The timer would fire again every 300 ms; a single tick shows that the wait ended at the
    // first one.
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(TerminateProcessByPath(exe_)) << "the program should still run";
}

TEST_F(RunProgram, CancelFromAnotherThreadDuringTheWait) {
    std::thread canceller([this] {
        // Only the flag changes here and no message is posted, so the wait has to notice it by
        // itself.
        Sleep(300);
        cancel_ = true;
    });
    EXPECT_EQ(RunHiddenAndWait(Command("60000 9"), cancel_), -1);
    canceller.join();
    EXPECT_TRUE(TerminateProcessByPath(exe_)) << "the program should still run";
}

TEST_F(RunProgram, MessagesAreDispatchedWhileWaiting) {
    static int ticks = 0;
    ticks = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    EXPECT_EQ(RunHiddenAndWait(Command("1000 4"), cancel_), 4);
    KillTimer(nullptr, timer);
    // About 20 ticks fit into the child's 1000 ms; asking for 3 leaves room for a slow machine.
    EXPECT_GE(ticks, 3);
}

TEST_F(RunProgram, QuitEndsTheWaitAndStaysQueued) {
    PostQuitMessage(12);
    EXPECT_EQ(RunHiddenAndWait(Command("60000 9"), cancel_), -1);
    MSG msg;
    // The wait must leave WM_QUIT for the caller's own message loop, code included. Removing it
    // here keeps it from ending the waits of later tests.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 12u);
}

TEST_F(RunProgram, LaunchStartsTheProgramShownWithoutWaiting) {
    EXPECT_TRUE(LaunchProgram(Command("3000 show")));
    // Find the launched program and read its exit code: the show state it was given.
    DWORD id = 0;
    // The launch gives no id, so snapshots are polled while the child sleeps its 3 seconds.
    for (int attempt = 0; attempt < 100 && !id; ++attempt) {
        ProcessList list;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Items(i)->FileName == "run child.exe") id = list.Items(i)->ProcessId;
        if (!id) Sleep(50);
    }
    ASSERT_NE(id, 0u) << "the launched program was not found running";
    // An open handle keeps the exit code readable after the process has ended, so it is taken
    // while the child still runs.
    UniqueHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id));
    ASSERT_TRUE(process);
    ASSERT_EQ(WaitForSingleObject(process.Get(), 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.Get(), &code);
    EXPECT_EQ(code, DWORD(SW_SHOWNORMAL));
    EXPECT_FALSE(LaunchProgram("\"" + folder_ / "missing.exe\""));
}

}  // namespace
}  // namespace quelmar
