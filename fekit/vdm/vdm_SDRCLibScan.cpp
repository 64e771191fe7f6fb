// The universal-file scan: the dataset loop of Open in both forms, the header, axisymmetry,
// colour, permanent group and shell thickness datasets, and the nodes, coordinate systems
// and elements.
#include "vdm/vdm_SDRCLib.h"

#include "vdm/vdm_ConnOrder.h"
#include "vdm/vdm_Dataset.h"
#include "vdm/vdm_Library.h"
#include "vdm/vdm_SDRCLib_p.h"
#include "vdm/vdm_SDRCLocator.h"
#include "vdm/vdm_SetData.h"
#include "vis/vis_Connect.h"
#include "vis/vis_CoordSys.h"
#include "vis/vis_EProp.h"
#include "vis/vis_GProp.h"
#include "vis/vis_GridFun.h"
#include "vis/vis_IdTran.h"
#include "vis/vis_LCase.h"
#include "vis/vis_MProp.h"
#include "vis/vis_RCase.h"
#include "vis/vis_Shape.h"
#include "vis/vis_Units.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_HashTable.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

// Rows 1..196 by descriptor; the rows not listed are 0. Columns: shape, maxi, maxj, maxk,
// class, 2D kind, order variant, association 4.
// clang-format off
const vdm_SDRCLibDescriptor vdm_SDRCLibDescriptors[VDM_SDRCLIB_NUMDESCRIPTOR + 1] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 0 */
    {0, 0, 0, 0, 10, 0, 0, 0}, /* 1 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 2 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 3 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 4 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 5 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 6 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 7 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 8 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 9 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 10 */
    {1, 0, 0, 0, 5, 0, 0, 0}, /* 11 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 12 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 13 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 14 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 15 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 16 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 17 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 18 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 19 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 20 */
    {1, 0, 0, 0, 4, 0, 0, 0}, /* 21 */
    {1, 0, 0, 0, 4, 0, 0, 0}, /* 22 */
    {1, 0, 0, 0, 4, 0, 0, 0}, /* 23 */
    {1, 3, 0, 0, 4, 0, 0, 0}, /* 24 */
    {1, 4, 0, 0, 4, 0, 0, 0}, /* 25 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 26 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 27 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 28 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 29 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 30 */
    {1, 0, 0, 0, 4, 0, 0, 0}, /* 31 */
    {1, 0, 0, 0, 4, 0, 0, 0}, /* 32 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 33 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 34 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 35 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 36 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 37 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 38 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 39 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 40 */
    {2, 0, 0, 0, 1, 2, 0, 0}, /* 41 */
    {2, 3, 0, 0, 1, 2, 1, 0}, /* 42 */
    {2, 4, 0, 0, 1, 2, 2, 0}, /* 43 */
    {3, 0, 0, 0, 1, 2, 0, 0}, /* 44 */
    {3, 3, 0, 0, 1, 2, 1, 0}, /* 45 */
    {3, 4, 0, 0, 1, 2, 2, 0}, /* 46 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 47 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 48 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 49 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 50 */
    {2, 0, 0, 0, 1, 1, 0, 0}, /* 51 */
    {2, 3, 0, 0, 1, 1, 1, 0}, /* 52 */
    {2, 4, 0, 0, 1, 1, 2, 0}, /* 53 */
    {3, 0, 0, 0, 1, 1, 0, 0}, /* 54 */
    {3, 3, 0, 0, 1, 1, 1, 0}, /* 55 */
    {3, 4, 0, 0, 1, 1, 2, 0}, /* 56 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 57 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 58 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 59 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 60 */
    {2, 0, 0, 0, 2, 0, 0, -9}, /* 61 */
    {2, 3, 0, 0, 2, 0, 1, -9}, /* 62 */
    {2, 4, 0, 0, 2, 0, 2, -9}, /* 63 */
    {3, 0, 0, 0, 2, 0, 0, -1}, /* 64 */
    {3, 3, 0, 0, 2, 0, 1, -1}, /* 65 */
    {3, 4, 0, 0, 2, 0, 2, -1}, /* 66 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 67 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 68 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 69 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 70 */
    {3, 0, 0, 0, 3, 0, 0, 0}, /* 71 */
    {2, 3, 0, 0, 3, 0, 1, 0}, /* 72 */
    {2, 4, 0, 0, 3, 0, 2, 0}, /* 73 */
    {2, 0, 0, 0, 3, 0, 0, 0}, /* 74 */
    {3, 3, 0, 0, 3, 0, 1, 0}, /* 75 */
    {3, 4, 0, 0, 3, 0, 2, 0}, /* 76 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 77 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 78 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 79 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 80 */
    {2, 0, 0, 0, 1, 3, 0, 0}, /* 81 */
    {2, 3, 0, 0, 1, 3, 1, 0}, /* 82 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 83 */
    {3, 0, 0, 0, 1, 3, 0, 0}, /* 84 */
    {3, 3, 0, 0, 1, 3, 1, 0}, /* 85 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 86 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 87 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 88 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 89 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 90 */
    {2, 0, 0, 0, 2, 0, 0, -9}, /* 91 */
    {2, 3, 0, 0, 2, 0, 1, -9}, /* 92 */
    {2, 4, 0, 0, 2, 0, 2, -9}, /* 93 */
    {3, 0, 0, 0, 2, 0, 0, -1}, /* 94 */
    {3, 3, 0, 0, 2, 0, 1, -1}, /* 95 */
    {3, 4, 0, 0, 2, 0, 2, -1}, /* 96 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 97 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 98 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 99 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 100 */
    {6, 2, 0, 0, 1, 0, 0, 0}, /* 101 */
    {6, 3, 0, 2, 1, 0, 3, 0}, /* 102 */
    {6, 4, 0, 2, 1, 0, 4, 0}, /* 103 */
    {7, 2, 0, 0, 1, 0, 0, 0}, /* 104 */
    {7, 3, 0, 2, 1, 0, 3, 0}, /* 105 */
    {7, 4, 0, 2, 1, 0, 4, 0}, /* 106 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 107 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 108 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 109 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 110 */
    {4, 0, 0, 0, 1, 0, 0, 0}, /* 111 */
    {6, 0, 0, 0, 1, 0, 0, 0}, /* 112 */
    {6, 3, 0, 0, 1, 0, 1, 0}, /* 113 */
    {6, 4, 0, 0, 1, 0, 2, 0}, /* 114 */
    {7, 0, 0, 0, 1, 0, 0, 0}, /* 115 */
    {7, 3, 0, 0, 1, 0, 1, 0}, /* 116 */
    {7, 4, 0, 0, 1, 0, 2, 0}, /* 117 */
    {4, 3, 0, 0, 1, 0, 1, 0}, /* 118 */
    {5, 0, 0, 0, 1, 0, 0, 0}, /* 119 */
    {5, 3, 0, 0, 1, 0, 1, 0}, /* 120 */
    {1, 0, 0, 0, 10, 0, 0, 0}, /* 121 */
    {0, 0, 0, 0, 10, 0, 0, 0}, /* 122 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 123 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 124 */
    {5, 4, 0, 0, 1, 0, 2, 0}, /* 125 */
    {4, 4, 0, 0, 1, 0, 5, 0}, /* 126 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 127 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 128 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 129 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 130 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 131 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 132 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 133 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 134 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 135 */
    {1, 0, 0, 0, 9, 0, 0, 0}, /* 136 */
    {1, 0, 0, 0, 9, 0, 0, 0}, /* 137 */
    {0, 1, 0, 0, 9, 0, 0, 0}, /* 138 */
    {0, 1, 0, 0, 9, 0, 0, 0}, /* 139 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 140 */
    {1, 0, 0, 0, 9, 0, 0, 0}, /* 141 */
    {0, 1, 0, 0, 9, 0, 0, 0}, /* 142 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 143 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 144 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 145 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 146 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 147 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 148 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 149 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 150 */
    {1, 0, 0, 0, 7, 0, 0, 0}, /* 151 */
    {0, 1, 0, 0, 7, 0, 0, 0}, /* 152 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 153 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 154 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 155 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 156 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 157 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 158 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 159 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 160 */
    {0, 1, 0, 0, 13, 0, 0, 0}, /* 161 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 162 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 163 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 164 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 165 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 166 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 167 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 168 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 169 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 170 */
    {1, 0, 0, 0, 2, 3, 0, 0}, /* 171 */
    {1, 3, 0, 0, 2, 3, 0, 0}, /* 172 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 173 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 174 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 175 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 176 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 177 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 178 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 179 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 180 */
    {0, 0, 0, 0, 11, 0, 0, 0}, /* 181 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 182 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 183 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 184 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 185 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 186 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 187 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 188 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 189 */
    {0, 0, 0, 0, 0, 0, 0, 0}, /* 190 */
    {1, 0, 0, 0, 10, 0, 0, 0}, /* 191 */
    {1, 0, 0, 0, 10, 0, 0, 0}, /* 192 */
    {1, 0, 0, 0, 10, 0, 0, 0}, /* 193 */
    {1, 0, 0, 0, 10, 0, 0, 0}, /* 194 */
    {1, 0, 0, 0, 10, 0, 0, 0}, /* 195 */
    {1, 0, 0, 0, 10, 0, 0, 0}, /* 196 */
};
// clang-format on

