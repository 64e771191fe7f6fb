// Number fields of the text readers that are not numbers as a whole, and ids beyond 32
// bits, refuse the file naming the file, the line and the field; the same files with
// sound fields open.
#include "KitTestSupport.h"
#include "TempDir.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_FEMAPLib.h"
#include "vdm/vdm_SDRCLib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TextFieldRow {
  const char* format;              // "universal" or "FEMAP"
  std::string text;                // the file
  std::vector<std::string> parts;  // of the refusal; none: the file opens
};

// A universal file of three nodes and one triangle, with the given node label, x of node 2,
// descriptor and first element node.
std::string UnvTriangle(const char* label, const char* x, const char* descriptor, const char* node)
{
  return std::string("    -1\n  2411\n") + "         1         1         1        11\n" +
         "   0.0000000000000000D+00   0.0000000000000000D+00   0.0000000000000000D+00\n" + label +
         "         1         1        11\n" + "   " + x +
         "   0.0000000000000000E+00   0.0000000000000000E+00\r\n" +
         "         3         1         1        11\n" +
         "   0.0000000000000000D+00   1.0000000000000000D+00   0.0000000000000000D+00\n" +
         "    -1\n    -1\n  2412\n" + "         1" + descriptor +
         "         1         1         7         3\n" + node + "         2         3\n" +
         "    -1\n";
}

// A FEMAP file of the same triangle (an element of three corners on a four-node line).
std::string NeuTriangle(const char* id, const char* x, const char* type, const char* node)
{
  const std::string tail =
      ",         0,         0,         1,        46,    0,    0,    0,    0,"
      "    0,    0,   ";
  std::string t = "   -1\n   100\n<NULL>\n8.2,\n   -1\n   -1\n   403\n";
  t += std::string("         1") + tail + "0.0D+00,   0.0D+00,   0.0D+00,         0,\n";
  t += std::string(id) + tail + x + ",   0.0D+00,   0.0D+00,         0,\n";
  t += std::string("         3") + tail + "0.0D+00,   1.0D+00,   0.0D+00,         0,\n";
  t += "   -1\n   -1\n   404\n";
  t +=
      std::string("         1,         1,         1,") + type +
      ",         2,         1,         0,         0,         0,         0,         0,         0,\n";
  t += std::string(node) +
       ",         2,         3,         0,         0,         0,         0,"
       "         0,         0,         0,\n";
  t += "         0,         0,         0,         0,         0,         0,         0,         0,"
       "         0,         0,\n";
  for (int i = 0; i < 3; ++i) t += "   0.0D+00,   0.0D+00,   0.0D+00,\n";
  t += "    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,         0,"
       "         0,         0,         0,\n";
  t += "   -1\n";
  return t;
}

struct KitTextOpen {
  vdm_DataFun* df = vdm_DataFunBegin();
  vdm_SDRCLib* unv = nullptr;
  vdm_FEMAPLib* neu = nullptr;
  KitTextOpen(const std::string& format, const std::string& path)
  {
    if (format == "universal") {
      unv = vdm_SDRCLibBegin();
      vdm_SDRCLibDataFun(unv, df);
      vdm_DataFunOpen(df, 0, path.c_str(), 14);
    } else {
      neu = vdm_FEMAPLibBegin();
      vdm_FEMAPLibDataFun(neu, df);
      vdm_DataFunOpen(df, 0, path.c_str(), 37);
    }
  }
  ~KitTextOpen()
  {
    if ((unv && unv->frame.open) || (neu && neu->frame.open)) vdm_DataFunClose(df);
    vdm_DataFunEnd(df);
    if (unv) vdm_SDRCLibEnd(unv);
    if (neu) vdm_FEMAPLibEnd(neu);
  }
  KitTextOpen(const KitTextOpen&) = delete;
  KitTextOpen& operator=(const KitTextOpen&) = delete;
  int Count(int enttype)
  {
    int n = -1;
    vdm_DataFunGetNumEntities(df, enttype, &n);
    return n;
  }
};

}  // namespace

TEST(KitTextFieldRefusal, BadFieldsAreRefusedWithFileLineAndFieldAndSoundOnesOpen)
{
  const char* D1 = "1.0000000000000000D+00";
  const char* E1 = "1.0000000000000000E+00";
  const TextFieldRow rows[] = {
      // sound: D and E exponents, a CR LF line end, a plus sign
      {"universal", UnvTriangle("         2", D1, "        91", "         1"), {}},
      {"universal", UnvTriangle("        +2", E1, "        91", "         1"), {}},
      {"FEMAP", NeuTriangle("         2", "1.0D+00", "        17", "         1"), {}},
      {"FEMAP", NeuTriangle("        +2", "1.0E+00", "        17", "         1"), {}},
      // ids beyond 32 bits
      {"universal",
       UnvTriangle("3000000001", D1, "        91", "         1"),
       {"Id out of range", "file= ids.txt", "line= 5,", "field= 3000000001"}},
      {"universal",
       UnvTriangle("         2", D1, "        91", "3000000001"),
       {"Id out of range", "file= ids.txt", "line= 13,", "field= 3000000001"}},
      {"FEMAP",
       NeuTriangle("3000000002", "1.0D+00", "        17", "         1"),
       {"Id out of range", "file= ids.txt", "line= 9,", "field 1= 3000000002"}},
      {"FEMAP",
       NeuTriangle("         2", "1.0D+00", "        17", "3000000001"),
       {"Id out of range", "file= ids.txt", "line= 15,", "field 1= 3000000001"}},
      // integers, reals and exponents that do not parse whole
      {"universal",
       UnvTriangle("         2", D1, "        9X", "         1"),
       {"Not a number", "file= ids.txt", "line= 12,", "field= 9X"}},
      {"universal",
       UnvTriangle("         2", "1X.0000000000000000D+00", "        91", "         1"),
       {"Not a number", "file= ids.txt", "line= 6,", "field= 1X.0000000000000000D+00"}},
      {"universal",
       UnvTriangle("         2", "1.0000000000000000D+0X", "        91", "         1"),
       {"Not a number", "file= ids.txt", "line= 6,", "field= 1.0000000000000000D+0X"}},
      {"FEMAP",
       NeuTriangle("         2", "1.0D+00", "        1X", "         1"),
       {"Not a number", "file= ids.txt", "line= 14,", "field 4= 1X"}},
      {"FEMAP",
       NeuTriangle("         2", "1X.0", "        17", "         1"),
       {"Not a number", "file= ids.txt", "line= 9,", "field 12= 1X.0"}},
      {"FEMAP",
       NeuTriangle("         2", "1.0D+0X", "        17", "         1"),
       {"Not a number", "file= ids.txt", "line= 9,", "field 12= 1.0D+0X"}},
  };
  kittest::TempDir dir;
  for (const TextFieldRow& r : rows) {
    SCOPED_TRACE(std::string(r.format) + "\n" + r.text);
    kittest::ErrorRecorder errors;
    KitTextOpen o(r.format, dir.Write("ids.txt", r.text));
    if (r.parts.empty()) {
      ASSERT_EQ(vdm_DataFunError(o.df), 0) << errors.Last();
      EXPECT_EQ(o.Count(1), 3);
      EXPECT_EQ(o.Count(4), 1);
      continue;
    }
    EXPECT_NE(vdm_DataFunError(o.df), 0);
    const std::string message = errors.Last().message;
    for (const std::string& part : r.parts)
      EXPECT_NE(message.find(part), std::string::npos) << message << " lacks " << part;
  }
}
