#include "MqNastranReader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "KxArray.h"
#include "KxError.h"
#include "KxErrorCodes.h"
#include "KxASCIIFile.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmThinReader.h"

namespace {
constexpr int kMqNastranReaderLibraryType = 10;
}  // namespace

MqNastranReader::MqNastranReader() {}

MqNastranReader::~MqNastranReader()
{
  MqThinReaderRelease(*this, &m_pLibrary, kMqNastranReaderLibraryType);
}

KxFEMReader* MqNastranReader::CreateInstance()
{
  return new (std::nothrow) MqNastranReader;
}

bool MqNastranReader::IsKnownDatabaseType(const KxStringArray& fileNames)
{
  return fileNames.GetCount() > 0 && IsInterfaceFile(fileNames[0]);
}

bool MqNastranReader::GetReaderInfo(KxFEMReaderInfo& info)
{
  return MqThinReaderInfo(*this, info, u"NASTRAN", u"NAS", u"NASTRAN OUTPUT2", u"*.op2");
}

bool MqNastranReader::Init(const KxStringArray& fileNames, KxProgress* progress)
{
  // A table gives values for the elements of its kind alone (no force of a solid, no stress
  // of a mass): an element it leaves out has no value and reads undefined, not 0. (Grid
  // results keep theirs: a node vector must be defined at every node for a KxF export.)
  GetAccessLayer().SetElementUndefinedWithoutData(true);
  if (!MqThinReaderInit(*this, &m_pLibrary, kMqNastranReaderLibraryType, fileNames, progress,
                        "MqNastranReader", "MqNastranReader::Init", KX_ERR_FILE_OPEN))
    return false;
  const KxString functions = RandomFunctionNotice();
  if (!functions.IsEmpty()) ReportInfo(functions);
  return true;
}

KxString MqNastranReader::RandomFunctionNotice()
{
  // The functions of a random response, given over its frequencies (power spectral
  // densities, cumulative root mean squares) or over time lags (autocorrelations), are
  // histories that no state holds: the tables are named so that their results are not
  // missed in silence. Their summaries (root mean squares, zero crossings, peaks) are
  // results of a state and shown.
  MqVdmAccessLayer& layer = GetAccessLayer();
  std::vector<KxString> tables;
  const int count = layer.GetNumDatasets();
  for (int i = 0; i < count; i++) {
    const KxString name = layer.GetDatasetName(i);
    if (!name.StartsWith(u"HIST.")) continue;
    // The name's component list ("[PSD]", "[LOCAL,PSD]") names the function.
    const int open = name.Find(u'['), close = name.Find(u']');
    if (open < 0 || close < open) continue;
    const std::u16string comps = std::u16string(~name.Mid(open + 1, close - open - 1));
    bool function = false;
    for (size_t start = 0; start <= comps.size();) {
      size_t end = comps.find(u',', start);
      if (end == std::u16string::npos) end = comps.size();
      const std::u16string comp = comps.substr(start, end - start);
      function = function || comp == u"PSD" || comp == u"ATO" || comp == u"CRM";
      start = end + 1;
    }
    if (!function) continue;
    KxString table;
    if (!layer.GetAttributeString(name, u"DataSource", table) || table.IsEmpty()) table = name;
    if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
  }
  if (tables.empty()) return KxString();
  KxString list;
  for (size_t k = 0; k < tables.size(); k++) list += (k ? u", " : u"") + tables[k];
  return u"The random response functions of table" + KxString(tables.size() > 1 ? u"s " : u" ") +
         list +
         u" (power spectral densities over frequency, autocorrelations over time lag, "
         u"cumulative root mean squares) are histories that no state holds: they are not shown";
}

bool MqMatchBigEndianWords(const unsigned char* buffer, int offset, const int* expected, int count)
{
  for (int i = 0; i < count; ++i) {
    const unsigned char* w = buffer + offset + 4 * i;
    const uint32_t word = uint32_t(w[0]) << 24 | uint32_t(w[1]) << 16 | uint32_t(w[2]) << 8 | w[3];
    if (word != uint32_t(expected[i])) return false;
  }
  return true;
}