namespace {

using sdrc::SdrcChomp;
using sdrc::SdrcRemaining;

constexpr const char* kSdrcOpen = "vdm_SDRCLibOpen";

// The state of one scan, beside the library record.
struct SdrcScan {
  vdm_SDRCLib* p;
  vdm_SDRCFile* f;
  int dataset = 0;
  int64_t position = 0;     // just after the dataset number
  int64_t length = 0;       // binary: the length word
  bool binaryData = false;  // a text file's dataset of binary values ("58b")
  int64_t binaryEnd = 0;    // where its bytes end, as its number line counts them
  int64_t groupAt = 0;      // text: where the group header line read last begins
  // text: the first line between datasets passed over (its place, -1 none), the dataset
  // before it and its text
  int64_t strayAt = -1;
  int strayDataset = 0;
  char strayText[81] = "";
};

// The dataset number of the line after the opening delimiters, in its first six columns;
// a "b" behind the digits marks a dataset whose values are binary bytes in a text file.
// False when the columns hold no number.
// 1 for a number line, 0 for a line of blanks; -1 for text that is no number.
int SdrcDatasetNumber(const char* line, int* number, bool* binaryData)
{
  const char* s = line;
  const char* const stop = line + std::min<size_t>(std::strlen(line), 6);
  while (s < stop && *s == ' ') ++s;
  const char* d = s;
  int v = 0;
  while (d < stop && *d >= '0' && *d <= '9' && d - s < 6) v = v * 10 + (*d++ - '0');
  if (d == s) return line[std::strspn(line, " \t\r\n")] ? -1 : 0;
  // The number ends at a blank, the line's end or the mark of binary values.
  if (*d && std::strchr(" \t\r\nbB", *d) == nullptr) return -1;
  // The mark may stand in the seventh column, right behind a six-column number.
  *binaryData = d < line + std::strlen(line) && (*d == 'b' || *d == 'B');
  *number = v;
  return 1;
}

// A dataset of binary values in a text file ("58b"): the line that names it counts the
// header lines that follow and the bytes after them, and the dataset ends with its closing
// line behind those bytes. The bytes are passed over by that count, never searched for the
// closing line, which they may hold by chance.
void SdrcSkipBinaryData(SdrcScan& s, const char* numberLine, int* ierr)
{
  *ierr = 0;
  s.binaryEnd = 0;
  const char* b = std::strpbrk(numberLine, "bB");
  int v[4] = {0, 0, 0, 0};
  if (!b || vdm_SDRCScanInts(b + 1, 12, 4, v) != 4 || v[2] < 0 || v[3] < 0) {
    *ierr = 1;
    return;
  }
  vdm_SDRCFileSkipLines(s.f, v[2], ierr);
  s.binaryEnd = INT64_MAX;  // the file ends inside the header lines
  if (*ierr) return;
  int64_t here = 0;
  vdm_SDRCFileTell(s.f, &here);
  s.binaryEnd = here + v[3];
  vdm_SDRCFileSkipBinary(s.f, here, v[3], ierr);
  if (*ierr) return;
  char line[VDM_SDRCFILE_LINE];
  vdm_SDRCFileReadLine(s.f, line, ierr);
  // Some writers end the bytes with a line end of their own before the closing line.
  if (!*ierr && line[std::strspn(line, " \r\n")] == 0) vdm_SDRCFileReadLine(s.f, line, ierr);
  if (!*ierr && !vdm_SDRCIsDelimiter(line, -1)) *ierr = 1;
}

bool SdrcDelimiter(const char* line)
{
  return vdm_SDRCIsDelimiter(line, -1) != 0;
}

// Blanks cut from both ends of the first 80 characters of text into out (81 bytes).
void SdrcTrimmed(const char* text, char* out)
{
  char buf[81];
  std::strncpy(buf, text, 80);
  buf[80] = 0;
  SdrcChomp(buf);
  const char* s = buf;
  while (*s == ' ') ++s;
  size_t n = std::strlen(s);
  while (n > 0 && s[n - 1] == ' ') --n;
  std::memcpy(out, s, n);
  out[n] = 0;
}

void SdrcCopyColumns(const char* line, int first, int width, char* out)
{
  const int len = int(std::strlen(line));
  int n = 0;
  for (int i = first; i < len && n < width && line[i] != '\n' && line[i] != '\r'; ++i)
    out[n++] = line[i];
  out[n] = 0;
}

void SdrcBlankText(char* text, int n)
{
  std::memset(text, ' ', size_t(n));
  text[n] = 0;
}

// A new scan starts from empty object, group and id tables: nothing of an earlier file
// may reach this one's model.
void SdrcForgetEarlierFile(vdm_SDRCLib* p)
{
  vdm_SDRCLibEmptyTables(p);
  p->numElemGroups = p->numNodeGroups = 0;
  p->numCoordSys = 0;
  vis_IdTranDef(p->nodeIds, 0);
  vis_IdTranDef(p->elemIds, 0);
  if (!p->parent) vsy_Free(p->modelData);
  p->modelData = nullptr;
  p->isActran = p->isNXAdvancedDurability = 0;
  vdm_SDRCLibFreeSymmetry(p);
  vis_UnitsEnd(p->units);
  p->units = nullptr;
}

// ---- Header, axisymmetry, colours --------------------------------------------------------

void SdrcHeader(SdrcScan& s, int* ierr)
{
  vdm_SDRCLib* p = s.p;
  if (!p->binary) {
    char lines[7][VDM_SDRCFILE_LINE];
    for (int i = 0; i < 7; ++i) {
      vdm_SDRCFileReadLine(s.f, lines[i], ierr);
      if (*ierr) return;
      if (SdrcDelimiter(lines[i])) {
        // A short header: what came is kept, the dataset is over.
        for (int k = i; k < 7; ++k) lines[k][0] = 0;
        lines[i][0] = 0;
        break;
      }
    }
    for (char* l : {lines[0], lines[1]}) SdrcChomp(l);
    std::strncpy(p->title, lines[0], 80);
    p->title[80] = 0;
    std::strncpy(p->description, lines[1], 80);
    p->description[80] = 0;
    SdrcChomp(lines[2]);
    if (std::strncmp(lines[2], "Actran", 6) == 0) p->isActran = 1;
    SdrcTrimmed(lines[5], p->program);
    SdrcCopyColumns(lines[6], 0, 10, p->date);
    SdrcCopyColumns(lines[6], 10, 10, p->time);
    SdrcCopyColumns(lines[6], 20, 5, p->release);
    // The release columns are text that writers fill as they like: what reads as a
    // number is taken.
    vdm_SDRCFileLenient(1);
    if (std::strlen(lines[6]) > 20) vdm_SDRCScanInts(lines[6] + 20, 10, 1, &p->releaseNumber);
    if (std::strlen(lines[6]) > 25) vdm_SDRCScanInts(lines[6] + 25, 10, 1, &p->version);
    vdm_SDRCFileLenient(0);
    if (lines[6][0]) vdm_SDRCFileSkipDataset(s.f, ierr);
  } else {
    char text[81];
    int words[5];
    const auto item = [&](int n, char* out) {
      if (!*ierr) vdm_SDRCFileReadText(s.f, n, out ? out : text, ierr);
    };
    item(80, nullptr);
    item(80, p->title);
    item(80, nullptr);
    item(10, nullptr);
    item(10, nullptr);
    if (!*ierr) vdm_SDRCFileReadInts(s.f, 3, words, ierr);
    item(10, nullptr);
    item(10, nullptr);
    item(80, text);
    if (*ierr) return;
    SdrcTrimmed(text, p->program);
    if (std::strncmp(p->program, "NXAdvancedDurability", 20) == 0) p->isNXAdvancedDurability = 1;
    item(10, p->date);
    item(10, p->time);
    if (!*ierr) vdm_SDRCFileReadInts(s.f, 5, words, ierr);
    if (*ierr) return;
    p->releaseNumber = words[0];
    p->version = words[1];
    std::snprintf(p->release, sizeof p->release, "%d", p->releaseNumber);
  }
  vis_GPropSetValuec(p->gprop, 3, p->title);
  vis_GPropSetValuec(p->gprop, 5, p->program);
  vis_GPropSetValuec(p->gprop, 6, p->release);
  vis_GPropSetValuec(p->gprop, 8, p->date);
  vis_GPropSetValuec(p->gprop, 7, p->time);
}

void SdrcAxisymmetry(SdrcScan& s, int* ierr)
{
  int code = 0;
  if (s.p->binary) {
    int words[2];
    vdm_SDRCFileReadInts(s.f, 2, words, ierr);
    if (*ierr) return;
    code = words[0];
  } else {
    char line[VDM_SDRCFILE_LINE];
    vdm_SDRCFileReadLine(s.f, line, ierr);
    if (*ierr) return;
    vdm_SDRCScanInts(line, 10, 1, &code);
    vdm_SDRCFileSkipDataset(s.f, ierr);
  }
  static const int kPlane[4][2] = {{0, 0}, {12, 1}, {13, 3}, {12, 2}};
  if (code < 1 || code > 3) return;
  vis_GPropSetValuei(s.p->gprop, 0, kPlane[code][0]);
  vis_GPropSetValuei(s.p->gprop, 15, kPlane[code][1]);
}

void SdrcColour(SdrcScan& s, int* ierr)
{
  vdm_SDRCLib* p = s.p;
  if (!p->hasColorMap) {
    vdm_Dataset* ds = vdm_DatasetBegin();
    vdm_SDRCLocator* loc = vdm_SDRCLocatorBegin();
    if (ds && loc) {
      vdm_DatasetDef(ds, "COLORMAP.T", 48, 3, 16, 2);
      vdm_DatasetSetKind(ds, 1029);
      vdm_SDRCLocatorDef(loc, s.position, 3, 1029, 0, 436, 0);
      vdm_DatasetSetPtr(ds, loc);
      vdm_LibraryAddDataset(p->library, ds);
      vdm_LibraryGetNumDatasets(p->library, &p->numDatasets);
    } else {
      vdm_DatasetEnd(ds);
      vdm_SDRCLocatorEnd(loc);
    }
    std::memset(p->colorMap, 0, sizeof p->colorMap);
    p->hasColorMap = 1;
  }
  char line[VDM_SDRCFILE_LINE];
  int number = -1;
  vdm_SDRCFileReadLine(s.f, line, ierr);
  if (*ierr || SdrcDelimiter(line)) return;
  vdm_SDRCScanInts(line, 10, 1, &number);
  vdm_SDRCFileReadLine(s.f, line, ierr);
  if (*ierr || SdrcDelimiter(line)) return;
  double rgb[3] = {0, 0, 0};
  if (number >= 0 && number <= 15 && vdm_SDRCScanReals(line, 13, 3, rgb) == 3)
    for (int c = 0; c < 3; ++c) p->colorMap[number][c] = float(rgb[c]);
  vdm_SDRCFileSkipDataset(s.f, ierr);
}

// ---- Shell thickness records ---------------------------------------------------------------

void SdrcThickness(SdrcScan& s, int* ierr)
{
  vdm_SDRCLib* p = s.p;
  char line[VDM_SDRCFILE_LINE];
  for (;;) {
    vdm_SDRCFileReadLine(s.f, line, ierr);
    if (*ierr || SdrcDelimiter(line)) return;
    char columns[11];
    SdrcCopyColumns(line, 10, 10, columns);
    if (std::strcmp(columns, "        60") != 0 && std::strcmp(columns, "        90") != 0 &&
        std::strcmp(columns, "       100") != 0 && std::strcmp(columns, "       170") != 0)
      continue;
    int id = 0;
    vdm_SDRCScanInts(line, 10, 1, &id);
    vdm_SDRCFileReadLine(s.f, line, ierr);  // the name
    if (*ierr || SdrcDelimiter(line)) return;
    vdm_SDRCFileReadLine(s.f, line, ierr);
    if (*ierr || SdrcDelimiter(line)) return;
    double v[4] = {0, 0, 0, 0};
    vdm_SDRCScanReals(line, 64, 4, v);
    void* old = nullptr;
    vsy_HashTableLookup(p->propTable, id, &old);
    vis_EProp* prop = static_cast<vis_EProp*>(old);
    if (!prop) prop = vis_EPropBegin();
    if (!prop) continue;
    vis_EPropDef(prop, 2);
    vis_EPropSetId(prop, id);
    const float t[4] = {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
    vis_EPropSetValuefv(prop, 7, t);
    if (!old) vsy_HashTableInsert(p->propTable, id, prop);
    if (id > p->maxPropId) p->maxPropId = id;
    p->hasProperties = 1;
  }
}

// ---- Permanent groups ----------------------------------------------------------------------

void SdrcGroupAdd(vdm_SDRCLib* p, int number, const char* name, int type, int tag)
{
  if (type != 7 && type != 8) return;
  vsy_HashTable* table = type == 7 ? p->nodeGroupTable : p->elemGroupTable;
  void* found = nullptr;
  vsy_HashTableLookup(table, number, &found);
  auto* ids = static_cast<vis_IdTran*>(found);
  vis_UProp* thermal = nullptr;
  if (ids) vis_IdTranGetUProp(ids, &thermal);
  if (thermal) {
    // A thermal group (it carries its values) holds this group's number: it moves to a number
    // left free, and the permanent group keeps its own.
    vsy_HashTableInsert(table, sdrc::SdrcFreeGroupKey(table, number < 0x7fffffff ? number + 1 : 1),
                        ids);
    vsy_HashTableRemove(table, number);
    ids = nullptr;
  }
  if (!ids) {
    ids = vis_IdTranBegin();
    if (!ids) return;
    vis_IdTranSetName(ids, name);
    vsy_HashTableInsert(table, number, ids);
    ++(type == 7 ? p->numNodeGroups : p->numElemGroups);
  }
  vis_IdTranAddId(ids, tag);
}

void SdrcGroups(SdrcScan& s, int* ierr)
{
  vdm_SDRCLib* p = s.p;
  const int ds = s.dataset;
  const bool twoEntry = ds == 2435 || ds == 2452 || ds == 2467 || ds == 2477;
  const int perRecord = twoEntry ? 2 : 4;
  char line[VDM_SDRCFILE_LINE];
  for (;;) {
    int number = 0, count = 0;
    if (p->binary) {
      int word = 0;
      vdm_SDRCFileReadInts(s.f, 1, &word, ierr);
      if (*ierr || word == -1) return;
      int words[7];
      vdm_SDRCFileReadInts(s.f, 7, words, ierr);
      if (*ierr) return;
      number = word;
      count = words[6];
    } else {
      vdm_SDRCFileTell(s.f, &s.groupAt);
      vdm_SDRCFileReadLine(s.f, line, ierr);
      if (*ierr || SdrcDelimiter(line)) return;
      const int want = ds == 752 ? 6 : ds == 2417 ? 7 : 8;
      int fields[8] = {0};
      if (vdm_SDRCScanInts(line, 10, want, fields) != want) {
        *ierr = 2;
        return;
      }
      number = fields[0];
      count = fields[want - 1];
    }
    // Each entry takes at least a field of a line (text) or two words (binary).
    if (count < 0 || int64_t(count) > SdrcRemaining(s.f)) {
      *ierr = 1;
      return;
    }
    char name[VDM_SDRCFILE_LINE];
    if (p->binary) {
      vdm_SDRCFileReadText(s.f, -40, name, ierr);
    } else {
      vdm_SDRCFileReadLine(s.f, name, ierr);
    }
    if (*ierr) return;
    SdrcChomp(name);
    size_t nl = std::strlen(name);
    while (nl > 0 && name[nl - 1] == ' ') name[--nl] = 0;
    for (int done = 0; done < count;) {
      int fields[8] = {0};
      int entries = 0;
      if (p->binary) {
        // Two-entry groups only: the other layouts are passed over by their length word.
        int words[4];
        vdm_SDRCFileReadInts(s.f, 4, words, ierr);
        if (*ierr) return;
        fields[0] = words[0];
        fields[1] = words[1];
        entries = 1;
        if (done + 1 < count) {
          vdm_SDRCFileReadInts(s.f, 4, words, ierr);
          if (*ierr) return;
          fields[4] = words[0];
          fields[5] = words[1];
          entries = 2;
        }
      } else {
        vdm_SDRCFileReadLine(s.f, line, ierr);
        if (*ierr) return;
        if (SdrcDelimiter(line)) {
          // The list ended before the count: the group is what came.
          *ierr = 1;
          return;
        }
        const int got = vdm_SDRCScanInts(line, 10, 8, fields);
        entries = twoEntry ? got / 4 : got / 2;
        if (entries == 0) {
          *ierr = 1;
          return;
        }
      }
      if (entries > perRecord) entries = perRecord;
      if (entries > count - done) entries = count - done;
      const int stride = twoEntry ? 4 : 2;
      for (int e = 0; e < entries; ++e)
        SdrcGroupAdd(p, number, name, fields[stride * e], fields[stride * e + 1]);
      done += perRecord;
    }
  }
}

// ---- Coordinate systems --------------------------------------------------------------------

vis_CoordSys* SdrcCoordSys(vdm_SDRCLib* p, int label, int type)
{
  void* found = nullptr;
  vsy_HashTableLookup(p->coordSysTable, label, &found);
  auto* c = static_cast<vis_CoordSys*>(found);
  if (!c) {
    c = vis_CoordSysBegin();
    if (!c) return nullptr;
    vsy_HashTableInsert(p->coordSysTable, label, c);
  }
  // Kit types are the file's plus one; a file type outside 0..5 is handed on as -1, which
  // the system refuses with its own report.
  vis_CoordSysDef(c, type >= 0 && type <= 5 ? type + 1 : -1);
  vis_CoordSysSetId(c, label);
  vis_CoordSysSetObject(c, 1020, p->coordSysTable);
  return c;
}

// Passes over the table until every system resolves or a pass resolves no more; the first
// label left unresolved is reported, and the scan goes on.
void SdrcResolveCoordSys(vdm_SDRCLib* p)
{
  vsy_HashTableCount(p->coordSysTable, &p->numCoordSys);
  if (p->numCoordSys == 0) return;
  int last = -1;
  for (;;) {
    int sum = 0, unresolved = 0, key = 0;
    bool unresolvedSeen = false;
    void* data = nullptr;
    vsy_HashTableInitIter(p->coordSysTable);
    for (vsy_HashTableNextIter(p->coordSysTable, &key, &data); data;
         vsy_HashTableNextIter(p->coordSysTable, &key, &data)) {
      int flag = 0;
      vis_CoordSysResolve(static_cast<vis_CoordSys*>(data), &flag);
      sum += flag;
      if (!flag && !unresolvedSeen) {
        unresolved = key;
        unresolvedSeen = true;
      }
    }
    if (sum >= p->numCoordSys) return;
    if (sum == last) {
      char message[64];
      std::snprintf(message, sizeof message, "Unresolved coordinate system, label= %d", unresolved);
      vsy_ErrorReport(kSdrcOpen, SYS_ERROR_OPERATION, message);
      return;
    }
    last = sum;
  }
}

void SdrcCoordSys18(SdrcScan& s, int* ierr)
{
  char line[VDM_SDRCFILE_LINE];
  for (;;) {
    vdm_SDRCFileReadLine(s.f, line, ierr);
    if (*ierr || SdrcDelimiter(line)) break;
    int f[5] = {0, 0, 0, 0, 0};
    vdm_SDRCScanInts(line, 10, 5, f);
    vdm_SDRCFileSkipLines(s.f, 1, ierr);
    if (*ierr) return;
    double a[6] = {0, 0, 0, 0, 0, 0}, c[3] = {0, 0, 0};
    vdm_SDRCFileReadLine(s.f, line, ierr);
    if (*ierr) return;
    vdm_SDRCScanReals(line, 13, 6, a);
    vdm_SDRCFileReadLine(s.f, line, ierr);
    if (*ierr) return;
    vdm_SDRCScanReals(line, 13, 3, c);
    if (vis_CoordSys* sys = SdrcCoordSys(s.p, f[0], f[1]))
      vis_CoordSysSetPointsdv(sys, 1, a, a + 3, c, f[2]);
  }
  if (!*ierr) SdrcResolveCoordSys(s.p);
}

void SdrcCoordSys2420(SdrcScan& s, int* ierr)
{
  vdm_SDRCLib* p = s.p;
  char line[VDM_SDRCFILE_LINE];
  char text[81];
  if (p->binary) {
    int word = 0;
    vdm_SDRCFileReadInts(s.f, 1, &word, ierr);
    if (!*ierr) vdm_SDRCFileReadText(s.f, 80, text, ierr);
  } else {
    vdm_SDRCFileSkipLines(s.f, 2, ierr);
  }
  while (!*ierr) {
    int label = 0, type = 0;
    double m[12];
    if (p->binary) {
      vdm_SDRCFileReadInts(s.f, 1, &label, ierr);
      if (*ierr || label == -1) return;
      int words[2];
      vdm_SDRCFileReadInts(s.f, 2, words, ierr);
      if (!*ierr) vdm_SDRCFileReadText(s.f, 80, text, ierr);
      if (!*ierr) vdm_SDRCFileReadDoubles(s.f, 12, m, ierr);
      if (*ierr) return;
      type = words[0];
    } else {
      vdm_SDRCFileReadLine(s.f, line, ierr);
      if (*ierr || SdrcDelimiter(line)) return;
      int f[3] = {0, 0, 0};
      if (vdm_SDRCScanInts(line, 10, 3, f) < 2) {
        *ierr = 1;
        return;
      }
      label = f[0];
      type = f[1];
      vdm_SDRCFileSkipLines(s.f, 1, ierr);
      for (int r = 0; r < 4 && !*ierr; ++r) vdm_SDRCFileReadReals(s.f, 3, m + 3 * r, ierr);
      if (*ierr) return;
    }
    if (vis_CoordSys* sys = SdrcCoordSys(p, label, type)) {
      vis_CoordSysSetOriginTriaddv(sys, m + 9, m);
      int flag = 0;
      vis_CoordSysResolve(sys, &flag);
    }
  }
}

// ---- Nodes -----------------------------------------------------------------------------------

void SdrcStoreNode(vdm_SDRCLib* p, int label, int dispSys, int colour, const double xyz[3])
{
  const int i = ++p->frame.numnode;
  if (label == 0) label = i;
  vis_IdTranSetId(p->nodeIds, i, label);
  vis_ConnectSetCoordsdv(p->connect, i, xyz);
  vis_ConnectSetNodeAssoc(p->connect, 4, i, dispSys);
  vis_ConnectSetNodeAssoc(p->connect, 5, i, colour);
  vis_ConnectSetNodeAssoc(p->connect, 10, i, label);
}

}  // namespace

extern "C" {

void vdm_SDRCLibReadNodes(vdm_SDRCLib* p, int dataset, int* ierr)
{
  vdm_SDRCFile* f = &p->file;
  char line[VDM_SDRCFILE_LINE];
  *ierr = 0;
  for (;;) {
    int v[4] = {0, 0, 0, 0};
    double xyz[3] = {0, 0, 0};
    if (p->binary && dataset != 15) {
      vdm_SDRCFileReadInts(f, 1, v, ierr);
      if (*ierr || v[0] == -1) return;
      vdm_SDRCFileReadInts(f, 3, v + 1, ierr);
      if (!*ierr) vdm_SDRCFileReadDoubles(f, 3, xyz, ierr);
      if (*ierr) return;
    } else {
      vdm_SDRCFileReadLine(f, line, ierr);
      if (*ierr || SdrcDelimiter(line)) return;
      if (dataset == 15) {
        if (vdm_SDRCScanInts(line, 10, 4, v) != 4) {
          *ierr = 1;
          return;
        }
        if (std::strlen(line) > 40) vdm_SDRCScanReals(line + 40, 13, 3, xyz);
      } else {
        if (vdm_SDRCScanInts(line, 10, 4, v) != 4) {
          *ierr = 1;
          return;
        }
        vdm_SDRCFileReadReals(f, 3, xyz, ierr);
        if (*ierr) return;
      }
    }
    SdrcStoreNode(p, v[0], v[2], v[3], xyz);
  }
}

void vdm_SDRCLibOrderVariant(vdm_SDRCLib* p, int missing, int shape, int maxi, int* variant)
{
  if (missing) {
    if (shape == 4) *variant = 2;
    if (shape == 5) *variant = 1;
    if (shape == 6 || shape == 7) *variant = 5;
  }
  if (!p->budFile) return;
  if (p->isNXAdvancedDurability) {
    if (shape == 4) *variant = maxi == 3 ? 2 : 3;
    if (shape == 6 || shape == 7) *variant = maxi == 3 ? 5 : 6;
  } else if (shape == 4 && maxi == 3) {
    *variant = 4;
  }
}

void vdm_SDRCLibReadElems(vdm_SDRCLib* p, int dataset, int* ierr)
{
  vdm_SDRCFile* f = &p->file;
  char line[VDM_SDRCFILE_LINE];
  std::vector<int> raw(1000), kit(1000);
  *ierr = 0;
  static const int kBeam780[] = {11, 21, 22, 23, 24, 31, 32};
  static const int kBeam2412[] = {11, 21, 22, 23, 24, 25, 31, 32};
  const auto isBeam = [](const int* list, size_t n, int d) {
    for (size_t i = 0; i < n; ++i)
      if (list[i] == d) return true;
    return false;
  };
  for (;;) {
    // A field missing from a short record is 0, never the previous record's value.
    int label = 0, descriptor = 0, prop = 0, material = 0, colour = 0, n = 0;
    int foreSection = 0;
    bool beam = false;
    if (p->binary) {
      vdm_SDRCFileReadInts(f, 1, &label, ierr);
      if (*ierr || label == -1) return;
      int w[5];
      vdm_SDRCFileReadInts(f, 5, w, ierr);
      if (*ierr) return;
      descriptor = w[0];
      prop = w[1];
      material = w[2];
      colour = w[3];
      n = w[4];
      if (isBeam(kBeam2412, 8, descriptor)) {
        int b[3];
        vdm_SDRCFileReadInts(f, 3, b, ierr);
        if (*ierr) return;
        beam = true;
        foreSection = b[1];
      }
    } else {
      vdm_SDRCFileReadLine(f, line, ierr);
      if (*ierr || SdrcDelimiter(line)) return;
      if (dataset == 2412) {
        vdm_SDRCFieldInt(line, 0, 10, &label);
        vdm_SDRCFieldInt(line, 10, 10, &descriptor);
        vdm_SDRCFieldInt(line, 20, 10, &prop);
        vdm_SDRCFieldInt(line, 30, 10, &material);
        vdm_SDRCFieldInt(line, 40, 10, &colour);
        vdm_SDRCFieldInt(line, 50, 10, &n);
      } else {
        int v[8] = {0};
        vdm_SDRCScanInts(line, 10, dataset == 71 ? 7 : 8, v);
        if (dataset == 71) {
          label = v[0];
          descriptor = v[2];
          prop = v[3];
          material = v[4];
          colour = v[5];
          n = v[6];
        } else {
          label = v[0];
          descriptor = v[1];
          prop = v[3];
          material = v[5];
          colour = v[6];
          n = v[7];
        }
      }
      if (descriptor <= VDM_SDRCLIB_NUMDESCRIPTOR &&
          (dataset == 780 ? isBeam(kBeam780, 7, descriptor)
                          : dataset == 2412 && isBeam(kBeam2412, 8, descriptor))) {
        vdm_SDRCFileReadLine(f, line, ierr);
        if (*ierr) return;
        int b[5] = {0};
        vdm_SDRCScanInts(line, 10, dataset == 780 ? 5 : 3, b);
        beam = true;
        foreSection = dataset == 780 ? b[2] : b[1];
      }
    }
    if (descriptor > VDM_SDRCLIB_NUMDESCRIPTOR) {
      *ierr = 1;
      return;
    }
    // A node count is checked against what is left of the file before a buffer grows: an
    // id takes a word in the binary form and at least a character in the text form.
    if (n < 0 || int64_t(n) > SdrcRemaining(f) / (p->binary ? 4 : 1)) {
      *ierr = 1;
      return;
    }
    if (descriptor <= 0) descriptor = 1;
    const vdm_SDRCLibDescriptor& row = vdm_SDRCLibDescriptors[descriptor];
    int shape = row.shape, maxi = row.maxi, maxj = row.maxj, maxk = row.maxk;
    int count = n;
    if (shape != 0 || maxi != 0)
      vis_ShapeNumNode(shape, maxi, maxj, maxk, &count);
    else
      maxi = n;
    const size_t room = size_t(n > count ? n : count);
    if (room >= raw.size()) {
      raw.assign(room + 1000, 0);
      kit.assign(room + 1000, 0);
    }
    std::fill(raw.begin(), raw.begin() + long(room), 0);
    if (p->binary) {
      vdm_SDRCFileReadInts(f, n, raw.data(), ierr);
      if (*ierr) return;
    } else {
      for (int got = 0; got < n;) {
        vdm_SDRCFileReadLine(f, line, ierr);
        if (*ierr) return;
        int v[8];
        const int want = n - got < 8 ? n - got : 8;
        const int k = SdrcDelimiter(line) ? 0 : vdm_SDRCScanInts(line, 10, want, v);
        if (k == 0) {
          *ierr = 1;
          return;
        }
        for (int j = 0; j < k; ++j) raw[size_t(got + j)] = v[j];
        got += k;
      }
    }
    const int e = ++p->frame.numelem;
    if (label == 0) label = e;
    vis_IdTranSetId(p->elemIds, e, label);
    if (row.kind2D != 0) {
      p->dimension = 2;
      p->plane2D = row.kind2D;
    }
    if (row.elemClass == 2) p->hasShells = 1;
    int variant = row.variant;
    if (row.elemClass == 4 && n == 2 && raw[1] == 0) {
      shape = 0;
      maxi = 1;
      count = 1;
    }
    if (shape >= 4 && shape <= 7) {
      int missing = 0;
      for (int k = 0; k < count; ++k)
        if (raw[size_t(k)] <= 0) ++missing;
      vdm_SDRCLibOrderVariant(p, missing, shape, maxi, &variant);
    }
    if (shape == 0 || count > 64) {
      std::copy(raw.begin(), raw.begin() + count, kit.begin());
    } else if (vdm_ConnOrderConvert(p->frame.connorder, count, shape, variant, raw.data(),
                                    kit.data()) != 0) {
      *ierr = 1;
      return;
    }
    if ((row.elemClass == 1 || row.elemClass == 2) && maxi == 3) {
      static const int kCorners[8] = {1, 2, 3, 4, 4, 5, 6, 8};
      const int first = shape >= 0 && shape < 8 ? kCorners[shape] : count;
      int kept = first;
      for (int k = first; k < count; ++k) {
        if (kit[size_t(k)] <= 0) {
          maxj |= 1 << (16 + (k - first));
        } else {
          kit[size_t(kept++)] = kit[size_t(k)];
        }
      }
    }
    if (p->elemVariant->size() < size_t(e)) p->elemVariant->resize(size_t(e) + size_t(e) / 2 + 16);
    (*p->elemVariant)[size_t(e - 1)] = static_cast<unsigned char>(variant);
    vis_ConnectSetTopology(p->connect, e, shape, maxi, maxj, maxk);
    vis_ConnectSetElemNode(p->connect, e, kit.data());
    vis_ConnectSetElemAssoc(p->connect, 8, e, descriptor);
    vis_ConnectSetElemAssoc(p->connect, 0, e, row.elemClass);
    vis_ConnectSetElemAssoc(p->connect, 4, e, row.assoc4);
    vis_ConnectSetElemAssoc(p->connect, 10, e, label);
    vis_ConnectSetElemAssoc(p->connect, 2, e, prop);
    vis_ConnectSetElemAssoc(p->connect, 1, e, material < 0 ? 0 : material);
    vis_ConnectSetElemAssoc(p->connect, 5, e, colour);
    vis_ConnectSetElemAssoc(p->connect, 3, e, prop);
    if (p->dimension == 2) vis_ConnectSetElemAssoc(p->connect, 25, e, row.kind2D);
    if (beam) vis_ConnectSetElemAssoc(p->connect, 15, e, foreSection);
    if (label > p->maxElemId) p->maxElemId = label;
    if (prop > p->maxPropId) p->maxPropId = prop;
  }
}

}  // extern "C"

namespace {

void SdrcRefreshElemSizes(SdrcScan& s)
{
  vis_ConnectMaxElemNode(s.p->connect, &s.p->maxElemNode);
  vis_ConnectLngElemNode(s.p->connect, &s.p->lngElemNode);
}

// The state a scan starts from: header texts blank, counters 0, a new global property.
void SdrcScanStart(vdm_SDRCLib* p)
{
  p->binary = p->file.binary;
  p->budFile = p->file.budFile;
  p->swapBytes = p->file.swapBytes;
  p->frame.numnode = p->frame.numelem = 0;
  p->maxElemNode = 0;
  p->lngElemNode = 0;
  p->maxPropId = p->maxElemId = 0;
  p->nodeDof = 6;
  p->dimension = 3;
  p->physics = p->solutionType = p->nonlinear = p->plane2D = 0;
  p->hasShells = p->hasProperties = 0;
  p->modelBuilt = 0;
  p->isPegasus = p->acousticKind = 0;
  p->lastId1 = p->lastId2 = 0;
  p->nodeSystems = -1;
  if (p->timeStepIds) p->timeStepIds->clear();
  if (p->elemVariant) p->elemVariant->clear();
  vdm_SDRCLibClearResultSets(p);
  SdrcBlankText(p->title, 80);
  SdrcBlankText(p->description, 80);
  SdrcBlankText(p->program, 80);
  SdrcBlankText(p->time, 10);
  SdrcBlankText(p->date, 10);
  SdrcBlankText(p->release, 5);
  p->version = p->releaseNumber = 0;
  p->hasColorMap = 0;
  SdrcForgetEarlierFile(p);
  p->gprop = vis_GPropBegin();
  vis_GPropSetValuei(p->gprop, 2, p->frame.open);
}

// The mesh: the supplied one (counts, labels and the solid marks taken from it) or a new
// one the scan fills.
void SdrcScanMesh(SdrcScan& s)
{
  vdm_SDRCLib* p = s.p;
  if (p->externalConnect) {
    p->connect = p->externalConnect;
    vis_ConnectNumber(p->connect, 1, &p->frame.numnode);
    vis_ConnectNumber(p->connect, 4, &p->frame.numelem);
    SdrcRefreshElemSizes(s);
    p->modelBuilt = 1;
    vis_IdTranDef(p->nodeIds, p->frame.numnode);
    for (int i = 1; i <= p->frame.numnode; ++i) {
      int label = 0;
      vis_ConnectNodeAssoc(p->connect, 10, 1, &i, &label);
      vis_IdTranSetId(p->nodeIds, i, label);
    }
    vis_IdTranDef(p->elemIds, p->frame.numelem);
    for (int i = 1; i <= p->frame.numelem; ++i) {
      int label = 0;
      vis_ConnectElemAssoc(p->connect, 10, 1, &i, &label);
      vis_IdTranSetId(p->elemIds, i, label);
    }
    if (p->parent)
      p->modelData = p->parent->modelData;
    else
      vdm_SDRCLibFixSolidOrientation(p);
  } else {
    p->connect = vis_ConnectBegin();
    if (p->connect) {
      if (p->doublePrecision) vis_ConnectPre(p->connect, 4);
      vis_ConnectDef(p->connect, 0, 0);
    }
    vdm_LibFrameSetMesh(&p->frame, p->connect);
  }
  p->gridFun = vis_GridFunBegin();
  if (p->gridFun && p->connect) vis_ConnectGridFun(p->connect, p->gridFun);
  vdm_ConnOrderSetLibType(p->frame.connorder, 14);
}

// Passes over the dataset: the binary form seeks by its length word, the text form reads
// to the closing line.
void SdrcSkip(SdrcScan& s, int* ierr)
{
  if (s.p->binary)
    vdm_SDRCFileSkipBinary(s.f, s.position, s.length, ierr);
  else
    vdm_SDRCFileSkipDataset(s.f, ierr);
}

bool SdrcIsResult(int n)
{
  return n == 55 || n == 56 || n == 57 || n == 2414;
}

bool SdrcIsGroup(int n)
{
  switch (n) {
    case 752:
    case 2417:
    case 2429:
    case 2430:
    case 2432:
    case 2435:
    case 2452:
    case 2467:
    case 2477:
      return true;
    default:
      return false;
  }
}

// Datasets whose binary layout is not known: passed over by the length word rather than
// read as text.
bool SdrcBinaryUnknown(int n)
{
  switch (n) {
    case 15:
    case 71:
    case 780:
    case 436:
    case 731:
    case 772:
    case 788:
    case 789:
    case 752:
    case 2417:
    case 2429:
    case 2430:
    case 2432:
    case 55:
    case 56:
    case 57:
    case 776:
    case 790:
    case 791:
    case 1710:
    case 1714:
    case 1716:
    case 2437:
    case 2448:
    case 2470:
      return true;
    default:
      return false;
  }
}

// One dataset by its number; ierr 1 a read failure, 2 a group record of the wrong form, 3
// a second model, 4 the build failed.
void SdrcDispatch(SdrcScan& s, int* ierr)
{
  vdm_SDRCLib* p = s.p;
  const int n = s.dataset;
  *ierr = 0;
  if (p->externalConnect && n != 151 && !SdrcIsResult(n)) return SdrcSkip(s, ierr);
  if (p->binary && SdrcBinaryUnknown(n)) return SdrcSkip(s, ierr);
  // Once the model is declared its objects are fixed: what a model dataset after the first
  // result would add (systems, groups, properties, header values) could not reach the
  // datasets declared for them, whose sizes the reads rely on.
  const bool mesh = n == 15 || n == 781 || n == 2411 || n == 71 || n == 780 || n == 2412;
  if (p->modelBuilt && !p->externalConnect && !mesh && n != 436 && !SdrcIsResult(n))
    return SdrcSkip(s, ierr);
  switch (n) {
    case 15:
    case 781:
    case 2411:
      if (p->frame.numnode > 0) {
        *ierr = 3;
        return;
      }
      return vdm_SDRCLibReadNodes(p, n, ierr);
    case 71:
    case 780:
    case 2412:
      if (p->frame.numelem > 0) {
        *ierr = 3;
        return;
      }
      vdm_SDRCLibReadElems(p, n, ierr);
      SdrcRefreshElemSizes(s);
      return;
    case 18:
      return SdrcCoordSys18(s, ierr);
    case 2420:
      return SdrcCoordSys2420(s, ierr);
    case 151:
      return SdrcHeader(s, ierr);
    case 436:
      return SdrcColour(s, ierr);
    case 731:
    case 772:
    case 788:
    case 789:
      return SdrcThickness(s, ierr);
    case 2491:
      return SdrcAxisymmetry(s, ierr);
    default:
      break;
  }
  if (SdrcIsGroup(n)) return SdrcGroups(s, ierr);
  if (SdrcIsResult(n)) return vdm_SDRCLibRegisterResult(p, n, s.position, ierr);
  switch (n) {
    case 164:
      return vdm_SDRCLibReadUnits(p, ierr);
    case 776:
      return vdm_SDRCLibReadBeamSections(p, ierr);
    case 790:
      return vdm_SDRCLibReadLoadSets(p, ierr);
    case 791:
      return vdm_SDRCLibReadRestraintSets(p, ierr);
    case 1710:
    case 1714:
    case 1716:
      return vdm_SDRCLibReadMaterial(p, ierr);
    case 2437:
    case 2448:
    case 2470:
      return vdm_SDRCLibReadPhysProps(p, ierr);
    case 2490:
      return vdm_SDRCLibReadSymmetry(p, ierr);
    case 4001:
    case 4002:
    case 4003:
    case 4004:
      return vdm_SDRCLibReadThermalGroups(p, n, ierr);
    default:
      break;
  }
  SdrcSkip(s, ierr);
}

}  // namespace

extern "C" int vdm_SDRCLibFailBadField(vdm_SDRCLib* p, const char* fn, int dataset)
{
  vdm_BadField bad;
  if (!vdm_SDRCFileTakeBadField(&p->file, &bad)) return 0;
  char where[24];
  std::snprintf(where, sizeof where, "DATASET %d", dataset);
  vdm_LibFrameFailBadField(&p->frame, fn, SYS_ERROR_VALUE, where, &bad, p->fileName);
  return 1;
}

namespace {

// True when no line end follows the position: the file ends inside the line there.
bool SdrcNoLineEndAfter(vdm_SDRCFile* f, int64_t at)
{
  char block[4096];
  for (;;) {
    const int64_t n = vsy_FileReadAt(f->stream, at, block, int64_t(sizeof block));
    if (n <= 0) return n == 0;
    if (std::memchr(block, '\n', size_t(n))) return false;
    at += n;
  }
}

// A dataset that could not be read: "Read", naming where the file ends and the dataset
// when it ends inside it (a cut copy), so that a result cut short is never taken for a
// whole one. A text dataset is cut when its reading ran to the end of the file or stopped
// in a last line the file ends inside; binary values when their byte count runs past the
// end.
void SdrcFailInside(SdrcScan& s)
{
  vdm_SDRCLib* p = s.p;
  int64_t here = 0;
  vdm_SDRCFileTell(s.f, &here);
  const int64_t size = p->file.size;
  bool cut = false;
  if (p->binary)
    cut = s.length < 0 || s.length > size - s.position;
  else
    cut = here >= size || (s.binaryData && s.binaryEnd > size) ||
          (!s.binaryData && p->file.stream && SdrcNoLineEndAfter(&p->file, here));
  if (!cut) {
    // where the reading stopped: the line read last of the text form, the byte of the binary
    char text[96];
    if (p->binary || here <= 0)
      std::snprintf(text, sizeof text, "Read: dataset %d cannot be read at byte %lld", s.dataset,
                    static_cast<long long>(here));
    else
      std::snprintf(text, sizeof text, "Read: dataset %d cannot be read at line %lld", s.dataset,
                    static_cast<long long>(vdm_SDRCFileLineAt(s.f, here - 1)));
    return vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, text);
  }
  char text[96];
  std::snprintf(text, sizeof text, "Read: the file ends at byte %lld inside dataset %d",
                static_cast<long long>(size), s.dataset);
  vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, text);
}

