#include "vdm/vdm_ANSCard.h"

#include "vdm/vdm_LibraryUtil.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Str.h"
#include "writers/vis_ANSElem.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
constexpr int kCardFields = VDM_ANSCARD_MAXFIELDS;
constexpr int kCardText = VDM_ANSCARD_FIELDTEXT;  // a field reaching kCardText - 1 fails
constexpr int kCardFormat = VDM_ANSCARD_MAXFORMAT;
constexpr int kCardFixed = VDM_ANSCARD_MAXFIXED;
constexpr int kCardLineMax = VDM_ANSCARD_LINEMAX;
constexpr int kCardLineBuf = VDM_ANSCARD_IMAGE;
constexpr int kCardPath = VDM_ANSCARD_PATH;
constexpr int kCardTextCheck = 83;
constexpr int kCardReadBuffer = 64 * 1024;
constexpr const char* kCardNblockEnd = "! end of nblock command";
constexpr const char* kCardNblockTerminator = "N,R5.0,LOC,     -1,";

enum CardStatus {
  kCardFree = 1,
  kCardFixedRecord = 2,
  kCardFormatLine = 3,
  kCardEnd = 4,
  kCardFail = 5
};
}  // namespace

// All buffers are part of the one block: a read allocates nothing.
struct vdm_ANSCard {
  int errorCode;
  int zeroLine;  // the last line refused for a zero byte in it, 0 for none
  FILE* file;
  int lineLength;
  char line[kCardLineBuf];
  char* segments[kCardLineMax + 1];
  int fieldCount;
  int intValues[kCardFields];
  int fieldTypes[kCardFields];
  double realValues[kCardFields];
  char fieldTexts[kCardFields][kCardText];
  int formatCount;
  int formatTypes[kCardFormat];
  int formatWidths[kCardFormat];
  int lineNumber;
  int readMode;
  char fileName[kCardPath];
  int fixedCount;  // -1: the layout given was longer than the arrays
  int fixedTypes[kCardFixed];
  int fixedWidths[kCardFixed];
  int segmentCount;
  int segmentIndex;
  char quoted[kCardFields];
  char image[kCardLineBuf];
  int imageIsLine;  // the image is the line (fixed records, format lines)
  int fixedTexts;   // fields of a fixed record whose texts stand in the line
  int colStart[kCardFixed];
  int colLength[kCardFixed];
  char textReady[kCardFixed];
  // The file is read through this buffer; bufPos is the next byte to hand out.
  int bufPos;
  int bufLen;
  char buf[kCardReadBuffer];
  // The first field asked for as a number that is none or an integer beyond the int
  // range, kept until taken.
  vdm_BadField bad;
};

