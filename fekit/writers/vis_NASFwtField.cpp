#include "writers/vis_NASFwt.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vdm/vdm_Format.h"
#include "vis_FwtContract.h"
#include "vis_NASFwt_p.h"

using vis_nasfwt::CardPrint;

namespace {

// The integers of more than eight columns a deck's small fields were given: their offsets in
// the file and lengths, in the order written. One deck a thread is written at a time.
struct WideNotes {
  FILE* file = nullptr;
  std::vector<std::pair<long, long>> spans;
};
thread_local WideNotes* tWide = nullptr;

bool Wide(int value)
{
  return value > 99999999 || value < -9999999;
}

// Notes an integer of `length` characters written at `at` characters past the file's
// position.
void NoteWide(FILE* file, size_t at, size_t length)
{
  const long here = std::ftell(file);
  if (here >= 0) tWide->spans.emplace_back(here + long(at), long(length));
}

// Walks a format of the deck's own conversions for the eight-column integers that take
// more; a conversion of a length modifier or of an unknown kind ends the walk (its
// arguments are not read).
void NoteWideConversions(FILE* file, const char* format, va_list args)
{
  va_list a;
  va_copy(a, args);
  std::vector<std::pair<size_t, size_t>> found;  // (format offset, length)
  for (const char* p = format; *p;) {
    if (*p != '%') {
      ++p;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      ++p;
      continue;
    }
    while (*p && std::strchr("-+ #0", *p)) ++p;
    int width = -1;
    if (*p == '*') {
      (void)va_arg(a, int);
      ++p;
    } else if (*p >= '0' && *p <= '9') {
      width = 0;
      while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        (void)va_arg(a, int);
        ++p;
      } else
        while (*p >= '0' && *p <= '9') ++p;
    }
    const char c = *p ? *p++ : '\0';
    if (c == 'd' || c == 'i') {
      const int v = va_arg(a, int);
      if (width == 8 && Wide(v)) {
        char digits[16];
        found.emplace_back(size_t(start - format),
                           size_t(std::snprintf(digits, sizeof digits, "%d", v)));
      }
    } else if (c == 'c') {
      (void)va_arg(a, int);
    } else if (c == 's') {
      (void)va_arg(a, const char*);
    } else if (c && std::strchr("eEfFgG", c)) {
      (void)va_arg(a, double);
    } else {
      break;
    }
  }
  va_end(a);
  // Where each stands in the text: that of the format before it.
  for (const auto& [offset, length] : found) {
    const std::string head(format, offset);
    std::string before;
    va_list b;
    va_copy(b, args);
    vis_fwt::FormatList(&before, head.c_str(), b);
    va_end(b);
    NoteWide(file, before.size(), length);
  }
}

std::string Trimmed(const std::string& s)
{
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Line [begin, end) of text, holding the noted integers spans[k0, k1), in the large form
// into out; false, out as it was, when the line is no small-field card line the fields
// of which the notes tell.
bool WideLine(const std::string& text, size_t begin, size_t end,
              const std::vector<std::pair<long, long>>& spans, size_t k0, size_t k1,
              std::string* out)
{
  if (end - begin < 8) return false;
  std::string head = Trimmed(text.substr(begin, 8));
  if (head.find_first_of("*,$\t") != std::string::npos) return false;
  std::vector<std::string> fields;
  size_t at = begin + 8, k = k0;
  while (at < end) {
    if (k < k1 && size_t(spans[k].first) == at) {
      fields.push_back(text.substr(at, size_t(spans[k].second)));
      at += size_t(spans[k].second);
      ++k;
      continue;
    }
    const size_t next = std::min(at + 8, end);
    if (k < k1 && size_t(spans[k].first) < next) return false;
    fields.push_back(text.substr(at, next - at));
    at = next;
  }
  if (k != k1 || at != end) return false;
  // The continuation mark after the eight fields: none, or a blank one.
  if (fields.size() > 9 || (fields.size() == 9 && !Trimmed(fields[8]).empty())) return false;
  if (fields.size() == 9) fields.pop_back();
  for (std::string& f : fields) {
    f = Trimmed(f);
    if (f.size() > 16) return false;
  }
  if (head.empty())
    head = "*";
  else if (head[0] == '+')
    head[0] = '*';
  else
    head += '*';
  if (head.size() > 8) return false;
  std::string wide = head + std::string(8 - head.size(), ' ');
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i == 4) wide += "\n*       ";
    wide += std::string(16 - fields[i].size(), ' ') + fields[i];
  }
  *out += wide;
  *out += '\n';
  return true;
}

constexpr char kBlanks[] = "                ";  // one large field

void Blanks(FILE* file, int k, int width)
{
  if (width < 0 || width >= static_cast<int>(sizeof kBlanks)) {
    for (int i = 0; i < k; ++i) CardPrint(file, "%*s", width, "");
    return;
  }
  for (int i = 0; i < k; ++i) std::fwrite(kBlanks, 1, static_cast<size_t>(width), file);
}

