// The exchange file: datasets as text records, written and read through the
// bound library. Numbers go through to_chars/from_chars, which neither know a
// locale nor cost a format parse per value, and print exactly what the C
// formats "%16e" and "%10d" print in the C locale.
#include "vdm/vdm_Attribute_p.h"
#include "vdm/vdm_DataFun.h"
#include "vdm/vdm_LMan.h"
#include "vdm/vdm_LMan_p.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_RecordError_p.h"
#include "vsy/vsy_Replace_p.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExAttributeBytes = 256;
constexpr uint32_t kExUndef32 = 0xffffffffu;
constexpr uint64_t kExUndef64 = ~uint64_t(0);

void ExReportPath(vdm_LMan* p, const char* fn, const char* path,
                  const std::string& cause = std::string())
{
  std::string msg = std::string("filename= ") + path + (cause.empty() ? "" : ": ") + cause;
  vsy_record::report(p, fn, SYS_ERROR_FILE, msg.substr(0, 1100).c_str());
}

// The output: records are built in memory and written in large blocks.
struct ExExchangeWriter {
  FILE* f;
  std::string out;

  void Flush()
  {
    if (!out.empty()) std::fwrite(out.data(), 1, out.size(), f);
    out.clear();
  }
  void MaybeFlush()
  {
    if (out.size() > (1u << 16)) Flush();
  }
  void Right(const char* text, size_t n, size_t width)
  {
    if (n < width) out.append(width - n, ' ');
    out.append(text, n);
  }
  void Int(long long v, size_t width)
  {
    char b[32];
    const auto r = std::to_chars(b, b + sizeof b, v);
    Right(b, size_t(r.ptr - b), width);
  }
  // "%16e": six digits after the point, an exponent of at least two digits.
  void Real(double v)
  {
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, 6);
    Right(b, size_t(r.ptr - b), 16);
  }
  void Text(const char* s) { out.append(s); }
};

void ExWriteAttribute(ExExchangeWriter& w, vdm_Attribute* a)
{
  char name[256] = "";
  int length = 0, type = 0;
  vdm_AttributeInq(a, name, &length, &type);
  w.Text(name);
  w.Text("\n");
  w.Int(type, 10);
  w.Int(length, 10);
  w.Text("\n");
  alignas(8) unsigned char value[kExAttributeBytes + 8] = {};
  if (type >= 1 && type <= 4) vdm_AttributeValue(a, value);
  const int n = length < 0 ? 0 : length;
  if (type == 1) {
    for (int i = 0; i < n && i < kExAttributeBytes / 4; ++i) {
      int v;
      std::memcpy(&v, value + 4 * i, 4);
      w.Int(v, 10);
    }
  } else if (type == 2) {
    for (int i = 0; i < n && i < kExAttributeBytes / 4; ++i) {
      float v;
      std::memcpy(&v, value + 4 * i, 4);
      w.Real(double(v));
    }
  } else if (type == 3) {
    value[kExAttributeBytes] = 0;
    w.Text(reinterpret_cast<const char*>(value));
  } else if (type == 4) {
    for (int i = 0; i < n && i < kExAttributeBytes / 8; ++i) {
      double v;
      std::memcpy(&v, value + 8 * i, 8);
      w.Real(v);
    }
  }
  w.Text("\n");
}

