// The owners of handles.h that have a release of their own to get right: the icon owner's, and the COM
// reference's, which the DirectDraw4 maker relies on to give the first interface back.
#include "framework/handles.h"

#include "app/d3d/direct_draw.h"

#include <gtest/gtest.h>

namespace {

// An icon of this process's own, which DestroyIcon really frees (a shared one from LoadIcon it would not).
HICON NewOwnIcon() {
    return CopyIcon(LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));
}

bool IconExists(HICON icon) {
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return false;
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return true;
}

TEST(LoadedIconTest, DestroysTheIconAtTheEndOfItsScopeAndNotBefore) {
    const HICON icon = NewOwnIcon();
    ASSERT_NE(nullptr, icon);
    {
        LoadedIcon owner(icon);
        EXPECT_TRUE(IconExists(owner.get()));
    }
    EXPECT_FALSE(IconExists(icon)) << "the icon outlived its owner";
}

TEST(LoadedIconTest, AnEmptyOwnerIsFalseAndReleasedHandsTheIconBack) {
    EXPECT_FALSE(LoadedIcon());
    const HICON icon = NewOwnIcon();
    ASSERT_NE(nullptr, icon);
    {
        LoadedIcon owner(icon);
        EXPECT_TRUE(owner);
        EXPECT_EQ(icon, owner.release());
    }
    EXPECT_TRUE(IconExists(icon)) << "a released icon is the caller's";
    DestroyIcon(icon);
}

// Each interface of a DirectDraw object counts its own references: the count a Release of one returns shows
// what is still held through that interface.
class DirectDrawReferenceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CreateDirectDraw4(nullptr, &directDraw_)); }
    void TearDown() override {
        if (directDraw_)
            directDraw_->Release();
    }
    // How many references to the first interface are held, apart from the one taken here to look.
    ULONG FirstInterfaceHeld() {
        IDirectDraw* first = nullptr;
        if (FAILED(directDraw_->QueryInterface(IID_IDirectDraw, reinterpret_cast<void**>(&first))))
            return ~0u;
        return first->Release();
    }

    IDirectDraw4* directDraw_ = nullptr;
};

TEST_F(DirectDrawReferenceTest, MakerKeepsNoFirstInterfaceAndHandsOutOneReference) {
    EXPECT_EQ(0u, FirstInterfaceHeld()) << "the interface DirectDrawCreate gave was not released";
    EXPECT_EQ(0u, directDraw_->Release()) << "more than one reference was handed out";
    directDraw_ = nullptr;
}

TEST_F(DirectDrawReferenceTest, ComRefReleasesWhatItHeldOnOutOnResetAndAtItsEnd) {
    {
        ComRef<IDirectDraw> held;
        ASSERT_EQ(DD_OK, directDraw_->QueryInterface(IID_IDirectDraw, held.outVoid()));
        EXPECT_EQ(1u, FirstInterfaceHeld());
        ASSERT_EQ(DD_OK, directDraw_->QueryInterface(IID_IDirectDraw, held.outVoid()));
        EXPECT_EQ(1u, FirstInterfaceHeld()) << "out() kept the reference it held before";
        held.reset();
        EXPECT_EQ(nullptr, held.get());
        EXPECT_EQ(0u, FirstInterfaceHeld()) << "reset() kept its reference";
        ASSERT_EQ(DD_OK, directDraw_->QueryInterface(IID_IDirectDraw, held.outVoid()));
    }
    EXPECT_EQ(0u, FirstInterfaceHeld()) << "the end of the scope kept the reference";
}

}  // namespace
