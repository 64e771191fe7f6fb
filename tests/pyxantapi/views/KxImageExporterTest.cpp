// Off-screen export of a view: image sizes and pixels on the memory-bitmap and p-buffer
// targets, captions, image files read back, the clipboard handler, failures, and what the
// view gets back when the exporter lets go of it.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "../render/ImageTestSupport.h"
#include "ExportTestView.h"
#include "KxDIBSection.h"
#include "KxDrawContext.h"
#include "KxFlipbookAnimation.h"
#include "KxImageExporter.h"
#include "KxOGLExtensions.h"
#include "KxRGBImage.h"
#include "KxRenderContextWin.h"
#include "KxView.h"
#include "platform/GLContext.h"
#include "platform/Text.h"

namespace {

// Channels of 0 or 255 need no rounding, which lets kximgexptest_Is compare exactly instead of
// within a tolerance.
const unsigned char kximgexptest_Red[3] = {255, 0, 0};
const unsigned char kximgexptest_Green[3] = {0, 255, 0};
const unsigned char kximgexptest_Blue[3] = {0, 0, 255};

bool kximgexptest_Is(const KxColor3ub& p, const unsigned char* rgb)
{
  return p.r == rgb[0] && p.g == rgb[1] && p.b == rgb[2];
}

// The scene's colour at (x, y), bottom-up, away from the quarter edges.
void kximgexptest_ExpectScene(const KxRGBImage& image, int w, int h)
{
  // A wrong size ends this helper before it reads pixels at positions meant for another size. It
  // ends only the helper; the calling test goes on.
  ASSERT_EQ(image.GetSize().first, w);
  ASSERT_EQ(image.GetSize().second, h);
  // Each probe sits in the middle of a quarter: for 64 x 48 they are (16, 12), (48, 36), (48, 12)
  // and (16, 36). Red at the lower left and green at the upper right reveal a picture that is
  // flipped or mirrored.
  EXPECT_TRUE(kximgexptest_Is(image.GetPixel(w / 4, h / 4), kximgexptest_Red));
  EXPECT_TRUE(kximgexptest_Is(image.GetPixel(3 * w / 4, 3 * h / 4), kximgexptest_Green));
  EXPECT_TRUE(kximgexptest_Is(image.GetPixel(3 * w / 4, h / 4), kximgexptest_Blue));
  EXPECT_TRUE(kximgexptest_Is(image.GetPixel(w / 4, 3 * h / 4), kximgexptest_Blue));
}

// Bounding box (x0, y0, x1, y1 inclusive, bottom-up) of pixels of `rgb`; x0 = -1 for none.
struct KxExportTestBox {
  // The -1 also tells the scan that no pixel has been found yet, so it must stay outside the valid
  // coordinates.
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
};
KxExportTestBox kximgexptest_Box(const KxRGBImage& image, const unsigned char* rgb)
{
  KxExportTestBox box;
  for (int y = 0; y < image.GetSize().second; y++)
    for (int x = 0; x < image.GetSize().first; x++) {
      if (!kximgexptest_Is(image.GetPixel(x, y), rgb)) continue;
      // Pixels arrive row by row from the bottom. With matches at (9, 1) and then (4, 2), the box
      // starts as 9, 1, 9, 1 and grows to 4, 1, 9, 2.
      if (box.x0 < 0 || x < box.x0) box.x0 = x;
      if (box.y0 < 0 || y < box.y0) box.y0 = y;
      if (x > box.x1) box.x1 = x;
      if (y > box.y1) box.y1 = y;
    }
  return box;
}

std::vector<unsigned char> kximgexptest_Bytes(const std::string& path)
{
  // A file that cannot be opened gives an empty vector, so the tests assert that saving worked
  // before they compare bytes.
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// A loader that finds no p-buffer entry point, as a driver without p-buffers would.
void* kximgexptest_NoPBuffer(const char* name)
{
  // Matching a fragment catches the whole family of names, such as wglCreatePbufferARB; other
  // names still go to the normal loader, so the rest of OpenGL keeps working.
  if (std::strstr(name, "Pbuffer")) return nullptr;
  return KxDefaultGetProcAddress(name);
}

// Each test runs twice: the parameter true asks for the p-buffer target, false for the memory
// bitmap.
class KxImageExporterTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override
  {
    // A skip in SetUp also keeps the test body from running, so the tests can use view.own without
    // checking it.
    if (!view.own) GTEST_SKIP() << "no off-screen OpenGL here";
    exporter.SetUsePBuffer(GetParam());
  }
  // The view must be declared before the exporter. Members are destroyed in reverse order, so the
  // exporter goes first and can still give a living view its context and size back.
  KxExportTestView view;
  KxImageExporter exporter;
};

INSTANTIATE_TEST_SUITE_P(Targets, KxImageExporterTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "PBuffer" : "Bitmap");
                         });

