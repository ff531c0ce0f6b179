// UninstallReportJson.h — an uninstall's report as the console's uninstall --json prints it: one
// JSON document for scripts, with the program as list --json writes it. The field names are
// documented in the README and are kept stable; new fields may be added, none renamed.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>

#include "app/cli/ProgramListing.h"
#include "engine/UninstallReport.h"

namespace quelmar {

// `program` is the uninstalled program's entry, or null for a folder uninstall: the document then
// names the folder (report.Program) instead.
std::string UninstallReportJson(const UninstallReport& report, const ListedProgram* program);

}  // namespace quelmar