namespace {

using Card = vdm_ANSCard;

// The next physical line into card->line without its line feed (and without a
// last carriage return when the file ends without a line feed). kCardEnd at
// the end of the file; kCardFail for a line longer than kCardLineMax, which is
// passed over whole so that its rest is never taken for a line of its own.
int CardReadLine(Card* card)
{
  int n = 0;
  bool tooLong = false, newline = false, any = false;
  while (!newline) {
    if (card->bufPos == card->bufLen) {
      card->bufPos = 0;
      card->bufLen = int(std::fread(card->buf, 1, sizeof card->buf, card->file));
      if (card->bufLen == 0) break;
    }
    const char* from = card->buf + card->bufPos;
    const size_t left = size_t(card->bufLen - card->bufPos);
    const char* nl = static_cast<const char*>(std::memchr(from, '\n', left));
    const int take = nl ? int(nl - from) : int(left);
    const int room = kCardLineMax - n;
    if (take > room) tooLong = true;
    if (room > 0) std::memcpy(card->line + n, from, size_t(take < room ? take : room));
    n += take < room ? take : room;
    card->bufPos += take + (nl ? 1 : 0);
    newline = nl != nullptr;
    any = true;
  }
  if (!any) return kCardEnd;
  const int c = newline ? '\n' : EOF;
  card->lineNumber += 1;
  card->segmentIndex = 0;
  card->segmentCount = 1;
  card->segments[0] = card->line;
  // A zero byte is no character of a deck: it would end the line's text there and drop
  // the fields after it, so the line is refused.
  const bool zero = std::memchr(card->line, '\0', size_t(n)) != nullptr;
  if (zero) card->zeroLine = card->lineNumber;
  if (tooLong || zero) {
    card->line[0] = '\0';
    card->lineLength = 0;
    return kCardFail;
  }
  if (c == EOF && n > 0 && card->line[n - 1] == '\r') --n;
  card->line[n] = '\0';
  card->lineLength = n;
  if (std::memchr(card->line, '!', size_t(n)) && std::strstr(card->line, kCardNblockEnd)) {
    std::snprintf(card->line, sizeof card->line, "%s", kCardNblockTerminator);
    card->lineLength = int(std::strlen(card->line));
  }
  return 0;
}

void CardClearFields(Card* card)
{
  card->fieldCount = 0;
  card->fixedTexts = 0;
  card->intValues[0] = 0;
  card->fieldTypes[0] = 0;
  card->realValues[0] = 0.0;
  card->fieldTexts[0][0] = '\0';
  card->quoted[0] = 0;
}

// Splits a fresh line into its commands at every dollar sign.
void CardSplitSegments(Card* card)
{
  card->segmentCount = 1;
  card->segments[0] = card->line;
  for (char* p = card->line + std::strcspn(card->line, "$\n\r"); *p == '$';
       p += 1 + std::strcspn(p + 1, "$\n\r")) {
    *p = '\0';
    card->segments[card->segmentCount++] = p + 1;
  }
}

// The current command into card->image: tabs made blanks, leading blanks
// dropped (tabs first, so that a tab before a comment leaves an empty
// command), cut at the first line end or exclamation mark.
void CardTakeCommand(Card* card)
{
  const char* s = card->segments[card->segmentIndex];
  while (*s == ' ' || *s == '\t') ++s;
  size_t n = std::strcspn(s, "\n\r!");
  if (n > size_t(kCardLineBuf - 1)) n = size_t(kCardLineBuf - 1);
  std::memcpy(card->image, s, n);
  card->image[n] = '\0';
  for (char* t = static_cast<char*>(std::memchr(card->image, '\t', n)); t;
       t = static_cast<char*>(std::memchr(t, '\t', n - size_t(t - card->image))))
    *t = ' ';
  card->imageIsLine = 0;
}

bool CardSkippedCommand(const char* text)
{
  if (text[0] == '\0') return true;
  return (text[0] == 'C' || text[0] == 'c') && std::strncmp(text + 1, "***", 3) == 0;
}

// The plain forms of numbers, which most fields have, read without the kit's
// classifier: up to nine digits with a sign (an integer), or digits with a
// decimal point and an E or e exponent (a real: from_chars rounds as the
// classifier's conversion does). false leaves the field to the classifier.
bool CardPlainNumber(const char* t, int* kind, int* ivalue, double* dvalue)
{
  const char* p = t;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  int mantissa = int(p - digits);
  if (*p == '\0') {
    if (mantissa == 0 || mantissa > 9) return false;
    int v = 0;
    for (const char* q = digits; q < p; ++q) v = v * 10 + (*q - '0');
    *kind = 1;
    *ivalue = t[0] == '-' ? -v : v;
    *dvalue = double(*ivalue);
    return true;
  }
  if (*p == '.') {
    ++p;
    const char* frac = p;
    while (*p >= '0' && *p <= '9') ++p;
    mantissa += int(p - frac);
  }
  if (mantissa == 0) return false;
  if (*p == 'e' || *p == 'E') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    const char* exp = p;
    while (*p >= '0' && *p <= '9') ++p;
    if (p == exp) return false;
  }
  if (*p != '\0') return false;
  const char* from = t[0] == '+' ? t + 1 : t;
  double v = 0.0;
  const auto r = std::from_chars(from, p, v);
  if (r.ec != std::errc() || r.ptr != p) return false;
  *kind = 4;
  *ivalue = 0;
  *dvalue = v;
  return true;
}

