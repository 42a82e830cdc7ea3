// The white-balance test window: the chosen picture scaled into its view at the largest size of its proportions,
// the layout view laid over exactly that, holding its one rectangle, and a Test that changes nothing.
#include "foundation/OffscreenImages.h"
#include "foundation/ShellDialogs.h"
#include "foundation/testsupport/ImageFileTestReaders.h"
#include "platform/macapp/TButton.h"
#include "platform/testing/SamplePictures.h"
#include "station/editor/WhiteBalanceTestWindow.h"
#include "station/editor/tests/LayoutEditorFixture.h"
#include "station/layout/TMyObject.h"

namespace {

using namespace editortest;

class WhiteBalanceTest : public LayoutEditor {};

TEST_F(WhiteBalanceTest, ThePictureIsScaledUnderItsLayoutAndTestChangesNothing) {
    // A picture of 320 × 120 into a view of 640 × 480: 640 × 240, centred from 120 down.
    const ImageFileTestReaders readers;
    testing_support::WriteBytes(fTemp.path() / "test.jpg", testing_support::EncodeGrayJPEG(320, 120));
    ShellDialogs dialogs;
    dialogs.chooseFile = [this](FSSpec* file, OSType, SInt16) {
        *file = FileIn(FolderRef(fTemp.path()), "test.jpg");
        return OSErr(noErr);
    };
    // Has to be in place before the window is made, since the picture is chosen while the window
    // is being built. That is also why the dialogs can be reset straight afterwards.
    InstallShellDialogs(dialogs);
    TWindow* window = gViewServer->NewTemplateWindow(kWhiteBalanceTestView, nullptr);
    ResetShellDialogs();
    ASSERT_NE(dynamic_cast<TWhiteBalanceWindow*>(window), nullptr);
    auto* picture = dynamic_cast<TChooseImageView*>(window->FindSubView(ID("vw01")));
    auto* layout = dynamic_cast<TWhiteBalanceView*>(window->FindSubView(ID("layo")));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(picture->GetOffscreen(true), nullptr) << "the chosen picture was read";
    EXPECT_EQ(picture->GetOffscreen(false), nullptr) << "scaled when first drawn";
    ASSERT_NE(dynamic_cast<TMyObject*>(layout->GetMyObject()), nullptr);
    EXPECT_EQ(layout->GetLayoutObjects()->GetSize(), 1);
    // Kept from before the window opens, to compare with after the Test button.
    CLongRect_AC bounds = layout->GetMyObject()->fBounds;

    window->Open();
    // Drawing is what makes the scaled copy, so it can be asked for only after this update.
    window->UpdateWindow();
    ASSERT_NE(picture->GetOffscreen(false), nullptr);
    // The width allows a factor of 640 / 320 = 2 and the height 480 / 120 = 4. The smaller one is
    // used for both, which gives 640 x 240.
    const Rect scaled = myGetPortRect(picture->GetOffscreen(false));
    EXPECT_EQ(scaled.right - scaled.left, 640);
    EXPECT_EQ(scaled.bottom - scaled.top, 240);
    CLongRect_AC frame;
    layout->GetFrame(frame);
    // The picture leaves 480 - 240 = 240 points of height free, half of it above. With the view
    // starting at 10, 10 the top is 10 + 120 = 130 and the bottom 370.
    EXPECT_EQ(frame, CLongRect_AC(10, 130, 650, 370)) << "over the picture as drawn";

    // Sends the button's event directly to the window, without a mouse click.
    window->DoEvent(mButtonHit, window->FindSubView(ID("test")), nullptr);
    EXPECT_EQ(layout->GetLayoutObjects()->GetSize(), 1);
    EXPECT_EQ(layout->GetMyObject()->fBounds, bounds);
    window->SetFreeOnClosing(true);
    window->Close();
}

} // namespace
