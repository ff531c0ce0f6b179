// UnattendedUninstall.h — an uninstall as a script runs it: confirmed, no review, no restore
// point, with a backup store of the test's own.
#pragma once
#include <string>

#include "engine/UninstallReport.h"
#include "engine/UninstallSequence.h"
#include "support/RecordingView.h"
#include "support/TestSupport.h"

namespace quelmar::test {

struct UnattendedUninstall {
    explicit UnattendedUninstall(const TempFolder& temp)
        : session(view), setup{BackupStore(temp / "Backups", temp / "Quelmar.ini"), temp / "Quelmar.ign"} {
        view.Answers = {tmAnswerYes};
        session.RestorePointRequest = [](const std::string&) { return std::string(); };
    }
    UninstallOutcome Run(const ProgramRecord& program) { return RunUninstall(session, program, setup); }

    RecordingView view;
    UninstallSession session;
    UninstallSetup setup;
};

// The uninstall's report, for a failure message.
inline std::string ReportText(const UninstallReport& report) {
    std::string text = "\nThe uninstall's report:\n";
    for (const ReportItem& item : report.Items) text += "  " + ReportItemLine(item) + "\n";
    return text;
}

}  // namespace quelmar::test
