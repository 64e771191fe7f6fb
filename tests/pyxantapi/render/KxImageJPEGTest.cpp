// JPEG images through the memory and file streams: round trips, row order, pictures
// made elsewhere, refused and damaged input, and streams that fail.
#include "KxImageJPEG.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "../FilesTestSupport.h"
#include "ImageTestSupport.h"
#include "KxByteStream.h"
#include "KxRGBImage.h"

namespace {

// A smooth picture (JPEG keeps those closely at quality 100) with a top row that differs
// from the bottom one, so that row order shows.
void MakePicture(KxRGBImage& image, int w, int h)
{
  ASSERT_TRUE(image.Alloc(w, h, true));
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      image.SetPixel(x, y, static_cast<unsigned char>(40 + 160 * x / w),
                     static_cast<unsigned char>(30 + 190 * y / h),
                     static_cast<unsigned char>(200 - 100 * (x + y) / (w + h)));
}

int MaxDifference(const KxRGBImage& a, const KxRGBImage& b)
{
  int worst = 0;
  for (int y = 0; y < a.GetSize().second; y++)
    for (int x = 0; x < a.GetSize().first; x++) {
      const KxColor3ub p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      for (int c = 0; c < 3; c++)
        worst = std::max(worst, std::abs(Component(p, c) - Component(q, c)));
    }
  return worst;
}

std::vector<unsigned char> Encode(const KxRGBImage& image)
{
  int length = 0;
  std::unique_ptr<unsigned char[]> bytes(KxJPEGEncodeToMemory(&image, &length));
  if (!bytes) return {};
  return std::vector<unsigned char>(bytes.get(), bytes.get() + length);
}

// A flat picture of one (grey) or three (RGB) components, made with the codec's own memory
// destination; arithmetic coding packs any number of equal blocks into a few bytes.
std::vector<unsigned char> FlatJPEG(int w, int h, int components, bool arithmetic)
{
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  c.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(w) * components, components == 1 ? 128 : 90);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<unsigned char> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// The offset of the first frame header (baseline or progressive), 0 when none.
size_t FrameHeader(const std::vector<unsigned char>& bytes)
{
  for (size_t i = 0; i + 9 < bytes.size(); i++)
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2 || bytes[i + 1] == 0xC9))
      return i;
  return 0;
}

// Trace lines reach the console: they are caught there.
std::string CaptureTrace(const std::function<void()>& work)
{
  ::testing::internal::CaptureStdout();
  work();
  return ::testing::internal::GetCapturedStdout();
}

TEST(KxImageJPEG, RoundTripsThroughMemoryAndFile)
{
  TempFolder folder;
  for (const auto& size : {std::make_pair(1, 1), std::make_pair(37, 21), std::make_pair(64, 48)}) {
    KxRGBImage source;
    MakePicture(source, size.first, size.second);
    const std::vector<unsigned char> bytes = Encode(source);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    KxRGBImage fromMemory;
    ASSERT_TRUE(KxJPEGDecodeFromMemory(&fromMemory, bytes.data(), static_cast<int>(bytes.size())));
    ASSERT_EQ(fromMemory.GetSize(), source.GetSize());
    EXPECT_LE(MaxDifference(source, fromMemory), 6) << size.first;

    const KxString name = folder.KxFile("round.jpg");
    ASSERT_TRUE(KxJPEGSaveFile(&source, name));
    // The file holds the same stream as memory.
    const std::string file = ReadBytes(folder.File("round.jpg"));
    EXPECT_EQ(file, std::string(bytes.begin(), bytes.end()));
    KxRGBImage fromFile;
    ASSERT_TRUE(KxJPEGLoadFile(&fromFile, name));
    EXPECT_TRUE(fromFile == fromMemory);
  }
}

