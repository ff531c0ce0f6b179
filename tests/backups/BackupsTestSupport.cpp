/*
 * Holds the settings file's bytes in memory and deletes the file while a test runs, then writes
 * them back; it also picks one control's text out of a recorded dialog.
 */
#include "BackupsTestSupport.h"

#include "app/AppPaths.h"
#include "support/Snapshots.h"
#include "support/TestSupport.h"

namespace quelmar::test {

AppIniKept::AppIniKept() : existed_(FileExists(AppIniPath())) {
    if (existed_) text_ = ReadFileBytes(AppIniPath());
    DeleteFileA(AppIniPath().c_str());
}

AppIniKept::~AppIniKept() {
    // Whatever the test wrote goes first, so a file that was absent before is absent again.
    DeleteFileA(AppIniPath().c_str());
    if (existed_) WriteFileText(AppIniPath(), text_);
}

std::string TextWith(const SeenDialog& dialog, const std::string& part) {
    for (const SeenControl& c : dialog.controls)
        if (c.text.find(part) != std::string::npos) return c.text;
    return {};
}

}  // namespace quelmar::test
