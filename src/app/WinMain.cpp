// The process entry.
#include <windows.h>

#include "app/Application.h"

// RunApplication's result becomes the exit code; the command line is not passed on.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCmd) {
    return quelmar::RunApplication(instance, showCmd);
}