TEST(KxImageJPEG, FourBytePixelsGoThroughTheirColours)
{
  KxRGBImage source;
  MakePicture(source, 20, 12);
  KxRGBAImage rgba;
  ASSERT_TRUE(rgba.Alloc(20, 12, true));
  for (int y = 0; y < 12; y++)
    for (int x = 0; x < 20; x++) {
      const KxColor3ub p = source.GetPixel(x, y);
      rgba.SetPixel(x, y, p.r, p.g, p.b);
      rgba.SetAlpha(x, y, 7);
    }
  // The alpha is dropped on the way out and comes back opaque.
  const std::vector<unsigned char> bytes = Encode(rgba);
  EXPECT_EQ(bytes, Encode(source));
  KxRGBAImage back;
  ASSERT_TRUE(KxJPEGDecodeFromMemory(&back, bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ(back.GetBytesPerPixel(), 4);
  KxRGBImage three;
  ASSERT_TRUE(KxJPEGDecodeFromMemory(&three, bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ(MaxDifference(three, back), 0);
  EXPECT_EQ(back.GetAlpha(3, 5), 255);
}

TEST(KxImageJPEG, TopRowIsTheLastImageRow)
{
  // Black picture with a white top row: after a round trip the bright row is the last.
  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(16, 16, true));
  for (int x = 0; x < 16; x++) image.SetPixel(x, 15, 255, 255, 255);
  const std::vector<unsigned char> bytes = Encode(image);
  KxRGBImage back;
  ASSERT_TRUE(KxJPEGDecodeFromMemory(&back, bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_GT(back.GetPixel(8, 15).r, 200);
  EXPECT_LT(back.GetPixel(8, 0).r, 50);

  // And another reader sees that row at the top of the picture.
  const std::string python = PythonWithPIL();
  if (python.empty()) GTEST_SKIP() << "python3-pil is not installed (tools/setup.sh installs it)";
  TempFolder folder;
  ASSERT_TRUE(WriteBytes(folder.File("top.jpg"), std::string(bytes.begin(), bytes.end())));
  std::string out;
  EXPECT_TRUE(RunCommand(python + " -c \"from PIL import Image; im = Image.open('" +
                             folder.File("top.jpg") +
                             "'); import sys; sys.exit(0 if im.getpixel((8, 0))[0] > 200 and "
                             "im.getpixel((8, 15))[0] < 50 else 1)\"",
                         &out))
      << out;
}

TEST(KxImageJPEG, ReadsPicturesWrittenElsewhere)
{
  const std::string python = PythonWithPIL();
  if (python.empty()) GTEST_SKIP() << "python3-pil is not installed (tools/setup.sh installs it)";
  TempFolder folder;
  // Baseline and progressive pictures and PIL's own decoding of each, top row first.
  const std::string script = R"(
import sys
from PIL import Image
folder = sys.argv[1]
im = Image.new('RGB', (23, 17))
im.putdata([((x * 11) % 256, (y * 15) % 256, ((x * y) * 3) % 256) for y in range(17) for x in range(23)])
for name, opts in (('b', {}), ('p', {'progressive': True})):
    im.save(folder + '/' + name + '.jpg', 'JPEG', quality=85, **opts)
    open(folder + '/' + name + '.rgb', 'wb').write(Image.open(folder + '/' + name + '.jpg').convert('RGB').tobytes())
)";
  ASSERT_TRUE(WriteBytes(folder.File("make.py"), script));
  std::string out;
  ASSERT_TRUE(RunCommand(python + " " + folder.File("make.py") + " " + folder.Path(), &out)) << out;
  for (const char* name : {"b", "p"}) {
    KxRGBImage image;
    ASSERT_TRUE(KxJPEGLoadFile(&image, folder.KxFile(std::string(name) + ".jpg"))) << name;
    ASSERT_EQ(image.GetSize(), KxIntPair(23, 17));
    const std::string expected = ReadBytes(folder.File(std::string(name) + ".rgb"));
    ASSERT_EQ(expected.size(), 23u * 17 * 3);
    int worst = 0;
    for (int y = 0; y < 17; y++)
      for (int x = 0; x < 23; x++)
        for (int c = 0; c < 3; c++) {
          const int want = static_cast<unsigned char>(expected[((16 - y) * 23 + x) * 3 + c]);
          worst = std::max(worst, std::abs(want - Component(image.GetPixel(x, y), c)));
        }
    // Both sides run the same kind of decoder; only the upsampling may differ.
    EXPECT_LE(worst, 2) << name;
  }
}

TEST(KxImageJPEG, GreyPicturesAreRefusedWithTheirTrace)
{
  const std::vector<unsigned char> grey = FlatJPEG(8, 8, 1, false);
  KxRGBImage image;
  bool ok = true;
  const std::string trace = CaptureTrace(
      [&] { ok = KxJPEGDecodeFromMemory(&image, grey.data(), static_cast<int>(grey.size())); });
  EXPECT_FALSE(ok);
  EXPECT_NE(trace.find("Input JPEG image is not 24 bit."), std::string::npos) << trace;
  EXPECT_EQ(image.GetData(), nullptr);
}

TEST(KxImageJPEG, DataCutAfterTheHeaderStillDecodes)
{
  KxRGBImage source;
  MakePicture(source, 64, 64);
  const std::vector<unsigned char> bytes = Encode(source);
  // The scan starts after the last marker segment before the data (start of scan).
  size_t scan = 0;
  for (size_t i = 0; i + 3 < bytes.size(); i++)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
      scan = i + 2 + ((bytes[i + 2] << 8) | bytes[i + 3]);
      break;
    }
  ASSERT_GT(scan, 0u);
  for (size_t cut : {scan, scan + 10, bytes.size() / 2, bytes.size() - 2}) {
    KxRGBImage image;
    EXPECT_TRUE(KxJPEGDecodeFromMemory(&image, bytes.data(), static_cast<int>(cut))) << cut;
    EXPECT_EQ(image.GetSize(), KxIntPair(64, 64));
  }
}

// A header may claim any frame and a cut stream is completed by the codec: a frame larger
// than the bytes can encode, or than the pixel limit, is refused before anything is
// allocated for it.
TEST(KxImageJPEG, FramesTheStreamCannotHoldAreRefused)
{
  KxRGBImage source;
  MakePicture(source, 16, 16);
  const std::vector<unsigned char> small = Encode(source);
  const size_t frame = FrameHeader(small);
  ASSERT_GT(frame, 0u);
  struct Case {
    int w, h;
    bool decodes;
  };
  // The stream of some 700 bytes holds at most a few million pixels.
  const Case cases[] = {{26000, 26000, false},
                        {60000, 60000, false},
                        {4000, 4000, false},
                        {1000, 1000, true},
                        {16, 16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    std::vector<unsigned char> claim = small;
    claim[frame + 5] = static_cast<unsigned char>(c.h >> 8);
    claim[frame + 6] = static_cast<unsigned char>(c.h);
    claim[frame + 7] = static_cast<unsigned char>(c.w >> 8);
    claim[frame + 8] = static_cast<unsigned char>(c.w);
    KxRGBImage image;
    std::string trace;
    bool ok = false;
    trace = CaptureTrace(
        [&] { ok = KxJPEGDecodeFromMemory(&image, claim.data(), static_cast<int>(claim.size())); });
    EXPECT_EQ(ok, c.decodes);
    if (c.decodes) {
      EXPECT_EQ(image.GetSize(), KxIntPair(c.w, c.h));
    } else {
      EXPECT_EQ(image.GetData(), nullptr);
      EXPECT_NE(trace.find("JPEG image too large for its data."), std::string::npos) << trace;
    }
  }

  // Arithmetic coding packs a flat picture into a few hundred bytes: only the pixel limit
  // bounds it, and it can be set.
  const std::vector<unsigned char> flat = FlatJPEG(2048, 1024, 3, true);
  ASSERT_LT(flat.size(), 1000u);
  const long long limit = KxJPEGGetMaxPixels();
  EXPECT_EQ(limit, KxJPEGDefaultMaxPixels);
  KxRGBImage image;
  EXPECT_TRUE(KxJPEGDecodeFromMemory(&image, flat.data(), static_cast<int>(flat.size())));
  EXPECT_EQ(image.GetSize(), KxIntPair(2048, 1024));
  EXPECT_NEAR(image.GetPixel(100, 100).g, 90, 2);
  KxJPEGSetMaxPixels(2048 * 1024 - 1);
  KxRGBImage limited;
  CaptureTrace([&] {
    EXPECT_FALSE(KxJPEGDecodeFromMemory(&limited, flat.data(), static_cast<int>(flat.size())));
  });
  EXPECT_EQ(limited.GetData(), nullptr);
  KxJPEGSetMaxPixels(limit);
}

TEST(KxImageJPEG, DamagedInputAnswersFalse)
{
  KxRGBImage source;
  MakePicture(source, 32, 24);
  const std::vector<unsigned char> good = Encode(source);
  std::vector<std::vector<unsigned char>> inputs = {
      {},                              // nothing at all
      {0xFF},                          // less than a marker
      {0xFF, 0xD8},                    // start of image, then nothing
      {'G', 'I', 'F', '8', '7', 'a'},  // not a JPEG
  };
  // Cut inside the header tables.
  for (size_t cut : {3, 10, 30, 100, 200}) inputs.emplace_back(good.begin(), good.begin() + cut);
  // Frame header values that the codec refuses: no components, 13 components, 12 bits,
  // zero width.
  size_t frame = 0;
  for (size_t i = 0; i + 9 < good.size(); i++)
    if (good[i] == 0xFF && good[i + 1] == 0xC0) frame = i;
  ASSERT_GT(frame, 0u);
  for (auto patch :
       {std::make_pair(9, 0), std::make_pair(9, 13), std::make_pair(4, 12), std::make_pair(7, 0)}) {
    std::vector<unsigned char> bad = good;
    bad[frame + patch.first] = static_cast<unsigned char>(patch.second);
    if (patch.first == 7) bad[frame + 8] = 0;
    inputs.push_back(bad);
  }
  // Random bytes, and random bytes after a valid start.
  std::mt19937 rng(35);
  for (int k = 0; k < 20; k++) {
    std::vector<unsigned char> noise(static_cast<size_t>(50 + rng() % 500));
    for (auto& b : noise) b = static_cast<unsigned char>(rng());
    if (k % 2) noise[0] = 0xFF, noise[1] = 0xD8;
    inputs.push_back(noise);
  }
  int refused = 0;
  for (const auto& input : inputs) {
    KxRGBImage image;
    const bool ok = input.empty() ? KxJPEGDecodeFromMemory(&image, good.data(), 0)
                                  : KxJPEGDecodeFromMemory(&image, input.data(),
                                                           static_cast<int>(input.size()));
    refused += ok ? 0 : 1;
  }
  // Every input above lacks a frame the codec can decode.
  EXPECT_EQ(refused, static_cast<int>(inputs.size()));

  // Empty input through a stream: the codec's empty-input error, not a hang or a crash.
  void* empty = KxCreateMemoryStream(nullptr, 0);
  KxStreamFunctions f;
  KxInitMemoryStreamFunctions(f);
  KxRGBImage image;
  EXPECT_FALSE(KxJPEGRead(f, empty, &image));
  KxFreeMemoryStream(empty);
  EXPECT_FALSE(KxJPEGRead(f, nullptr, &image));
}

// A stream that takes at most `room` bytes, then no more.
struct ShortStream {
  size_t room;
  size_t taken = 0;
  static unsigned int Write(const void*, unsigned int size, unsigned int count, void* handle)
  {
    ShortStream* s = static_cast<ShortStream*>(handle);
    const size_t bytes = static_cast<size_t>(size) * count;
    if (s->taken + bytes > s->room) return 0;
    s->taken += bytes;
    return count;
  }
};

TEST(KxImageJPEG, StreamsThatFailEndTheCall)
{
  KxRGBImage source;
  MakePicture(source, 200, 150);
  const size_t full = Encode(source).size();
  KxStreamFunctions f;
  KxInitMemoryStreamFunctions(f);
  f.write = ShortStream::Write;
  // Full buffers fail at the first, a later or the last write.
  for (size_t room : {size_t(0), size_t(4096), full - 1}) {
    ShortStream s{room};
    EXPECT_FALSE(KxJPEGWrite(f, &source, &s)) << room;
  }
  ShortStream enough{full};
  EXPECT_TRUE(KxJPEGWrite(f, &source, &enough));
  EXPECT_EQ(enough.taken, full);

  KxRGBImage empty;
  int length = 5;
  EXPECT_EQ(KxJPEGEncodeToMemory(&empty, &length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(KxJPEGWrite(f, &source, nullptr));
  EXPECT_FALSE(KxJPEGDecodeFromMemory(&empty, nullptr, 10));

  TempFolder folder;
  std::string trace =
      CaptureTrace([&] { EXPECT_FALSE(KxJPEGSaveFile(&source, folder.KxFile("missing/a.jpg"))); });
  EXPECT_NE(trace.find("Could not open output file!"), std::string::npos);
  trace = CaptureTrace([&] { EXPECT_FALSE(KxJPEGLoadFile(&empty, folder.KxFile("none.jpg"))); });
  EXPECT_NE(trace.find("Could not open input file!"), std::string::npos);
}

}  // namespace
