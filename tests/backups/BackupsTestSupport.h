// What the tests of the Backups page and of the registry backup share: the main window of this
// process with the settings file kept as it was, and the dialogs' texts.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "support/DialogDriver.h"

namespace quelmar::test {

// Keeps "Quelmar.ini" (the backup index) as it was before a test, and starts it empty.
class AppIniKept {
public:
    AppIniKept();
    ~AppIniKept();
    AppIniKept(const AppIniKept&) = delete;
    AppIniKept& operator=(const AppIniKept&) = delete;

private:
    std::string text_;
    bool existed_;
};

// One text of the dialog that contains `part` ("" when none does).
std::string TextWith(const SeenDialog& dialog, const std::string& part);

}  // namespace quelmar::test
