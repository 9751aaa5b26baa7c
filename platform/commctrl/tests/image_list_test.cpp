// Image lists: the standard images become icons that draw with their transparency (help
// and print recognisable by their colours), bad indexes and handles fail cleanly.
#include "commctrl/image_list.h"
#include "commctrl/tests/commctrl_fixture.h"

namespace ce::commctrl::testing {
namespace {

// Each test gets a fresh 16 by 16 list that holds the standard images. SetUp reserves room for 15
// images with growth by 1, and TearDown destroys the list.
class ImageListTest : public CommonControlsTest {
 protected:
  void SetUp() override {
    CommonControlsTest::SetUp();
    list_ = ImageList_Create(16, 16, ILC_COLOR16 | ILC_MASK, 15, 1);
    ASSERT_NE(list_, nullptr);
    ASSERT_TRUE(AddStandardImages(list_).ok());
  }
  void TearDown() override {
    ImageList_Destroy(list_);
    CommonControlsTest::TearDown();
  }
  HIMAGELIST list_ = nullptr;
};

TEST_F(ImageListTest, StandardImagesBecomeIconsThatDraw) {
  EXPECT_EQ(ImageList_GetImageCount(list_), kStandardImageCount);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list_, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  const struct {
    int index;
    COLORREF colour;  // the picture's main colour
    // The least number of the canvas's 256 pixels that must show exactly that colour.
    int at_least;
  } cases[] = {
      {STD_HELP, RGB(0, 0, 200), 80},  // a blue disc
      {STD_PRINT, RGB(192, 192, 192), 20},  // a grey printer
      {STD_DELETE, RGB(208, 0, 0), 20},  // a red cross
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    // The same image is asked for as a separate icon each time and destroyed after drawing, so no
    // icon outlives its loop round.
    HICON icon = ImageList_GetIcon(list_, c.index, ILD_TRANSPARENT);
    ASSERT_NE(icon, nullptr);
    Canvas canvas(16, 16);
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL));
    EXPECT_GE(canvas.Count(c.colour), c.at_least);
    // The corner must stay white, so the image left its edge undrawn.
    EXPECT_EQ(canvas.At(0, 0), RGB(255, 255, 255)) << "transparent corner";
    DestroyIcon(icon);
  }
  // The print image has paper (white), a body (grey) and a green lamp.
  HICON print = ImageList_GetIcon(list_, STD_PRINT, ILD_TRANSPARENT);
  Canvas canvas(16, 16);
  DrawIconEx(canvas.dc(), 0, 0, print, 16, 16, 0, nullptr, DI_NORMAL);
  // Two fixed pixels pin the print image's layout: x 11, y 8 must be the lamp's green and x 4, y 1
  // black.
  EXPECT_EQ(canvas.At(11, 8), RGB(0, 160, 0));
  EXPECT_EQ(canvas.At(4, 1), RGB(0, 0, 0));
  DestroyIcon(print);
}

TEST_F(ImageListTest, DrawPutsTheImageAtItsPlace) {
  Canvas canvas(16, 16);
  ASSERT_TRUE(ImageList_Draw(list_, STD_HELP, canvas.dc(), 0, 0, ILD_TRANSPARENT));
  // Pixel (7, 7) is near the centre of the 16 by 16 image and belongs to the white mark; (2, 7)
  // lies on the blue disc to its left.
  EXPECT_EQ(canvas.At(7, 7), RGB(255, 255, 255)) << "the question mark";
  EXPECT_EQ(canvas.At(2, 7), RGB(0, 0, 200));
}

TEST_F(ImageListTest, BadIndexesAndHandlesFail) {
  // Cleared first, so the check below sees only an error set by this call.
  SetLastError(0);
  // Both 15 and -1 are expected to fall outside the list and give no icon. Only the first one also
  // checks the error code.
  EXPECT_EQ(ImageList_GetIcon(list_, 15, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(ImageList_GetIcon(list_, -1, 0), nullptr);
  HIMAGELIST gone = ImageList_Create(16, 16, 0, 1, 1);
  ASSERT_TRUE(ImageList_Destroy(gone));
  // Once destroyed, the handle is refused: it gives no icon, a second destroy fails and the count
  // reads 0.
  EXPECT_EQ(ImageList_GetIcon(gone, 0, 0), nullptr);
  EXPECT_FALSE(ImageList_Destroy(gone));
  EXPECT_EQ(ImageList_GetImageCount(gone), 0);
  EXPECT_EQ(ImageList_Create(0, 16, 0, 1, 1), nullptr);
  const BYTE damaged[] = {0x89, 'P', 'N', 'G', 0, 1, 2};
  // Seven bytes that begin like a PNG signature but stop short. Adding them must fail and leave
  // the image count unchanged.
  EXPECT_FALSE(AddPngImage(list_, damaged).ok());
  EXPECT_EQ(ImageList_GetImageCount(list_), kStandardImageCount);
  // Removing index 0 shortens the list by one; RemoveAll then leaves it empty.
  EXPECT_TRUE(ImageList_Remove(list_, 0));
  EXPECT_EQ(ImageList_GetImageCount(list_), kStandardImageCount - 1);
  EXPECT_TRUE(ImageList_RemoveAll(list_));
  EXPECT_EQ(ImageList_GetImageCount(list_), 0);
}

}  // namespace
}  // namespace ce::commctrl::testing