TEST_P(KxImageExporterTest, ImagesTakeTheViewSizeThenTheSizeSet)
{
  ASSERT_TRUE(exporter.AttachView(&view));
  EXPECT_EQ(exporter.GetUsePBuffer(), GetParam());
  // Only the bitmap target has a DIB section; on the p-buffer target the pointer is null.
  EXPECT_EQ(exporter.GetDIBSection() != nullptr, !GetParam());
  KxRGBImage image;
  ASSERT_TRUE(exporter.Render(&image));
  EXPECT_EQ(view.drawnWith, exporter.GetOffscreenRC());
  kximgexptest_ExpectScene(image, 64, 48);

  // Resizing while a view is attached keeps it attached and gives it the new window size, as the
  // checks below show.
  ASSERT_TRUE(exporter.SetImageSize(150, 70));
  EXPECT_FALSE(exporter.GetUseViewSize());
  EXPECT_EQ(exporter.GetView(), &view);
  ASSERT_TRUE(exporter.Render(&image));
  kximgexptest_ExpectScene(image, 150, 70);
  int w = 0, h = 0;
  view.GetWindowSize(&w, &h);
  EXPECT_EQ(w, 150);
  EXPECT_EQ(h, 70);

  // The size in use keeps the target as it is.
  KxRenderContextWin* target = exporter.GetOffscreenRC();
  EXPECT_TRUE(exporter.SetImageSize(150, 70));
  EXPECT_EQ(exporter.GetOffscreenRC(), target);

  // Zero is refused like a negative size, although the message speaks only of negative ones.
  const int bad[][2] = {{0, 10}, {10, 0}, {-5, 10}, {10, -1}};
  for (const auto& size : bad) {
    // Clearing first makes sure that the error read below comes from this call and not from the
    // previous size.
    exporter.ClearError();
    EXPECT_FALSE(exporter.SetImageSize(size[0], size[1]));
    KxError error;
    ASSERT_TRUE(exporter.GetError(error));
    EXPECT_EQ(error.GetCode(), 1005);
    EXPECT_EQ(error.GetMessage(), KxString("Image dimensions cannot be negative"));
    exporter.GetImageSize(&w, &h);
    EXPECT_EQ(w, 150);
    EXPECT_EQ(h, 70);
  }
  // The refused sizes must leave not only the numbers but also the target usable at 150 x 70.
  ASSERT_TRUE(exporter.Render(&image));
  kximgexptest_ExpectScene(image, 150, 70);

  // Back to the view's size: the view still has the exporter's last window size.
  ASSERT_TRUE(exporter.SetUseViewSize(true));
  // Detaching gives the view its 64 x 48 window back, and the new attach then takes its image size
  // from there.
  ASSERT_TRUE(exporter.DetachView());
  ASSERT_TRUE(exporter.AttachView(&view));
  exporter.GetImageSize(&w, &h);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
}

