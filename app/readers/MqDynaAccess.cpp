// The d3plot parser: family files, word reading, control data and the state table.
// Geometry, materials and results are in MqDynaAccessData.cpp.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "KxFile.h"
#include "KxFileFinder.h"
#include "KxMath.h"
#include "MqDynaAccess_p.h"
#include "vdm/vdm_D3DLibio.h"
#include "MqDynaReader.h"

// ---- control data ------------------------------------------------------------------

long long MqDynaControlData::GetHeaderLength() const
{
  // The header has 64 words. With MATTYP 1 two more follow, words 64 and 65, and then one word per
  // material: 10 materials give 76.
  return MATTYP() == 1 ? (long long)NUMMAT() + 66 : 64;
}

long long MqDynaControlData::GetGeometryWords() const
{
  // The first operand is widened to 64 bits before each product. An 8-node element takes 8 nodes
  // and a material, 9 words; a shell takes 5. A 3D model of 100 nodes and 50 shells has 300 + 250
  // = 550 words.
  long long words = (long long)NUMNP() * NDIM();
  if (NEL8() > 0) words += 9LL * NEL8();
  if (NELT() > 0) words += 9LL * NELT();
  if (NEL4() > 0) words += 5LL * NEL4();
  if (NEL2() > 0) words += 6LL * NEL2();
  return words;
}

long long MqDynaControlData::GetGeometryEnd(long long fileWords, long long* header) const
{
  // The header length is handed out even when the geometry does not fit into the file and -1 is
  // returned, because ScanStates needs it for a geometry that goes on in the next members.
  const long long h = GetHeaderLength();
  if (header) *header = h;
  const long long end = h + GetGeometryWords() + (NARBS() > 0 ? NARBS() : 0);
  return end > fileWords ? -1 : end;
}

long long MqDynaControlData::GetStateWords() const
{
  const long long n = NUMNP(), d = NDIM();
  // The leading 1 is the time word, so with counts that passed IsValid a state has at least one
  // word and the scan in ScanStateTimes moves forward. Example: 100 nodes in 3D, NGLBV 6, IU alone
  // set and 50 shells with NV2D 33 give 1 + 6 + 300 + 1650 = 1957 words. This must match the file
  // exactly, since every state after the first is found by adding it.
  long long words = 1 + (long long)NGLBV();
  if (IT() == 1) words += n;
  if (IU() == 1) words += d * n;
  if (IV() == 1) words += d * n;
  if (IA() == 1) words += d * n;
  if (NEL8() > 0) words += (long long)NEL8() * NV3D();
  if (NELT() > 0) words += (long long)NELT() * NV3DT();
  if (NEL2() > 0) words += (long long)NEL2() * NV1D();
  // Shells counted by NUMRBE have no result words in a state, so they are taken off before the
  // product.
  const long long shells = MATTYP() == 1 ? (long long)NEL4() - NUMRBE() : NEL4();
  if (shells > 0) words += NV2D() * shells;
  // Deletion data is one word per element with MDLOPT 2 and one word per node with MDLOPT 1. Other
  // values add nothing.
  if (MDLOPT() == 2)
    words += (long long)NEL8() + NELT() + NEL2() + NEL4();
  else if (MDLOPT() == 1)
    words += n;
  return words;
}

bool MqDynaControlData::IsValid() const
{
  // Every count and record length stays below a ninth of the int range, so that element
  // and connectivity counts fit an int and every product of two fits 64 bits with room
  // for the sums.
  const int limit = INT_MAX / 9;
  const int counts[] = {NUMNP(), NGLBV(), NEL8(),  NV3D(), NEL2(),  NV1D(),   NEL4(),  NV2D(),
                        NEIPH(), NEIPS(), NARBS(), NELT(), NV3DT(), NUMRBE(), NUMMAT()};
  for (int value : counts)
    if (value < 0 || value > limit) return false;
  if (NDIM() != 2 && NDIM() != 3) return false;
  if ((long long)NEL8() + NELT() + NEL2() + NEL4() > limit) return false;
  // This keeps the count of shells with results, NEL4 minus NUMRBE, from going below zero.
  return NUMRBE() <= NEL4();
}

// ---- family files ------------------------------------------------------------------

MqDynaFamilyFile::MqDynaFamilyFile(const MqDynaFamilyFile& other)
{
  *this = other;
}

MqDynaFamilyFile& MqDynaFamilyFile::operator=(const MqDynaFamilyFile& other)
{
  if (this == &other) return *this;
  m_sPath = other.m_sPath;
  m_llSize = other.m_llSize;
  m_iSequence = other.m_iSequence;
  m_bHead = other.m_bHead;
  // The copy gets its own control data and arrays, since each entry owns what its pointers hold. A
  // missing one stays missing in the copy.
  m_pControlData.reset(other.m_pControlData ? new MqDynaControlData(*other.m_pControlData)
                                            : nullptr);
  m_paiMaterials.reset(other.m_paiMaterials ? new KxIntArray(*other.m_paiMaterials) : nullptr);
  m_paiRigidShells.reset(other.m_paiRigidShells ? new KxIntArray(*other.m_paiRigidShells)
                                                : nullptr);
  return *this;
}

namespace {

bool DynaIsLetter(char16_t c)
{
  // Lower case is enough here, because DynaSuffixOf lowers both paths before a suffix is split.
  return c >= u'a' && c <= u'z';
}

bool DynaIsDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}

// A member's suffix split into its letter part and its digit part; false when the
// suffix is no family suffix. An empty suffix is the base itself.
struct DynaSuffix {
  KxString letters;
  KxString digits;
  int number = 0;
};