// A delimiter that opens a dataset as the file's last line, right after the dataset
// before it closed, or that line begun ("inside"): the dataset it opens is cut off, and
// the file is refused naming where it ends, as one cut inside a dataset is.
void SdrcFailOpened(SdrcScan& s, const char* where = "after")
{
  vdm_SDRCLib* p = s.p;
  char text[VDM_LIBFRAME_FIELDMESSAGE];
  std::snprintf(text, sizeof text,
                "Read: the file ends at byte %lld %s the delimiter that opens the dataset "
                "after dataset %d, filename= %s",
                static_cast<long long>(p->file.size), where, s.dataset, p->fileName);
  vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, text);
}

// The file's last line, read without a line end, is a delimiter or a dataset number begun
// and cut: blanks alone, or blanks and the delimiter's minus sign. A whole file ends on a
// line end or on its closing "-1"; a last line of blanks is what a cut leaves of the next.
bool SdrcEndsBegun(SdrcScan& s, const char* line)
{
  const size_t n = std::strlen(line);
  if (n == 0 || std::memchr(line, '\n', n)) return false;
  int64_t here = 0;
  vdm_SDRCFileTell(s.f, &here);
  if (here < s.p->file.size) return false;  // a long line, whose rest was passed over
  size_t i = std::strspn(line, " ");
  if (i < n && line[i] == '-') ++i;
  return i == n;
}

