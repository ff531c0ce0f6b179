// ApplicationTitle.h — the application's title: the caption of dialogs that have no caption of
// their own.
#pragma once

namespace quelmar {

inline constexpr char kApplicationTitle[] = "Quelmar";

}  // namespace quelmar
