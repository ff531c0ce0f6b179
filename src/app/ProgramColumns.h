// ProgramColumns.h — the columns of the program list, in their order.
#pragma once

namespace quelmar {

enum ProgramColumn { kNameColumn, kPublisherColumn, kVersionColumn, kSizeColumn, kInstalledColumn, kStatusColumn };
inline constexpr int kProgramColumnCount = 6;
inline constexpr const char* kProgramColumns[kProgramColumnCount] = {"Name",  "Publisher",    "Version",
                                                                     "Size",  "Installed on", "Status"};

}  // namespace quelmar
