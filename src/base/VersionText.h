// VersionText.h — version texts as the update server and the local version files give them
// ("3.0.1", "100", "2.10-beta"). They compare part by part at the dots, each part as a number when
// it is all digits and as text otherwise: 99 is older than 100, and 2.10 newer than 2.9.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string_view>

namespace quelmar {

// <0 when a is older than b, 0 when they name the same version, >0 when a is newer. Blanks round
// the texts are ignored; a missing or empty part counts as 0 ("1.2" equals "1.2.0").
int CompareVersionTexts(std::string_view a, std::string_view b);

// Whether a text can be a version at all: it starts with a digit and holds only letters, digits
// and ". - + _". An error page or a login page that a network put in the file's place is not one.
bool IsVersionText(std::string_view text);

}  // namespace quelmar
