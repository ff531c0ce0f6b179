// MainWindowProbe.h — the tests' one way into the main window's private parts: its controls by
// their names (probe->radioLight) and the state its handlers keep.
#pragma once
#include "app/MainWindow.h"
#include "app/ReviewPage.h"

namespace quelmar::test {

class MainWindowProbe {
public:
    explicit MainWindowProbe(MainWindow& window) : window_(window) {}

    const MainWindowControls* operator->() const { return &Controls(); }
    const MainWindowControls& Controls() const { return window_; }

    HIMAGELIST ProgramImages() const { return window_.programImages_.Get(); }
    bool FirstShowPending() const { return window_.firstShowPending_; }
    int SortColumn() const { return window_.sortColumn_; }
    bool SortAscending() const { return window_.sortAscending_; }
    ReviewPage& Review() const { return *window_.reviewPage_; }

private:
    MainWindow& window_;
};

}  // namespace quelmar::test