bool DynaSplitSuffix(const KxString& suffix, DynaSuffix& out)
{
  // Accepted are an empty suffix, two letters, a number, or two letters with a number. Numbers run
  // from 01 to 99 and then from 100 to 999, so "00" and "012" are refused. "ab07" splits into the
  // letters "ab", the digits "07" and the number 7.
  out = DynaSuffix();
  const int n = suffix.GetLength();
  if (n == 0) return true;
  if (n < 2 || n > 5) return false;
  if (DynaIsLetter(suffix[0]) && DynaIsLetter(suffix[1])) {
    out.letters = suffix.Left(2);
    out.digits = suffix.Mid(2);
    const int d = out.digits.GetLength();
    if (d != 0 && d != 2 && d != 3) return false;
  } else {
    out.digits = suffix;
    if (n > 3) return false;
  }
  const KxString& d = out.digits;
  if (d.GetLength() == 2) {
    if (!DynaIsDigit(d[0]) || !DynaIsDigit(d[1]) || (d[0] == u'0' && d[1] == u'0')) return false;
  } else if (d.GetLength() == 3) {
    if (d[0] < u'1' || d[0] > u'9' || !DynaIsDigit(d[1]) || !DynaIsDigit(d[2])) return false;
  }
  for (int i = 0; i < d.GetLength(); i++) out.number = out.number * 10 + (d[i] - u'0');
  return true;
}

// The suffix of a member path relative to the base, both in lower case; false when the
// member does not start with the base.
bool DynaSuffixOf(const KxString& path, const KxString& base, KxString& suffix)
{
  const KxString p = path.ToLower();
  const KxString b = base.ToLower();
  if (p == b) {
    suffix = KxString(u"");
    return true;
  }
  if (p.GetLength() <= b.GetLength() || !p.StartsWith(b)) return false;
  suffix = p.Mid(b.GetLength());
  return true;
}

}  // namespace

bool MqDynaAccess::IsFamilyMember(MqDynaFamilyFile& member, const KxString& base)
{
  KxString suffix;
  DynaSuffix parts;
  // The member is filled in only when its suffix is accepted. No digits means a head, which holds
  // for the base itself and for a suffix like "aa". The size taken here is what later offset
  // calculations use, so the files must not change while they are being read.
  if (!DynaSuffixOf(member.m_sPath, base, suffix) || !DynaSplitSuffix(suffix, parts)) return false;
  member.m_iSequence = parts.number;
  member.m_bHead = parts.digits.IsEmpty();
  member.m_llSize = KxFile::GetFileSize(~member.m_sPath);
  return true;
}

bool MqDynaAccess::FamilyFileAfter(const MqDynaFamilyFile& a, const MqDynaFamilyFile& b,
                                   const KxString& base)
{
  KxString sa, sb;
  DynaSuffix pa, pb;
  DynaSuffixOf(a.m_sPath, base, sa);
  DynaSuffixOf(b.m_sPath, base, sb);
  DynaSplitSuffix(sa, pa);
  DynaSplitSuffix(sb, pb);
  // The resulting order is base, base01, base02, then baseaa, baseaa01, baseab. Digits are
  // compared as numbers, which puts 99 before 100 where a text comparison would not. Two equal
  // suffixes give false both ways, as a sort needs.
  if (sb.IsEmpty()) return !sa.IsEmpty();
  if (sa.IsEmpty()) return false;
  const bool la = !pa.letters.IsEmpty(), lb = !pb.letters.IsEmpty();
  if (la != lb) return la;
  if (la && pa.letters != pb.letters) return pa.letters > pb.letters;
  const bool da = !pa.digits.IsEmpty(), db = !pb.digits.IsEmpty();
  if (da != db) return da;
  return da && pb.number < pa.number;
}

void MqDynaAccess::SortFamilyFiles(MqDynaFamilyFile* files, int count, const KxString& base)
{
  if (!files || count < 2) return;
  std::stable_sort(files, files + count,
                   [&base](const MqDynaFamilyFile& x, const MqDynaFamilyFile& y) {
                     // The sort asks whether x comes before y, which is the same as y coming after
                     // x; hence the exchanged arguments.
                     return FamilyFileAfter(y, x, base);
                   });
}

int MqDynaAccess::FindFamilyFiles(const KxString& basePath)
{
  m_aFamilyFiles.clear();
  KxString base = basePath;
  // Quotes and surrounding blanks come off first, since the comparison of full paths would fail on
  // them.
  base.Remove(u'"');
  base.Trim();
  // A bare name is searched for in the current folder: the members are compared with
  // the base by their full paths.
  KxString full;
  if (KxFile::GetFullPathName(base, full)) base = full;
  const KxString folder = KxFile::GetPath(base, true);
  KxFileFinder finder;
  const KxString pattern = base + u"*";
  // The pattern also matches neighbours such as "d3plot.bak"; IsFamilyMember sorts those out by
  // their suffix. The search returns names without a folder, so the folder is put in front.
  for (KxString name = finder.FindFirst(~pattern); !name.IsEmpty(); name = finder.FindNext()) {
    MqDynaFamilyFile member;
    member.m_sPath = folder + name;
    if (IsFamilyMember(member, base)) m_aFamilyFiles.push_back(std::move(member));
  }
  finder.Close();
  SortFamilyFiles(m_aFamilyFiles.data(), int(m_aFamilyFiles.size()), base);
  return int(m_aFamilyFiles.size());
}

// ---- word reading ------------------------------------------------------------------

