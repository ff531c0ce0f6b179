// The walker's reports, in order, on small trees under C:\quelmar-tests.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "discovery/RecurseDir.h"
#include "support/TestSupport.h"
#include "win/WideText.h"

using namespace quelmar;
using quelmar::test::TempFolder;
using quelmar::test::WriteFileText;

namespace {

// Runs one walk and returns its reports as "D <path>", "F <path>" and "End".
struct WalkLog {
    RecurseDir walker;
    std::vector<std::string> events;
    WalkLog() {
        walker.OnDirFound = [this](RecurseDir& s, const std::string& p) { Check(s); events.push_back("D " + p); };
        walker.OnFileFound = [this](RecurseDir& s, const std::string& p) { Check(s); events.push_back("F " + p); };
        walker.OnEnd = [this](RecurseDir& s) { Check(s); events.push_back("End"); };
    }
    void Check(RecurseDir& sender) { EXPECT_EQ(&sender, &walker); }
    std::vector<std::string> Walk(const std::string& dir) {
        events.clear();
        walker.Directory = dir;
        walker.Walk();
        return events;
    }
};

using Events = std::vector<std::string>;

}  // namespace

TEST(RecurseDir, EmptyFolderIsReportedOnce) {
    TempFolder t("walk");
    WalkLog log;
    const std::string dir = t / "empty";
    CreateDirectoryA(dir.c_str(), nullptr);
    EXPECT_EQ(log.Walk(dir), (Events{"D " + dir, "End"}));
    const std::string missing = t / "missing";
    EXPECT_EQ(log.Walk(missing), (Events{"D " + missing, "End"}));   // cannot be listed: reported, passed over
}

TEST(RecurseDir, SubfoldersAreReportedTwiceAfterTheirContents) {
    TempFolder t("walk");
    const std::string d = t / "D";
    WriteFileText(d + "\\a.txt", "a");
    WriteFileText(d + "\\Sub\\s.txt", "s");
    CreateDirectoryA((d + "\\Sub\\t").c_str(), nullptr);
    WriteFileText(d + "\\z.txt", "z");
    WalkLog log;
    EXPECT_EQ(log.Walk(d), (Events{
        "F " + d + "\\a.txt",
        "F " + d + "\\Sub\\s.txt",
        "D " + d + "\\Sub\\t", "D " + d + "\\Sub\\t",
        "D " + d + "\\Sub", "D " + d + "\\Sub",
        "F " + d + "\\z.txt",
        "D " + d,
        "End"}));
}

// The walker decides file or folder by the listing's own bits where the name leads back to the
// entry; the reports must stay those of a walk that asks every listed path for its attributes,
// whatever the names hold: characters of the code page, characters it lacks (listed as '?'),
// look-alike conversions, files and folders alike.
static void ReferenceWalk(const std::string& folder, Events& events) {
    WIN32_FIND_DATAA entry;
    HANDLE h = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) {
        events.push_back("D " + folder);
        return;
    }
    do {
        const std::string name = entry.cFileName;
        const std::string path = folder + "\\" + name;
        const DWORD a = GetFileAttributesA(path.c_str());
        if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY)) {
            if (name == "." || name == "..") continue;
            ReferenceWalk(path, events);
            events.push_back("D " + path);
        } else {
            events.push_back("F " + path);
        }
    } while (FindNextFileA(h, &entry));
    FindClose(h);
    events.push_back("D " + folder);
}

