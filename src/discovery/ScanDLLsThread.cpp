#include "discovery/ScanDLLsThread.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "base/AsciiText.h"
#include "discovery/PEFile.h"
#include "system/VersionInfo.h"
#include "win/MainThreadCall.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

// The findings lists hold full paths: a file found relative to the current folder (or through a
// relative PATH entry) is recorded where it is, not under a name that means another file as
// soon as the current folder changes.
std::string FullPath(const std::string& path) {
    // The wide call: its sizes are UTF-16 units, which is what the buffer is counted in.
    const std::wstring wide = ToWide(path);
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return path;
    std::wstring full(n, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return path;
    full.resize(written);
    return FromWide(full);
}

}  // namespace

ScanDLLsThread::ScanDLLsThread(const StringList& files, StringList& libraries, ScanContext context)
    : files_(files), libraries_(libraries), context_(std::move(context)), loader_(LoaderSearch::Current()) {}

ScanDLLsThread::~ScanDLLsThread() { WaitForExecute(); }

void ScanDLLsThread::Execute() {
    libraries_.Clear();
    seen_.clear();
    for (const std::string& file : files_) {
        if (Cancelled()) break;
        loadedNames_.clear();   // each executable is a process of its own
        AnalyzeExecutable(file);
    }
}

void ScanDLLsThread::ShowStatus(const std::string& text) {
    // The main thread reads Status only inside the synchronous call, while this thread waits.
    context_.Status = text;
    if (context_.ShowStatus) RunOnMainThread(context_.ShowStatus);
}

void ScanDLLsThread::AnalyzeExecutable(const std::string& path) {
    if (Cancelled()) return;
    try {
        std::vector<std::string> modules;
        bool is64 = false;
        {
            const PEInfo image = ReadPEInfo(path);
            if (!image.IsExecutable) return;
            ShowStatus("Analyzing Executable: " + path);
            modules.assign(image.ImportModules.begin(), image.ImportModules.end());
            is64 = image.Is64;
        }
        for (const std::string& module : modules) {
            if (Cancelled()) continue;
            // A process loads a module name once: what a library imports back is the copy
            // already loaded, which also ends the analysis of libraries that import each other.
            if (!loadedNames_.insert(AsciiLowerCase(module)).second) continue;
            const std::string found = loader_.Locate(module, path, is64);
            if (found.empty()) continue;
            const std::string library = FullPath(found);
            if (!seen_.insert(AsciiLowerCase(library)).second) continue;
            if (IsMicrosoftFile(library)) continue;
            libraries_.Add(library);
            AnalyzeExecutable(library);
        }
    } catch (...) {
        // A file that cannot be analysed ends its own analysis only; the caller goes on with the
        // next module or file.
    }
}

}  // namespace quelmar