void CardClassify(Card* card, int k)
{
  int kind = 0, ivalue = 0;
  double dvalue = 0.0;
  if (card->quoted[k] || !CardPlainNumber(card->fieldTexts[k], &kind, &ivalue, &dvalue))
    vsy_StrParseNumber(card->fieldTexts[k], card->quoted[k], &kind, &ivalue, &dvalue);
  card->fieldTypes[k] = kind;
  card->intValues[k] = 0;
  card->realValues[k] = 0.0;
  if (kind == 1) {
    card->intValues[k] = ivalue;
    card->realValues[k] = dvalue;
  } else if (kind == 4) {
    card->realValues[k] = dvalue;
  }
}

// Cuts card->image into fields; kCardFree, or kCardFail for a field of
// kCardText - 1 characters or more than kCardFields fields.
int CardSplitFields(Card* card)
{
  const char* p = card->image;
  int k = 0, n = 0;
  int dropped = 0;  // blanks past the length limit, which trimming would remove
  bool inQuote = false;
  char* text = card->fieldTexts[0];
  card->quoted[0] = 0;
  auto finish = [&](bool last) {
    text[n] = '\0';
    if (!card->quoted[k])
      while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
    // A trailing comma adds no field.
    if (last && n == 0 && !card->quoted[k]) return;
    CardClassify(card, k);
    ++k;
  };
  for (;; ++p) {
    const char c = *p;
    if (c == '\0' || (c == ',' && !inQuote)) {
      if (c == '\0') {
        finish(true);
        break;
      }
      finish(false);
      if (k == kCardFields) {
        // Only a trailing comma may follow the last field the arrays hold.
        const char* rest = p + 1;
        while (*rest == ' ') ++rest;
        if (*rest != '\0') return kCardFail;
        break;
      }
      text = card->fieldTexts[k];
      card->quoted[k] = 0;
      n = 0;
      dropped = 0;
      continue;
    }
    const bool ordinary = c != '\'' && c != '"' && (inQuote || c != ',');
    if (ordinary && (inQuote || n > 0 || c != ' ')) {
      // A run of plain characters at once, up to the next comma or quote; past
      // the length limit only blanks of an unquoted field, which trimming
      // removes, may follow.
      size_t run = 1;
      if (inQuote)
        while (p[run] && p[run] != '\'' && p[run] != '"') ++run;
      else
        while (p[run] && p[run] != ',' && p[run] != '\'' && p[run] != '"') ++run;
      const size_t room = size_t(kCardText - 2 - n);
      const size_t take = run < room ? run : room;
      for (size_t i = take; i < run; ++i) {
        if (p[i] != ' ' || card->quoted[k]) return kCardFail;
        ++dropped;
      }
      std::memcpy(text + n, p, take);
      n += int(take);
      p += run - 1;
      continue;
    }
    if (inQuote) {
      if (c == '\'' || c == '"') {
        inQuote = false;
        continue;
      }
    } else if (c == ' ' && n == 0 && !card->quoted[k]) {
      continue;
    } else if (c == '\'' || c == '"') {
      if (n == 0 && !card->quoted[k]) {
        inQuote = true;
        card->quoted[k] = 1;
      }
      continue;
    }
    if (n == kCardText - 2 || dropped > 0) {
      // Blanks beyond the limit may still end an unquoted field.
      if (c == ' ' && !card->quoted[k]) {
        ++dropped;
        continue;
      }
      return kCardFail;
    }
    text[n++] = c;
  }
  card->fieldCount = k;
  return kCardFree;
}

// Free format from the current command on; blank, comment and C*** commands
// are passed over, reading further lines.
int CardReadFree(Card* card)
{
  for (;;) {
    if (card->segmentCount == 1 && card->segmentIndex == 0) CardSplitSegments(card);
    CardTakeCommand(card);
    if (!CardSkippedCommand(card->image)) break;
    card->segmentIndex += 1;
    if (card->segmentIndex < card->segmentCount) continue;
    const int st = CardReadLine(card);
    if (st != 0) return st;
  }
  const int st = CardSplitFields(card);
  if (st != kCardFree) CardClearFields(card);
  return st;
}

// Fixed records and format lines show their line, copied only when asked for.
void CardCopyLineImage(Card* card)
{
  card->imageIsLine = 1;
}