TEST_P(KxImageExporterTest, DetachAndDestructionGiveTheViewItsOwnState)
{
  view.SetUseFlipbook(true);
  // The context is taken off and put back after the flip-book is requested. The checks below
  // confirm that an enabled flip-book exists, since otherwise there would be no flip-book state to
  // restore.
  view.SetRenderContext(nullptr);
  view.SetRenderContext(view.own);
  KxFlipbookAnimation* flipbook = view.GetDrawContext()->GetFlipbookAnimation();
  ASSERT_TRUE(flipbook);
  const bool flipbookOn = flipbook->IsEnabled();
  EXPECT_TRUE(flipbookOn);
  {
    // This exporter is never detached by hand; leaving the block makes its destructor give the
    // view back. Its 40 x 30 size differs from the view's 64 x 48, so a window size that was not
    // restored shows up.
    KxImageExporter scoped;
    scoped.SetUsePBuffer(GetParam());
    ASSERT_TRUE(scoped.SetImageSize(40, 30));
    ASSERT_TRUE(scoped.AttachView(&view));
    EXPECT_EQ(view.GetDrawContext()->GetRenderContext(), scoped.GetOffscreenRC());
    // Whatever the flip-book does meanwhile, the view's own state comes back.
    flipbook->SetEnabled(scoped.GetOffscreenRC(), !flipbookOn);
  }
  // Round 0 checks what the destructor above restored. It then attaches and detaches the fixture's
  // exporter, and round 1 checks the same state after an explicit DetachView.
  for (int round = 0; round < 2; round++) {
    EXPECT_EQ(view.GetDrawContext()->GetRenderContext(), view.own);
    int w = 0, h = 0;
    view.GetWindowSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_EQ(flipbook->IsEnabled(), flipbookOn);
    ASSERT_TRUE(view.Draw(false, false));
    EXPECT_EQ(view.drawnWith, view.own);
    if (round == 0) {
      ASSERT_TRUE(exporter.AttachView(&view));
      ASSERT_TRUE(exporter.DetachView());
    }
  }
  EXPECT_FALSE(exporter.DetachView());
  // The target stays for the next attach.
  EXPECT_NE(exporter.GetOffscreenRC(), nullptr);
}

TEST_P(KxImageExporterTest, EverythingAnswersFalseWithoutAView)
{
  KxRGBImage image;
  int calls = 0;
  // The handler refers to the local counter, so the previous handler has to be put back before the
  // test returns.
  KxClipboardImageHandler previous =
      KxSetClipboardImageHandler([&calls](const std::vector<unsigned char>&) {
        calls++;
        return true;
      });
  EXPECT_FALSE(exporter.Render(&image));
  EXPECT_FALSE(exporter.CopyToImage(&image));
  EXPECT_FALSE(exporter.SaveImage(KxRGBImage::FILE_BMP, KxString("/tmp/unused.bmp"), true, &image));
  // SaveImage remembers the format and the file name even when it fails for lack of a view.
  EXPECT_EQ(exporter.GetImageFormat(), KxRGBImage::FILE_BMP);
  EXPECT_EQ(exporter.GetFileName(), KxString("/tmp/unused.bmp"));
  EXPECT_FALSE(exporter.CopyToClipboard(true));
  EXPECT_FALSE(exporter.AttachView(nullptr));
  // Having no view counts as a plain refusal: the calls answer false but leave no error behind.
  EXPECT_FALSE(exporter.HasError());
  EXPECT_EQ(calls, 0);
  KxSetClipboardImageHandler(previous);
}

TEST_P(KxImageExporterTest, ClipboardGetsThePackedBitmap)
{
  std::vector<unsigned char> received;
  bool answer = true;
  KxClipboardImageHandler previous =
      KxSetClipboardImageHandler([&](const std::vector<unsigned char>& packed) {
        received = packed;
        return answer;
      });
  ASSERT_TRUE(exporter.AttachView(&view));
  ASSERT_TRUE(exporter.CopyToClipboard(true));
  KxRGBImage image;
  ASSERT_TRUE(exporter.CopyToImage(&image));
  // Building the expected bytes from the exported image works for both targets, as the p-buffer
  // has no section of its own to compare with.
  KxDIBSection expected;
  ASSERT_TRUE(expected.SetFromImage(&image));
  EXPECT_EQ(received, expected.MakePackedDIB());
  if (!GetParam()) {
    EXPECT_EQ(received, exporter.GetDIBSection()->MakePackedDIB());
  }

  // CopyToClipboard passes on the handler's answer, and it also answers false when no handler is
  // installed.
  answer = false;
  EXPECT_FALSE(exporter.CopyToClipboard(false));
  KxSetClipboardImageHandler(nullptr);
  EXPECT_FALSE(exporter.CopyToClipboard(false));
  KxSetClipboardImageHandler(previous);
}

