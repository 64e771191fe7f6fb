// Movies of a view's animation by command: the parameter checks in their order, animated
// GIF files read back with giflib, AVI files parsed back frame by frame, MPEG refused.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppExportTestSupport.h"
#include "AppKxFFixture.h"
#include "AppRunSupport.h"
#include "AppTestSupport.h"
#include "KxAnimationControl.h"
#include "KxAnimationExporter.h"
#include "KxArray.h"
#include "KxFrameGenerator.h"
#include "KxProgress.h"
#include "KxRGBImage.h"
#include "MqApplication.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

#ifdef PX_HAVE_GIFLIB
#include <gif_lib.h>
#endif

namespace {

using apptest::Has;

// What the test's RIFF reader found in an AVI file.
struct AviFile {
  // Becomes true only when the header checks and the whole walk succeed. The walk fills the other
  // fields as it goes, so they may be partly set while this is still false; test it first.
  bool ok = false;
  uint32_t width = 0, height = 0, totalFrames = 0, streamLength = 0, rate = 0;
  uint16_t bits = 0;
  std::string handler;
  std::vector<std::string> frames;  // the 00db chunks' bytes
  // Derived from the size of the idx1 chunk alone; the entries themselves are not read.
  uint32_t indexEntries = 0;
};

// Joins four bytes, lowest first: 60 02 00 00 in hex gives 0x260, which is 608. The uint8_t casts
// keep a byte such as 0x90 from being sign-extended over the higher ones. There is no bounds
// check, so the caller must know that at + 4 lies within the string.
uint32_t MovieLE32(const std::string& b, size_t at)
{
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// Walks the chunks of a RIFF list from `at` to `end`.
bool WalkAvi(const std::string& b, size_t at, size_t end, AviFile& avi)
{
  // A chunk header takes 8 bytes, a four-character id and a size. Fewer bytes left over at the end
  // are passed over and do not fail the walk.
  while (at + 8 <= end) {
    const std::string id = b.substr(at, 4);
    const uint32_t size = MovieLE32(b, at + 4);
    // A chunk that claims to reach beyond its list fails the walk. The reads below rely on this
    // together with their own minimum sizes, as the offsets they use are not checked again.
    if (at + 8 + size > end) return false;
    const size_t body = at + 8;
    if (id == "LIST") {
      // A list's body begins with its four-character type, hence body + 4. The nested walk ends
      // with the list and fills the same AviFile, so headers and frames at different depths are
      // gathered in one place.
      if (!WalkAvi(b, body + 4, body + size, avi)) return false;
    } else if (id == "avih" && size >= 56) {
      // Offsets count from the chunk's body. The condition on 56 bytes, the full size of the main
      // header, guarantees that the highest read, at 36 to 39, is inside it.
      avi.totalFrames = MovieLE32(b, body + 16);
      avi.width = MovieLE32(b, body + 32);
      avi.height = MovieLE32(b, body + 36);
    } else if (id == "strh" && size >= 56) {
      avi.handler = b.substr(body + 4, 4);
      // In AVI the frames per second are this rate divided by the scale stored just before it. The
      // scale is not read, so comparing the rate with the requested speed also expects a scale of
      // 1.
      avi.rate = MovieLE32(b, body + 24);
      avi.streamLength = MovieLE32(b, body + 32);
    } else if (id == "strf" && size >= 40) {
      // The format chunk of a video stream starts with a 40-byte BITMAPINFOHEADER, whose bit count
      // is the 16-bit value at offset 14.
      avi.bits = uint16_t(uint8_t(b[body + 14]) | uint8_t(b[body + 15]) << 8);
    } else if (id == "00db") {
      avi.frames.push_back(b.substr(body, size));
    } else if (id == "idx1") {
      // An index entry takes 16 bytes, so seven frames need an idx1 chunk of 112 bytes.
      avi.indexEntries = size / 16;
    }
    // RIFF pads chunks to an even length without counting the pad byte in the size: a body of 5
    // bytes moves the position by 6. Without this step the next id would be read one byte too
    // early.
    at = body + size + (size & 1);
  }
  return true;
}

AviFile ReadAvi(const std::string& path)
{
  AviFile avi;
  const std::string b = apptest::ReadBytes(path);
  // The length test comes first because the compare at offset 8 and the size read at offset 4 need
  // those bytes to exist. A missing or foreign file comes back with ok false.
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "AVI ") != 0) return avi;
  // The RIFF size leaves out its own 8-byte header. Demanding an exact match rejects a file that
  // was cut short as well as one with bytes left over after the last chunk.
  if (MovieLE32(b, 4) + 8 != b.size()) return avi;
  avi.ok = WalkAvi(b, 12, b.size(), avi);
  return avi;
}