int MqDynaAccess::DetectWordFormat(const KxString& path, int* wordSize, bool* swap)
{
  // A pipe or a device is not opened: the open of a pipe waits for a writer.
  if (KxFile::GetSpecialFileKind(~path)) return 4;
  FILE* file = KxFile::OpenStream(path, KxFile::READ);
  if (!file) return 4;
  // The codes are 0 for 4-byte integers, 1 for 4-byte reals, 2 and 3 for the same in 8 bytes, and
  // 4 for not recognised. The test uses word 15, the number of dimensions, which must lie between
  // 2 and 5; it sits at byte 60 with 4-byte words and at byte 120 with 8-byte words.
  int code = 4, size = 4;
  bool swapped = false;
  unsigned char bytes[8];
  if (KxFile::SetStreamPosition(file, 60) && fread(bytes, 1, 4, file) == 4) {
    for (int pass = 0; pass < 2 && code == 4; pass++) {
      // The second pass tries the other byte order. An integer 4 written in the opposite order
      // reads as 67108864 and fails, then reads as 4 once its bytes are swapped.
      if (pass == 1) KxFile::SwapBytes(bytes, 4, 1);
      int i;
      float f;
      std::memcpy(&i, bytes, 4);
      std::memcpy(&f, bytes, 4);
      if (i >= 2 && i <= 5)
        code = 0;
      else if (!std::isnan(f) && KxInRange(f, 2.0f, 5.0f))
        code = 1;
      swapped = pass == 1;
    }
    if (code == 4 && KxFile::SetStreamPosition(file, 120) && fread(bytes, 1, 8, file) == 8) {
      size = 8;
      for (int pass = 0; pass < 2 && code == 4; pass++) {
        if (pass == 1) KxFile::SwapBytes(bytes, 8, 1);
        long long i;
        double d;
        std::memcpy(&i, bytes, 8);
        std::memcpy(&d, bytes, 8);
        if (i >= 2 && i <= 5)
          code = 2;
        else if (!std::isnan(d) && d >= 2.0 && d <= 5.0)
          code = 3;
        swapped = pass == 1;
      }
    }
  }
  fclose(file);
  if (code == 4) return 4;
  // The outputs are written only on success, so after code 4 the caller's defaults still stand.
  if (wordSize) *wordSize = size;
  if (swap) *swap = swapped;
  return code;
}

bool MqDynaAccess::IsHeadFile(const KxString& path)
{
  int size = 4;
  bool swap = false;
  const int format = DetectWordFormat(path, &size, &swap);
  if (format == 4) return false;
  MqDynaFamilyFile member;
  member.m_sPath = path;
  member.m_llSize = KxFile::GetFileSize(~path);
  const long long fileWords = member.m_llSize / size;
  int words[66];
  // The file is treated as a family of one, so all 66 words must come from it and a shorter file
  // is refused.
  if (ReadIntsAt(words, &member, 0, 1, 0, 66, format, swap) != 66) return false;
  const int type = words[11];
  if (type != 1 && type != 5 && type != 11) return false;
  if (format == 0 || format == 2) {
    // The release, four characters in the word's low bytes.
    const uint32_t release = uint32_t(words[13]);
    for (int k = 0; release != 0 && k < 4; k++) {
      const unsigned c = (release >> (8 * k)) & 0xFFu;
      if (c < 0x20 || c > 0x7E) return false;
    }
  }
  MqDynaControlData c;
  // Slot i holds word 10 + i, so word 15 is slot 5. NDIM values 4 and 5 both stand for three
  // dimensions, and 5 also brings in words 64 and 65. The special coding of MAXINT is left as it
  // is, since neither IsValid nor the header length uses it.
  for (int i = 0; i < 37; i++) c.m_aiData[i] = words[10 + i];
  if (c.m_aiData[15 - 10] == 4 || c.m_aiData[15 - 10] == 5) c.m_aiData[15 - 10] = 3;
  if (words[15] == 5) {
    c.m_aiData[55] = 1;
    c.m_aiData[54] = words[64];
    c.m_aiData[58] = words[65];
  }
  return c.IsValid() && c.GetHeaderLength() <= fileWords;
}

long long MqDynaAccess::ReadWords(void* destination, long long n, const MqDynaFamilyFile* files,
                                  int* fileIndex, int fileCount, FILE** file, int format, bool swap,
                                  int kind)
{
  // The result is the number of whole words delivered, and 0 covers refused arguments too, so
  // callers compare it with the number they asked for. Both kinds, 0 for reals and 1 for integers,
  // are delivered as 4-byte values whatever the word size in the file.
  if (format < 0 || format > 3 || !destination || n <= 0 || !file || !*file || !fileIndex || !files)
    return 0;
  const int size = WordSizeOfFormat(format);
  if (size == 4) {
    // Four-byte words land in place and are converted there.
    const long long got = DynaReadBytes(static_cast<unsigned char*>(destination), n * 4, files,
                                        fileIndex, fileCount, file) /
                          4;
    DynaConvertWords(static_cast<unsigned char*>(destination), got, format, swap, kind,
                     destination);
    return got;
  }
  const long long chunk = 1 << 13;  // 64 KiB: a buffer the heap reuses, warm in the cache
  // Eight-byte words do not fit into the caller's 4-byte slots, so they are read into a buffer and
  // narrowed from there, chunk by chunk. The destination advances by 4 bytes per word while the
  // source takes 8.
  std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[chunk * 8]);
  if (!raw) return 0;
  long long done = 0;
  while (done < n) {
    const long long want = std::min(chunk, n - done);
    const long long got = DynaReadBytes(raw.get(), want * 8, files, fileIndex, fileCount, file) / 8;
    DynaConvertWords(raw.get(), got, format, swap, kind,
                     static_cast<unsigned char*>(destination) + done * 4);
    done += got;
    // A short read means the family has ended or failed. The words converted so far are kept and
    // counted.
    if (got < want) break;
  }
  return done;
}

