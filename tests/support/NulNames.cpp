/*
 * Calls the registry functions of ntdll.dll, which take a name with its length instead of stopping
 * at a NUL. Each class opens the parent key through Win32, makes its item relative to that handle,
 * and keeps the handle until its destructor has removed the item again.
 */
#include "support/NulNames.h"

namespace quelmar::test {

namespace {

// Handed to ntdll as it stands, so the order and types of the fields must match the system's
// counted string. Both lengths are in bytes.
struct CountedName {
    USHORT Length;
    USHORT MaximumLength;
    PWSTR Buffer;
};

struct ObjectAttributes {
    ULONG Length;
    HANDLE RootDirectory;
    CountedName* ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor;
    PVOID SecurityQualityOfService;
};

using NtCreateKeyFn = LONG(NTAPI*)(PHANDLE, ACCESS_MASK, ObjectAttributes*, ULONG, CountedName*, ULONG, PULONG);
using NtOpenKeyFn = LONG(NTAPI*)(PHANDLE, ACCESS_MASK, ObjectAttributes*);
using NtDeleteKeyFn = LONG(NTAPI*)(HANDLE);
using NtSetValueKeyFn = LONG(NTAPI*)(HANDLE, CountedName*, ULONG, ULONG, PVOID, ULONG);
using NtDeleteValueKeyFn = LONG(NTAPI*)(HANDLE, CountedName*);
using NtQueryValueKeyFn = LONG(NTAPI*)(HANDLE, CountedName*, ULONG, PVOID, ULONG, PULONG);

template <typename Fn>
Fn Native(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), name)));
}

// The result points into `name`, which must stay alive and unchanged until the native call
// returns. A NUL followed by "ab" is 3 units, so the length is 6.
CountedName Counted(std::wstring& name) {
    return CountedName{USHORT(name.size() * 2), USHORT(name.size() * 2), name.data()};
}

HKEY OpenParent(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    return RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

NulNamedKey::NulNamedKey(HKEY root, const std::string& parentPath, const std::wstring& name)
    : parent_(OpenParent(root, parentPath)), name_(name) {
    if (!parent_) return;
    CountedName counted = Counted(name_);
    ObjectAttributes attributes{sizeof(ObjectAttributes), parent_, &counted, 0x40 /* case-insensitive */, nullptr, nullptr};
    HANDLE key = nullptr;
    ULONG disposition = 0;
    // Zero is the native status for success. When it is not returned, made_ stays false and the
    // destructor deletes nothing.
    made_ = Native<NtCreateKeyFn>("NtCreateKey")(&key, KEY_ALL_ACCESS, &attributes, 0, nullptr, 0, &disposition) == 0;
    if (key) CloseHandle(key);
}

NulNamedKey::~NulNamedKey() {
    if (made_) {
        CountedName counted = Counted(name_);
        // The constructor closed its handle, so the key is opened again by name, relative to
        // parent_, which therefore has to be closed last.
        ObjectAttributes attributes{sizeof(ObjectAttributes), parent_, &counted, 0x40, nullptr, nullptr};
        HANDLE key = nullptr;
        if (Native<NtOpenKeyFn>("NtOpenKey")(&key, KEY_ALL_ACCESS | DELETE, &attributes) == 0) {
            Native<NtDeleteKeyFn>("NtDeleteKey")(key);
            CloseHandle(key);
        }
    }
    if (parent_) RegCloseKey(parent_);
}

NulNamedValue::NulNamedValue(HKEY root, const std::string& keyPath, const std::wstring& name, const std::wstring& data)
    : key_(OpenParent(root, keyPath)), name_(name) {
    if (!key_) return;
    CountedName counted = Counted(name_);
    // A copy, because the native function takes a pointer to non-const data. The size passed
    // includes the closing NUL: "abc" gives 8 bytes.
    std::wstring text = data;
    made_ = Native<NtSetValueKeyFn>("NtSetValueKey")(key_, &counted, 0, REG_SZ, text.data(),
                                                     ULONG((text.size() + 1) * 2)) == 0;
}

// The value has to fit into the 512 bytes with its header; a longer one makes the query fail and
// reads as absent.
bool NulNamedValue::Exists() const {
    std::wstring name = name_;
    CountedName counted = Counted(name);
    char buf[512];
    ULONG size = 0;
    return Native<NtQueryValueKeyFn>("NtQueryValueKey")(key_, &counted, 2 /* partial information */, buf,
                                                        sizeof buf, &size) == 0;
}

NulNamedValue::~NulNamedValue() {
    if (made_) {
        CountedName counted = Counted(name_);
        Native<NtDeleteValueKeyFn>("NtDeleteValueKey")(key_, &counted);
    }
    if (key_) RegCloseKey(key_);
}

}  // namespace quelmar::test