void ExWriteData(ExExchangeWriter& w, int type, int64_t lrec, const unsigned char* data)
{
  const int perline = type == 1 ? 8 : type == 3 ? 10 : 5;
  if (type != 1 && type != 2 && type != 3 && type != 4) return;
  for (int64_t i = 0; i < lrec; ++i) {
    if (type == 1) {
      int v;
      std::memcpy(&v, data + 4 * i, 4);
      w.Int(v, 10);
    } else if (type == 2) {
      uint32_t bits;
      std::memcpy(&bits, data + 4 * i, 4);
      float v;
      std::memcpy(&v, &bits, 4);
      if (bits == kExUndef32)
        w.Text("  nodata        ");
      else
        w.Real(double(v));
    } else if (type == 3) {
      const char* word = reinterpret_cast<const char*>(data + 4 * i);
      w.out.append(word, strnlen(word, 4));
    } else {
      uint64_t bits;
      std::memcpy(&bits, data + 8 * i, 8);
      double v;
      std::memcpy(&v, &bits, 8);
      if (bits == kExUndef64)
        w.Text("nodata          ");
      else
        w.Real(v);
    }
    if ((i + 1) % perline == 0 || i + 1 == lrec) w.Text(type == 3 ? "z\n" : "\n");
    w.MaybeFlush();
  }
}

// The input, read through a buffer of its own: whole lines of any length,
// blank-delimited words and numbers as the C conversions "%10d", "%12lld"
// and "%16e" take them.
// White space as the C locale has it, whatever locale the program runs in: a file reads
// the same everywhere, and the test stays inline in the value loops (the library's
// isspace is a call per character).
inline bool ExSpace(int c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

struct ExExchangeReader {
  FILE* f = nullptr;
  std::vector<char> buf = std::vector<char>(size_t(1) << 16);
  size_t pos = 0, end = 0;
  int64_t remaining = 0;  // bytes of the file not yet taken into the buffer
  std::string back;       // characters given back, read before the buffer
  size_t backpos = 0;

  int Peek()
  {
    if (backpos < back.size()) return static_cast<unsigned char>(back[backpos]);
    if (pos == end) {
      end = std::fread(buf.data(), 1, buf.size(), f);
      pos = 0;
      remaining -= int64_t(end);
      if (end == 0) return EOF;
    }
    return static_cast<unsigned char>(buf[pos]);
  }
  int64_t Left() const { return remaining + int64_t(end - pos) + int64_t(back.size() - backpos); }
  void Take()
  {
    if (backpos < back.size())
      ++backpos;
    else
      ++pos;
  }
  void GiveBack(const std::string& text)
  {
    back = text + back.substr(backpos);
    backpos = 0;
  }
  void SkipSpace()
  {
    for (int c = Peek(); ExSpace(c); c = Peek()) Take();
  }
  // The text up to the next line end, which is taken but not kept; false at
  // the end of the file with nothing read.
  bool Line(std::string& line)
  {
    line.clear();
    int c = Peek();
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
      line.push_back(char(c));
      Take();
      c = Peek();
    }
    if (c == '\n') Take();
    return true;
  }
  void SkipLine()
  {
    for (int c = Peek(); c != EOF; c = Peek()) {
      Take();
      if (c == '\n') return;
    }
  }
  bool Word(std::string& word, size_t maxlen)
  {
    SkipSpace();
    word.clear();
    for (int c = Peek(); c != EOF && !ExSpace(c) && word.size() < maxlen; c = Peek()) {
      word.push_back(char(c));
      Take();
    }
    return !word.empty();
  }
  // A sign and digits, at most width characters.
  bool Integer(long long& value, int width)
  {
    SkipSpace();
    char b[24] = {};
    int n = 0;
    int c = Peek();
    if (c == '+' || c == '-') {
      b[n++] = char(c);
      Take();
      c = Peek();
    }
    while (n < width && c >= '0' && c <= '9') {
      b[n++] = char(c);
      Take();
      c = Peek();
    }
    if (n == 0) return false;
    const char* first = b[0] == '+' ? b + 1 : b;
    const auto r = std::from_chars(first, b + n, value);
    return r.ec == std::errc() && r.ptr == b + n;
  }
  bool Int(int& value, int width)
  {
    long long v = 0;
    if (!Integer(v, width) || v < INT32_MIN || v > INT32_MAX) return false;
    value = int(v);
    return true;
  }
};

