// BulkDecoy.h — the machine of the bulk-uninstall tests: two programs of one maker and a sibling of
// theirs that stays, each keeping its data in the maker's AppData folder, and a program of another
// maker whose Inno Setup uninstaller declines (exit code 1: the user cancelled it).
#pragma once
#include <string>
#include <vector>

#include "inventory/ProgramRecord.h"
#include "support/TestProgram.h"
#include "support/TestSupport.h"

namespace quelmar::test {

class BulkDecoy {
public:
    explicit BulkDecoy(const TempFolder& temp);
    ~BulkDecoy();
    BulkDecoy(const BulkDecoy&) = delete;
    BulkDecoy& operator=(const BulkDecoy&) = delete;

    std::string Maker;       // the publisher of First, Second and Sibling
    std::string MakerData;   // %APPDATA%\<Maker>
    TestProgram First, Second, Sibling, Declining;

    // MakerData\<the program's display name>, holding its state.ini.
    std::string DataOf(const TestProgram& program) const;
    // First, Second and Declining, in that order: what the tests uninstall together.
    std::vector<ProgramRecord> Selected() const;
    // Where each program's uninstaller writes its done marker.
    std::string DoneMarker(const TestProgram& program) const;

private:
    std::string temp_;
};

}  // namespace quelmar::test
