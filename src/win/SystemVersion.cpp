/*
 * Asks GetVersionExA, which needs the structure's size set beforehand.
 */
#include "win/SystemVersion.h"

namespace quelmar {

OSVERSIONINFOA SystemVersion() {
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    GetVersionExA(&v);
    return v;
}

}  // namespace quelmar