long long MqDynaAccess::ReadFloats(float* destination, long long n, const MqDynaFamilyFile* files,
                                   int* fileIndex, int fileCount, FILE** file, int format,
                                   bool swap)
{
  return ReadWords(destination, n, files, fileIndex, fileCount, file, format, swap, 0);
}

long long MqDynaAccess::ReadInts(int* destination, long long n, const MqDynaFamilyFile* files,
                                 int* fileIndex, int fileCount, FILE** file, int format, bool swap)
{
  return ReadWords(destination, n, files, fileIndex, fileCount, file, format, swap, 1);
}

long long MqDynaAccess::ReadWordsAt(void* destination, const MqDynaFamilyFile* files, int fileIndex,
                                    int fileCount, long long wordOffset, long long n, int format,
                                    bool swap, int kind)
{
  // The upper limit keeps the product with a word size of 4 or 8 within 64 bits.
  if (fileIndex < 0 || fileIndex >= fileCount || wordOffset < 0 || wordOffset > LLONG_MAX / 8)
    return 0;
  // The offset counts from the start of the given member and may lie beyond its end; OpenFamilyAt
  // then carries it into a later one.
  long long offset = wordOffset * WordSizeOfFormat(format);
  int index = fileIndex;
  FILE* file = OpenFamilyAt(files, fileCount, &index, &offset);
  if (!file) return 0;
  const long long got =
      ReadWords(destination, n, files, &index, fileCount, &file, format, swap, kind);
  if (file) fclose(file);
  return got;
}

long long MqDynaAccess::ReadFloatsAt(float* destination, const MqDynaFamilyFile* files,
                                     int fileIndex, int fileCount, long long wordOffset,
                                     long long n, int format, bool swap)
{
  return ReadWordsAt(destination, files, fileIndex, fileCount, wordOffset, n, format, swap, 0);
}

long long MqDynaAccess::ReadIntsAt(int* destination, const MqDynaFamilyFile* files, int fileIndex,
                                   int fileCount, long long wordOffset, long long n, int format,
                                   bool swap)
{
  return ReadWordsAt(destination, files, fileIndex, fileCount, wordOffset, n, format, swap, 1);
}

FILE* MqDynaAccess::OpenFamilyAt(const MqDynaFamilyFile* files, int fileCount, int* fileIndex,
                                 long long* byteOffset)
{
  if (!files || !fileIndex || !byteOffset || *fileIndex < 0 || *fileIndex >= fileCount ||
      *byteOffset < 0)
    return nullptr;
  int index = *fileIndex;
  long long offset = *byteOffset;
  // The offset is carried over member sizes: with members of 1000 and 500 bytes, offset 1200
  // becomes offset 200 in the second. An offset equal to the size means the start of the next
  // member, and empty members are passed over. Running past the last one returns null.
  while (offset >= files[index].m_llSize) {
    offset -= files[index].m_llSize;
    if (++index >= fileCount) return nullptr;
  }
  FILE* file = KxFile::OpenStream(files[index].m_sPath, KxFile::READ);
  if (!file) return nullptr;
  if (!KxFile::SetStreamPosition(file, offset)) {
    fclose(file);
    return nullptr;
  }
  *fileIndex = index;
  *byteOffset = offset;
  // The index and offset are updated only when a stream is returned, so a failure leaves the
  // caller's position intact. The caller has to close the stream.
  return file;
}

bool MqDynaAccess::AdvanceInFamily(const MqDynaFamilyFile* files, int fileCount, long long step,
                                   int* fileIndex, long long* byteOffset, FILE** file)
{
  if (!files || !fileIndex || !byteOffset || !file || *fileIndex < 0 || *fileIndex >= fileCount)
    return false;
  const long long offset = *byteOffset + step;
  // A step that stays inside the member reuses the open stream. Otherwise the position is opened
  // afresh through OpenFamilyAt, which refuses a negative offset, so a step cannot lead back into
  // an earlier member.
  if (offset >= 0 && offset < files[*fileIndex].m_llSize && *file) {
    if (!KxFile::SetStreamPosition(*file, offset)) return false;
    *byteOffset = offset;
    return true;
  }
  int index = *fileIndex;
  long long at = offset;
  FILE* next = OpenFamilyAt(files, fileCount, &index, &at);
  if (!next) return false;
  // The old stream is closed only after the new one is open. If the opening fails, the caller
  // still has its stream, index and offset.
  if (*file) fclose(*file);
  *file = next;
  *fileIndex = index;
  *byteOffset = at;
  return true;
}

// ---- control data ------------------------------------------------------------------

MqDynaAccess::MqDynaAccess() {}

MqDynaAccess::~MqDynaAccess()
{
  Clear();
}

void MqDynaAccess::Clear()
{
  // Returns the object to the state before Init. Init calls it first and again on its failure
  // paths, so a failed open leaves no half-filled family or states. Dropping the family files also
  // drops the control data cached in them.
  m_sPath = KxString();
  m_iWordSize = -1;
  m_bSwap = false;
  m_iWordFormat = 4;
  m_aFamilyFiles.clear();
  m_sTitle = KxString();
  m_bGeometryOnly = false;
  m_sOpenWarning = KxString();
  m_llFirstGeometryStart = 0;
  m_iGeometries = 0;
  m_aStates.clear();
  m_iBrickExtras = 0;
  m_iShellExtras = 0;
}

