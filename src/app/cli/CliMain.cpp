// The console program's entry: quelmar-cli.exe.
#include <windows.h>

#include "app/cli/CliCommands.h"
#include "app/cli/ConsoleArguments.h"
#include "app/cli/ConsoleOutput.h"

int main() {
    // Scripts run unattended: a drive without a medium must fail the call, not wait for a box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    quelmar::ConsoleOutput out;
    return quelmar::RunCli(quelmar::ProcessArguments(), out);
}
