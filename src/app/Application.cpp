#include "app/Application.h"

#include <commctrl.h>
#include <objbase.h>

#include <memory>

#include "app/MainWindow.h"
#include "app/SplashWindow.h"
#include "backup/RegFilePrivileges.h"
#include "win/MainThreadCall.h"
#include "win/MessagePump.h"

namespace quelmar {

int RunApplication(HINSTANCE, int showCmd) {
    OleInitialize(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_LINK_CLASS};
    InitCommonControlsEx(&icc);
    InitMainThreadCalls();

    // The splash fades in while nothing else happens; the main window is made behind it.
    auto splash = std::make_unique<SplashWindow>();
    splash->ShowSplash();
    EnableRegFilePrivileges();  // the backup and restore privileges of the registry files, once

    MainWindow form;
    form.OnDestroyed = [] { PostQuitMessage(0); };
    if (!form.Create(GetCommandLineA())) return 1;
    // Without a shown splash (no layered windows) there is nothing to wait for.
    while (splash->Shown() && !splash->SplashDone) {
        WaitMessage();
        if (!ProcessMessages()) break;
    }
    splash.reset();

    form.Show(showCmd == SW_HIDE ? SW_SHOWNORMAL : showCmd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (form.HandleShortcut(msg)) continue;
        if (IsDialogMessageA(form.Handle(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    OleUninitialize();
    return int(msg.wParam);
}

}  // namespace quelmar
