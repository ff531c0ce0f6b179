// EnvironmentText.h — environment variables and %NAME% expansion as text.
#pragma once
#include <string>

namespace quelmar {

// The variable's value; "" when it is not set or empty.
std::string GetEnvironmentText(const std::string& name);
// The text with every %NAME% reference the system knows replaced; unknown references stay.
std::string ExpandEnvironmentText(const std::string& text);

}  // namespace quelmar