// A format line: columns of a repeat count, a type letter and a width.
int CardReadFormatLine(Card* card)
{
  CardCopyLineImage(card);
  const char* p = card->line;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '(') return kCardFail;
  ++p;
  int count = 0, type = 0;
  char item[kCardText];
  for (;;) {
    int n = 0;
    while (*p && *p != ',' && *p != ')') {
      if (*p != ' ' && *p != '\t') {
        if (n == kCardText - 2) return kCardFail;  // an item of 256 characters
        item[n++] = *p;
      }
      ++p;
    }
    item[n] = '\0';
    const char end = *p;
    // Without its closing parenthesis the line's last item is dropped.
    if (end == '\0') break;
    ++p;
    if (n > 0) {
      const char* q = item;
      int repeat = 0;
      bool digits = false;
      while (std::isdigit((unsigned char)*q)) {
        repeat = repeat * 10 + (*q++ - '0');
        digits = true;
        if (repeat > kCardFormat) return kCardFail;
      }
      if (!digits) repeat = 1;
      if (std::isalpha((unsigned char)*q)) {
        const char letter = char(std::toupper((unsigned char)*q++));
        if (letter == 'I')
          type = 1;
        else if (letter == 'F' || letter == 'E' || letter == 'D' || letter == 'G')
          type = 4;
      }
      int width = 0;
      while (std::isdigit((unsigned char)*q)) {
        width = width * 10 + (*q++ - '0');
        if (width > kCardText) width = kCardText;
      }
      if (count + repeat > kCardFormat) return kCardFail;
      for (int r = 0; r < repeat; ++r) {
        card->formatTypes[count] = type;
        card->formatWidths[count] = width;
        ++count;
      }
    }
    if (end == ')') break;
  }
  card->formatCount = count;
  return kCardFormatLine;
}

void CardNoteBad(Card* card, int kind, int field, const char* text, int n)
{
  vdm_BadFieldNote(&card->bad, kind, card->lineNumber, field, text, n);
}

// A text that begins as a number (a digit, or a sign or point before one): written as a
// number and damaged, never a name, which begins with a letter, nor a parameter reference.
bool CardLooksNumeric(const char* t)
{
  while (*t == ' ') ++t;
  if (*t == '+' || *t == '-') ++t;
  if (*t == '.') ++t;
  return *t >= '0' && *t <= '9';
}

// "%d" of a column [s, end): optional blanks and sign, then digits that end the column or
// a blank does; false when there are none, others follow or the value leaves the int range.
bool CardColumnInt(const char* s, const char* end, int* value)
{
  while (s < end && (*s == ' ' || *s == '\t')) ++s;
  bool negative = false;
  if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
  if (s == end || !std::isdigit((unsigned char)*s)) return false;
  long long v = 0;
  const auto r = std::from_chars(s, end, v);
  if (r.ec != std::errc()) return false;
  if (r.ptr != end && *r.ptr != ' ' && *r.ptr != '\t') return false;  // "12X"
  if (negative) v = -v;
  if (v < INT_MIN || v > INT_MAX) return false;
  *value = int(v);
  return true;
}

// "%le" of a column [s, end), read the same in every locale.
bool CardColumnReal(const char* s, const char* end, double* value)
{
  while (s < end && (*s == ' ' || *s == '\t')) ++s;
  bool negative = false;
  if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
  if (s < end && (*s == '+' || *s == '-')) return false;
  double v = 0.0;
  auto r = std::from_chars(s, end, v);
  if (r.ec != std::errc() || r.ptr == s) return false;
  // The Fortran form of a three-digit exponent drops its letter: "1.5-100".
  const char* q = r.ptr;
  if (q < end && (*q == '+' || *q == '-') && q - s < 60 &&
      !std::any_of(s, q, [](char c) { return c == 'e' || c == 'E'; })) {
    char buf[96];
    const int n = int(q - s);
    std::memcpy(buf, s, size_t(n));
    buf[n] = 'e';
    const int m = int(std::min<ptrdiff_t>(end - q, 30));
    std::memcpy(buf + n + 1, q, size_t(m));
    r = std::from_chars(buf, buf + n + 1 + m, v);
    if (r.ec != std::errc()) return false;
    q = s + (r.ptr - buf) - 1;
  }
  // The number ends the column, or a blank does: a column that runs into the next one's
  // text (widths a writer set wider than it wrote) keeps the number it begins with.
  if (q != end && *q != ' ' && *q != '\t') return false;
  *value = negative ? -v : v;
  return true;
}

