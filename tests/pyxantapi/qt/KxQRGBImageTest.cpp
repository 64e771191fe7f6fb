// The image formats Qt reads, as the open-file filter lists them.
#include "KxQRGBImage.h"

#include <gtest/gtest.h>

#include <string>

#include "KxArray.h"
#include "KxQString.h"
#include "QtLayerTestSupport.h"

namespace {

class QRGBImageFormats : public qttest::QtTest {};

size_t CountOf(const std::string& text, const std::string& part)
{
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

}  // namespace

TEST_F(QRGBImageFormats, OpenFilterNamesEachExtensionOnce)
{
  KxStringArray formats;
  KxQGetImageInputFormats(formats);
  for (const char* name : {"PNG", "BMP", "RGB", "JPEG"})
    EXPECT_GE(formats.Find(KxString(name)), 0) << name;
  EXPECT_LT(formats.Find(KxString("JPG")), 0);
  for (int i = 0; i < formats.GetCount(); i++)
    EXPECT_EQ(KxQToQString(formats[i]).toUpper(), KxQToQString(formats[i]));

  const std::string filter = KxQToQString(KxQGetImageOpenFilter()).toStdString();
  EXPECT_EQ(0u, filter.find("All image files (*.")) << filter;
  EXPECT_EQ(";;", filter.substr(filter.size() - 2));
  EXPECT_EQ(1u, CountOf(filter, "JPEG Files (*.jpg);;")) << filter;
  EXPECT_EQ(0u, CountOf(filter, "*.jpeg")) << filter;
  EXPECT_EQ(2u, CountOf(filter, "*.png")) << filter;  // in the list of all and its own entry
  EXPECT_EQ(1u, CountOf(filter, "RGB Files (*.rgb);;")) << filter;
  // One entry per format after the list of all.
  EXPECT_EQ(size_t(formats.GetCount()) + 1, CountOf(filter, ";;"));
}

TEST_F(QRGBImageFormats, OutputFormatsAreCompletedAndSorted)
{
  KxStringArray formats;
  KxQGetImageOutputFormats(formats);
  for (const char* name : {"PNG", "TIF", "JPEG", "GIF", "EPS", "PPM", "RGB", "BMP"}) {
    int count = 0;
    for (int i = 0; i < formats.GetCount(); i++) count += formats[i] == KxString(name) ? 1 : 0;
    EXPECT_EQ(1, count) << name;
  }
  for (int i = 1; i < formats.GetCount(); i++)
    EXPECT_LT(KxQToQString(formats[i - 1]), KxQToQString(formats[i]));
}