// Gives each test a shown main window, a case with seven states fringed by temperature and a view
// whose animation stands at frame index 2. The tests compare against that index to see whether an
// export put the animation back.
class MqCMExportMovieTest : public apptest::ExportTest {
 protected:
  void SetUp() override
  {
    // The fixture keeps ownership: the window is handed to the application here, but TearDown
    // detaches and deletes it.
    m_window = new MqMainWindow(nullptr);
    App()->SetMainWidget(m_window);
    m_window->show();
    OpenSevenStates();
    // A fatal assertion inside OpenSevenStates returns only from that function, so SetUp has to
    // ask for it before it uses the case.
    if (HasFatalFailure()) return;
    // Every state in the case, the temperature as fringes.
    MqViewCase* viewCase = MqGetActiveViewCase();
    ASSERT_TRUE(viewCase);
    KxIntArray states;
    for (int id = 1; id <= 7; id++) states.Add(id);
    viewCase->SetFringeScalarID(10);
    ASSERT_TRUE(viewCase->SyncResultSelection(true));
    ASSERT_TRUE(viewCase->GetFrameGenerator()->SetStateIDs(states));
    // The result and the state IDs have to be chosen before this call, which builds the frames
    // from them. The animation frames further down are counted against these seven.
    ASSERT_TRUE(viewCase->GetFrameGenerator()->GenerateDisplayModel(nullptr));
    ASSERT_EQ(7, viewCase->GetNumFrames());
    m_view = dynamic_cast<MqView*>(MqGetViewManager()->GetAnimationView());
    ASSERT_TRUE(m_view);
    // The animation over the states, as the animation commands set it up.
    KxAnimationControl* control = m_view->GetAnimationControl();
    ASSERT_TRUE(control->CreateDefaultAnimationFrames());
    ASSERT_EQ(7, control->GetNumAnimationFrames());
    // Index 2 is neither the first nor the last of 0 to 6, so an export that left the animation at
    // either end would be noticed.
    control->SetCurrentAnimationFrame(2);
  }
  void TearDown() override
  {
    // The log and the project are closed while the main window still exists; only then is it
    // detached and deleted. The view is not deleted here, since m_view is just a pointer obtained
    // from the view manager.
    Handler()->CloseLogFile();
    App()->CloseProject();
    App()->SetMainWidget(nullptr);
    delete m_window;
  }

  MqMainWindow* m_window = nullptr;
  MqView* m_view = nullptr;
};