// The line after a delimiter that holds no dataset number: "Read", naming the line.
void SdrcFailNumber(SdrcScan& s, int64_t at, const char* line)
{
  vdm_SDRCLib* p = s.p;
  char shown[81];  // SdrcTrimmed writes up to 80 characters; 40 are shown
  SdrcTrimmed(line, shown);
  shown[40] = 0;
  char text[VDM_LIBFRAME_FIELDMESSAGE];
  std::snprintf(text, sizeof text,
                "Read: no dataset number after a delimiter, line %lld, text \"%s\", filename= %s",
                static_cast<long long>(vdm_SDRCFileLineAt(s.f, at)), shown, p->fileName);
  vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, text);
}

// A group header line with fewer numbers than its dataset gives it: "Read Permanent
// group", naming the line and the dataset, and where the file ends when it ends inside
// that line (a cut copy).
void SdrcFailGroup(SdrcScan& s)
{
  vdm_SDRCLib* p = s.p;
  const int64_t line = vdm_SDRCFileLineAt(s.f, s.groupAt);
  char text[160];
  if (p->file.stream && SdrcNoLineEndAfter(&p->file, s.groupAt))
    std::snprintf(text, sizeof text,
                  "Read Permanent group: the file ends at byte %lld inside dataset %d, line %lld",
                  static_cast<long long>(p->file.size), s.dataset, static_cast<long long>(line));
  else
    std::snprintf(text, sizeof text,
                  "Read Permanent group: a group header short of its numbers at line %lld of "
                  "dataset %d",
                  static_cast<long long>(line), s.dataset);
  vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, text);
}

