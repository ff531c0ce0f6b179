// ComInit.h — COM initialised on the calling thread for the life of the object. Nesting is fine:
// an inner initialisation only counts up. When the thread already runs another apartment model,
// COM is usable as it is and nothing is undone at the end.
#pragma once
#include <objbase.h>

namespace quelmar {

class ComInit {
public:
    explicit ComInit(DWORD model = COINIT_APARTMENTTHREADED) : ok_(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    ~ComInit() { if (ok_) CoUninitialize(); }
    ComInit(const ComInit&) = delete;
    ComInit& operator=(const ComInit&) = delete;

private:
    bool ok_;
};

}  // namespace quelmar