// Several lines hold more than one bad value, and that is what proves the order: with width,
// height, repetition and speed all 0, only the width's message is expected. Each following line
// repairs one value and so reaches the next check.
TEST_F(MqCMExportMovieTest, ParametersAreCheckedInOrderBeforeAnyFileIsWritten)
{
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"export anim avi \"\", 0, 0, 0, 0, 0", "No filename specified"},
      {"export anim avi m.avi, 0, 0, 0, 0, 0", "Width (0) to small"},
      {"export anim avi m.avi, 16, 0, 0, 0, 0", "Height (0) to small"},
      {"export anim avi m.avi, 16, 16, 0, 0, 0", "Frame repetition (0) to small"},
      {"export anim avi m.avi, 16, 16, 1, 0, 0", "Frames per second (0) to small"},
      {"export anim avi m.avi, 16, 16, 1, 5, 12", "Invalid number of bits per pixel (12)"},
      {"export anim avi m.avi, 16, 16, 1, 5, ", "No bits per pixel specified"},
      {"export anim gif m.gif, 16, 16, 1, 0, , 5", "No transparency color mode specified"},
      {"export anim gif m.gif, 16, 16, 1, 0, off, ", "No frames per second specified"},
      {"export anim gif m.gif, 16, 16, 1, 0, off, 0", "Frames per second (0) to small"},
      {"export anim gif m.gif, 16, 16, 1, , off, 5", "No number of loops specified"},
      {"export anim mpeg m.mpg, 16, 16, 1, 12, , 3", "No target bitrate specified"},
      {"export anim mpeg m.mpg, 16, 16, 1, , 100, 3", "No frames in GOP specified"},
      {"export anim mpeg m.mpg, 16, 16, 1, 12, 100, ", "No P-frame distance specified"},
      {"export anim mpeg m.mpg, 0, 16, 1, 12, 100, 3", "Width (0) to small"},
      {"export anim mpeg m.mpg, 16, 16, 1, 0, 100, 3", "Mpeg export not supported: "},
      {"export anim mpeg m.mpg, 16, 16, 1, 12, 100, 3", "Error exporting animation to file"},
      // Sizes beyond what a movie holds are refused before anything is allocated.
      {"export anim avi m.avi, -16, 16, 1, 5, 24", "Error exporting animation to file"},
      {"export anim gif m.gif, 16, 16, 100000, 0, off, 5", "Error exporting animation to file"},
  };
  for (const auto& c : cases) {
    std::string out, err;
    EXPECT_EQ(16, Run(std::string(c.line), &out, &err)) << c.line;
    // Both streams are searched together, so the test does not depend on which of them carries the
    // message.
    EXPECT_TRUE(Has(out + err, c.error)) << c.line << "\n" << out << err;
    for (const char* name : {"m.avi", "m.gif", "m.mpg"})
      EXPECT_FALSE(std::filesystem::exists(m_folder.File(name))) << c.line;
  }
  // The MPEG encoder's error comes last, with its cause.
  std::string out, err;
  Run("export anim mpeg " + m_folder.File("m.mpg") + ", 16, 16, 1, 12, 100, 3", &out, &err);
  EXPECT_TRUE(Has(out + err, "No MPEG encoder available")) << out << err;
  // The animation is left as it was.
  EXPECT_EQ(2, m_view->GetAnimationControl()->GetCurrentAnimationFrameIndex());
}