// A text right-justified in `width` columns (a longer one whole), then
// `after` blanks: what "%*s" gives, without a format to walk for every field.
void Justified(FILE* file, const char* text, int width, int after)
{
  const size_t n = std::strlen(text);
  char field[64];
  if (n + static_cast<size_t>(after) > sizeof field - static_cast<size_t>(width)) {
    CardPrint(file, "%*s%*s", width, text, after, "");
    return;
  }
  const size_t pad = n < static_cast<size_t>(width) ? static_cast<size_t>(width) - n : 0;
  std::memset(field, ' ', pad);
  std::memcpy(field + pad, text, n);
  std::memset(field + pad + n, ' ', static_cast<size_t>(after));
  std::fwrite(field, 1, pad + n + static_cast<size_t>(after), file);
}

void LineEnd(FILE* file, int lineend)
{
  if (lineend == 1) std::fputc('\n', file);
}

// A real right-justified in a field, with a blank after it when the text
// leaves two columns free: the reader then never meets a number glued to the
// next field's first character.
void Real(FILE* file, double value, int width)
{
  char text[40];
  vis_nasfwt::RealText(value, width, text);
  if (static_cast<int>(std::strlen(text)) <= width - 2)
    Justified(file, text, width - 1, 1);
  else
    Justified(file, text, width, 0);
}

}  // namespace

namespace vis_nasfwt {

void RealText(double value, int width, char* text)
{
  text[0] = '\0';
  vdm_FormatField(value, width, 1, 1, text);
}

}  // namespace vis_nasfwt

namespace {

// One body for both field widths: k empty fields, the value, the line end.
void IntField(FILE* file, int k, int width, int value, int lineend)
{
  Blanks(file, k, width);
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  if (width == 8 && Wide(value) && tWide && tWide->file == file) NoteWide(file, 0, size_t(n));
  Justified(file, text, width, 0);
  LineEnd(file, lineend);
}

void TextField(FILE* file, int k, int width, const char* text, int lineend)
{
  Blanks(file, k, width);
  Justified(file, text ? text : "", width, 0);
  LineEnd(file, lineend);
}

void RealFields(FILE* file, int k, int width, int n, const double* values, int lineend)
{
  Blanks(file, k, width);
  for (int i = 0; i < n; ++i) Real(file, values[i], width);
  LineEnd(file, lineend);
}

}  // namespace

void vis_NASFwtWriteInt8(FILE* file, int k, int value, int lineend)
{
  IntField(file, k, 8, value, lineend);
}

void vis_NASFwtWriteString8(FILE* file, int k, const char* text, int lineend)
{
  TextField(file, k, 8, text, lineend);
}

void vis_NASFwtWriteReal8(FILE* file, int k, double value, int lineend)
{
  RealFields(file, k, 8, 1, &value, lineend);
}

void vis_NASFwtWriteReals8(FILE* file, int k, int n, const double* values, int lineend)
{
  RealFields(file, k, 8, n, values, lineend);
}

void vis_NASFwtWriteInt16(FILE* file, int blank, int value, int lineend)
{
  IntField(file, blank ? 1 : 0, 16, value, lineend);
}

void vis_NASFwtWriteString16(FILE* file, int blank, const char* text, int lineend)
{
  TextField(file, blank ? 1 : 0, 16, text, lineend);
}

void vis_NASFwtWriteReal16(FILE* file, int k, double value, int lineend)
{
  RealFields(file, k, 16, 1, &value, lineend);
}

void vis_NASFwtWriteReals16(FILE* file, int k, int n, const double* values, int lineend)
{
  RealFields(file, k, 16, n, values, lineend);
}

namespace vis_nasfwt {

int CardPrint(FILE* file, const char* format, ...)
{
  // One text a thread, kept between calls: a line costs no allocation.
  thread_local std::string text;
  text.clear();
  va_list args;
  va_start(args, format);
  if (tWide && tWide->file == file) NoteWideConversions(file, format, args);
  vis_fwt::FormatList(&text, format, args);
  va_end(args);
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return -1;
  return static_cast<int>(text.size());
}

WideFields::WideFields(FILE* file)
{
  delete tWide;
  tWide = new WideNotes();
  tWide->file = file;
}

WideFields::~WideFields()
{
  delete tWide;
  tWide = nullptr;
}

bool WideFields::Finish()
{
  if (!tWide || tWide->spans.empty()) return true;
  FILE* f = tWide->file;
  if (std::fflush(f) != 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return false;
  std::string text(size_t(size), '\0');
  if (std::fread(&text[0], 1, text.size(), f) != text.size()) return false;
  const std::vector<std::pair<long, long>>& spans = tWide->spans;
  std::string out;
  out.reserve(text.size() + spans.size() * 48);
  size_t k = 0;
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\n', begin);
    const bool lineEnd = end != std::string::npos;
    if (!lineEnd) end = text.size();
    while (k < spans.size() && size_t(spans[k].first) < begin) ++k;
    size_t k1 = k;
    while (k1 < spans.size() && size_t(spans[k1].first) < end) ++k1;
    if (k1 == k || !WideLine(text, begin, end, spans, k, k1, &out)) {
      out.append(text, begin, end - begin);
      if (lineEnd) out += '\n';
    }
    k = k1;
    begin = end + 1;
  }
  // The large form only adds columns: every byte of the deck is written over.
  if (out.size() < text.size() || std::fseek(f, 0, SEEK_SET) != 0) return false;
  if (std::fwrite(out.data(), 1, out.size(), f) != out.size()) return false;
  tWide->spans.clear();
  return std::fflush(f) == 0;
}

}  // namespace vis_nasfwt
