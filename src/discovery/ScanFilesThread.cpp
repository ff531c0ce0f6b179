#include "discovery/ScanFilesThread.h"

#include <shlobj.h>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/LeftoverMatch.h"
#include "discovery/ShellLink.h"
#include "win/ComInit.h"
#include "win/MainThreadCall.h"
#include "win/ShellFolders.h"

namespace quelmar {

namespace {

// The shortcut pass of the fast mode: the user's and all users' Startup, desktop and Start menu.
const int kShortcutFolders[] = {CSIDL_STARTUP,          CSIDL_DESKTOP,         CSIDL_STARTMENU,
                                CSIDL_COMMON_STARTMENU, CSIDL_COMMON_STARTUP, CSIDL_COMMON_DESKTOPDIRECTORY};

// The drive root of the Windows folder: C:\WINDOWS gives C:\.
std::string SystemDriveRoot() {
    const std::string windows = WindowsFolder();
    const size_t colon = windows.find(":\\");
    return colon == std::string::npos ? std::string() : windows.substr(0, colon + 2);
}

}  // namespace

ScanFilesThread::ScanFilesThread(const StringList& roots, const StringList& terms, StringList& files,
                                   StringList& folders, StringList& shortcuts, ScanContext context)
    : roots_(roots), terms_(terms), files_(files), folders_(folders), shortcuts_(shortcuts),
      context_(std::move(context)), walker_(std::make_unique<RecurseDir>()) {
    walker_->OnDirFound = [this](RecurseDir&, const std::string& folder) { FolderCheck(folder); };
    walker_->OnFileFound = [this](RecurseDir&, const std::string& file) { FileCheck(file); };
}

// The walker and the context must outlive a terminated scan that is still unwinding.
ScanFilesThread::~ScanFilesThread() { WaitForExecute(); }

void ScanFilesThread::Execute() {
    Done = false;
    {
        ComInit com;   // for the shortcut readings; each reading nests its own
        try {
            Scan();
        } catch (...) {
            // An error ends the whole scan; the findings so far stay, and the owner sees Done.
        }
    }
    walker_.reset();
}

void ScanFilesThread::Scan() {
    protected_ = context_.PlacesOrCurrent();
    matchTerms_ = PrepareMatchTerms(terms_, protected_->FolderPaths());
    ResolveShortcuts = false;
    for (const std::string& root : roots_) ScanRoot(root);
    if (!WalkStandardFolders) return;
    if (context_.Fast) {
        ScanRoot(ProgramFilesFolder());
        // 32-bit programs too.
        const std::string programFiles32 = SpecialFolderPath(CSIDL_PROGRAM_FILESX86);
        if (!AsciiSameText(programFiles32, ProgramFilesFolder())) ScanRoot(programFiles32);
        ScanRoot(SpecialFolderPath(CSIDL_PROFILE));
        ScanRoot(SystemFolder());
        ResolveShortcuts = true;
        // The data programs keep for all users; it holds the all-users Start menu, whose
        // shortcuts are judged by their targets.
        ScanRoot(SpecialFolderPath(CSIDL_COMMON_APPDATA));
        for (int csidl : kShortcutFolders) ScanRoot(SpecialFolderPath(csidl));
    } else {
        ResolveShortcuts = false;
        ScanRoot(SystemDriveRoot());
    }
}

void ScanFilesThread::ScanRoot(const std::string& path) {
    // Roots come from uninstall commands as written: a quoted command leaves a quote in front of
    // the folder. A quote is never part of a Windows path, so it is dropped, and the folder is
    // walked. A root that is then blank (a command naming no folder, a special folder the system
    // lacks) has nothing to walk.
    std::string folder;
    for (char c : path)
        if (c != '"') folder += c;
    folder = ExcludeTrailingBackslash(Trim(folder));
    if (folder.empty()) return;
    walker_->Directory = folder;
    walker_->Walk();
}

void ScanFilesThread::ShowStatus(std::string text) {
    context_.Status = std::move(text);
    // Each synchronous call is two thread switches (about 0.1 to 0.8 ms under Wine), which on
    // every folder report would double the scan of a large tree. The line is shown at most every
    // kStatusIntervalMs; the eye takes in no more than that anyway.
    const ULONGLONG now = GetTickCount64();
    if (statusShown_ && now - lastStatusTick_ < kStatusIntervalMs) return;
    statusShown_ = true;
    lastStatusTick_ = now;
    if (context_.ShowStatus) RunOnMainThread(context_.ShowStatus);
}

void ScanFilesThread::FolderCheck(const std::string& folder) {
    if (context_.CancelRequested || Terminated()) walker_->Stopped = true;   // this report is still handled
    ShowStatus("Directory: " + folder);
    if (FolderMatches(matchTerms_, folder) && !protected_->Protects(folder)) folders_.Add(folder);
}

void ScanFilesThread::FileCheck(const std::string& file) {
    if (context_.CancelRequested || Terminated()) walker_->Stopped = true;
    if (++fileCounter_ >= 250) {
        fileCounter_ = 0;
        ShowStatus("File: " + file);
    }
    if (ResolveShortcuts && AsciiSameText(ExtractFileExt(file), ".lnk")) {
        // In the shortcut pass a shortcut is judged by its target alone; one whose target cannot
        // be read is no finding at all, and neither is one to another program or the system.
        const std::string target = GetShortcutTarget(file);
        if (!IsBlank(target) && ShortcutTargetMatches(matchTerms_, target) && !protected_->Protects(target) &&
            !protected_->Protects(file))
            shortcuts_.Add(file);
        return;
    }
    if (FileMatches(matchTerms_, file) && !protected_->Protects(file)) files_.Add(file);
}

}  // namespace quelmar