#ifdef PX_HAVE_GIFLIB
// Writes the same animation once for each transparency mode and reads it back with giflib. The
// words also cover the spelling rules: upper and mixed case are logged in lower case, and the
// unknown word "grey" is logged as auto.
TEST_F(MqCMExportMovieTest, AnimatedGifHoldsEveryFrameRepeatedWithLoopAndTransparency)
{
  const struct {
    const char* word;
    const char* logged;
    int transparent;  // palette index, -1 none; -2 the auto colour (not checked by value)
    int loops;
  } cases[] = {{"BLACK", "black", 0, 0},
               {"White", "white", 255, 3},
               {"off", "off", -1, 1},
               {"grey", "auto", -2, 0}};
  for (const auto& c : cases) {
    const std::string file = m_folder.File("m.gif");
    const std::string line = "export anim gif " + file + ", 48, 32, 2, " + std::to_string(c.loops) +
                             ", " + c.word + ", 10, active";
    std::string out;
    const std::string log = RunLogged(line, 256, &out);
    EXPECT_TRUE(Has(out, "Animation in active view exported to animated GIF file: " + file)) << out;
    EXPECT_EQ("export anim gif \"" + file + "\", 48, 32, 2, " + std::to_string(c.loops) + ", \"" +
                  c.logged + "\", 10, active\n",
              log);
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    ASSERT_TRUE(gif) << error;
    ASSERT_EQ(GIF_OK, DGifSlurp(gif));
    EXPECT_EQ(48, gif->SWidth);
    EXPECT_EQ(32, gif->SHeight);
    EXPECT_EQ(14, gif->ImageCount) << c.word;  // seven frames, each twice
    // Stays -1 when no loop extension is found, so a file lacking one fails even in the cases that
    // expect 0, which stands for endless looping.
    int loopCount = -1;
    for (int i = 0; i < gif->ImageCount; i++) {
      const SavedImage& image = gif->SavedImages[i];
      GraphicsControlBlock control;
      // Fails for an image without a graphics control block, so every frame has to carry its own
      // delay and transparency.
      ASSERT_EQ(GIF_OK, DGifSavedExtensionToGCB(gif, i, &control));
      // GIF delays are in hundredths of a second: 10 frames per second give 100 / 10 = 10. That
      // the two numbers agree is a coincidence of this speed.
      EXPECT_EQ(10, control.DelayTime);
      if (c.transparent == -1) EXPECT_EQ(NO_TRANSPARENT_COLOR, control.TransparentColor);
      if (c.transparent >= 0) EXPECT_EQ(c.transparent, control.TransparentColor);
      if (c.transparent == -2) EXPECT_NE(NO_TRANSPARENT_COLOR, control.TransparentColor);
      // Stops one short of the last block because giflib keeps the loop data as a separate block
      // after the application id, and k + 1 is read below.
      for (int k = 0; k + 1 < image.ExtensionBlockCount; k++) {
        const ExtensionBlock& block = image.ExtensionBlocks[k];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
          const ExtensionBlock& sub = image.ExtensionBlocks[k + 1];
          ASSERT_EQ(3, sub.ByteCount);
          // Byte 0 is the sub-block's own id; the count follows with its low byte first, so 3
          // loops are stored as 3, 0.
          loopCount = sub.Bytes[1] | sub.Bytes[2] << 8;
        }
      }
    }
    EXPECT_EQ(c.loops, loopCount) << c.word;
    // A repeated frame is the same picture; the states differ.
    EXPECT_EQ(0,
              std::memcmp(gif->SavedImages[0].RasterBits, gif->SavedImages[1].RasterBits, 48 * 32));
    DGifCloseFile(gif, &error);
  }
  EXPECT_EQ(2, m_view->GetAnimationControl()->GetCurrentAnimationFrameIndex());
  EXPECT_FALSE(m_view->GetAnimationControl()->IsRunning());
}
#endif

