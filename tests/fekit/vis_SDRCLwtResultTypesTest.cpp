// The universal file's result type table row by row: the rows that stand for a kit result
// read back with their qualifiers, names, component counts and strain-type codes; the rows
// of no kit type; what a lookup gives for each row's kit result and for codes and types the
// table does not hold.
#include "writers/vis_SDRCLwtResultTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One row as the table should hold it.
struct RtRow {
  int type = -1, qual1 = -1, qual2 = -1, ncomp = 0, strain = 0;
  std::string name;
};

// The rows of a kit type, as "code: type[/qual[/qual]] (count[, strain])[ "name"]" and ";"
// between rows.
const char* const kRtListed =
    "2: 35 (6); 3: 30 (6, 2); 4: 145 (6); 5: 15 (1); 6: 6 (3); 7: 98 (1); 8: 1 (3); "
    "9: 3 (3); 10: 97 (1); 11: 4 (3); 12: 5 (3); 13: 51 (1); 14: 60 (1); "
    "15: 19 (1) \"Hydrostatic\"; 16: 43 (3); 17: 68 (1); 18: 71 (1); 19: 35/58 (6); "
    "20: 30/58 (6, 2); 21: 67/58 (1); 22: 67/59 (1); 23: 81 (1); 24: 116 (1); "
    "25: 35 (1) \"Variation\"; 27: 94 (8); 28: 57 (1); 29: 56 (1); 30: 26 (1); 31: 76 (1); "
    "32: 183/60 (3); 34: 30/34 (6, 2); 35: 30/35 (6, 2); 38: 16 (1); 39: 70 (3); "
    "41: 98/129 (1, 1); 42: 25 (1); 43: 14 (1); 44: 93 (1); 45: 48 (1); 46: 77 (1); "
    "47: 35/56 (1); 48: 30/95 (6, 2); 49: 183/63 (3); 50: 19/63 (1); 51: 165/63 (3); "
    "52: 165/63/101 (3); 53: 4/56 (1); 54: 6/56 (1); 55: 6/68 (1); 56: 6/71/69 (1); "
    "57: 6/71/70 (1); 58: 139 (1); 59: 140 (1); 60: 141 (3); 61: 142 (1); 62: 143 (1); "
    "63: 35 (3); 64: 182 (3); 65: 181 (3); 66: 183 (3); 67: 180 (3); 74: 2 (3); "
    "75: 1/56 (1); 76: 5/56 (1); 77: 183/56 (1); 78: 30/56 (1); 94: 28 (1); 95: 28 (3); "
    "96: 28 (6); 97: 28 (6); 98: 28 (9); 99: 28 (8); 101: 144 (1); 116: 8 (1); 117: 19 (1); "
    "134: 6/78 (3) \"Part\"; 135: 6/79 (3) \"Part\"; 136: 15/78 (0) \"Part-Wall\"; "
    "137: 15/79 (0) \"Part-Wall\"; 150: 169 (1); 166: 9 (1); 201: 15/26 (1); 202: 15/25 (1); "
    "203: 34 (1) \"Maximum Temperature\"; 204: 34 (1) \"Minimum Temperature\"; 205: 6/74 (3); "
    "206: 6/29 (1); 207: 93/76 (1); 208: 48/108 (1); 209: 4/77 (3); 210: 19/78 (1); "
    "211: 19/79 (1); 212: 19/83 (1); 213: 19/29 (1); 214: 85 (1); 215: 86 (1); "
    "216: 8/88 (1); 217: 35/78/52 (1); 218: 35/79/52 (1); 219: 160/78 (1); 220: 160/79 (1); "
    "221: 123/78 (1); 222: 123/79 (1); 223: 15/88 (1); 224: 6/75 (1); 225: 162/80 (1); "
    "226: 162/82 (1); 227: 6/73/107 (1); 228: 170 (1); 229: 15 (1) \"Apparent\"; 230: 171 (1); "
    "231: 172 (1); 232: 7 (1); 233: 173 (1); 234: 4/31 (3); 235: 174 (1); 236: 175 (1); "
    "237: 93/73/109 (1); 238: 6/73/109 (1); 239: 93/111 (1); 240: 6/111 (1); "
    "241: 93/112 (1); 242: 6/112 (1); 243: 8/126 (1); 244: 8/126 (1) \"Mass\"; "
    "245: 6/73/116 (1); 246: 6/73/115 (1); 247: 6/73/114 (1); 248: 6/73/113 (1); "
    "249: 173/110 (1); 250: 8/88 (1) \"Duct\"; 251: 39 (1) \"Film\"; 252: 123 (1); "
    "253: 15/135 (1); 254: 15/129 (1); 255: 84 (0); 256: 9/140 (1); 257: 113/140 (1); "
    "258: 178 (1); 301: 19/72 (1); 302: 163/72 (1); 303: 164/72 (1); 304: 100/72 (1); "
    "305: 46/72 (1); 306: 179/58 (1); 307: 179/59 (1); 400: 147 (1); 401: 148 (1); ";

// The listed rows by code; every row not listed holds no kit type, no qualifier, no name,
// count 0 and strain type 0, but for 36, 37 and 40, which hold count 1.
std::map<int, RtRow> RtExpected()
{
  std::map<int, RtRow> rows;
  const std::string text = kRtListed;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    at = end + 1;
    if (item.find_first_not_of(' ') == std::string::npos) continue;
    const char* s = item.c_str();
    char* next = nullptr;
    const int code = int(std::strtol(s, &next, 10));
    RtRow row;
    row.type = int(std::strtol(next + 1, &next, 10));
    if (*next == '/') row.qual1 = int(std::strtol(next + 1, &next, 10));
    if (*next == '/') row.qual2 = int(std::strtol(next + 1, &next, 10));
    const char* open = std::strchr(next, '(');
    row.ncomp = int(std::strtol(open + 1, &next, 10));
    if (*next == ',') row.strain = int(std::strtol(next + 1, &next, 10));
    const char* quote = std::strchr(next, '"');
    if (quote) row.name = std::string(quote + 1, std::strchr(quote + 1, '"'));
    rows[code] = row;
  }
  return rows;
}