void MqDynaAccess::TitleFromBytes(const unsigned char bytes[40], KxString& title)
{
  char16_t text[41];
  // A NUL byte would end the text early; it reads as a blank like the padding.
  for (int i = 0; i < 40; i++) text[i] = bytes[i] ? char16_t(bytes[i]) : u' ';
  text[40] = 0;
  title = KxString(text);
  title.Trim();
}

void MqDynaAccess::TitleFromFloats(const float words[10], KxString& title)
{
  char16_t text[41];
  int n = 0;
  for (int w = 0; w < 10; w++) {
    // Each real packs four characters: six significant digits make three two-digit codes, and the
    // decimal exponent plus 64 makes the fourth. For 6566.67 the exponent is 4 and the digits are
    // 656667, so the codes 65, 66, 67 and 68 read "ABCD".
    const double a = std::fabs(double(words[w]));
    // The logarithm of 0 (or of a value that is no number) has no characters to give.
    if (!(a > 0) || !std::isfinite(a)) {
      // Such a word adds one blank instead of four characters, so the text is at most 40
      // characters and the terminator fits.
      text[n++] = u' ';
      continue;
    }
    const int e = int(std::ceil(std::log10(a)));
    const long long m = (long long)std::floor(a * std::pow(10.0, 6 - e) + 0.5);
    const long long codes[4] = {m / 10000, (m % 10000) / 100, m % 100, e + 64};
    for (long long c : codes) text[n++] = c > 0 && c < 0xD800 ? char16_t(c) : u' ';
  }
  text[n] = 0;
  title = KxString(text);
  title.Trim();
}

bool MqDynaAccess::ReadControlData(int fileIndex, MqDynaControlData& record)
{
  record = MqDynaControlData();
  if (fileIndex < 0 || fileIndex >= GetNumFamilyFiles()) return false;
  MqDynaFamilyFile& member = m_aFamilyFiles[size_t(fileIndex)];
  // Control data is kept with its member after the first successful read, so later calls do not
  // touch the file.
  if (member.m_pControlData) {
    record = *member.m_pControlData;
    return true;
  }
  int size = 4;
  bool swap = false;
  const int format = DetectWordFormat(member.m_sPath, &size, &swap);
  if (format == 4) return false;
  const MqDynaFamilyFile* files = m_aFamilyFiles.data();
  const int count = GetNumFamilyFiles();
  // In the integer formats the title is plain characters, so its bytes are read directly: a word
  // read would convert and possibly swap them. In the real formats the characters are packed into
  // numbers and have to be decoded.
  if (format == 0 || format == 2) {
    unsigned char bytes[40];
    FILE* file = KxFile::OpenStream(member.m_sPath, KxFile::READ);
    if (!file) return false;
    const size_t got = fread(bytes, 1, 40, file);
    fclose(file);
    if (got != 40) return false;
    TitleFromBytes(bytes, record.m_sTitle);
  } else {
    float words[10];
    if (ReadFloatsAt(words, files, fileIndex, count, 0, 10, format, swap) != 10) return false;
    TitleFromFloats(words, record.m_sTitle);
  }
  int words[66];
  if (ReadIntsAt(words, files, fileIndex, count, 0, 66, format, swap) != 66) return false;
  for (int i = 0; i < 37; i++) record.m_aiData[i] = words[10 + i];
  record.m_aiData[57 - 10] = words[57];
  int* data = record.m_aiData;
  const int ndim = data[15 - 10];
  if (ndim == 4 || ndim == 5) data[15 - 10] = 3;
  if (ndim == 5) {
    data[55] = 1;
    data[54] = words[64];
    data[58] = words[65];
  }
  // A negative MAXINT also carries the deletion option. -3 means 3 points with option 1, and
  // -10003 means 3 points with option 2. The value is held in 64 bits because negating the
  // smallest int would overflow.
  const long long maxint = data[36 - 10];
  if (maxint < -10000) {
    data[56] = 2;
    data[36 - 10] = int(-maxint - 10000);
  } else if (maxint < 0) {
    data[56] = 1;
    data[36 - 10] = int(-maxint);
  }
  const long long points = std::max<long long>(data[36 - 10], 3);
  // What remains of a shell record after the integration points and 12 further words tells whether
  // strains are stored. With 3 points and no extra values, NV2D 33 gives (33 - 21 - 12) / 12 = 0
  // and NV2D 45 gives 1.
  const long long istrn =
      ((long long)record.NV2D() - points * ((long long)record.NEIPS() + 7) - 12) / 12;
  data[57] = int(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, istrn)));
  data[59] = fileIndex;
  // The check comes after the coded words have been rewritten, since a raw negative value is no
  // count. A refused record is not cached, though the caller's copy has been filled by then.
  if (!record.IsValid()) return false;
  m_iBrickExtras = record.NEIPH();
  m_iShellExtras = record.NEIPS();
  // If this allocation fails the call still succeeds, and the next one reads the file again.
  member.m_pControlData.reset(new (std::nothrow) MqDynaControlData(record));
  return true;
}