namespace {

uint32_t SwapNastranWord(uint32_t v)
{
  return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

// The tape text after the date record: at byte 48 in files of 4-byte words; at byte 68
// in files of 8-byte words, either as it stands or four characters per 8-byte word (the
// half words after them blank, or whatever the writer left there, the record then framed
// as 7 words of 8 bytes after a first key of 3). The two solver families write texts of
// their own.
bool HasNastranTapeText(const unsigned char* head, size_t n)
{
  static const char* const kTapes[] = {"NASTRAN FORT TAPE ID CODE - ", "HAJIF FORT TAPE ID CODE -"};
  for (const char* tape : kTapes) {
    const size_t len = std::strlen(tape);
    if (n >= 48 + len && std::memcmp(head + 48, tape, len) == 0) return true;
    if (n < 68 + 56) continue;
    if (std::memcmp(head + 68, tape, len) == 0) return true;
    bool spread = true, blank = true;
    for (size_t i = 0; i < len && spread; i += 4) {
      spread = std::memcmp(head + 68 + 2 * i, tape + i, std::min<size_t>(4, len - i)) == 0;
      blank = blank && std::memcmp(head + 72 + 2 * i, "    ", 4) == 0;
    }
    if (!spread) continue;
    if (blank) return true;
    if (n < 68 + 56 + 4) continue;
    // Either byte order: the first key 3 and the tape record's two lengths.
    for (bool big : {false, true}) {
      int key[4] = {8, 0, 3, 8};
      int count = 56;
      if (!big) {
        std::swap(key[1], key[2]);
        for (int& v : key) v = int(SwapNastranWord(uint32_t(v)));
        count = int(SwapNastranWord(uint32_t(count)));
      }
      if (MqMatchBigEndianWords(head, 0, key, 4) && MqMatchBigEndianWords(head, 64, &count, 1) &&
          MqMatchBigEndianWords(head, 124, &count, 1))
        return true;
    }
  }
  return false;
}

// The first records of a file of 8-byte words without the tape header, as the 4-byte
// groups are: the key 2, the block name record of two words (16 bytes), then -1 and the
// length 7 of the next record, which holds 56 bytes. The record lengths stay 32-bit;
// each integer takes two 32-bit words, its low half first in a little-endian file.
bool HasNastranWideWordGroups(const unsigned char* head, bool bigEndian)
{
  int groupA[5] = {8, 0, 2, 8, 16};
  int groupB[8] = {-1, -1, 8, 8, 0, 7, 8, 56};
  if (!bigEndian) {
    std::swap(groupA[1], groupA[2]);
    std::swap(groupB[4], groupB[5]);
    for (int& v : groupA) v = int(SwapNastranWord(uint32_t(v)));
    for (int& v : groupB) v = int(SwapNastranWord(uint32_t(v)));
  }
  return MqMatchBigEndianWords(head, 0, groupA, 5) && MqMatchBigEndianWords(head, 44, groupB, 8);
}

}  // namespace

bool MqNastranReader::IsInterfaceFile(KxString fileName)
{
  FILE* f = MqThinReaderOpen(*this, fileName, "MqNastranReader", "MqNastranReader::IsInterfaceFile",
                             __LINE__);
  if (!f) return false;
  unsigned char head[128];
  const size_t n = std::fread(head, 1, sizeof(head), f);
  std::fclose(f);
  if (n < 76) return false;
  if (HasNastranTapeText(head, n)) return true;
  if (HasNastranWideWordGroups(head, true) || HasNastranWideWordGroups(head, false)) return true;
  int groupA[4] = {4, 2, 4, 8};
  int groupB[6] = {-1, 4, 4, 7, 4, 28};
  if (MqMatchBigEndianWords(head, 0, groupA, 4)) return MqMatchBigEndianWords(head, 32, groupB, 6);
  for (int& v : groupA) v = int(SwapNastranWord(uint32_t(v)));
  for (int& v : groupB) v = int(SwapNastranWord(uint32_t(v)));
  return MqMatchBigEndianWords(head, 0, groupA, 4) && MqMatchBigEndianWords(head, 32, groupB, 6);
}
