#include <gtest/gtest.h>

#include <string>

#include "system/RemovalPath.h"

using namespace quelmar;

TEST(IsFullLocalPath, AcceptsOnlyFullLocalPaths) {
    using namespace std::string_literals;
    const struct { std::string path; bool full; } cases[] = {
        {"C:\\quelmar-tests\\a.txt", true},
        {"c:\\Program Files\\Acme\\", true},          // one final backslash
        {"D:\\x", true},
        {"C:\\a\\ leading blank\\.hidden", true},
        {"C:\\\xC3\xA9t\xC3\xA9\\b", true},           // UTF-8 names
        {"", false},
        {"C:", false},
        {"C:\\", false},                               // a drive root alone
        {"C:\\\\", false},
        {"C:a.txt", false},                            // relative to the drive's current folder
        {"a.txt", false},
        {"\\a\\b", false},                             // relative to the current drive
        {"\\\\server\\share\\a", false},
        {"\\\\?\\C:\\a", false},
        {"\\\\.\\C:", false},
        {"1:\\a", false},
        {"C:/a", false},
        {"C:\\a/b", false},
        {"C:\\a\\\\b", false},                         // doubled backslash
        {"C:\\a\\b\\\\", false},
        {"C:\\a\\..\\Windows", false},
        {"C:\\a\\.", false},
        {"C:\\..", false},
        {"C:\\a\\...", false},
        {"C:\\Windows.", false},                       // the system would drop the dot
        {"C:\\Windows \\x", false},
        {"C:\\a\\*", false},                           // the shell would expand wildcards
        {"C:\\a\\b?.txt", false},
        {"C:\\a\\b.txt:stream", false},
        {"C:\\a\\b\"c", false},
        {"C:\\a\\b|c", false},
        {"C:\\a\\b<c>", false},
        {"C:\\a\tb", false},
        {"C:\\a\0C:\\Windows"s, false},                // a zero byte would start a second item
        {"C:\\a\\b\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsFullLocalPath(c.path), c.full) << c.path;
}
