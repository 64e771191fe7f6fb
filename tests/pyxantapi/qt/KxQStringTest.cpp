// The text bridge: unit for unit both ways, null and empty kept apart on the way in, and
// text cut at the first zero unit.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "KxQString.h"
#include "KxString.h"

namespace {
std::vector<char16_t> Units(const QString& q)
{
  return std::vector<char16_t>(reinterpret_cast<const char16_t*>(q.utf16()),
                               reinterpret_cast<const char16_t*>(q.utf16()) + q.size());
}

std::vector<char16_t> Units(const KxString& s)
{
  std::vector<char16_t> units;
  for (const char16_t* p = ~s; *p; p++) units.push_back(*p);
  return units;
}
}  // namespace

TEST(KxQString, NullAndEmptyTexts)
{
  const QString fromNull = KxQToQString(KxString());
  EXPECT_TRUE(fromNull.isEmpty());
  EXPECT_FALSE(fromNull.isNull());
  const QString fromEmpty = KxQToQString(KxString(u""));
  EXPECT_TRUE(fromEmpty.isEmpty());
  EXPECT_FALSE(fromEmpty.isNull());

  EXPECT_TRUE(KxQToKxString(QString()).IsNull());
  const KxString empty = KxQToKxString(QString(QLatin1String("")));
  EXPECT_FALSE(empty.IsNull());
  EXPECT_EQ(0, empty.GetLength());
}

TEST(KxQString, UnitsPassUnchangedBothWays)
{
  // A byte-order mark, a surrogate pair, a lone surrogate and Greek letters are no
  // reason to decode: every unit arrives as it was.
  const std::vector<std::vector<char16_t>> texts = {
      {u'a', u'b', u'c'},     {0x03B1, 0x03B2, 0x03A9}, {0xFEFF, u'x'},
      {0xD83D, 0xDE00, u'!'}, {0xDC00, u'y', 0xD800},
  };
  for (const auto& units : texts) {
    SCOPED_TRACE(units.size());
    std::vector<char16_t> zeroEnded = units;
    zeroEnded.push_back(0);
    const KxString library(zeroEnded.data());
    const QString qt = KxQToQString(library);
    EXPECT_EQ(units, Units(qt));
    EXPECT_EQ(units, Units(KxQToKxString(qt)));
  }
}

TEST(KxQString, TextEndsAtTheFirstZeroUnit)
{
  const char16_t units[] = {u'a', u'b', 0, u'c', u'd'};
  const QString qt(reinterpret_cast<const QChar*>(units), 5);
  ASSERT_EQ(5, qt.size());
  const KxString library = KxQToKxString(qt);
  EXPECT_EQ(2, library.GetLength());
  EXPECT_EQ((std::vector<char16_t>{u'a', u'b'}), Units(library));

  // The other way: a library text whose third unit was overwritten with zero.
  KxString withZero(u"abcde");
  withZero.SetAt(2, 0);
  EXPECT_EQ(QStringLiteral("ab"), KxQToQString(withZero));
}
