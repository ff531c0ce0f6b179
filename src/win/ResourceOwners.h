// ResourceOwners.h — owners of what the system hands out and wants back: COM interface pointers,
// GDI objects (brushes, fonts, bitmaps, pens), memory and window device contexts, an object
// selected into a DC, icons and image lists. Each releases exactly once, on destruction; all are
// move-only, so a copy can never release twice.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace quelmar {

// A COM interface pointer, released on destruction.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller owns.
    explicit ComPtr(T* p) : p_(p) {}
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& o) noexcept {
        if (this != &o) Reset(std::exchange(o.p_, nullptr));
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() { Reset(); }

    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For calls that hand out a new reference through a T** (the old one is released first).
    T** Put() {
        Reset();
        return &p_;
    }
    // The same for calls that take a void** (CoCreateInstance, QueryInterface).
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }
    void Reset(T* p = nullptr) {
        if (p_) p_->Release();
        p_ = p;
    }

private:
    T* p_ = nullptr;
};

// A handle the program made and frees with `Free` on destruction: GDI objects (brushes, fonts,
// bitmaps), icons, image lists. Stock objects and shared icons are never put in one.
template <typename H, auto Free>
class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(H h) : h_(h) {}
    OwnedHandle(OwnedHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    OwnedHandle& operator=(OwnedHandle&& o) noexcept {
        if (this != &o) Reset(std::exchange(o.h_, nullptr));
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle() { Reset(); }

    H Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    H Release() { return std::exchange(h_, nullptr); }
    void Reset(H h = nullptr) {
        if (h_) Free(h_);
        h_ = h;
    }

private:
    H h_ = nullptr;
};

using BrushHandle = OwnedHandle<HBRUSH, DeleteObject>;
using FontHandle = OwnedHandle<HFONT, DeleteObject>;
using BitmapHandle = OwnedHandle<HBITMAP, DeleteObject>;
using IconHandle = OwnedHandle<HICON, DestroyIcon>;   // not for LR_SHARED icons
// A list view given it with LVS_SHAREIMAGELISTS leaves it to this owner.
using ImageListHandle = OwnedHandle<HIMAGELIST, ImageList_Destroy>;

// A memory device context (CreateCompatibleDC), deleted on destruction.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith = nullptr) : dc_(CreateCompatibleDC(compatibleWith)) {}
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC() {
        if (dc_) DeleteDC(dc_);
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// The device context of a window (or of the screen for nullptr), released on destruction.
class WindowDC {
public:
    explicit WindowDC(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a DC for one scope; the previous object is selected back on
// destruction, so the owner of the selected object may delete it afterwards. Owners declared
// before the selection outlive it.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (old_) SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace quelmar