bool MqDynaAccess::CheckControlData(const MqDynaControlData& c, int fileIndex)
{
  const char* function = "MqDynaAccess::CheckControlData";
  const KxString file = m_aFamilyFiles[size_t(fileIndex)].m_sPath;
  // The checks run in order and the first one to fail ends the call with its detail in a common
  // message. They matter because GetStateWords would otherwise give a step that does not fit the
  // file, and wrong values would be read without any sign of it.
  auto refuse = [&](const KxString& detail) {
    return SetError(DynaWhere(function, 620), KX_ERR_FEM_INTERFACE,
                    u"The control words do not match the file %s: %s", ~file, ~detail);
  };
  // Extra header words and mass-scaling values move every later word; without reading
  // them the states would be read at shifted places.
  if (c.EXTRA() != 0)
    return refuse(KxString::Formatted(
        u"word 57 (EXTRA) announces %d extra header words, which this reader does not read",
        c.EXTRA()));
  const struct {
    int word;
    const char16_t* name;
    int value;
  } flags[] = {{19, u"IT", c.IT()}, {20, u"IU", c.IU()}, {21, u"IV", c.IV()}, {22, u"IA", c.IA()}};
  for (const auto& flag : flags)
    if (flag.value != 0 && flag.value != 1)
      return refuse(KxString::Formatted(
          u"word %d (%s) is %d; this reader knows only 0 and 1 (no mass scaling or other "
          u"nodal blocks)",
          flag.word, flag.name, flag.value));
  // The extra values of one element lie inside its record.
  if (c.NEL8() > 0 && c.NEIPH() > c.NV3D())
    return refuse(KxString::Formatted(
        u"word 34 (NEIPH) announces %d extra values per solid, more than the %d words of "
        u"a solid record (word 27, NV3D)",
        c.NEIPH(), c.NV3D()));
  if (c.NELT() > 0 && c.NEIPS() > c.NV3DT())
    return refuse(KxString::Formatted(
        u"word 35 (NEIPS) announces %d extra values per integration point, more than the "
        u"%d words of a thick-shell record (word 42, NV3DT)",
        c.NEIPS(), c.NV3DT()));
  if (c.NEL4() - c.NUMRBE() > 0 && c.NV2D() > 0) {
    // Every integration point of a shell holds its stresses, plastic strain and extra
    // values.
    const long long points = std::max(c.MAXINT(), 3);
    const long long perPoint =
        (c.IOSHL(1) == 1000 ? 6 : 0) + (c.IOSHL(2) == 1000 ? 1 : 0) + (long long)c.NEIPS();
    if (points * perPoint > c.NV2D())
      return refuse(KxString::Formatted(
          u"word 36 (MAXINT) gives %lld integration points of %lld words each (word 35, "
          u"NEIPS, %d extra values), more than the %d words of a shell record (word 33, NV2D)",
          points, perPoint, c.NEIPS(), c.NV2D()));
  }
  return true;
}

namespace {

// Whether the file ends the way the solver ends a member to go on in the next one
// (padded with zeros after its end marker to a whole block), which a model without
// states does not.
int DynaEndsPadded(const KxString& path)
{
  int bytes = 0;
  const std::unique_ptr<char[]> narrow(path.ToUTF8(&bytes));
  vdm_D3DLibio* io = narrow ? vdm_D3DLibioBegin() : nullptr;
  if (!io) return 0;
  float version = 0;
  // The result is 0 for not padded and also for a file that cannot be opened or whose header
  // fails, so a failure here raises no warning. ScanStates takes 2 as cut inside the padding. The
  // library handle is released on either path.
  const int padded =
      vdm_D3DLibioOpen(io, narrow.get(), 0, 0) == 0 && vdm_D3DLibioCheckHeader(io, &version) == 0
          ? vdm_D3DLibioPaddedEnd(io)
          : 0;
  vdm_D3DLibioEnd(io);
  return padded;
}

// The reals of one family file for the kit's test of a member of whole states.
struct DynaMemberReals {
  const MqDynaFamilyFile* files;
  int fileIndex, fileCount, format;
  bool swap;
  static int Read(void* data, int64_t first, int64_t count, float* values)
  {
    // The kit passes its data pointer back untyped. The result follows its convention of 0 for
    // success, and fewer reals than asked for count as failure. The struct only points at the
    // family list, so it must not outlive it.
    const auto* m = static_cast<const DynaMemberReals*>(data);
    return MqDynaAccess::ReadFloatsAt(values, m->files, m->fileIndex, m->fileCount, first, count,
                                      m->format, m->swap) == count
               ? 0
               : 1;
  }
};

}  // namespace

int MqDynaAccess::ScanStateTimes(const MqDynaFamilyFile* files, int fileIndex, int fileCount,
                                 long long step, long long start, int format, bool swap,
                                 bool* continues, KxFloatArray* times)
{
  if (continues) *continues = false;
  if (!files || fileIndex < 0 || fileIndex >= fileCount || start < 0 || step < 1 || !times)
    return 0;
  const int size = WordSizeOfFormat(format);
  // Only the time word of each state is read, one step apart. In a file of 900 words with start
  // 100 and step 300 the times are at 100, 400 and 700; the next place, 1000, lies past the end,
  // so the last state continues in the next member.
  const long long h = files[fileIndex].m_llSize / size;
  times->Free();
  FILE* file = KxFile::OpenStream(files[fileIndex].m_sPath, KxFile::READ);
  if (!file) return 0;
  long long c = start;
  unsigned char raw[8];
  while (c < h) {
    float time = 0;
    if (!KxFile::SetStreamPosition(file, c * size) ||
        fread(raw, 1, size_t(size), file) != size_t(size)) {
      // A failed read gives up the times already found, so the caller does not mistake part of a
      // member for all of it.
      fclose(file);
      times->Free();
      return 0;
    }
    DynaConvertWords(raw, 1, format, swap, 0, &time);
    // The end marker stands where the next time would be. The member then ends cleanly, and
    // nothing continues.
    if (KxFloatEqual(time, -999999.0f)) {
      fclose(file);
      return times->GetCount();
    }
    times->Add(time);
    c += step;
  }
  fclose(file);
  // Ending exactly at the last word is a clean end; only a place beyond it means that a state is
  // still open.
  if (continues) *continues = c > h;
  return times->GetCount();
}