TEST(KxImageExporterTargetsTest, BothTargetsGiveTheSamePixels)
{
  // At three bytes a pixel, a row of 57 takes 171 bytes and is padded to 172. Code that ignored
  // the padding would shift each row a little further than the one before.
  KxExportTestView view(57, 33);  // an odd width pads the bitmap's rows
  if (!view.own) GTEST_SKIP() << "no off-screen OpenGL here";
  KxRGBImage images[2];
  for (int i = 0; i < 2; i++) {
    KxImageExporter exporter;
    exporter.SetUsePBuffer(i == 1);
    ASSERT_TRUE(exporter.AttachView(&view));
    // Rendering without an image only draws; CopyToImage then fetches the pixels, so the two steps
    // are tested apart.
    ASSERT_TRUE(exporter.Render(nullptr));
    ASSERT_TRUE(exporter.CopyToImage(&images[i]));
  }
  kximgexptest_ExpectScene(images[0], 57, 33);
  EXPECT_TRUE(images[0] == images[1]);
}

TEST(KxImageExporterTargetsTest, ViewWithoutPBuffersGetsTheBitmap)
{
  KxExportTestView view;
  if (!view.own) GTEST_SKIP() << "no off-screen OpenGL here";
  // The context must be current before its entry points are looked up again below.
  ASSERT_TRUE(view.own->MakeCurrent());
  // Support has to be there at first, or the missing p-buffer after the reload would prove nothing
  // about the loader.
  ASSERT_TRUE(KxOGLExtensions::IsPBufferSupported(view.own->GetExtensions()));
  view.own->GetExtensions()->Load(kximgexptest_NoPBuffer);
  ASSERT_FALSE(KxOGLExtensions::IsPBufferSupported(view.own->GetExtensions()));
  KxImageExporter exporter;
  exporter.SetUsePBuffer(true);
  ASSERT_TRUE(exporter.AttachView(&view));
  // After the attach the flag tells which target is in use, not which one was asked for.
  EXPECT_FALSE(exporter.GetUsePBuffer());
  EXPECT_NE(exporter.GetDIBSection(), nullptr);
  KxRGBImage image;
  ASSERT_TRUE(exporter.Render(&image));
  kximgexptest_ExpectScene(image, 64, 48);
}

// ---------------------------------------------------------------------------------------
// Captions

class KxImageExporterCaptionTest : public ::testing::Test {
 protected:
  // Renders a header and a footer with the alignments into an image of that width.
  KxRGBImage Render(bool pbuffer, int width, const char* header, int headerAlign,
                    const char* footer, int footerAlign)
  {
    // The exporter lives only for this call, so the view is free again for the next one while the
    // image is returned by value. The checks are EXPECT rather than ASSERT because a fatal
    // assertion cannot be used in a function that returns a value.
    KxImageExporter exporter;
    exporter.SetUsePBuffer(pbuffer);
    exporter.SetCaptionSize(12);
    exporter.SetHeaderText(KxString(header), headerAlign);
    exporter.SetFooterText(KxString(footer), footerAlign);
    KxRGBImage image;
    EXPECT_TRUE(exporter.SetImageSize(width, 200));
    EXPECT_TRUE(exporter.AttachView(&view));
    EXPECT_TRUE(exporter.Render(&image));
    return image;
  }
  void SetUp() override
  {
    if (!view.own) GTEST_SKIP() << "no off-screen OpenGL here";
  }
  KxExportTestView view;
};