// Covers the size rounding, the three pixel depths and the fallback for an unknown compressor, all
// written to the same path one after the other.
TEST_F(MqCMExportMovieTest, AviSizeIsRoundedAndTheFirstFrameIsTheViewsPicture)
{
  const std::string file = m_folder.File("m.avi");
  std::string out;
  const std::string log =
      RunLogged("export anim avi " + file + ", 600, 400, 1, 12, 24, ALL", 256, &out);
  EXPECT_TRUE(Has(out,
                  "AVI resolution (600, 400) not divide-able by 16.\nUpdating to (608, 400) "
                  "for compressor compatibility."))
      << out;
  // The log holds the values in effect, not those typed: 600 became 608 = 38 * 16, while 400 = 25
  // * 16 stayed. ALL is logged as active, and the compressor that was not given leaves the comma
  // and blank at the end.
  EXPECT_EQ("export anim avi \"" + file + "\", 608, 400, 1, 12, 24, active, \n", log);
  AviFile avi = ReadAvi(file);
  ASSERT_TRUE(avi.ok);
  EXPECT_EQ(608u, avi.width);
  EXPECT_EQ(400u, avi.height);
  EXPECT_EQ(24, avi.bits);
  EXPECT_EQ("DIB ", avi.handler);
  EXPECT_EQ(12u, avi.rate);
  EXPECT_EQ(7u, avi.totalFrames);
  EXPECT_EQ(7u, avi.streamLength);
  EXPECT_EQ(7u, avi.indexEntries);
  ASSERT_EQ(7u, avi.frames.size());
  // Uncompressed 24-bit frames take three bytes per pixel. A row of 608 * 3 = 1824 bytes is
  // already a multiple of four, so no row padding enters the sum.
  for (const std::string& frame : avi.frames) EXPECT_EQ(608u * 400u * 3u, frame.size());
  EXPECT_NE(avi.frames[0], avi.frames[6]);  // the fringes of the first and the last state

  // The first frame is what "export image save" draws of the first animation frame.
  m_view->GetAnimationControl()->SetCurrentAnimationFrame(0);
  const std::string png = m_folder.File("first.png");
  ASSERT_EQ(256, Run("export image save " + png + ", png, 608, 400"));
  QImage picture(QString::fromStdString(png));
  ASSERT_EQ(608, picture.width());
  ASSERT_EQ(400, picture.height());
  int differ = 0;
  for (int y = 0; y < 400; y++)
    for (int x = 0; x < 608; x++) {
      // The AVI frame stores its rows from the bottom up, so its row 0 is row 399 of the PNG.
      const QRgb p = picture.pixel(x, 399 - y);
      const char* d = avi.frames[0].data() + (size_t(y) * 608 + size_t(x)) * 3;
      // The bytes of a pixel lie in the order blue, green, red, so red is compared with d[2].
      if (uint8_t(d[2]) != qRed(p) || uint8_t(d[1]) != qGreen(p) || uint8_t(d[0]) != qBlue(p))
        differ++;
    }
  EXPECT_EQ(0, differ);

  // 8 and 16 bits, and a compressor that is not available: a warning, frames uncompressed.
  const std::string log8 =
      RunLogged("export anim avi " + file + ", 32, 16, 3, 5, 8, active, XVID", 256, &out);
  EXPECT_TRUE(Has(out, "Compressor \"XVID\" is not available")) << out;
  EXPECT_EQ("export anim avi \"" + file + "\", 32, 16, 3, 5, 8, active, XVID\n", log8);
  avi = ReadAvi(file);
  ASSERT_TRUE(avi.ok);
  EXPECT_EQ(8, avi.bits);
  // Seven states, each repeated three times.
  ASSERT_EQ(21u, avi.frames.size());
  EXPECT_EQ(32u * 16u, avi.frames[0].size());
  RunLogged("export anim avi " + file + ", 30, 16, 1, 5, 16", 256, &out);
  avi = ReadAvi(file);
  ASSERT_TRUE(avi.ok);
  EXPECT_EQ(32u, avi.width);
  // At 16 bits a pixel takes two bytes, giving 32 * 16 * 2 = 1024 per frame, again with the width
  // rounded up, here from 30.
  EXPECT_EQ(16, avi.bits);
  ASSERT_EQ(7u, avi.frames.size());
  EXPECT_EQ(32u * 16u * 2u, avi.frames[0].size());
}

// A receiver that asks to stop once the export is under way.
class MovieAbortingProgress : public KxProgress {
 public:
  // Answers no twice and yes from the third question on. The count is never reset, so an object
  // that has stopped one export would stop the next at its first question.
  bool IsAborted() override { return ++m_asked > 2; }
  int m_asked = 0;
};

TEST_F(MqCMExportMovieTest, AnAbortedExportStopsWithTheAbortCodeAndRestoresTheAnimation)
{
  KxAnimationExporter exporter;
  exporter.SetView(m_view);
  exporter.SetSize(32, 32);
  // Set to running so that the check after the abort can tell a restored state from one that was
  // merely switched off.
  m_view->GetAnimationControl()->SetRunning(true);
  MovieAbortingProgress progress;
  int frames = 0;
  EXPECT_FALSE(exporter.ExportFrames(
      [&](const KxRGBImage&) {
        // Counts the pictures delivered; returning true asks for the next one, so only the
        // progress object can end this export.
        frames++;
        return true;
      },
      &progress));
  EXPECT_EQ(2001, exporter.GetErrorCode());
  EXPECT_EQ(2, frames);
  EXPECT_EQ(2, m_view->GetAnimationControl()->GetCurrentAnimationFrameIndex());
  EXPECT_TRUE(m_view->GetAnimationControl()->IsRunning());
  m_view->GetAnimationControl()->SetRunning(false);
  // An AVI export aborted leaves no file.
  const std::string file = m_folder.File("aborted.avi");
  // A fresh receiver, because the first has already passed its limit and the export would end
  // before any frame was made.
  MovieAbortingProgress again;
  EXPECT_FALSE(KxSaveAnimAVI(nullptr, apptest::Kx(file), &exporter, 5, 24, &again, 0, KxString()));
  EXPECT_EQ(2001, exporter.GetErrorCode());
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