bool MqDynaAccess::ScanStates()
{
  if (m_aFamilyFiles.empty() && FindFamilyFiles(m_sPath) == 0) return false;
  const int count = GetNumFamilyFiles();
  const int size = m_iWordSize > 0 ? m_iWordSize : WordSizeOfFormat(m_iWordFormat);
  // States are collected here and moved into the member at the very end, so a scan that fails
  // leaves no partial table.
  std::vector<MqDynaStateEntry> entries;
  int g = -1;
  bool continuing = false, pending = false, complete = false, first = false;
  // While a geometry runs over several members, remaining counts its missing bytes. While a state
  // does, carry counts the words at the start of the next member that still belong to it. Each
  // head sets header and step anew, and its continuations use them.
  long long remaining = 0, carry = 0, header = 0, step = 1;
  int head = 0;
  KxFloatArray times;
  const char* function = "MqDynaAccess::ScanStates";
  // A state that runs past its file with no continuation to go on in: the file is cut,
  // or the state size of the control words is not the file's.
  auto cut = [&](int fileIndex) {
    const MqDynaFamilyFile& where =
        m_aFamilyFiles[size_t(entries.empty() ? fileIndex : entries.back().m_iFileIndex)];
    const long long start = entries.empty() ? carry : entries.back().m_llStateStart;
    return SetError(DynaWhere(function, 640), KX_ERR_FEM_INTERFACE,
                    u"The control words do not match the file %s: the state at word %lld needs "
                    u"%lld words (NGLBV, NV3D, NV2D, NEL4 and the other counts) and runs past "
                    u"the end of the file; the file is cut or its control words are damaged",
                    ~where.m_sPath, start, step);
  };
  // A member that is a pipe or a device would hold the first read for good.
  for (const MqDynaFamilyFile& member : m_aFamilyFiles)
    if (const char* kind = KxFile::GetSpecialFileKind(~member.m_sPath))
      return SetError(DynaWhere(function, 625), KX_ERR_FILE_OPEN,
                      u"The family member %s is %s, not a regular file; it is not read",
                      ~member.m_sPath, ~KxString(kind));
  int sequence = 0;
  for (int i = 0; i < count; i++) {
    const MqDynaFamilyFile& member = m_aFamilyFiles[size_t(i)];
    const long long z = member.m_llSize;
    const long long h = z / size;
    long long scanStart = -1;
    // Continuations follow their head without a gap: a missing member would shift every
    // state after it.
    if (!member.m_bHead && member.m_iSequence != sequence + 1)
      return SetError(DynaWhere(function, 630), KX_ERR_FEM_INTERFACE,
                      u"The family member numbered %02d is missing before %s", sequence + 1,
                      ~member.m_sPath);
    // A head has number 0, so the count restarts with each one and its first continuation has to
    // be 01.
    sequence = member.m_iSequence;
    if (member.m_bHead) {
      // A new head cannot complete a state left open by the member before it.
      if (continuing) return cut(i);
      MqDynaControlData control;
      if (!ReadControlData(i, control)) return false;
      if (!CheckControlData(control, i)) return false;
      step = control.GetStateWords();
      // The end is -1 when the geometry does not fit into this file. It is used below only when no
      // bytes remain, and in that case the geometry fits.
      const long long end = control.GetGeometryEnd(h, &header);
      remaining = (control.GetGeometryWords() + control.NARBS() + header) * size - z;
      const long long after = z - end * size;
      head = i;
      if (g == -1) {
        m_sTitle = control.m_sTitle;
        m_llFirstGeometryStart = header;
      }
      first = true;
      if (remaining > 0) {
        pending = true;
        if (g == -1) complete = false;
      } else {
        if (g == -1) complete = true;
        // Any word after the geometry begins a state or is the end marker: a state that
        // the head file does not hold whole goes on in the next member (or is cut, which
        // the end of the scan tells).
        if (after >= size) scanStart = end;
      }
      g++;
    } else if (pending) {
      // The member that completes the geometry is not searched for states; the next one is scanned
      // from word 0. Example: if 1000 bytes are missing, a member of 600 leaves 400, and a
      // following one of 400 or more completes it.
      if (z >= remaining) {
        pending = false;
        complete = true;
        remaining = 0;
      } else {
        remaining -= z;
      }
    } else if (!continuing && h == 0) {
      // Cut to nothing: the states that go on after it would be counted as its own.
      m_sOpenWarning = KxString::Formatted(
          u"%s holds no state (it ends at byte %lld): the states from state %d on are missing",
          ~member.m_sPath, z, int(entries.size()) + 1);
      break;
    } else {
      scanStart = carry;
    }
    int found = 0;
    bool scanContinues = false;
    if (scanStart >= 0) {
      found = ScanStateTimes(m_aFamilyFiles.data(), i, count, step, scanStart, m_iWordFormat,
                             m_bSwap, &scanContinues, &times);
      for (int k = 0; k < found; k++) {
        MqDynaStateEntry entry;
        entry.m_sPath = member.m_sPath;
        entry.m_sHeadPath = m_aFamilyFiles[size_t(head)].m_sPath;
        entry.m_fTime = times[k];
        entry.m_llGeometryStart = header;
        // Places count words from the start of this member, not of the family. The state itself
        // may run on into the next member, which the family readers follow.
        entry.m_llStateStart = scanStart + k * step;
        entry.m_llStateSize = step;
        entry.m_iSequence = member.m_iSequence;
        entry.m_iFileIndex = i;
        entry.m_iHeadIndex = head;
        entry.m_bFirstOfGeometry = first;
        first = false;
        entry.m_iGeometryNumber = g;
        entries.push_back(entry);
      }
      // The last state runs past this member. It goes on in the next one unless that one
      // begins with whole states of its own, as the solver writes each member: then this
      // member is cut short inside it, and every state read on from there would be out of
      // step. The states before it open.
      if (scanContinues && found > 0 && i + 1 < count && !m_aFamilyFiles[size_t(i + 1)].m_bHead) {
        const MqDynaFamilyFile& next = m_aFamilyFiles[size_t(i + 1)];
        DynaMemberReals reals{m_aFamilyFiles.data(), i + 1, count, m_iWordFormat, m_bSwap};
        const bool last = i + 2 >= count || m_aFamilyFiles[size_t(i + 2)].m_bHead;
        if (next.m_llSize % size == 0 &&
            vdm_D3DLibioWholeStates(next.m_llSize / size, step, times[found - 1], last ? 1 : 0,
                                    DynaMemberReals::Read, &reals) != 0) {
          // Only the cut state is dropped. The table then ends with whole states, and its size
          // plus one is the number of the dropped state in the warning.
          entries.pop_back();
          m_sOpenWarning = KxString::Formatted(
              u"State %d in %s is cut short: it ends at byte %lld, inside it; the states "
              u"before it are read, those from %s on are not",
              int(entries.size()) + 1, ~member.m_sPath, z, ~next.m_sPath);
          // Without this the check after the loop would refuse the whole family, although the
          // states before the cut can be used.
          continuing = false;
          break;
        }
      }
      continuing = scanContinues;
      // The first head ends before any state, padded as the solver pads a member it ends to
      // go on in the next, and no continuation follows: its states are in missing members.
      // The model is whole: it opens, and the user is told.
      // One cut inside its padding says so too.
      if (i == 0 && found == 0 && !scanContinues &&
          (i + 1 == count || m_aFamilyFiles[size_t(i + 1)].m_bHead)) {
        const int padded = DynaEndsPadded(member.m_sPath);
        if (padded != 0)
          m_sOpenWarning = KxString::Formatted(
              u"The states follow in later members, which are missing: no %s01", ~member.m_sPath);
        if (padded == 2)
          m_sOpenWarning += KxString::Formatted(
              u"; %s ends early at byte %lld, inside the padding after its end marker",
              ~member.m_sPath, static_cast<long long>(member.m_llSize));
      }
    }
    // In the example of 900 words, start 100 and three states of 300, the carry is 100 + 900 - 900
    // = 100 words. If a member lies entirely inside a state, no time is found in it and the carry
    // just shrinks by its length.
    if (continuing)
      carry = found > 0 ? scanStart + found * step - h : carry - h;
    else
      carry = 0;
  }
  // A state still open after the last member is an error, not a warning.
  if (continuing) return cut(count - 1);
  // Within one geometry the time goes on; a new head may start its own.
  for (size_t k = 1; k < entries.size(); k++)
    if (entries[k].m_iHeadIndex == entries[k - 1].m_iHeadIndex &&
        entries[k].m_fTime < entries[k - 1].m_fTime)
      return SetError(DynaWhere(function, 650), KX_ERR_FEM_INTERFACE,
                      u"The control words do not match the file %s: the time %g of the state "
                      u"at word %lld is below the time %g before it",
                      ~entries[k].m_sPath, double(entries[k].m_fTime), entries[k].m_llStateStart,
                      double(entries[k - 1].m_fTime));
  // A model without states is accepted only if its geometry was read to its end; Init refuses the
  // file otherwise.
  m_bGeometryOnly = entries.empty() && complete;
  m_aStates = std::move(entries);
  m_iGeometries = g + 1;
  return true;
}