// The leading number of a token, as "%e" takes it from the token's start.
template <typename T>
bool ExRealOf(const std::string& token, T& value, size_t* used = nullptr)
{
  const char* first = token.c_str();
  const char* last = first + token.size();
  if (first != last && *first == '+') ++first;
  const auto r = std::from_chars(first, last, value, std::chars_format::general);
  if (used) *used = size_t(r.ptr - token.c_str());
  return r.ec == std::errc() && r.ptr != first;
}

// A data value of at most 16 characters: "nodata" or a number. A value
// printed wider than its field runs into the next one ("1.0e+00nodata"): what
// follows the number or the word is given back as the start of the next.
template <typename T>
bool ExDataValue(ExExchangeReader& r, std::string& token, T& value, bool& nodata)
{
  // Straight from the buffer while a whole token surely lies in it.
  if (r.backpos >= r.back.size() && r.end - r.pos > 64) {
    const char* q = r.buf.data() + r.pos;
    const char* stop = r.buf.data() + r.end;
    while (q < stop && ExSpace(static_cast<unsigned char>(*q))) ++q;
    if (stop - q > 32) {
      const char* last = q;
      while (last < q + 16 && !ExSpace(static_cast<unsigned char>(*last))) ++last;
      if (last == q) return false;
      nodata = last - q >= 6 && std::memcmp(q, "nodata", 6) == 0;
      const char* used = q + 6;
      if (!nodata) {
        const char* first = *q == '+' ? q + 1 : q;
        const auto res = std::from_chars(first, last, value, std::chars_format::general);
        if (res.ec != std::errc() || res.ptr == first) return false;
        used = res.ptr;
      }
      r.pos = size_t(used - r.buf.data());
      return true;
    }
  }
  if (!r.Word(token, 16)) return false;
  size_t used = 6;
  nodata = token.compare(0, 6, "nodata") == 0;
  if (!nodata && !ExRealOf(token, value, &used)) return false;
  if (used < token.size()) r.GiveBack(token.substr(used));
  return true;
}

// The values of one attribute from its value line, into value (zeroed, of
// kExAttributeBytes + 8 bytes); false when a value cannot be read.
bool ExAttributeValues(const std::string& line, int type, int length, unsigned char* value)
{
  if (type == 3) {
    std::memcpy(value, line.data(), std::min(line.size(), size_t(length)));
    return true;
  }
  size_t at = 0;
  for (int i = 0; i < length; ++i) {
    while (at < line.size() && ExSpace(static_cast<unsigned char>(line[at]))) ++at;
    const size_t width = type == 1 ? 10 : 16;
    size_t stop = at;
    while (stop < line.size() && stop - at < width &&
           !ExSpace(static_cast<unsigned char>(line[stop])))
      ++stop;
    const std::string token = line.substr(at, stop - at);
    if (token.empty()) return false;
    if (type == 1) {
      const char* first = token.c_str();
      if (*first == '+') ++first;
      int v = 0;
      const auto r = std::from_chars(first, token.c_str() + token.size(), v);
      if (r.ec != std::errc() || r.ptr == first) return false;
      std::memcpy(value + 4 * i, &v, 4);
      at += size_t(r.ptr - token.c_str());
    } else if (type == 2) {
      float v = 0;
      if (!ExRealOf(token, v)) return false;
      std::memcpy(value + 4 * i, &v, 4);
      at = stop;
    } else {
      double v = 0;
      if (!ExRealOf(token, v)) return false;
      std::memcpy(value + 8 * i, &v, 8);
      at = stop;
    }
  }
  return true;
}

bool ExReadValues(ExExchangeReader& r, int type, int64_t lrec, unsigned char* data)
{
  std::string token;
  for (int64_t i = 0; i < lrec; ++i) {
    if (type == 1) {
      int v = 0;
      if (!r.Int(v, 10)) return false;
      std::memcpy(data + 4 * i, &v, 4);
    } else {
      bool nodata = false;
      if (type == 2) {
        float v = 0;
        if (!ExDataValue(r, token, v, nodata)) return false;
        if (nodata) std::memcpy(&v, &kExUndef32, 4);
        std::memcpy(data + 4 * i, &v, 4);
      } else {
        double v = 0;
        if (!ExDataValue(r, token, v, nodata)) return false;
        if (nodata) std::memcpy(&v, &kExUndef64, 8);
        std::memcpy(data + 8 * i, &v, 8);
      }
    }
  }
  return true;
}

}  // namespace

