// Registry names that begin with a NUL character. The Win32 interface reads every name up to its
// first NUL, so these are made and removed through the native interface, with counted names.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar::test {

// A subkey of root\parentPath whose name (`name`, NULs included) is made on construction and
// deleted on destruction, before the parent's own cleanup (which refuses such a subtree).
class NulNamedKey {
public:
    NulNamedKey(HKEY root, const std::string& parentPath, const std::wstring& name);
    ~NulNamedKey();
    NulNamedKey(const NulNamedKey&) = delete;
    NulNamedKey& operator=(const NulNamedKey&) = delete;
    bool Made() const { return made_; }

private:
    HKEY parent_ = nullptr;
    std::wstring name_;
    bool made_ = false;
};

// A REG_SZ value of root\keyPath named `name` (NULs included), removed on destruction.
class NulNamedValue {
public:
    NulNamedValue(HKEY root, const std::string& keyPath, const std::wstring& name, const std::wstring& data);
    ~NulNamedValue();
    NulNamedValue(const NulNamedValue&) = delete;
    NulNamedValue& operator=(const NulNamedValue&) = delete;
    bool Made() const { return made_; }
    bool Exists() const;

private:
    HKEY key_ = nullptr;
    std::wstring name_;
    bool made_ = false;
};

// The name as the program's text: a NUL followed by `rest`.
inline std::string NulName(const std::string& rest) { return std::string(1, '\0') + rest; }

}  // namespace quelmar::test