// A zero byte in a line of the text form, which holds none: the line read as if it ended
// there, so what the scan took from it is refused, naming where the byte lies. inside
// tells a line of the current dataset from one between datasets.
bool SdrcFailZero(SdrcScan& s, bool inside)
{
  vdm_SDRCLib* p = s.p;
  int64_t line = 0, at = 0;
  if (!vdm_SDRCFileTakeZeroByte(s.f, &line, &at)) return false;
  char where[48];
  if (inside)
    std::snprintf(where, sizeof where, "inside dataset %d", s.dataset);
  else if (s.dataset)
    std::snprintf(where, sizeof where, "after dataset %d", s.dataset);
  else
    std::snprintf(where, sizeof where, "before the first dataset");
  char text[VDM_LIBFRAME_FIELDMESSAGE];
  std::snprintf(text, sizeof text, "Read: a zero byte at byte %lld, line %lld, %s, filename= %s",
                static_cast<long long>(at), static_cast<long long>(line), where, p->fileName);
  vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, text);
  return true;
}

// The first line between datasets the scan passed over: the dataset after the one named is
// lost, so the open says which line it passed over.
void SdrcWarnStray(SdrcScan& s)
{
  if (s.strayAt < 0) return;
  char shown[41];
  std::snprintf(shown, sizeof shown, "%.40s", s.strayText);
  char text[VDM_LIBFRAME_FIELDMESSAGE];
  std::snprintf(text, sizeof text,
                "Line %lld (\"%s\") after dataset %d passed over: dataset %d may lack its "
                "closing delimiter, and a dataset be lost, filename= %s",
                static_cast<long long>(vdm_SDRCFileLineAt(s.f, s.strayAt)), shown, s.strayDataset,
                s.strayDataset, s.p->fileName);
  vsy_ErrorReport(kSdrcOpen, SYS_ERROR_NONE, text);
}

}  // namespace