// A data line cut into the fixed layout's columns. A column the line covers
// only in part holds the characters it has: padding it with zero digits would
// read a left-aligned "12" as 12000000. The columns' texts are copied out of
// the line only when asked for.
// A line that only comments: a blank-led '!' or a /COM command. Inside a block it is
// passed over, as between commands: it would otherwise end the block, and cut a record
// that runs over two lines.
bool CardCommentLine(const char* line)
{
  while (*line == ' ' || *line == '\t') ++line;
  if (*line == '!') return true;
  if (line[0] != '/' || std::toupper((unsigned char)line[1]) != 'C' ||
      std::toupper((unsigned char)line[2]) != 'O' || std::toupper((unsigned char)line[3]) != 'M')
    return false;
  return !std::isalnum((unsigned char)line[4]);
}

int CardReadFixed(Card* card)
{
  if (card->fixedCount < 0) return kCardFail;
  while (CardCommentLine(card->line)) {
    const int st = CardReadLine(card);
    if (st != 0) return st;
  }
  int len = card->lineLength;
  while (len > 0 && (card->line[len - 1] == '\n' || card->line[len - 1] == '\r')) --len;
  CardCopyLineImage(card);
  const char* line = card->line;
  int pos = 0;
  bool fallBack = false;
  for (int k = 0; k < card->fixedCount; ++k) {
    const int width = card->fixedWidths[k];
    if (width < 0 || width > kCardText - 1) return kCardFail;
    card->fieldTypes[k] = card->fixedTypes[k];
    card->intValues[k] = 0;
    card->realValues[k] = 0.0;
    card->quoted[k] = 0;
    card->colStart[k] = pos < len ? pos : len;
    card->colLength[k] = pos >= len ? 0 : pos + width <= len ? width : len - pos;
    if (pos >= len) continue;
    const char* col = line + pos;
    const char* end = col + card->colLength[k];
    pos += width;
    const char* p = col;
    while (p < end && *p == ' ') ++p;
    if (p == end || fallBack) continue;
    bool taken = true;
    if (card->fixedTypes[k] == 1) {
      int v = 0;
      taken = CardColumnInt(p, end, &v);
      if (taken) {
        card->intValues[k] = v;
        card->realValues[k] = double(v);
      }
    } else if (card->fixedTypes[k] == 4) {
      double v = 0.0;
      taken = CardColumnReal(p, end, &v);
      if (taken) card->realValues[k] = v;
    }
    if (taken) continue;
    // A line that begins as a number is a data line of the block with a column written
    // wrong: refused (its other columns stand); any other is the command that ends it.
    if (!CardLooksNumeric(line)) {
      fallBack = true;
      continue;
    }
    const char* q = end;
    while (q > p && q[-1] == ' ') --q;
    const char* d = p + (*p == '+' || *p == '-');
    const bool digits = d < q && std::all_of(d, q, [](char c) { return c >= '0' && c <= '9'; });
    CardNoteBad(card, card->fixedTypes[k] == 1 && digits ? 2 : 1, k + 1, p, int(q - p));
  }
  if (fallBack) {
    card->line[len] = '\0';
    card->lineLength = len;
    CardClearFields(card);
    return CardReadFree(card);
  }
  card->fieldCount = card->fixedCount;
  card->fixedTexts = card->fixedCount;
  std::memset(card->textReady, 0, sizeof card->textReady);
  return kCardFixedRecord;
}

// The text of field k, copied out of the line first for a fixed record.
char* CardFieldText(Card* card, int k)
{
  if (k < card->fixedTexts && !card->textReady[k]) {
    const int n = card->colLength[k];
    std::memcpy(card->fieldTexts[k], card->line + card->colStart[k], size_t(n));
    card->fieldTexts[k][n] = '\0';
    card->textReady[k] = 1;
  }
  return card->fieldTexts[k];
}

bool CardHasField(const Card* card, int i)
{
  return i >= 0 && i < card->fieldCount;
}

}  // namespace

