/*
 * Checks colours against worked values: conversion to and from HSV and HSL, contrast, luminance,
 * inversion and bytes. The conversions are first pinned at grey and pure colours, where hue is a
 * special case, and then run there and back on random colours. Setters that refuse a hue must
 * leave the colour as it was.
 */
#include "KxColor.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(KxColorTest, HsvOfGreyAndRed)
{
  float h = 0, s = 0, v = 0;
  // A grey has no hue, which HSV reports as -1, both as the return value and through h. Any output
  // pointer may be null.
  EXPECT_EQ(KxColor(0.5f, 0.5f, 0.5f).GetHSV(&h, &s, &v), -1.0f);
  EXPECT_EQ(h, -1.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(v, 0.5f);
  EXPECT_EQ(KxColor(1, 0, 0).GetHSV(&h, nullptr, nullptr), 0.0f);
  EXPECT_FLOAT_EQ(KxColor(0, 0, 1).GetHSV(nullptr, nullptr, nullptr), 240.0f);
}

TEST(KxColorTest, HslOfGreyAndRed)
{
  float h = -5, s = -5, l = -5;
  KxColor(0.5f, 0.5f, 0.5f).GetHSL(&h, &s, &l);
  // HSL reports hue 0 for a grey, unlike the -1 of HSV.
  EXPECT_EQ(h, 0.0f);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(l, 0.5f);
  KxColor(1, 0, 0).GetHSL(&h, &s, &l);
  EXPECT_EQ(h, 360.0f);  // not above 360, so it stays
  EXPECT_EQ(s, 1.0f);
  EXPECT_EQ(l, 0.5f);
}

TEST(KxColorTest, RefusedHuesLeaveTheColour)
{
  KxColor c(0.1f, 0.2f, 0.3f);
  EXPECT_FALSE(c.SetHSV(-10, 1, 1));
  EXPECT_EQ(c, KxColor(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(c.SetHSV(-10, 0, 0.3f));  // a grey ignores the hue
  EXPECT_EQ(c, KxColor(0.3f, 0.3f, 0.3f));
  EXPECT_FALSE(c.SetHSL(400, 1, 0.5f));
  EXPECT_EQ(c, KxColor(0.3f, 0.3f, 0.3f));
  EXPECT_FALSE(c.SetHSV(NAN, 1, 1));
  EXPECT_FALSE(c.SetHSL(NAN, 1, 0.5f));
  EXPECT_TRUE(c.SetHSV(720.0f, 1, 1));  // whole turns wrap
  EXPECT_EQ(c, KxColor(1, 0, 0));
}

TEST(KxColorTest, RoundTripsThroughHsvAndHsl)
{
  // The fixed seed repeats the same 500 colours in each run.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> dist(0.0f, 1.0f);
  for (int i = 0; i < 500; ++i) {
    const KxColor c(dist(rng), dist(rng), dist(rng));
    float h, s, v;
    c.GetHSV(&h, &s, &v);
    KxColor back;
    ASSERT_TRUE(back.SetHSV(h, s, v));
    EXPECT_NEAR(back.r, c.r, 1e-5f);
    EXPECT_NEAR(back.g, c.g, 1e-5f);
    EXPECT_NEAR(back.b, c.b, 1e-5f);

    float l;
    c.GetHSL(&h, &s, &l);
    ASSERT_TRUE(back.SetHSL(h, s, l));
    EXPECT_NEAR(back.r, c.r, 1e-5f);
    EXPECT_NEAR(back.g, c.g, 1e-5f);
    EXPECT_NEAR(back.b, c.b, 1e-5f);
  }
}

TEST(KxColorTest, ContrastLuminanceInvert)
{
  EXPECT_EQ(KxColor(0.9f, 0.9f, 0.9f).GetContrastColor(), KxColor(0, 0, 0));
  EXPECT_EQ(KxColor(0.2f, 0.2f, 0.2f).GetContrastColor(), KxColor(1, 1, 1));
  EXPECT_FLOAT_EQ(KxColor(0, 1, 0).GetLuminance(), 0.7154f);
  KxColorA a(1, 0, 0, 1);
  // Alpha is inverted along with the colour, from 1 to 0.
  a.Invert();
  EXPECT_EQ(a, KxColorA(0, 1, 1, 0));
  EXPECT_FALSE(KxColorA(0, 0, 0, 1.5f).IsValid());
  EXPECT_TRUE(KxColor(0, 1, 0.5f).IsValid());
}

TEST(KxColorTest, ByteConversions)
{
  const unsigned char bytes[3] = {255, 0, 51};
  const KxColor c(bytes);
  // 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(c.b, 0.2f);
  unsigned char out[3] = {};
  // 0.999 * 255 is about 254.7 and 0.5 * 255 is 127.5; both lose their fraction.
  KxColor(0.999f, 0.5f, 1.0f).ToUbyte(out);
  EXPECT_EQ(out[0], 254);  // truncated, not rounded
  EXPECT_EQ(out[1], 127);
  EXPECT_EQ(out[2], 255);
  EXPECT_EQ(KxColorA(bytes).a, 1.0f);

  KxColor3ub s(200, 100, 0);
  // 200 * 1.5 = 300 is held at 255 and does not wrap.
  s.Scale(1.5f);
  EXPECT_EQ(s, KxColor3ub(255, 150, 0));
  s.Invert();
  EXPECT_EQ(s, KxColor3ub(0, 105, 255));
  // The channels differ by 2, 2 and 1, all within the tolerance of 2.
  EXPECT_TRUE(s.IsEqual(KxColor3ub(2, 103, 254), 2));
  EXPECT_FALSE(s.IsEqual(KxColor3ub(2, 103, 254), 0));
  s.Set(0.5f, 1.0f, 0.0f);
  EXPECT_EQ(s, KxColor3ub(127, 255, 0));
}

}  // namespace