extern "C" {

void vdm_LManExport(vdm_LMan* p, const char* pattern, const char* path)
{
  static const char* const fn = "vdm_LManExport";
  vdm_Library* library = nullptr;
  vdm_DataFunGetLibrary(p->datafun, &library);
  int num = 0;
  if (library) vdm_LibraryGetNumDatasets(library, &num);
  if (num <= 0) return vsy_record::report(p, fn, SYS_ERROR_OPERATION, "No datasets");
  // Written beside the file there, which it replaces only once every dataset went in.
  vsy_replace::File out;
  FILE* f = out.Open(path, "wb");
  if (!f) return ExReportPath(p, fn, path ? path : "", out.Cause());
  bool whole = true;
  vsy_HeaderWrite(f, -1, 0);
  std::vector<int> idx(size_t(num), 0);
  int nmatch = 0;
  vdm_LibrarySearchDataset(library, pattern, num, idx.data(), &nmatch);
  ExExchangeWriter w{f, std::string()};
  std::vector<unsigned char> data;
  for (int k = 0; k < nmatch; ++k) {
    vdm_Dataset* ds = nullptr;
    vdm_LibraryGetDataset(library, idx[size_t(k)], &ds);
    if (!ds) continue;
    char name[256] = "";
    int64_t lrec = 0;
    int nrow = 0, ncol = 0, type = 0, natt = 0, size = 0;
    vdm_DatasetInq(ds, name, &lrec, &nrow, &ncol, &type);
    vdm_DatasetGetNumAttributes(ds, &natt);
    vsy_DataTypeSize(type, &size);
    if (lrec <= 0 || size <= 0) continue;
    w.Text("FORM\n");
    w.Text(name);
    w.Text("\n");
    w.Int(lrec, 12);
    w.Int(nrow, 10);
    w.Int(ncol, 10);
    w.Int(type, 10);
    w.Int(natt, 10);
    w.Text("\n");
    for (int i = 0; i < natt; ++i) {
      vdm_Attribute* a = nullptr;
      vdm_DatasetGetAttribute(ds, i, &a);
      if (a) ExWriteAttribute(w, a);
    }
    w.Int(type, 10);
    w.Int(lrec, 12);
    w.Text("\n");
    try {
      data.assign(size_t(lrec) * size_t(size), 0);
    } catch (...) {
      vsy_record::report(p, fn, SYS_ERROR_MEMORY, "");
      whole = false;
      break;
    }
    vdm_DataFunReadDataset(p->datafun, idx[size_t(k)], data.data());
    // The read said why it failed; the export carries its code, so that no caller takes
    // the file there for the export.
    if (const int read = vdm_DataFunError(p->datafun)) {
      p->ierr = read;
      whole = false;
      break;
    }
    ExWriteData(w, type, lrec, data.data());
    std::vector<unsigned char>().swap(data);
  }
  w.Flush();
  if (std::ferror(f) != 0) {
    const std::string cause = vsy_replace::WriteCause(fileno(f));
    out.Abandon();
    return ExReportPath(p, fn, path, cause);
  }
  // An export broken off (its failure reported) leaves the file there as it was.
  if (!whole) return out.Abandon();
  if (!out.Commit()) ExReportPath(p, fn, path, out.Cause());
}

void vdm_LManImport(vdm_LMan* p, const char* path)
{
  static const char* const fn = "vdm_LManImport";
  FILE* f = std::fopen(path, "rb");
  if (!f) return ExReportPath(p, fn, path);
  int kind = 0, swapped = 0, value = 0, third = 0;
  vsy_HeaderRead(f, &kind, &swapped, &value, &third);
  const int64_t at = vsy_FileTell64(f);
  vsy_FileSeek64(f, 0, SEEK_END);
  const int64_t total = vsy_FileTell64(f);
  vsy_FileSeek64(f, at, SEEK_SET);
  ExExchangeReader r;
  r.f = f;
  r.remaining = total - at;
  std::vector<unsigned char> data;
  std::string line, name, word;
  auto fail = [&](const char* msg) { vsy_record::report(p, fn, SYS_ERROR_FORMAT, msg); };
  for (;;) {
    if (!r.Line(line)) break;
    if (line.compare(0, 4, "FORM") != 0) {
      fail("Read preamble");
      break;
    }
    long long lrec = 0;
    int nrow = 0, ncol = 0, type = 0, natt = 0;
    if (!r.Word(name, 255) || !r.Integer(lrec, 12) || !r.Int(nrow, 10) || !r.Int(ncol, 10) ||
        !r.Int(type, 10) || !r.Int(natt, 10) || lrec < 0 || natt < 0) {
      fail("Read preamble");
      break;
    }
    r.SkipLine();
    int size = 0;
    vsy_DataTypeSize(type, &size);
    // A record claims no more values than the rest of the file can hold: a
    // value of the text takes one character at least.
    const bool lines = type == 1 || type == 2 || type == 4;
    if ((lines && lrec > r.Left()) || (type == 3 && lrec > 10 * r.Left())) {
      fail("Read preamble");
      break;
    }
    int idst = -1;
    vdm_DataFunDefDataset(p->datafun, name.c_str(), lrec, nrow, ncol, type, &idst);
    bool ok = true;
    for (int i = 0; i < natt && ok; ++i) {
      int atype = 0, length = 0;
      ok = r.Word(word, 255) && r.Int(atype, 10) && r.Int(length, 10);
      if (!ok) break;
      r.SkipLine();
      ok = r.Line(line);
      // An attribute holds 256 bytes of value at most.
      if (!ok || length < 0 || int64_t(length) * vdm_attr::ValueSize(atype) > kExAttributeBytes) {
        ok = false;
        break;
      }
      alignas(8) unsigned char values[kExAttributeBytes + 8] = {};
      if (atype >= 1 && atype <= 4 && !ExAttributeValues(line, atype, length, values)) {
        ok = false;
        break;
      }
      if (idst < 0) continue;
      int iatt = -1;
      vdm_DataFunDefAttribute(p->datafun, idst, word.c_str(), length, atype, &iatt);
      if (iatt >= 0 && atype >= 1 && atype <= 4)
        vdm_DataFunSetAttVal(p->datafun, idst, iatt, values);
    }
    if (!ok) {
      fail("Read attribute");
      break;
    }
    int dtype = 0;
    long long dlrec = 0;
    if (!r.Int(dtype, 10) || !r.Integer(dlrec, 12) || dtype != type || dlrec != lrec) {
      fail("Read preamble");
      break;
    }
    r.SkipLine();
    if (type == 3) {
      for (long long k = lrec > 0 ? (lrec - 1) / 10 + 1 : 0; k > 0; --k) r.SkipLine();
      continue;
    }
    // The file carries no values of the other types: the library keeps the
    // values it defined.
    if (!lines) continue;
    const size_t bytes = size_t(lrec) * size_t(size);
    if (data.size() < bytes) {
      try {
        data.resize(bytes);
      } catch (...) {
        vsy_record::report(p, fn, SYS_ERROR_MEMORY, "");
        break;
      }
    }
    if (!ExReadValues(r, type, lrec, data.data())) {
      fail("Read data");
      break;
    }
    r.SkipLine();
    if (idst >= 0) vdm_DataFunWriteDataset(p->datafun, idst, data.data());
  }
  std::fclose(f);
}

}  // extern "C"