bool MqDynaAccess::Init(const KxString& path)
{
  Clear();
  // This comes before anything that opens the path, since opening a pipe could wait without end.
  if (const char* kind = KxFile::GetSpecialFileKind(~path))
    return SetError(DynaWhere("MqDynaAccess::Init", 700), KX_ERR_FILE_OPEN,
                    u"%s is %s, not a regular file; it is not read", ~path, ~KxString(kind));
  int size = 4;
  bool swap = false;
  const int format = DetectWordFormat(path, &size, &swap);
  if (format == 4) {
    Clear();
    return false;
  }
  // The words behind the control words of a compressed family are no geometry or states.
  int bytes = 0;
  const std::unique_ptr<char[]> narrow(path.ToUTF8(&bytes));
  if (narrow && vdm_D3DLibioCompressed(narrow.get()) != 0) {
    Clear();
    return SetError(DynaWhere("MqDynaAccess::Init", 705), KX_ERR_FEM_INTERFACE,
                    u"%s is a compressed (FEMZIP) d3plot family, which is not supported", ~path);
  }
  // The format has to be stored before the scan, which reads the times with it. The path is stored
  // as given, and FindFamilyFiles cleans up its own copy.
  m_iWordSize = size;
  m_bSwap = swap;
  m_iWordFormat = format;
  m_sPath = path;
  if (FindFamilyFiles(path) == 0 || !ScanStates()) {
    Clear();
    return false;
  }
  // A warning set by the scan does not make the open fail; it stays in the object beside the
  // states.
  if (!m_aStates.empty() || m_bGeometryOnly) return true;
  Clear();
  return SetError(DynaWhere("MqDynaAccess::Init", 713), KX_ERR_FEM_INTERFACE,
                  "Expected #states > 0, found none");
}
