// CliOutput.h — where a console command writes: its results to standard output and one line per
// failure to standard error. Text is UTF-8; tests capture it instead of a console.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

class CliOutput {
public:
    virtual ~CliOutput() = default;
    virtual void Out(std::string_view utf8) = 0;
    virtual void Err(std::string_view utf8) = 0;
    // Why output written to Out did not arrive (a full disk, a closed pipe), or "" when it did.
    virtual std::string OutFailure() const { return {}; }
};

// Kept in memory, for tests and for commands that build their output before printing it.
class CapturedOutput : public CliOutput {
public:
    void Out(std::string_view utf8) override { out.append(utf8); }
    void Err(std::string_view utf8) override { err.append(utf8); }
    std::string out;
    std::string err;
};

}  // namespace quelmar
