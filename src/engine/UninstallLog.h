// UninstallLog.h — the parts of an uninstall's report that come from its backup and its clock, and
// the log written into the backup folder.
#pragma once
#include <string>

#include "engine/UninstallReport.h"

namespace quelmar {

// "2026-12-15 18:03:11" for a day number; "" outside the calendar.
std::string ReportDate(double dateTime);

// "<finding>: <reason>" of a backup failure as a report item, split where the reason begins.
ReportItem NotBackedUpItem(const std::string& failure);

// Writes the report as "uninstall-log.txt" into the backup folder, with Windows line ends (Notepad
// of older systems shows bare line feeds as one line). A log that cannot be written leaves the
// backup as good as it is.
void WriteUninstallLog(const std::string& backupFolder, const UninstallReport& report);

}  // namespace quelmar