TEST_F(KxImageExporterCaptionTest, HeaderAndFooterBandsInTheBitmapOnly)
{
  KxRGBImage image = Render(false, 656, "Header", 1, "Footer", 1);
  const KxExportTestBox text = kximgexptest_Box(image, kximgexptest_Text);
  ASSERT_GE(text.x0, 0);
  // Text near the top (high y) and near the bottom (low y), none in the middle.
  EXPECT_GT(text.y1, 200 - 20);
  EXPECT_LT(text.y0, 20);
  // Rows 40 to 159 must be free of text, which proves that the box found above consists of two
  // separate bands and not one tall block.
  for (int y = 40; y < 160; y++)
    for (int x = 0; x < 656; x++)
      ASSERT_FALSE(kximgexptest_Is(image.GetPixel(x, y), kximgexptest_Text)) << x << "," << y;
  // The text cells are filled with the background colour.
  EXPECT_GE(kximgexptest_Box(image, kximgexptest_Back).x0, 0);

  // The p-buffer target draws no captions, so neither the text colour nor the background colour of
  // the text cells may appear. This image then serves as the plain picture for the blank captions.
  KxRGBImage plain = Render(true, 656, "Header", 1, "Footer", 1);
  EXPECT_LT(kximgexptest_Box(plain, kximgexptest_Text).x0, 0);
  EXPECT_LT(kximgexptest_Box(plain, kximgexptest_Back).x0, 0);
  // Blank captions leave the picture alone.
  KxRGBImage blank = Render(false, 656, "  ", 1, "", 1);
  EXPECT_TRUE(blank == plain);
}

TEST_F(KxImageExporterCaptionTest, AlignmentAndSizeFollowTheImage)
{
  // Alignment 1 is left, 0 centred and 2 right; the unknown value 7 is treated as left.
  struct {
    int alignment;
    bool left, centred, right;
  } cases[] = {{1, true, false, false},
               {7, true, false, false},
               {0, false, true, false},
               {2, false, false, true}};
  for (const auto& c : cases) {
    KxRGBImage image = Render(false, 656, "Wide caption", c.alignment, "", 0);
    const KxExportTestBox box = kximgexptest_Box(image, kximgexptest_Text);
    ASSERT_GE(box.x0, 0) << c.alignment;
    // Centred text must have its middle within 10 pixels of 328, half of 656. Right-aligned text
    // must end past column 645, where the last column is 655.
    const int middle = (box.x0 + box.x1) / 2;
    EXPECT_EQ(box.x0 < 10, c.left) << c.alignment;
    EXPECT_EQ(std::abs(middle - 328) < 10, c.centred) << c.alignment;
    EXPECT_EQ(box.x1 > 645, c.right) << c.alignment;
  }
  // 12 points at 656 pixels; twice the width gives letters about twice as tall.
  const KxExportTestBox small =
      kximgexptest_Box(Render(false, 656, "H", 1, "", 0), kximgexptest_Text);
  const KxExportTestBox large =
      kximgexptest_Box(Render(false, 1312, "H", 1, "", 0), kximgexptest_Text);
  ASSERT_GE(small.x0, 0);
  ASSERT_GE(large.x0, 0);
  // The box includes its last row, hence the + 1. Rounding of font sizes is allowed for by the
  // range of 9 to 14 and by the 2 pixels of slack on the doubled height.
  const int smallHeight = small.y1 - small.y0 + 1, largeHeight = large.y1 - large.y0 + 1;
  EXPECT_GE(smallHeight, 9);
  EXPECT_LE(smallHeight, 14);
  EXPECT_NEAR(largeHeight, 2 * smallHeight, 2);
}

TEST_F(KxImageExporterCaptionTest, OversizedCaptionsStayInsideTheBitmap)
{
  const std::string longText(3000, 'W');
  // The extreme sizes would overflow an int if they were scaled without care. Text far wider than
  // the 31 columns, centred or right-aligned, starts left of column 0, so drawing has to be cut at
  // both sides.
  for (int size : {12, 400, INT_MAX, -INT_MAX}) {
    KxImageExporter exporter;
    exporter.SetCaptionSize(size);
    exporter.SetHeaderText(KxString(longText.c_str()), 0);
    exporter.SetFooterText(KxString(longText.c_str()), 2);
    ASSERT_TRUE(exporter.SetImageSize(31, 17));
    ASSERT_TRUE(exporter.AttachView(&view));
    KxRGBImage image;
    EXPECT_TRUE(exporter.Render(&image)) << size;
    EXPECT_EQ(image.GetSize().first, 31);
  }
}

// ---------------------------------------------------------------------------------------
// Files

class KxImageExporterFileTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    if (!view.own) GTEST_SKIP() << "no off-screen OpenGL here";
    // mkdtemp writes the final name into this array, so it must be a writable copy and not a
    // pointer to the literal.
    char pattern[] = "/tmp/kximgexpXXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    folder = pattern;
  }
  void TearDown() override
  {
    // TearDown also runs after a skip, when the folder name is still empty and nothing may be
    // removed. The error_code form keeps a failed removal from throwing.
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
  KxString Path(const std::string& name) const { return KxString((folder + "/" + name).c_str()); }

  // At 40 x 24 the quarter points fall on whole pixels, columns 10 and 30 and rows 6 and 18, which
  // the Python script below relies on.
  KxExportTestView view{40, 24};
  std::string folder;
};

TEST_F(KxImageExporterFileTest, EachFormatReadsBackAsTheScene)
{
  for (bool pbuffer : {false, true}) {
    KxImageExporter exporter;
    exporter.SetUsePBuffer(pbuffer);
    ASSERT_TRUE(exporter.AttachView(&view));
    // The tag keeps the files of the two targets apart, so the script can check both sets at the
    // end.
    const std::string tag = pbuffer ? "p" : "b";
    KxRGBImage kept;
    ASSERT_TRUE(exporter.SaveImage(KxRGBImage::FILE_BMP, Path(tag + ".bmp"), true, nullptr));
    ASSERT_TRUE(exporter.SaveImage(KxRGBImage::FILE_SGI, Path(tag + ".rgb"), false, &kept));
    kximgexptest_ExpectScene(kept, 40, 24);
    // These files take the format's number as their extension, so the names read later, such as
    // ".6" for EPS and ".1", ".3" and ".5" in the script, depend on the enum values.
    for (int format :
         {KxRGBImage::FILE_PPM, KxRGBImage::FILE_TIFF, KxRGBImage::FILE_GIF, KxRGBImage::FILE_EPS})
      ASSERT_TRUE(
          exporter.SaveImage(format, Path(tag + "." + std::to_string(format)), false, nullptr))
          << format;
    EXPECT_EQ(exporter.GetImageFormat(), KxRGBImage::FILE_EPS);
    // Only the BMP and SGI files are loaded again here; the script checks the PPM, TIFF and GIF
    // files, and EPS is checked by its first four characters.
    for (const char* name : {".bmp", ".rgb"}) {
      KxRGBImage back;
      ASSERT_TRUE(back.Load(Path(tag + name))) << name;
      EXPECT_TRUE(back == kept) << name;
    }
    if (!pbuffer) {
      // The bitmap writes itself: the same bytes as the section's own file.
      ASSERT_TRUE(exporter.GetDIBSection()->Save(Path("section.bmp")));
      EXPECT_EQ(kximgexptest_Bytes(folder + "/b.bmp"), kximgexptest_Bytes(folder + "/section.bmp"));
    }
    const std::vector<unsigned char> eps = kximgexptest_Bytes(folder + "/" + tag + ".6");
    EXPECT_EQ(std::string(eps.begin(), eps.begin() + std::min<size_t>(eps.size(), 4)), "%!PS");
  }

  const std::string python = PythonWithPIL();
  if (python.empty()) GTEST_SKIP() << "python3-pil is not installed (tools/setup.sh installs it)";
  // Rows count from the top here, so (10, 18) lies in the lower-left quarter and must be red,
  // while the C++ helper finds the same quarter at a low y. The script ends with a message at the
  // first mismatch, which the test then prints.
  const std::string script = R"(
import sys
from PIL import Image
folder = sys.argv[1]
for name in ('b.bmp', 'p.bmp', 'b.1', 'p.1', 'b.3', 'p.3', 'b.5', 'p.5'):
    im = Image.open(folder + '/' + name).convert('RGB')
    w, h = im.size
    if (w, h) != (40, 24):
        sys.exit(name + ': size')
    # PIL counts rows from the top.
    want = {(10, 18): (255, 0, 0), (30, 6): (0, 255, 0), (30, 18): (0, 0, 255), (10, 6): (0, 0, 255)}
    for xy, rgb in want.items():
        if im.getpixel(xy) != rgb:
            sys.exit(name + ': pixel ' + str(xy) + ' ' + str(im.getpixel(xy)))
)";
  std::ofstream(folder + "/check.py") << script;
  std::string out;
  EXPECT_TRUE(RunCommand(python + " '" + folder + "/check.py' '" + folder + "'", &out)) << out;
}