RtRow RtAt(const std::map<int, RtRow>& rows, int code)
{
  const auto it = rows.find(code);
  if (it != rows.end()) return it->second;
  RtRow empty;
  if (code == 36 || code == 37 || code == 40) empty.ncomp = 1;
  return empty;
}

TEST(SDRCLwtResultTypes, EveryRowReadsBackAsListed)
{
  const std::map<int, RtRow> rows = RtExpected();
  ASSERT_EQ(rows.size(), 148u);
  for (int code = 0; code < VIS_SDRCLWT_NUMRESULTTYPE; ++code) {
    SCOPED_TRACE(code);
    const RtRow want = RtAt(rows, code);
    int type = 0, ncomp = -1, strain = -1;
    vis_SDRCLwtResultTypeGet(code, &type, &ncomp, &strain);
    EXPECT_EQ(type, want.type);
    EXPECT_EQ(ncomp, want.ncomp);
    EXPECT_EQ(strain, want.strain);
    int nqual = -1, qual[2] = {-7, -7};
    char name[64];
    std::memset(name, 'x', sizeof name);
    vis_SDRCLwtResultQualGet(code, &nqual, qual, name);
    const std::vector<int> quals(qual, qual + (nqual > 0 && nqual <= 2 ? nqual : 0));
    std::vector<int> wantQuals;
    if (want.qual1 != -1) wantQuals.push_back(want.qual1);
    if (want.qual1 != -1 && want.qual2 != -1) wantQuals.push_back(want.qual2);
    EXPECT_EQ(nqual, int(wantQuals.size()));
    EXPECT_EQ(quals, wantQuals);
    EXPECT_EQ(std::string(name), want.name);
  }
}

// A lookup of each listed row's kit type and qualifiers gives the first row holding them
// whose name is empty (a named row is found only when no unnamed row holds them, and then
// the first row of the type, whatever its qualifiers, is taken).
TEST(SDRCLwtResultTypes, EachRowsResultIsFoundAtTheFirstUnnamedRowHoldingIt)
{
  const std::map<int, RtRow> rows = RtExpected();
  const auto matches = [](const RtRow& r, int nqual, const int* q) {
    return nqual == 0   ? r.qual1 == -1
           : nqual == 1 ? r.qual1 == q[0]
                        : r.qual1 == q[0] && r.qual2 == q[1];
  };
  for (const auto& [code, row] : rows) {
    SCOPED_TRACE(code);
    const int q[2] = {row.qual1, row.qual2};
    const int nqual = row.qual1 == -1 ? 0 : row.qual2 == -1 ? 1 : 2;
    int want = -1;
    for (int c = 0; c < VIS_SDRCLWT_NUMRESULTTYPE && want < 0; ++c) {
      const RtRow r = RtAt(rows, c);
      if (r.type == row.type && r.name.empty() && matches(r, nqual, q)) want = c;
    }
    for (int c = 0; c < VIS_SDRCLWT_NUMRESULTTYPE && want < 0; ++c)
      if (RtAt(rows, c).type == row.type) want = c;
    int found = 0, ncomp = -1;
    vis_SDRCLwtResultTypeFind(row.type, nqual, q, "ignored", &found, &ncomp);
    EXPECT_EQ(found, want);
    EXPECT_EQ(ncomp, RtAt(rows, want).ncomp);
  }
}

TEST(SDRCLwtResultTypes, LookupEdgeCases)
{
  // Codes outside the table: no kit type, count 0, the strain type left as it was.
  for (int code : {410, -5, -1, 100000}) {
    SCOPED_TRACE(code);
    int type = 0, ncomp = 9, strain = 77;
    vis_SDRCLwtResultTypeGet(code, &type, &ncomp, &strain);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(ncomp, 0);
    EXPECT_EQ(strain, 77);
    int nqual = 5, qual[2] = {0, 0};
    char name[8] = "junk";
    vis_SDRCLwtResultQualGet(code, &nqual, qual, name);
    EXPECT_EQ(nqual, 0);
    EXPECT_STREQ(name, "");
  }
  // Lookups: kit type, qualifiers given, then the code and count found.
  struct Case {
    const char* what;
    int type;
    std::vector<int> quals;
    int code, ncomp;
  };
  const Case cases[] = {
      {"no kit type, no qualifier: the first row", -1, {}, 0, 0},
      {"a kit type without a row", 12345, {}, -1, 0},
      {"a qualifier no row of the type holds: the first row of the type", 35, {999}, 2, 6},
      {"the unnamed row before the named one", 19, {}, 117, 1},
      {"named rows only: the first of them", 34, {}, 203, 1},
      {"the one qualifier only at a named row: the type's first row", 6, {78}, 6, 3},
      {"one qualifier matches a row of two", 6, {71}, 56, 1},
      {"two qualifiers in their order", 6, {71, 70}, 57, 1},
      {"two qualifiers in the other order", 165, {101, 63}, 51, 3},
      {"more than two qualifiers match any row of the type", 30, {1, 2, 3}, 3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int code = 7, ncomp = 7;
    vis_SDRCLwtResultTypeFind(c.type, int(c.quals.size()),
                              c.quals.empty() ? nullptr : c.quals.data(), "", &code, &ncomp);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ncomp, c.ncomp);
  }
}

}  // namespace
