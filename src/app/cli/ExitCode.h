// ExitCode.h — what the console program's exit code tells a script. The numbers are documented
// for administrators and their tools: never renumber them.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once

namespace quelmar {

enum class ExitCode : int {
    Done = 0,
    Failed = 1,
    BadUsage = 2,
    NotFound = 3,        // no program, backup or file of that name
    Cancelled = 4,       // Ctrl+C, or the question on the console answered no
    PartlyDone = 5,      // something could not be backed up, removed or restored
};

}  // namespace quelmar
