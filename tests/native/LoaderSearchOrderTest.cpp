/*
 * Checks the ordered list of paths LoaderCandidates gives for a module name, an importer's folder
 * and the system folders with PATH.
 */
#include <gtest/gtest.h>

#include "discovery/LoaderSearchOrder.h"

using namespace quelmar;

TEST(LoaderCandidates, FollowTheLoadersOrder) {
    // PATH here has an empty entry, a quoted folder and the system folder in other letter case.
    // The expected lists skip the first, drop the quotes of the second and leave out the third as
    // a repeat, so folders compare without regard to case.
    const LoaderFolders folders{"C:\\windows\\system32", "C:\\windows", "C:\\Tools;;\"C:\\Quoted Dir\";c:\\WINDOWS\\system32"};
    const struct {
        const char* what;
        std::string module, importer;
        std::vector<std::string> expected;
    } cases[] = {
        {"importer's folder, system, 16-bit system, Windows, then PATH without repeats",
         "acmecore.dll",
         "C:\\Program Files\\Acme\\",
         {"C:\\Program Files\\Acme\\acmecore.dll", "C:\\windows\\system32\\acmecore.dll",
          "C:\\windows\\System\\acmecore.dll", "C:\\windows\\acmecore.dll", "C:\\Tools\\acmecore.dll",
          "C:\\Quoted Dir\\acmecore.dll"}},
        {"an importer in the system folder", "a.dll", "C:\\windows\\system32",
         {"C:\\windows\\system32\\a.dll", "C:\\windows\\System\\a.dll", "C:\\windows\\a.dll", "C:\\Tools\\a.dll",
          "C:\\Quoted Dir\\a.dll"}},
        {"a module named with a path is only itself", "D:\\lib\\x.dll", "C:\\App", {"D:\\lib\\x.dll"}},
        {"no name, no candidate", "  ", "C:\\App", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(LoaderCandidates(c.module, c.importer, folders), c.expected) << c.what;
}
