#include "app/Application.h"

namespace quelmar {

int RunApplication(HINSTANCE, int) {
    MessageBoxA(nullptr, "Quelmar", "Quelmar", MB_OK);
    return 0;
}

}  // namespace quelmar