TEST_F(KxImageExporterFileTest, UnwritablePathsFailQuietly)
{
  const KxString missing("/nonexistent-folder-kximgexp/picture");
  for (bool pbuffer : {false, true}) {
    KxImageExporter exporter;
    exporter.SetUsePBuffer(pbuffer);
    ASSERT_TRUE(exporter.AttachView(&view));
    for (int format : {1, 2, 3, 4, 5, 6})
      EXPECT_FALSE(exporter.SaveImage(format, missing, true, nullptr)) << format;
    // An unknown format is refused by the image, not guessed.
    EXPECT_FALSE(exporter.SaveImage(77, Path("x.png"), true, nullptr));
    // The refusal must come before the file is created, so not even an empty one may be left
    // behind.
    EXPECT_EQ(access((folder + "/x.png").c_str(), F_OK), -1);
  }
}

// ---------------------------------------------------------------------------------------
// Targets that cannot be made

TEST(KxImageExporterFailureTest, ATargetTooLargeLeavesTheViewAlone)
{
  KxExportTestView view;
  if (!view.own) GTEST_SKIP() << "no off-screen OpenGL here";
  // The p-buffer row exceeds the limit set below, as 200 is more than 128. In the bitmap row even
  // the pixel count, 4,900,000,000, no longer fits in 32 bits.
  struct {
    bool pbuffer;
    int width, height;
    const char* message;
  } cases[] = {{true, 200, 100, "Creation of p-buffer failed."}, {false, 70000, 70000, ""}};
  // The limit applies beyond this test's own objects, so the last line sets it back with zeros.
  platform::GLSetPbufferLimitForTest(128, 128);
  for (const auto& c : cases) {
    KxImageExporter exporter;
    exporter.SetUsePBuffer(c.pbuffer);
    // Without a view the size is only noted and accepted; the target is made, and fails, in
    // AttachView.
    ASSERT_TRUE(exporter.SetImageSize(c.width, c.height));
    EXPECT_FALSE(exporter.AttachView(&view)) << c.pbuffer;
    KxError error;
    ASSERT_TRUE(exporter.GetError(error));
    EXPECT_EQ(error.GetCode(), 1905);
    // Searching backwards from position 0 tests for a prefix, so the p-buffer message may go on
    // with details, and the empty text of the bitmap row accepts any message.
    EXPECT_EQ(platform::Utf16ToUtf8(std::u16string(~error.GetMessage())).rfind(c.message, 0), 0u)
        << platform::Utf16ToUtf8(std::u16string(~error.GetMessage()));
    // The failed context stays available with its own code 1904, while the exporter reports 1905
    // for the attach as a whole.
    if (c.pbuffer) {
      ASSERT_NE(exporter.GetOffscreenRC(), nullptr);
      EXPECT_EQ(exporter.GetOffscreenRC()->GetErrorCode(), 1904);
    }
    EXPECT_EQ(exporter.GetView(), nullptr);
    EXPECT_EQ(view.GetDrawContext()->GetRenderContext(), view.own);
    int w = 0, h = 0;
    view.GetWindowSize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
  }
  platform::GLSetPbufferLimitForTest(0, 0);
}

TEST(KxImageExporterFailureTest, AFailedResizeLeavesTheViewDetached)
{
  KxExportTestView view;
  if (!view.own) GTEST_SKIP() << "no off-screen OpenGL here";
  KxImageExporter exporter;
  ASSERT_TRUE(exporter.AttachView(&view));
  // With a view attached the new target is made at once, so the failure shows up here. The
  // exporter then lets the view go, which must draw with its own context again, and a further
  // Render is refused.
  EXPECT_FALSE(exporter.SetImageSize(70000, 70000));
  EXPECT_EQ(exporter.GetErrorCode(), 1905);
  EXPECT_EQ(exporter.GetView(), nullptr);
  EXPECT_EQ(view.GetDrawContext()->GetRenderContext(), view.own);
  ASSERT_TRUE(view.Draw(false, false));
  EXPECT_EQ(view.drawnWith, view.own);
  KxRGBImage image;
  EXPECT_FALSE(exporter.Render(&image));
}

}  // namespace