TEST(RecurseDir, ReportsMatchAWalkThatAsksEveryEntry) {
    TempFolder t("walk");
    const std::wstring d = ToWide(t / "Names");
    const wchar_t* folders[] = {L"plain", L"caf\u00e9", L"\u03a9mega \u65e5\u672c", L"\u0100lpha", L"dot.ted"};
    const wchar_t* files[] = {L"a.txt", L"caf\u00e9.txt", L"\u03a9.dll", L"\u0100.txt", L"noext"};
    CreateDirectoryW(d.c_str(), nullptr);
    for (const wchar_t* f : folders) {
        const std::wstring sub = d + L"\\" + f;
        CreateDirectoryW(sub.c_str(), nullptr);
        for (const wchar_t* name : files) {
            HANDLE h = CreateFileW((sub + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            ASSERT_NE(h, INVALID_HANDLE_VALUE);
            CloseHandle(h);
        }
    }
    Events expected;
    ReferenceWalk(t / "Names", expected);
    expected.push_back("End");
    WalkLog log;
    EXPECT_EQ(log.Walk(t / "Names"), expected);
}

TEST(RecurseDir, TrailingBackslashIsKeptForTheTopAndNotDoubled) {
    TempFolder t("walk");
    const std::string d = t / "Data\\";
    WriteFileText(d + "x.txt", "x");
    WalkLog log;
    EXPECT_EQ(log.Walk(d), (Events{"F " + d + "x.txt", "D " + d, "End"}));
}

TEST(RecurseDir, MaskWithoutRecursion) {
    TempFolder t("walk");
    const std::string d = t / "Backup";
    WriteFileText(d + "\\1.reg", "r");
    WriteFileText(d + "\\2.txt", "t");
    WriteFileText(d + "\\Sub\\3.reg", "r");
    WalkLog log;
    log.walker.Mask = "*.reg";
    log.walker.RecurseSubDirs = false;
    EXPECT_EQ(log.Walk(d), (Events{"F " + d + "\\1.reg", "D " + d, "End"}));
    // The subfolder is neither entered nor reported, even when its name matches the mask.
    CreateDirectoryA((d + "\\Dir.reg").c_str(), nullptr);
    EXPECT_EQ(log.Walk(d), (Events{"F " + d + "\\1.reg", "D " + d, "End"}));
    const std::string none = t / "None";
    WriteFileText(none + "\\a.txt", "t");
    EXPECT_EQ(log.Walk(none), (Events{"D " + none, "End"}));
}

TEST(RecurseDir, DriveRootWithoutRecursion) {
    WalkLog log;
    log.walker.RecurseSubDirs = false;
    const Events events = log.Walk("C:");
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "D C:");
    EXPECT_EQ(events.back(), "End");
    for (size_t i = 0; i + 2 < events.size(); ++i) {
        EXPECT_EQ(events[i].rfind("F C:\\", 0), 0u) << events[i];
        EXPECT_EQ(events[i].find("\\\\"), std::string::npos) << events[i];
    }
}

TEST(RecurseDir, StopInsideAHandlerEndsTheWalkAndStays) {
    TempFolder t("walk");
    const std::string d = t / "D";
    WriteFileText(d + "\\a.txt", "a");
    WriteFileText(d + "\\Sub\\s1.txt", "s");
    WriteFileText(d + "\\Sub\\s2.txt", "s");
    WriteFileText(d + "\\z.txt", "z");
    WalkLog log;
    log.walker.OnFileFound = [&](RecurseDir& s, const std::string& p) {
        log.events.push_back("F " + p);
        if (p.find("s1.txt") != std::string::npos) s.Stopped = true;
    };
    // The level that walked Sub still reports it when control returns; nothing else follows.
    EXPECT_EQ(log.Walk(d), (Events{"F " + d + "\\a.txt", "F " + d + "\\Sub\\s1.txt", "D " + d + "\\Sub", "End"}));
    EXPECT_EQ(log.Walk(d), (Events{"End"}));   // a stopped walker stays stopped
}

TEST(RecurseDir, HandlerErrorsLeaveTheWalk) {
    TempFolder t("walk");
    WriteFileText(t / "a.txt", "a");
    WalkLog log;
    log.walker.OnFileFound = [](RecurseDir&, const std::string&) { throw std::runtime_error("handler"); };
    EXPECT_THROW(log.Walk(t.Path()), std::runtime_error);
    EXPECT_EQ(log.events, Events{});   // OnEnd is not raised past the error
}

// A junction or symbolic link is reported once, like a folder that cannot be listed, and never
// entered: what it holds lies elsewhere. A walk that starts at a link does not enter it either.
TEST(RecurseDir, LinksAreReportedNotEntered) {
    const std::string links = quelmar::test::LinkFixture("scan");
    if (links.empty()) GTEST_SKIP() << "run through ctest: tests/link-fixture.sh makes the links";
    WalkLog log;
    const std::string holder = links + "Holder";
    EXPECT_EQ(log.Walk(holder), (Events{"D " + holder + "\\QmxLink", "D " + holder, "End"}));
    EXPECT_EQ(log.Walk(holder + "\\QmxLink"), (Events{"D " + holder + "\\QmxLink", "End"}));
}