extern "C" {

void vdm_SDRCLibScan(vdm_SDRCLib* p)
{
  SdrcScan s{p, &p->file};
  int ierr = 0;
  vdm_SDRCFileForgetBadField();
  vdm_SDRCFileCheck(s.f, &ierr);
  if (ierr) return vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, "");
  SdrcScanStart(p);
  SdrcScanMesh(s);
  if (!p->connect || !p->gprop || !p->gridFun)
    return vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_MEMORY, "");
  char line[VDM_SDRCFILE_LINE];
  int functions = 0;  // datasets of function data (58), which hold no model
  // Delimiters that close the dataset read last, still to come: its reader may stop
  // before its closing line, which then is the first delimiter the scan meets.
  int closing = 0;
  bool opened = false;  // a dataset has been read
  for (;;) {
    if (p->binary) {
      int word = 0;
      vdm_SDRCFileReadInts(s.f, 1, &word, &ierr);
      if (ierr) break;
      // The length word: one 8-byte word in the writer's byte order.
      double word8 = 0;
      vdm_SDRCFileReadDoubles(s.f, 1, &word8, &ierr);
      if (ierr) break;
      int64_t length = 0;
      std::memcpy(&length, &word8, 8);
      if (word != -1)
        return vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT, "Read dataset type");
      int number = 0;
      vdm_SDRCFileReadInts(s.f, 1, &number, &ierr);
      if (ierr) break;
      s.dataset = number;
      s.length = length;
    } else {
      int64_t lineAt = 0;
      vdm_SDRCFileTell(s.f, &lineAt);
      vdm_SDRCFileReadLine(s.f, line, &ierr);
      if (SdrcFailZero(s, false)) return;
      if (ierr) break;
      if (!SdrcDelimiter(line)) {
        // A last line begun after a dataset: the delimiter of the next cut inside it, or,
        // while the dataset's closing line is still to come, the dataset cut.
        if (opened && SdrcEndsBegun(s, line))
          return closing ? SdrcFailInside(s) : SdrcFailOpened(s, "inside");
        // Once the dataset read last has closed, a line before the next delimiter is none
        // of its: what is left of a dataset whose opening delimiter closed the one before,
        // that one's own closing delimiter missing.
        if (opened && !closing && s.strayAt < 0 && line[std::strspn(line, " \t\r\n")]) {
          s.strayAt = lineAt;
          s.strayDataset = s.dataset;
          SdrcTrimmed(line, s.strayText);
        }
        continue;
      }
      // Delimiters in a row open one dataset.
      int64_t numberAt = 0;
      int delimiters = 1;
      for (;;) {
        vdm_SDRCFileTell(s.f, &numberAt);
        vdm_SDRCFileReadLine(s.f, line, &ierr);
        if (ierr || !SdrcDelimiter(line) || s.f->zeroAt) break;
        ++delimiters;
      }
      if (SdrcFailZero(s, false)) return;
      // The file ends behind delimiters: the closing one of a dataset whose reading left
      // it, or, beyond that, the opening one of a dataset cut off; or inside the line after
      // them, the next delimiter or the dataset's number begun.
      if (!ierr && opened && SdrcEndsBegun(s, line))
        return SdrcFailOpened(s, delimiters > closing ? "after" : "inside");
      if (ierr && opened && delimiters > closing) return SdrcFailOpened(s);
      if (ierr) break;
      closing = 0;
      int number = 0;
      const int numbered = SdrcDatasetNumber(line, &number, &s.binaryData);
      if (numbered < 0) return SdrcFailNumber(s, numberAt, line);
      if (numbered == 0) continue;
      s.dataset = number;
    }
    char text[VDM_LIBFRAME_TEXT];
    std::snprintf(text, sizeof text, "dataset %d", s.dataset);
    vdm_LibFrameSetText(&p->frame, text);
    if (vdm_LibFrameProgress(&p->frame)) return;
    vdm_SDRCFileTell(s.f, &s.position);
    if (p->binary && (s.length < 0 || s.length > p->file.size - s.position))
      return SdrcFailInside(s);
    if (s.dataset == 58) ++functions;
    if (s.dataset == 2400 && p->modelBuilt) break;
    if (SdrcIsResult(s.dataset) && !p->modelBuilt) {
      vdm_SDRCLibBuildModel(p, p->maxElemNode, &ierr, kSdrcOpen);
      if (ierr) return;
      p->modelBuilt = 1;
      if (p->frame.phase == 2) return;  // interrupted by the build's last poll
    }
    if (s.binaryData) {
      SdrcSkipBinaryData(s, line, &ierr);
    } else {
      SdrcDispatch(s, &ierr);
    }
    if (SdrcFailZero(s, true)) return vdm_SDRCFileForgetBadField();
    if (vdm_SDRCLibFailBadField(p, kSdrcOpen, s.dataset)) return;
    if (ierr == 3)
      return vdm_LibFrameFail(&p->frame, kSdrcOpen, SYS_ERROR_FORMAT,
                              "Multiple models not supported");
    if (ierr == 2) return SdrcFailGroup(s);
    if (ierr) return SdrcFailInside(s);
    if (!p->binary) {
      // whether the dataset's reading ended on its closing delimiter
      int64_t here = 0;
      vdm_SDRCFileTell(s.f, &here);
      closing = s.f->delimiterEnd == here ? 0 : 1;
      opened = true;
    }
    if (p->binary) {
      // Whatever a reader took, the next dataset starts where the length word says.
      vdm_SDRCFileSkipBinary(s.f, s.position, s.length, &ierr);
      if (ierr) return SdrcFailInside(s);
    }
  }
  if (!p->modelBuilt) {
    // A file of functions alone (measured or computed curves) has nothing to draw: it says
    // so rather than only that nodes and elements are missing.
    if (functions > 0 && p->frame.numnode == 0 && p->frame.numelem == 0)
      return vdm_LibFrameFailInt(&p->frame, kSdrcOpen, SYS_ERROR_OPERATION,
                                 "The file holds no model, only function data: dataset 58 (%d)",
                                 functions);
    vdm_SDRCLibBuildModel(p, p->maxElemNode, &ierr, kSdrcOpen);
    if (!ierr) p->modelBuilt = 1;
  }
  if (!p->frame.ierr) SdrcWarnStray(s);
}

}  // extern "C"