extern "C" {

vdm_ANSCard* vdm_ANSCardBegin(void)
{
  auto* card = static_cast<Card*>(vsy_Malloc(sizeof(Card)));
  if (!card) return nullptr;
  std::memset(card, 0, sizeof *card);
  card->readMode = 1;
  card->segments[0] = card->line;
  return card;
}

void vdm_ANSCardEnd(vdm_ANSCard* card)
{
  vsy_Free(card);
}

int vdm_ANSCardError(vdm_ANSCard* card)
{
  const int e = card->errorCode;
  card->errorCode = 0;
  return e;
}

void vdm_ANSCardOpen(vdm_ANSCard* card, const char* path, int* err)
{
  *err = 0;
  vdm_ANSCardClose(card);
  if (!path || std::strlen(path) >= size_t(kCardPath)) {
    *err = SYS_ERROR_FILE;
    return;
  }
  card->file = std::fopen(path, "rb");
  if (!card->file) {
    *err = SYS_ERROR_FILE;
    return;
  }
  std::snprintf(card->fileName, sizeof card->fileName, "%s", path);
  card->lineNumber = 0;
  card->zeroLine = 0;
  card->segmentCount = 0;
  card->segmentIndex = 0;
  card->bufPos = card->bufLen = 0;
  CardClearFields(card);
  int code = 0;
  vdm_FileCheckText(card->file, kCardTextCheck, &code);
  if (code != 0) *err = SYS_ERROR_FORMAT;
}

void vdm_ANSCardClose(vdm_ANSCard* card)
{
  if (card->file) std::fclose(card->file);
  card->file = nullptr;
}

void vdm_ANSCardRewind(vdm_ANSCard* card)
{
  // To the first line, past a byte-order mark before it.
  card->bufPos = card->bufLen = 0;
  vsy_FileTextStart(card->file);
  card->lineNumber = 0;
}

void vdm_ANSCardTell(vdm_ANSCard* card, int64_t* pos)
{
  *pos = card->file ? vsy_FileTell64(card->file) - (card->bufLen - card->bufPos) : 0;
}

// A position the file refuses (before its start) leaves the reader where it was.
void vdm_ANSCardSeek(vdm_ANSCard* card, int64_t pos)
{
  if (!card->file) return;
  int64_t here = 0;
  vdm_ANSCardTell(card, &here);
  card->bufPos = card->bufLen = 0;
  // The line held is not the one at pos: the next Read takes the line there.
  card->segmentIndex = card->segmentCount;
  if (pos < 0 || vsy_FileSeek64(card->file, pos, SEEK_SET) != 0)
    vsy_FileSeek64(card->file, here, SEEK_SET);
}

int vdm_ANSCardZeroLine(const vdm_ANSCard* card)
{
  return card->zeroLine;
}

void vdm_ANSCardSetLineNumber(vdm_ANSCard* card, int number)
{
  card->lineNumber = number;
}

void vdm_ANSCardSetReadMode(vdm_ANSCard* card, int mode)
{
  card->readMode = mode;
}

void vdm_ANSCardSetFormat(vdm_ANSCard* card, int count, const int* types, const int* widths)
{
  if (count < 0 || count > kCardFixed) {
    card->fixedCount = -1;
    return;
  }
  card->fixedCount = count;
  for (int k = 0; k < count; ++k) {
    card->fixedTypes[k] = types[k];
    card->fixedWidths[k] = widths[k];
  }
}

void vdm_ANSCardGetFormat(vdm_ANSCard* card, int* count, int* types, int* widths)
{
  *count = card->formatCount;
  for (int k = 0; k < card->formatCount; ++k) {
    types[k] = card->formatTypes[k];
    widths[k] = card->formatWidths[k];
  }
}

void vdm_ANSCardUnread(vdm_ANSCard* card)
{
  if (card->segmentIndex > 0) card->segmentIndex -= 1;
}

void vdm_ANSCardRead(vdm_ANSCard* card, int* status)
{
  if (!card->file) {
    *status = kCardFail;
    return;
  }
  CardClearFields(card);
  card->formatCount = 0;
  if (card->segmentIndex >= card->segmentCount) {
    const int st = CardReadLine(card);
    if (st != 0) {
      if (st == kCardFail) card->segmentIndex = card->segmentCount;
      *status = st;
      return;
    }
  }
  int st = kCardFail;
  if (card->readMode == 2)
    st = CardReadFixed(card);
  else if (card->readMode == 3)
    st = CardReadFormatLine(card);
  else
    st = CardReadFree(card);
  // A failed record is passed over too: a caller that reads on after a 5 must
  // not meet the same record for ever.
  if (st != kCardEnd) card->segmentIndex += 1;
  if (st == kCardFail) {
    CardClearFields(card);
    card->formatCount = 0;
  }
  *status = st;
}

void vdm_ANSCardNumFields(vdm_ANSCard* card, int* n)
{
  *n = card->fieldCount;
}

void vdm_ANSCardFieldType(vdm_ANSCard* card, int i, int* type)
{
  *type = CardHasField(card, i) ? card->fieldTypes[i] : 0;
}

void vdm_ANSCardInteger(vdm_ANSCard* card, int i, int* value)
{
  *value = CardHasField(card, i) ? card->intValues[i] : 0;
  if (!CardHasField(card, i) || card->fieldTypes[i] == 0) return;
  if (card->fieldTypes[i] == 4) {
    // A whole number written as a real ("3.", "1.0E+00") is that integer, as the solver
    // takes it; a fraction or a real beyond the int range is not the integer asked for.
    const double v = card->realValues[i];
    if (v == std::floor(v) && double(INT_MIN) <= v && v <= double(INT_MAX)) {
      *value = int(v);
      return;
    }
    const char* text = CardFieldText(card, i);
    CardNoteBad(card, v == std::floor(v) ? 2 : 1, i, text, int(std::strlen(text)));
    return;
  }
  if (card->fieldTypes[i] == 1 && double(INT_MIN) <= card->realValues[i] &&
      card->realValues[i] <= double(INT_MAX))
    return;
  const char* text = CardFieldText(card, i);
  if (card->fieldTypes[i] == 1) {
    *value = 0;
    CardNoteBad(card, 2, i, text, int(std::strlen(text)));
  } else if (card->fieldTypes[i] == 3 && !card->quoted[i] && CardLooksNumeric(text)) {
    CardNoteBad(card, 1, i, text, int(std::strlen(text)));
  }
}

void vdm_ANSCardReal(vdm_ANSCard* card, int i, double* value)
{
  *value = CardHasField(card, i) ? card->realValues[i] : 0.0;
  if (!CardHasField(card, i) || card->fieldTypes[i] != 3 || card->quoted[i]) return;
  const char* text = CardFieldText(card, i);
  if (CardLooksNumeric(text)) CardNoteBad(card, 1, i, text, int(std::strlen(text)));
}

void vdm_ANSCardSetNumber(vdm_ANSCard* card, int i, double value)
{
  if (!CardHasField(card, i)) return;
  card->realValues[i] = value;
  const bool whole =
      value == std::floor(value) && double(INT_MIN) <= value && value <= double(INT_MAX);
  card->fieldTypes[i] = whole ? 1 : 4;
  card->intValues[i] = whole ? int(value) : 0;
}

void vdm_ANSCardNoteNameField(vdm_ANSCard* card, int i)
{
  if (!CardHasField(card, i)) return;
  const char* text = CardFieldText(card, i);
  CardNoteBad(card, 3, i, text, int(std::strlen(text)));
}

int vdm_ANSCardTakeBadField(vdm_ANSCard* card, vdm_BadField* bad)
{
  return vdm_BadFieldTake(&card->bad, bad);
}

int vdm_ANSCardHasBadField(const vdm_ANSCard* card)
{
  return card->bad.kind != 0;
}

void vdm_ANSCardReal3(vdm_ANSCard* card, int i, double* values)
{
  for (int k = 0; k < 3; ++k) vdm_ANSCardReal(card, i + k, &values[k]);
}

void vdm_ANSCardText(vdm_ANSCard* card, int i, char* text)
{
  text[0] = '\0';
  if (!CardHasField(card, i)) return;
  if (card->fieldTypes[i] == 1) {
    std::snprintf(text, kCardText, "%d", card->intValues[i]);
  } else if (card->fieldTypes[i] == 4) {
    std::snprintf(text, kCardText, "%21.14e", card->realValues[i]);
  } else {
    std::snprintf(text, kCardText, "%s", CardFieldText(card, i));
    for (char* p = text; *p; ++p) *p = char(std::toupper((unsigned char)*p));
  }
}

void vdm_ANSCardRawText(vdm_ANSCard* card, int i, char* text)
{
  text[0] = '\0';
  if (CardHasField(card, i)) std::snprintf(text, kCardText, "%s", CardFieldText(card, i));
}

int vdm_ANSCardGivenColumns(vdm_ANSCard* card, int ncol)
{
  char text[kCardText];
  for (int c = 0; c < ncol; ++c) {
    vdm_ANSCardRawText(card, c, text);
    if (text[std::strspn(text, " ")] == '\0') return c;
  }
  return ncol;
}

void vdm_ANSCardQuoted(vdm_ANSCard* card, int i, int* quoted)
{
  *quoted = CardHasField(card, i) ? card->quoted[i] : 0;
}

void vdm_ANSCardParamRef(vdm_ANSCard* card, int i, int* found, char* name)
{
  *found = 0;
  if (!CardHasField(card, i) || card->fieldTypes[i] == 1 || card->fieldTypes[i] == 4) return;
  char* text = CardFieldText(card, i);
  if (text[0] != '%') return;
  char* second = std::strchr(text + 1, '%');
  if (!second) return;
  *second = '\0';
  std::snprintf(name, kCardText, "%s", text + 1);
  *found = 1;
}

void vdm_ANSCardImage(vdm_ANSCard* card, char* text)
{
  std::snprintf(text, kCardLineBuf, "%s", card->imageIsLine ? card->line : card->image);
}

void vdm_ANSCardLineNumber(vdm_ANSCard* card, int selector, int* n)
{
  if (selector == 1) *n = card->lineNumber;
}

void vdm_ANSCardFileName(vdm_ANSCard* card, char* name)
{
  std::snprintf(name, kCardPath, "%s", card->fileName);
}

void vdm_ANSCardDegenerate(int routine, const int* keyopts, int shape, int* form, int nn,
                           const int* nodes)
{
  *form = 0;
  if (!nodes) return;
  int t = 0;
  vis_ANSElemTypeFeature(routine, keyopts, &t);
  const int* n = nodes;
  auto same = [n](std::initializer_list<int> at) {
    for (int i : at)
      if (n[i] != n[*at.begin()]) return false;
    return true;
  };
  if (shape == 1 && nn == 3) {
    *form = 1;
  } else if (shape == 3 && nn == 6) {
    *form = 10;
  } else if (shape == 7 && nn == 16) {
    *form = same({2, 3, 10}) && same({6, 7, 14}) ? 11 : 12;
  } else if (t == 1 && shape == 3 && nn == 4) {
    if (same({2, 3})) *form = 2;
  } else if (t == 1 && shape == 3 && nn == 8) {
    if (same({2, 3, 6})) *form = 3;
  } else if (t == 1 && nn == 8) {
    const bool top = same({4, 5, 6, 7});
    if (same({2, 3}))
      *form = top ? 4 : (same({6, 7}) ? 8 : 0);
    else if (top)
      *form = 6;
  } else if (t == 1 && nn == 20) {
    // Writers disagree on the midside node of a tetrahedron's collapsed
    // edge: some repeat the corner there, others the apex.
    const bool apex = same({4, 5, 6, 7}) && same({12, 13, 14, 15});
    const bool tet = apex && same({2, 3}) && same({18, 19}) && (n[10] == n[2] || n[10] == n[4]);
    if (tet)
      *form = 5;
    else if (same({2, 3, 10}) && same({18, 19}))
      *form = same({6, 7, 14}) ? 9 : 0;
    else if (apex)
      *form = 7;
  } else if ((t == 2 || t == 3 || t == 6) && nn == 4) {
    if (same({2, 3})) *form = 2;
  } else if ((t == 2 || t == 3) && nn == 8) {
    if (same({2, 3, 6})) *form = 3;
  } else if (t == 14 && shape == 3 && nn == 4) {
    if (same({2, 3})) *form = 2;
  } else if (t == 14 && shape == 3 && nn == 8) {
    if (same({2, 3, 6})) *form = 3;
  }
}

}  // extern "C"
