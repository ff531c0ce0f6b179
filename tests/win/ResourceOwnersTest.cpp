// The owners of COM pointers, GDI objects and selections: each releases exactly once, also after
// moves, and a selection is undone at the end of its scope.
#include <windows.h>
#include <unknwn.h>

#include <gtest/gtest.h>

#include <utility>

#include "win/ResourceOwners.h"

using namespace quelmar;

namespace {

// A COM object that counts its references and records when the last one goes.
class CountedObject : public IUnknown {
public:
    ULONG references = 1;
    int released = 0;   // calls of Release
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        ++released;
        return --references;
    }
};

}  // namespace

TEST(ComPtr, MovesAndReleasesOnce) {
    CountedObject a, b;
    {
        ComPtr<CountedObject> first(&a);
        ComPtr<CountedObject> second(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(second.Get(), &a);
        ComPtr<CountedObject> third;
        third = std::move(second);
        EXPECT_EQ(a.released, 0) << "moving hands the reference on";
        // Put() gives up the reference held before the call that fills it.
        CountedObject** slot = third.Put();
        EXPECT_EQ(a.released, 1);
        *slot = &b;
        EXPECT_EQ(third.Get(), &b);
    }
    EXPECT_EQ(a.released, 1);
    EXPECT_EQ(b.released, 1);
    EXPECT_EQ(a.references, 0u);
    EXPECT_EQ(b.references, 0u);
}

TEST(OwnedHandle, DeletesItsObjectOnceWhereverItWasMoved) {
    HBRUSH raw = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_EQ(GetObjectType(raw), DWORD(OBJ_BRUSH));
    {
        BrushHandle first(raw);
        BrushHandle second(std::move(first));
        EXPECT_FALSE(first);
        BrushHandle third;
        third = std::move(second);
        EXPECT_EQ(GetObjectType(raw), DWORD(OBJ_BRUSH)) << "still alive while owned";
    }
    EXPECT_EQ(GetObjectType(raw), 0u) << "deleted at the end of its owner";

    HBRUSH kept = CreateSolidBrush(RGB(4, 5, 6));
    {
        BrushHandle owner(kept);
        EXPECT_EQ(owner.Release(), kept);
    }
    EXPECT_EQ(GetObjectType(kept), DWORD(OBJ_BRUSH)) << "released, not deleted";
    DeleteObject(kept);

    ImageListHandle images(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
    ASSERT_TRUE(images);
    images.Reset();
    EXPECT_FALSE(images);
}

TEST(SelectedObject, PutsThePreviousObjectBack) {
    MemoryDC dc;
    ASSERT_NE(dc.Get(), nullptr);
    const HGDIOBJ original = GetCurrentObject(dc.Get(), OBJ_BITMAP);
    const BitmapHandle bitmap(CreateCompatibleBitmap(WindowDC().Get(), 8, 8));
    {
        SelectedObject selected(dc.Get(), bitmap.Get());
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), bitmap.Get());
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_BITMAP), original);
}
