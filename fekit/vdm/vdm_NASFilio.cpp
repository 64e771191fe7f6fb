#include "vdm/vdm_NASFilio.h"

#include "vdm/vdm_LibraryUtil.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Stack.h"

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>

namespace {

constexpr int kNasFilioFirstCapacity = 256;
constexpr int kNasFilioRaw = 25;         // free-field entries, names, raw texts
constexpr int kNasFilioRead = 255;       // a line is read up to 254 characters
constexpr int kNasFilioTextTest = 83;    // bytes looked at by the text test
constexpr int kNasFilioPositions = 11;   // free-field positions 1..10
constexpr int kNasFilioAhead = 1 << 16;  // bytes read ahead of the lines of one file
// Bytes readable behind the block read ahead: a line is upper-cased straight from the
// block, in whole vectors of 16 bytes, whatever its length.
constexpr int kNasFilioSlack = 16;
constexpr int kNasFilioPath = 1024;  // the name a file of the stack was opened by

// One open file of the stack; `below` is the file it was included from. Lines
// are read in place from a block read ahead of the file (`ahead`, its bytes from `pos`
// to `len` not yet taken), so a line costs no call into the stream and no copy. The
// `kNasFilioSlack` bytes behind the block are readable (what they hold is no part of the
// file), and a line longer than the reader takes is kept in `cut` while its rest is passed
// over.
struct NasFilioEntry {
  int linecount;
  int level;
  FILE* file;
  dev_t dev;
  ino_t ino;
  NasFilioEntry* below;
  int64_t offset;  // where the next line begins in the file
  int pos, len;
  char ahead[kNasFilioAhead + kNasFilioSlack];
  char cut[kNasFilioRead + kNasFilioSlack];
  bool spill;  // the line kept in `cut` went on with more than blanks
  char path[kNasFilioPath];
};

}  // namespace

struct vdm_NASFilio {
  FILE* file;
  vsy_Stack* stack;
  int errorcode;
  char line[VDM_NASFILIO_LINE];
  int linelen;
  int capacity;
  char lastraw[kNasFilioPositions][kNasFilioRaw];
  char (*prevfields)[kNasFilioRaw];
  int numlastfields;
  int numprevfields;
  char command[VDM_NASFILIO_COMMAND];
  int cardline;
  char image[VDM_NASFILIO_IMAGE];
  char name[kNasFilioRaw];
  char contfield[kNasFilioRaw];
  char (*fields)[VDM_NASFILIO_FIELD];
  int numfields;
  int repeating, repeatcount;
  int freefield;
  int includeline;
  int width;
  int atend;
  int depth;
  // not in the line model: the INCLUDE word of the current card was cut
  int includecut;
  // The last fixed-format line whose fields have not gone into `prevfields`
  // and `lastraw` yet (positions 2 to pendcount + 1, `pendwidth` wide): they
  // are only read when a free-field line or a repeat follows, so they are
  // copied then (NasFilioSettlePrev), not for every line.
  char pendline[80];
  int pendwidth, pendcount;
  // SkipCard: the fields of fixed-format lines are not kept
  int skipfields;
  NasFilioEntry* top;
  // Where the current line began (lineplace) and where the read stood before
  // it was fetched (readplace); linekind is the current line's
  // VDM_NASFILIO_LINE_... kind and cardclean 1 when every line of the last
  // card read was a clean one.
  vdm_NASFilioPlace lineplace, readplace;
  int linekind;
  int cardclean;
  // The length of the current line's text without its trailing blanks when ReadLine
  // found it so (a plain line), else -1: the card image needs no scan for it then.
  int textlen;
  // The first field of the current card read as a number that does not parse whole
  // (its index + 1, 0 for none) and its text; the include level the card began in.
  int badfield;
  char badtext[VDM_NASFILIO_FIELD];
  int cardlevel;
  // The lines of the current card: the first field each one gave (its index) and its
  // number in its file, numlines of them in room for linecap, so that a field is named on
  // the line that holds it.
  int (*cardlines)[2];
  int numlines, linecap;
  // The first line read that holds a NUL byte (its number in its file, 0 for none) and the
  // name its file was opened by: a text deck holds none, so such a line is damage.
  int nulline;
  char nulpath[kNasFilioPath];
  // 1 once an ENDDATA line was read since the open
  int enddata;
  // the current line went on beyond the characters the reader takes of a line
  bool linespill;
  // The first line read since the open with text beyond the columns the reader takes of it
  // (its number in its file, 0 for none), the last column taken, and its file's name.
  int longline, longcolumn;
  char longpath[kNasFilioPath];
  // The first free-field line read since the open with entries after its continuation
  // field, which no field takes (its number in its file, 0 for none), those entries and the
  // continuation field as the line gives them, and the line's file.
  int overline;
  char overentries[VDM_NASFILIO_LINE], overcont[kNasFilioRaw];
  char overpath[kNasFilioPath];
  // The continuation markers of the deck that a sorted deck never shows: made when the
  // first is met (NasFilioMarkers).
  struct NasFilioMarkers* markers;
  // Where the last file Open refused as no text fails to be text: the byte (its offset + 1,
  // 0 for none) and its line.
  long long nottext;
  int nottextline;
};

// A continuation marker that does not stand where a sorted deck has it, noted where it
// was met: its card's (or line's) first line and its file.
struct NasFilioMarkerNote {
  int line = 0;
  std::string path;
  vdm_NASFilioPlace place{};  // where the line begins
  bool taken = false;         // (a chain of the plan: joined to its card in this pass)
  int card = 0;               // (a chain of the plan: the first line of its card)
};

// The markers of a deck that a sorted deck never shows, each by its text without its
// blanks and first character (what the marker test compares), the first of each kept:
// `open`, a card's last marker that no line after it continued; `loose`, a continuation
// line that went on its card by position under another marker than the card's.
// Once a read found such markers (vdm_NASFilioJoinStrays), `plan` holds the continuation
// lines to join to the card whose last marker is their own, where that card ends: the
// first line of each chain of them (it and the continuation lines after it), which the
// read in order passes over, by the places in `chains`.
struct NasFilioMarkers {
  std::unordered_map<std::string, NasFilioMarkerNote> open, loose, plan;
  // the lines joined to a card (the value 1) and the first lines of the plan's chains (their
  // marker), each by "dev ino offset"
  std::unordered_map<std::string, int> chains;
  std::unordered_map<std::string, std::string> starts;
  bool active = false, joining = false, chainend = false;
  // a chain the read in order met before the card it belongs to
  NasFilioMarkerNote early;
  std::string earlykey;
};

namespace {

// IsComment for the reader's own steps, which ask it several times a line.
inline bool NasFilioComment(const vdm_NASFilio* p)
{
  return p->line[0] == '\0' || p->line[0] == '$';
}

// Bounded copy of at most n characters of src (and never more than size - 1).
// At most n characters of src, up to its end, into dst of size bytes: one
// bounded length scan and one move rather than a loop of single characters
// (the fields of every card come through here).
void NasFilioCopy(char* dst, int size, const char* src, int n)
{
  const int lim = n < size - 1 ? n : size - 1;
  const size_t k = lim > 0 ? strnlen(src, size_t(lim)) : 0;
  std::memmove(dst, src, k);
  dst[k] = '\0';
}

void NasFilioTrimRight(char* s)
{
  int n = int(std::strlen(s));
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\r' || s[n - 1] == '\n')) --n;
  s[n] = '\0';
}

bool NasFilioIsSpace(char c)
{
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool NasFilioIsDigit(char c)
{
  return c >= '0' && c <= '9';
}

char NasFilioUpper(char c)
{
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool NasFilioStartsNoCase(const char* s, const char* word)
{
  for (; *word; ++s, ++word)
    if (NasFilioUpper(*s) != *word) return false;
  return true;
}

// The place of the first line feed among the `limit` bytes at from, or -1; the bytes up
// to the next multiple of 16 are readable (a line feed among those behind the limit counts
// as none).
inline int NasFilioFeed(const char* from, int limit)
{
#if defined(__SSE2__)
  // a line is short: vectors of it tested in turn cost less than a call that is set for
  // long texts
  const __m128i feed = _mm_set1_epi8('\n');
  for (int i = 0; i < limit; i += 16) {
    const int hits = _mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), feed));
    if (hits) {
      const int at = i + __builtin_ctz(unsigned(hits));
      return at < limit ? at : -1;
    }
  }
  return -1;
#else
  const void* at = std::memchr(from, '\n', size_t(limit));
  return at ? int(static_cast<const char*>(at) - from) : -1;
#endif
}

// Up to 254 characters of the next physical line of the file, in place (its line feed
// included, *n the bytes taken); the rest of a longer line is passed over, so it never
// comes back as a line of its own. A NUL byte is taken as any other: it ends the line's
// text, not the line. The kNasFilioSlack bytes behind the line are readable. A line that
// runs past the block moves to the block's front and the block fills behind it: its
// bytes move once, the others never.
[[gnu::always_inline]] inline bool NasFilioTake(NasFilioEntry* e, const char** text, int* n)
{
  constexpr int kMost = kNasFilioRead - 1;
  int avail = e->len - e->pos;
  const char* from = e->ahead + e->pos;
  int feed = NasFilioFeed(from, avail < kMost ? avail : kMost);
  if (feed < 0 && avail < kMost) {
    std::memmove(e->ahead, from, size_t(avail));
    e->pos = 0;
    e->len = avail + int(std::fread(e->ahead + avail, 1, size_t(kNasFilioAhead - avail), e->file));
    avail = e->len;
    from = e->ahead;
    if (avail == 0) return false;
    feed = NasFilioFeed(from, avail < kMost ? avail : kMost);
  }
  const int k = feed >= 0 ? feed + 1 : (avail < kMost ? avail : kMost);
  e->pos += k;
  e->offset += k;
  *text = from;
  *n = k;
  if (feed >= 0 || k < kMost) return true;
  // The line goes on beyond what is read of it: its start is kept before the blocks that
  // hold its rest are read.
  std::memcpy(e->cut, from, size_t(k));
  *text = e->cut;
  e->spill = false;
  for (;;) {
    if (e->pos == e->len) {
      e->pos = 0;
      e->len = int(std::fread(e->ahead, 1, kNasFilioAhead, e->file));
      if (e->len <= 0) {
        e->len = 0;
        break;
      }
    }
    const char* at = e->ahead + e->pos;
    const void* end = std::memchr(at, '\n', size_t(e->len - e->pos));
    const int to = end ? int(static_cast<const char*>(end) - e->ahead) + 1 : e->len;
    for (const char* c = at; c < e->ahead + to && !e->spill; ++c)
      e->spill = *c != ' ' && *c != '\r' && *c != '\n';
    e->offset += to - e->pos;
    e->pos = to;
    if (end) break;
  }
  return true;
}

// NasFilioTake into buf (of kNasFilioRead bytes at least), terminated.
bool NasFilioGets(NasFilioEntry* e, char* buf, int* len)
{
  const char* text = nullptr;
  *len = 0;
  buf[0] = '\0';
  if (!e || !NasFilioTake(e, &text, len)) return false;
  std::memcpy(buf, text, size_t(*len));
  buf[*len] = '\0';
  return true;
}

void NasFilioPop(vdm_NASFilio* p)
{
  NasFilioEntry* e = p->top;
  if (!e) return;
  std::fclose(e->file);
  p->top = e->below;
  vsy_StackPop(p->stack);
  vsy_Free(e);
  p->depth -= 1;
  p->file = p->top ? p->top->file : nullptr;
}

// Where the read of the file stands now.
void NasFilioPlaceOf(const NasFilioEntry* e, vdm_NASFilioPlace* place)
{
  place->dev = static_cast<unsigned long long>(e->dev);
  place->ino = static_cast<unsigned long long>(e->ino);
  place->offset = e->offset;
  place->lines = e->linecount;
}

// The current line of the file on top of the stack holds a NUL byte: the first such line
// is noted. (The steps that read a line tell it: the word-wise one of a plain line tests
// its bytes for one, the character-wise ones find its text ending early.)
[[gnu::noinline]] void NasFilioNoteNul(vdm_NASFilio* p)
{
  if (p->nulline || !p->top) return;
  p->nulline = p->top->linecount;
  NasFilioCopy(p->nulpath, kNasFilioPath, p->top->path, kNasFilioPath - 1);
}

// The current line of the file on top of the stack has text beyond its column `column`
// that the reader passes over: the first such line is noted.
[[gnu::noinline]] void NasFilioNoteLong(vdm_NASFilio* p, int column)
{
  if (p->longline || !p->top) return;
  p->longline = p->top->linecount;
  p->longcolumn = column;
  NasFilioCopy(p->longpath, kNasFilioPath, p->top->path, kNasFilioPath - 1);
}

// The current free-field line of the file on top of the stack has entries after its
// continuation field, from `rest` on: the first such line is noted with them.
[[gnu::noinline]] void NasFilioNoteOver(vdm_NASFilio* p, const char* cont, const char* rest)
{
  if (p->overline || !p->top) return;
  p->overline = p->top->linecount;
  NasFilioCopy(p->overcont, kNasFilioRaw, cont, kNasFilioRaw - 1);
  NasFilioCopy(p->overentries, VDM_NASFILIO_LINE, rest, VDM_NASFILIO_LINE - 1);
  NasFilioCopy(p->overpath, kNasFilioPath, p->top->path, kNasFilioPath - 1);
}

// The text of a place, the key of `chains`.
std::string NasFilioPlaceKey(unsigned long long dev, unsigned long long ino, long long offset)
{
  return std::to_string(dev) + " " + std::to_string(ino) + " " + std::to_string(offset);
}

// True for a line the read in order passes over: a line joined to its card elsewhere. The
// first line of a chain the plan joins to a card that has not come yet is noted: the deck
// holds it before its card.
[[gnu::noinline]] bool NasFilioJoined(vdm_NASFilio* p, int64_t at)
{
  NasFilioMarkers& m = *p->markers;
  if (m.joining) return false;
  const std::string place = NasFilioPlaceKey(static_cast<unsigned long long>(p->top->dev),
                                             static_cast<unsigned long long>(p->top->ino), at);
  if (m.chains.count(place)) return true;
  const auto start = m.starts.find(place);
  if (start != m.starts.end() && m.earlykey.empty() && !m.plan.at(start->second).taken) {
    m.earlykey = start->second;
    m.early = m.plan.at(start->second);
  }
  return false;
}

// The next line of the deck in place (NasFilioTake), popping included files that end;
// false at the end of the main file (atend set).
[[gnu::always_inline]] inline bool NasFilioLineAt(vdm_NASFilio* p, const char** text, int* len)
{
  while (p->top) {
    const int64_t at = p->top->offset;
    if (NasFilioTake(p->top, text, len)) {
      NasFilioPlaceOf(p->top, &p->lineplace);
      p->lineplace.offset = at;
      p->top->linecount += 1;
      // a line the reader takes only the start of: what it passes over is noted
      p->linespill = *text == p->top->cut && p->top->spill;
      if (p->markers && p->markers->active && NasFilioJoined(p, at)) continue;
      return true;
    }
    // (the lines joined to a card from elsewhere end with their file)
    if (p->markers && p->markers->joining) {
      p->markers->chainend = true;
      *len = 0;
      return false;
    }
    if (p->top->level <= 1) break;
    NasFilioPop(p);
  }
  p->atend = 1;
  *len = 0;
  return false;
}

// NasFilioLineAt into buf (of kNasFilioRead bytes at least), terminated.
bool NasFilioGetLine(vdm_NASFilio* p, char* buf, int* len)
{
  const char* text = nullptr;
  buf[0] = '\0';
  if (!NasFilioLineAt(p, &text, len)) return false;
  std::memcpy(buf, text, size_t(*len));
  buf[*len] = '\0';
  return true;
}

// Tabs to the next multiple of 8 (one blank in a '$' line); outside quotes
// lower case becomes upper case and a '$' ends the line. Cut after column
// `limit`.
void NasFilioExpand(const char* src, char* dst, int limit)
{
  const bool comment = src[0] == '$';
  bool quoted = false;
  int n = 0;
  for (const char* s = src; *s && n < limit; ++s) {
    char c = *s;
    if (c == '\t') {
      if (comment) {
        dst[n++] = ' ';
      } else {
        do dst[n++] = ' ';
        while (n % 8 != 0 && n < limit);
      }
      continue;
    }
    if (c == '\'') quoted = !quoted;
    if (!quoted) {
      if (c == '$' && !comment) break;
      c = NasFilioUpper(c);
    }
    dst[n++] = c;
  }
  dst[n] = '\0';
}

constexpr uint64_t kNasFilioOnes = 0x0101010101010101ull;
constexpr uint64_t kNasFilioHigh = 0x8080808080808080ull;

// The high bit of every byte of w that is 0, and of no other byte.
uint64_t NasFilioExactZeroBytes(uint64_t w)
{
  const uint64_t low = ~kNasFilioHigh;
  return ~(((w & low) + low) | w | low);
}

// NasFilioExpand of a line of n (at most 80) characters that holds no NUL, tab, quote or
// '$', padded with blanks to its 80 columns: the line upper-cased sixteen (or eight) bytes
// at a time, read where it stands. src has n bytes and up to 15 behind them readable
// (what stands behind its n characters is not used), dst room for 80. False, with dst
// unfinished, when the line holds one of those characters, which the character-wise steps
// handle. *marks is set when the line holds an '=' or a '*', *freefield when its first 10
// columns hold a ',' or an '=' (the mark of a free-field line).
constexpr int kNasFilioColumns = 80;
#if defined(__SSE2__)
bool NasFilioExpandPlain(const char* src, int n, char* dst, bool* marks, bool* freefield)
{
  const __m128i nul = _mm_setzero_si128(), tab = _mm_set1_epi8('\t'), quote = _mm_set1_epi8('\''),
                dollar = _mm_set1_epi8('$'), equal = _mm_set1_epi8('='), star = _mm_set1_epi8('*'),
                belowa = _mm_set1_epi8('a' - 1), abovez = _mm_set1_epi8('z' + 1),
                caseBit = _mm_set1_epi8(0x20), blank = _mm_set1_epi8(' ');
  __m128i found = _mm_setzero_si128(), odd = _mm_setzero_si128();
  // one vector of the line: what it holds tested, its letters upper-cased
  auto put = [&](int at, __m128i v) {
    odd = _mm_or_si128(
        odd, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, tab)),
                          _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, dollar))));
    found = _mm_or_si128(found, _mm_or_si128(_mm_cmpeq_epi8(v, equal), _mm_cmpeq_epi8(v, star)));
    // bytes above 127 compare as negative: no letter
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(v, belowa), _mm_cmpgt_epi8(abovez, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at),
                     _mm_sub_epi8(v, _mm_and_si128(lower, caseBit)));
  };
  // the blanks of the columns behind the line first, whole vectors that the line's own
  // overwrite (fewer steps than a fill of what is left)
  for (int k = 0; k < kNasFilioColumns; k += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), blank);
  int i = 0;
  for (; i + 16 <= n; i += 16) put(i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
  if (i < n) {
    // the columns from the line's end on are blanks
    const __m128i inside =
        _mm_cmpgt_epi8(_mm_set1_epi8(char(n - i)),
                       _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    put(i, _mm_or_si128(
               _mm_and_si128(inside, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))),
               _mm_andnot_si128(inside, blank)));
  }
  if (_mm_movemask_epi8(odd)) return false;
  *marks = _mm_movemask_epi8(found) != 0;
  // (the first vector written holds the first columns, the blanks behind the line too)
  const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  *freefield = (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(head, _mm_set1_epi8(',')),
                                               _mm_cmpeq_epi8(head, equal))) &
                0x3FF) != 0;
  return true;
}
#else
// The high bit of every byte of w that is 0 (exact as to whether there is one).
uint64_t NasFilioZeroBytes(uint64_t w)
{
  return (w - kNasFilioOnes) & ~w & kNasFilioHigh;
}

// The high bit of every byte of w that is a lower-case ASCII letter; bytes
// above 127 are none (their high bit is cleared first, so no sum carries
// into the next byte).
uint64_t NasFilioLowerBytes(uint64_t w)
{
  const uint64_t low = w & ~kNasFilioHigh;
  const uint64_t atleasta = low + kNasFilioOnes * (0x80 - 'a');
  const uint64_t abovez = low + kNasFilioOnes * (0x80 - 'z' - 1);
  return atleasta & ~abovez & ~w & kNasFilioHigh;
}

bool NasFilioExpandPlain(const char* src, int n, char* dst, bool* marks, bool* freefield)
{
  char padded[kNasFilioColumns];
  std::memcpy(padded, src, size_t(n));
  std::memset(padded + n, ' ', size_t(kNasFilioColumns - n));
  uint64_t found = 0;
  for (int i = 0; i < kNasFilioColumns; i += 8) {
    uint64_t w;
    std::memcpy(&w, padded + i, 8);
    if (NasFilioZeroBytes(w) | NasFilioZeroBytes(w ^ (kNasFilioOnes * '\t')) |
        NasFilioZeroBytes(w ^ (kNasFilioOnes * '\'')) |
        NasFilioZeroBytes(w ^ (kNasFilioOnes * '$')))
      return false;
    found |=
        NasFilioZeroBytes(w ^ (kNasFilioOnes * '=')) | NasFilioZeroBytes(w ^ (kNasFilioOnes * '*'));
    w -= NasFilioLowerBytes(w) >> 2;  // 'a' - 'A' is 0x20, the high bit shifted by 2
    std::memcpy(dst + i, &w, 8);
  }
  *marks = found != 0;
  *freefield = false;
  for (int k = 0; k < 10; ++k)
    if (padded[k] == ',' || padded[k] == '=') *freefield = true;
  return true;
}
#endif

// Kind of a free-field entry and the text of its count or increment:
// 0 plain, 1 '=', 2 '*' integer, 3 '*' real, 4 '==', 5 '=n' or '=(n)'.
int NasFilioTokenKind(const char* entry, char* text)
{
  text[0] = '\0';
  const char* mark = entry;
  while (*mark && *mark != '=' && *mark != '*') ++mark;
  if (!*mark) return 0;
  // a free-field entry holds up to kNasFilioRaw - 1 characters; the repeat
  // count of "=(n)" is read whole from it
  char head[kNasFilioRaw];
  int skip = 0;
  while (entry[skip] == ' ' && skip < 9) ++skip;
  NasFilioCopy(head, sizeof head, entry + skip, kNasFilioRaw - 1);
  const char* s = head;
  while (*s && *s != '=' && *s != '*') ++s;
  if (!*s) return 0;
  const char* t = s + 1;
  auto upTo = [&](const char* from) {
    int k = 0;
    while (from[k] && from[k] != ')' && k < 15) {
      text[k] = from[k];
      ++k;
    }
    text[k] = '\0';
  };
  if (*s == '=') {
    if (*t == '=') return 4;
    if (*t == '(') {
      ++t;
      while (*t == ' ') ++t;
      upTo(t);
      return 5;
    }
    if (!*t) return 1;
    const char* u = t;
    while (*u == ' ') ++u;
    if (!*u) return 1;
    upTo(t);
    return 5;
  }
  if (*t == '(') ++t;
  upTo(t);
  for (const char* u = text; *u; ++u)
    if (!NasFilioIsDigit(*u) && !NasFilioIsSpace(*u)) return 3;
  return 2;
}

// What ends a free-field entry (bit 0: the end of the text, ',' and ' ') and
// what makes it more than plain text (bit 1: '=' and '*').
constexpr auto kNasFilioTokenClass = [] {
  struct Table {
    unsigned char v[256] = {};
    constexpr unsigned char operator[](int i) const { return v[i]; }
  } t{};
  t.v[0] = t.v[int(',')] = t.v[int(' ')] = 1;
  t.v[int('=')] = t.v[int('*')] = 2;
  return t;
}();

// Next free-field entry from *cursor (cut to 24 characters); false at the end.
// *len is the entry's length and *plain 1 when it holds no '=' or '*', which
// makes it a plain text entry.
bool NasFilioNextToken(const char* line, int* cursor, char* entry, int* len = nullptr,
                       bool* plain = nullptr)
{
  int c = *cursor;
  if (!line[c]) return false;
  const int start = c;
  unsigned marks = 0;
  for (unsigned char k; !((k = kNasFilioTokenClass[static_cast<unsigned char>(line[c])]) & 1); ++c)
    marks |= k;
  int k = c - start;
  if (k > kNasFilioRaw - 1) {
    // the marks of the cut entry alone
    k = kNasFilioRaw - 1;
    marks = 0;
    for (int i = 0; i < k; ++i)
      marks |= kNasFilioTokenClass[static_cast<unsigned char>(line[start + i])];
  }
  std::memcpy(entry, line + start, size_t(k));
  entry[k] = '\0';
  if (len) *len = k;
  if (plain) *plain = marks == 0;
  if (line[c] == ',') {
    ++c;
    while (line[c] == ' ') ++c;
  } else if (line[c] == ' ') {
    while (line[c] == ' ') ++c;
    if (line[c] == ',') {
      ++c;
      while (line[c] == ' ') ++c;
    }
  }
  *cursor = c;
  return true;
}

// Leading decimal integer after blanks, saturated; false when there is none.
bool NasFilioLeadingInt(const char* s, int* value)
{
  // The blanks that right-align a fixed field first, one test a character; then any
  // other white space.
  while (*s == ' ') ++s;
  while (NasFilioIsSpace(*s)) ++s;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  if (!NasFilioIsDigit(*s)) return false;
  // Twelve digits stay below 2^40 whatever they are, so they go in without the test
  // that stops a longer number from growing.
  long long v = 0;
  for (int k = 0; k < 12 && NasFilioIsDigit(*s); ++k, ++s) v = v * 10 + (*s - '0');
  for (; NasFilioIsDigit(*s); ++s) {
    if (v < 1LL << 40) v = v * 10 + (*s - '0');
  }
  if (neg) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
  return true;
}

// The integer at s in its common form, read as one word: an optional sign and one to eight
// digits, then anything that is no digit (what NasFilioLeadingInt ignores too). False for
// every other text, which NasFilioLeadingInt takes. s has 9 bytes readable.
[[gnu::always_inline]] inline bool NasFilioQuickInt(const char* s, int* value)
{
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");
  uint64_t w;
  std::memcpy(&w, s, 8);
  const int sign = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  // the sign out: the byte coming in at the top is 0, which is no digit
  w >>= 8 * sign;
  const uint64_t nonzero = vsy_CFormatNonDigits(w);
  const int digits = nonzero ? __builtin_ctzll(nonzero) / 8 : 8;
  if (digits == 0 || (sign + digits == 8 && NasFilioIsDigit(s[8]))) return false;
  const int v = int(vsy_CFormatDigitsValue(w, digits));
  *value = s[0] == '-' ? -v : v;
  return true;
}

int NasFilioToInt(double d)
{
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT_MAX;
  if (d <= -2147483648.0) return INT_MIN;
  return int(d);
}

void NasFilioGrow(vdm_NASFilio* p)
{
  const int cap = p->capacity * 2;
  auto* f = static_cast<char(*)[VDM_NASFILIO_FIELD]>(
      vsy_Realloc(p->fields, sizeof(char[VDM_NASFILIO_FIELD]) * size_t(cap)));
  if (!f) return;
  std::memset(f + p->capacity, 0, sizeof(char[VDM_NASFILIO_FIELD]) * size_t(cap - p->capacity));
  p->fields = f;
  auto* pf = static_cast<char(*)[kNasFilioRaw]>(
      vsy_Realloc(p->prevfields, sizeof(char[kNasFilioRaw]) * size_t(cap)));
  if (!pf) return;
  p->prevfields = pf;
  p->capacity = cap;
}

// Appends one data field (cut to its buffer); false when memory ran out.
bool NasFilioAddField(vdm_NASFilio* p, const char* text, int n)
{
  if (p->numfields >= p->capacity - 1) NasFilioGrow(p);
  if (p->numfields >= p->capacity - 1) {
    p->errorcode = SYS_ERROR_MEMORY;
    return false;
  }
  NasFilioCopy(p->fields[p->numfields], VDM_NASFILIO_FIELD, text, n);
  p->numfields += 1;
  return true;
}

// NasFilioAddField of a text of n characters that fits a field.
bool NasFilioAddFieldOf(vdm_NASFilio* p, const char* text, int n)
{
  static_assert(kNasFilioRaw <= VDM_NASFILIO_FIELD, "an entry fits a field");
  if (p->numfields >= p->capacity - 1) NasFilioGrow(p);
  if (p->numfields >= p->capacity - 1) {
    p->errorcode = SYS_ERROR_MEMORY;
    return false;
  }
  std::memcpy(p->fields[p->numfields], text, size_t(n));
  p->fields[p->numfields][n] = '\0';
  p->numfields += 1;
  return true;
}

// The fields of the pending fixed-format line into `prevfields` and
// `lastraw`, as its split would have put them.
void NasFilioSettlePrev(vdm_NASFilio* p)
{
  for (int pos = 2; pos < p->pendcount + 2; ++pos) {
    const char* src = p->pendline + 8 + (pos - 2) * p->pendwidth;
    if (pos < kNasFilioPositions) {
      NasFilioCopy(p->lastraw[pos], kNasFilioRaw, src, p->pendwidth);
      if (pos < p->capacity) NasFilioCopy(p->prevfields[pos], kNasFilioRaw, src, p->pendwidth);
    }
  }
  p->pendcount = 0;
}

void NasFilioSetPrev(vdm_NASFilio* p, int pos, const char* text)
{
  NasFilioCopy(p->prevfields[pos], kNasFilioRaw, text, kNasFilioRaw - 1);
}

void NasFilioSplitFree(vdm_NASFilio* p)
{
  NasFilioSettlePrev(p);
  int cursor = 0;
  char entry[kNasFilioRaw] = {}, text[16];
  if (!NasFilioNextToken(p->line, &cursor, entry)) return;  // the name
  int pos = 2;
  for (; pos <= 10; ++pos) {
    int len = 0;
    bool plain = false;
    if (!NasFilioNextToken(p->line, &cursor, entry, &len, &plain)) break;
    if (pos == 10) {
      NasFilioCopy(p->contfield, kNasFilioRaw, entry, 8);
      // The tenth entry is the line's continuation field; entries after it are no field
      // of the card, and are named rather than lost unsaid.
      if (p->line[cursor]) NasFilioNoteOver(p, entry, p->line + cursor);
      break;
    }
    // whole entries: a copy of a known size costs no call
    std::memcpy(p->lastraw[pos], entry, sizeof entry);
    if (plain) {
      // a plain text entry, by far the most common: the field, the entry
      // its position repeats, both as they stand
      std::memcpy(p->prevfields[pos], entry, sizeof entry);
      if (p->numfields >= p->capacity - 1) NasFilioGrow(p);
      if (p->numfields >= p->capacity - 1) {
        p->errorcode = SYS_ERROR_MEMORY;
        return;
      }
      std::memcpy(p->fields[p->numfields++], entry, sizeof entry);
      continue;
    }
    const int kind = NasFilioTokenKind(entry, text);
    char value[64];
    value[0] = '\0';
    if (kind == 0) {
      NasFilioCopy(value, sizeof value, entry, kNasFilioRaw - 1);
      NasFilioSetPrev(p, pos, value);
    } else if (kind == 1) {
      NasFilioCopy(value, sizeof value, p->prevfields[pos], kNasFilioRaw - 1);
    } else if (kind == 2) {
      int base = 0, step = 0;
      NasFilioLeadingInt(p->prevfields[pos], &base);
      char digits[16];
      int k = 0;
      for (const char* u = text; *u; ++u)
        if (NasFilioIsDigit(*u)) digits[k++] = *u;
      digits[k] = '\0';
      NasFilioLeadingInt(digits, &step);
      const long long sum = (long long)base + step;
      vsy_CFormatString(value, sizeof value, "%d",
                        sum > INT_MAX   ? INT_MAX
                        : sum < INT_MIN ? INT_MIN
                                        : int(sum));
      NasFilioSetPrev(p, pos, value);
    } else if (kind == 3) {
      const double sum = vdm_NASFilioRealText(p->prevfields[pos]) + vdm_NASFilioRealText(text);
      // "%f" of a huge value does not fit an entry; such a value is kept in
      // exponent form instead of being cut into another number.
      if (std::fabs(sum) < 1e15)
        vsy_CFormatString(value, sizeof value, "%f", sum);
      else
        vsy_CFormatString(value, sizeof value, "%e", sum);
      NasFilioSetPrev(p, pos, value);
    } else if (kind == 4) {
      for (; pos <= p->numprevfields + 1 && pos <= 9; ++pos)
        if (!NasFilioAddField(p, p->prevfields[pos], kNasFilioRaw - 1)) return;
      break;
    }
    // kind 5 in a data field yields an empty field
    if (!NasFilioAddField(p, value, kNasFilioRaw - 1)) return;
  }
  const int used = (pos > 10 ? 10 : pos) - 2;
  p->numlastfields = used;
  p->numprevfields = used;
  for (int q = used + 2; q <= 9; ++q) p->prevfields[q][0] = '\0';
  while (p->numfields % 8 != 0)
    if (!NasFilioAddFieldOf(p, "", 0)) return;
}

void NasFilioSplitInclude(vdm_NASFilio* p)
{
  const char* s = p->linelen > 7 ? p->line + 7 : "";
  while (*s == ' ' || *s == '\t') ++s;
  int n = 0;
  if (*s == '\'') {
    // a quoted name is one word even when it holds blanks
    const char* close = std::strchr(s + 1, '\'');
    n = close ? int(close - s) + 1 : int(std::strlen(s));
  } else {
    while (s[n] && s[n] != ' ' && s[n] != '\t') ++n;
  }
  p->includecut = n >= VDM_NASFILIO_FIELD ? 1 : 0;
  NasFilioAddField(p, s, n);
}

// n characters of a field (no NUL among them) into dst, terminated.
template <int n>
void NasFilioPutField(char* dst, const char* src)
{
#if defined(__SSE2__)
  if constexpr (n == 8) {
    // the eight characters and their terminator in one store (the field's room is
    // VDM_NASFILIO_FIELD bytes)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src)));
    return;
  }
#endif
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// The fields of a fixed-format line of `width` characters each: the line is
// padded with blanks to 80 columns and holds no NUL before them, and the
// fields end at column 72 exactly, so every field is `width` characters.
template <int width>
int NasFilioSplitWidth(vdm_NASFilio* p)
{
  int pos = 2;
  // the room for all of the line's fields made at once, so the fields go in without a test
  // each
  constexpr int kFields = (72 - 8) / width;
  if (p->numfields + kFields >= p->capacity - 1) NasFilioGrow(p);
  if (p->linelen >= 72 && p->numfields + kFields < p->capacity - 1) {
    if (!p->skipfields) {
      // the count and the place held apart from the record: stores of characters could
      // be stores into it, which would have them read again field by field
      char(*dst)[VDM_NASFILIO_FIELD] = p->fields + p->numfields;
      const char* src = p->line + 8;
      for (int k = 0; k < kFields; ++k) NasFilioPutField<width>(dst[k], src + k * width);
      p->numfields += kFields;
    }
    pos += kFields;
  }
  for (int col = 8 + (pos - 2) * width; col < 72 && col < p->linelen; col += width, ++pos) {
    if (p->numfields >= p->capacity - 1) NasFilioGrow(p);
    if (p->numfields >= p->capacity - 1) {
      p->errorcode = SYS_ERROR_MEMORY;
      return -1;
    }
    if (!p->skipfields) NasFilioPutField<width>(p->fields[p->numfields++], p->line + col);
  }
  // This line's positions replace the pending line's; the pending line's
  // positions beyond them stay as they were, so they are settled first.
  if (p->pendcount > pos - 2) NasFilioSettlePrev(p);
  std::memcpy(p->pendline, p->line, sizeof p->pendline);
  p->pendwidth = width;
  p->pendcount = pos - 2;
  return pos;
}

void NasFilioSplitFixed(vdm_NASFilio* p)
{
  static_assert(kNasFilioRaw > 16, "a large field fits a raw entry");
  if (p->linelen < 80) {
    // not a padded line: the fields as they stand, cut where it ends
    NasFilioSettlePrev(p);
    int pos = 2;
    for (int col = 8; col < 72 && col < p->linelen; col += p->width, ++pos) {
      int n = p->width;
      if (col + n > 72) n = 72 - col;
      if (!NasFilioAddField(p, p->line + col, n)) return;
      if (pos < kNasFilioPositions) {
        NasFilioCopy(p->lastraw[pos], kNasFilioRaw, p->line + col, n);
        if (pos < p->capacity) NasFilioCopy(p->prevfields[pos], kNasFilioRaw, p->line + col, n);
      }
    }
    p->numlastfields = pos - 2;
    p->numprevfields = pos - 2;
    return;
  }
  const int pos = p->width == 16 ? NasFilioSplitWidth<16>(p) : NasFilioSplitWidth<8>(p);
  if (pos < 0) return;
  p->numlastfields = pos - 2;
  p->numprevfields = pos - 2;
  NasFilioPutField<8>(p->contfield, p->line + 72);
}

void NasFilioSplitFields(vdm_NASFilio* p)
{
  p->contfield[0] = '\0';
  if (p->includeline)
    NasFilioSplitInclude(p);
  else if (p->freefield)
    NasFilioSplitFree(p);
  else
    NasFilioSplitFixed(p);
  // a fixed-format line's continuation field is its 8 columns from 73 on
  int n = !p->includeline && !p->freefield && p->linelen >= 80
              ? (std::memcmp(p->contfield, "        ", 8) == 0 ? 0 : 8)
          : p->contfield[0] ? int(strnlen(p->contfield, kNasFilioRaw - 1))
                            : 0;
  while (n > 0 &&
         (p->contfield[n - 1] == ' ' || p->contfield[n - 1] == '\r' || p->contfield[n - 1] == '\n'))
    --n;
  p->contfield[n] = '\0';
}

// The rebuilt line of a replication: the name and the raw entries of the
// last split line, to be split again as free field.
void NasFilioRepeatLine(vdm_NASFilio* p)
{
  NasFilioSettlePrev(p);
  p->textlen = -1;
  int n = 0;
  auto put = [&](const char* s) {
    for (; *s && n < VDM_NASFILIO_LINE - 1; ++s) p->line[n++] = *s;
  };
  put(p->name);
  const int last = p->numlastfields + 1 < 9 ? p->numlastfields + 1 : 9;
  for (int pos = 2; pos <= last; ++pos) {
    put(",");
    put(p->lastraw[pos]);
  }
  p->line[n] = '\0';
  p->linelen = n;
  p->repeatcount -= 1;
  if (p->repeatcount <= 0) p->repeating = 0;
}

void NasFilioNameField(vdm_NASFilio* p)
{
  char entry[kNasFilioRaw];
  if (p->freefield) {
    // a repeat "=(n)" may be longer than a name: cut at 8 it would repeat
    // the card a number of times its digits never said
    const int width = p->line[0] == '=' ? int(sizeof entry) - 1 : 8;
    int n = 0;
    while (n < width && p->line[n] && p->line[n] != ',') ++n;
    // (n stops at the text's end, and below the entry's room)
    std::memcpy(entry, p->line, size_t(n));
    entry[n] = '\0';
    char text[16];
    const int kind = NasFilioTokenKind(entry, text);
    if (kind == 1) return;  // the previous card's name
    if (kind == 5) {
      int count = 0;
      NasFilioLeadingInt(text, &count);
      // A repeat needs a card to repeat: copies of a nameless line would
      // only run on the card before it, field after field, as often as the
      // count says, before the reading pass could weigh that count.
      if (count > 0 && p->name[0]) {
        p->repeating = 1;
        p->repeatcount = count;
        NasFilioRepeatLine(p);
        return;
      }
      p->repeating = 0;
      p->repeatcount = 0;
      return;
    }
    std::memcpy(p->name, entry, size_t(n) + 1);
  } else if (p->linelen >= 8) {
    NasFilioPutField<8>(p->name, p->line);
  } else {
    NasFilioCopy(p->name, kNasFilioRaw, p->line, 8);
  }
  bool star = false;
  int n = 0;
  if (!p->freefield && p->linelen >= 8) {
    // The eight columns as one word: the name ends after its last character
    // from the 2nd on that is no blank and no '*' (the first always stays).
    uint64_t w;
    std::memcpy(&w, p->name, 8);
    const uint64_t stars = NasFilioExactZeroBytes(w ^ (kNasFilioOnes * '*'));
    const uint64_t kept =
        (~(NasFilioExactZeroBytes(w ^ (kNasFilioOnes * ' ')) | stars) & kNasFilioHigh) | 0x80;
    n = (63 - __builtin_clzll(kept)) / 8 + 1;
    star = n < 8 && (stars >> (8 * n)) != 0;
  } else {
    n = int(strnlen(p->name, kNasFilioRaw - 1));
    while (n > 1 && (p->name[n - 1] == ' ' || p->name[n - 1] == '*')) {
      if (p->name[n - 1] == '*') star = true;
      --n;
    }
  }
  p->name[n] = '\0';
  p->width = (p->name[0] == '*' || star) ? 16 : 8;
}

}  // namespace

vdm_NASFilio* vdm_NASFilioBegin(void)
{
  auto* p = static_cast<vdm_NASFilio*>(vsy_Malloc(sizeof(vdm_NASFilio)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof *p);
  p->textlen = -1;
  p->capacity = kNasFilioFirstCapacity;
  p->width = 8;
  p->fields = static_cast<char(*)[VDM_NASFILIO_FIELD]>(
      vsy_Malloc(sizeof(char[VDM_NASFILIO_FIELD]) * kNasFilioFirstCapacity));
  p->prevfields = static_cast<char(*)[kNasFilioRaw]>(
      vsy_Malloc(sizeof(char[kNasFilioRaw]) * kNasFilioFirstCapacity));
  p->stack = vsy_StackBegin();
  if (!p->fields || !p->prevfields || !p->stack) {
    vdm_NASFilioEnd(p);
    return nullptr;
  }
  std::memset(p->prevfields, 0, sizeof(char[kNasFilioRaw]) * kNasFilioFirstCapacity);
  std::memset(p->fields, 0, sizeof(char[VDM_NASFILIO_FIELD]) * kNasFilioFirstCapacity);
  return p;
}

void vdm_NASFilioEnd(vdm_NASFilio* p)
{
  if (!p) return;
  // the files too: a record ended while reading must not keep descriptors
  vdm_NASFilioClose(p);
  vsy_StackEnd(p->stack);
  vsy_Free(p->fields);
  vsy_Free(p->prevfields);
  vsy_Free(p->cardlines);
  delete p->markers;
  vsy_Free(p);
}

int vdm_NASFilioError(vdm_NASFilio* p)
{
  const int code = p->errorcode;
  p->errorcode = 0;
  return code;
}

void vdm_NASFilioOpen(vdm_NASFilio* p, const char* path, int* code)
{
  *code = 0;
  p->nulline = 0;
  p->nulpath[0] = '\0';
  p->enddata = 0;
  p->nottext = 0;
  p->nottextline = 0;
  if (p->depth == 0) {
    p->longline = 0;
    p->longpath[0] = '\0';
    p->overline = 0;
    delete p->markers;
    p->markers = nullptr;
  }
  struct stat st;
  if (!path || !path[0] || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
    *code = SYS_ERROR_FILE;
    return;
  }
  FILE* f = std::fopen(path, "rb");
  if (!f) {
    *code = SYS_ERROR_FILE;
    return;
  }
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    *code = SYS_ERROR_FILE;
    return;
  }
  unsigned char head[kNasFilioTextTest];
  const size_t n = std::fread(head, 1, sizeof head, f);
  // A byte-order mark before the first line is no part of the deck.
  const size_t mark = size_t(vsy_TextMarkBytes(head, int64_t(n)));
  // Titles, labels and comments are free text: letters of UTF-8 are text too (a sequence
  // the test's bytes end inside counts as one).
  bool text = n > mark && head[mark] != 0;
  int line = 1;
  for (size_t k = mark; text && k < n; ++k) {
    const unsigned char c = head[k];
    if (c == '\n') ++line;
    if (c == 0 || c == '\t' || c == '\n' || c == '\r') continue;
    const size_t more = (c & 0xE0) == 0xC0   ? 1
                        : (c & 0xF0) == 0xE0 ? 2
                        : (c & 0xF8) == 0xF0 ? 3
                                             : 0;
    bool letter = more > 0 && c >= 0xC2 && c <= 0xF4;
    for (size_t j = 1; letter && j <= more && k + j < n; ++j) letter = (head[k + j] & 0xC0) == 0x80;
    if (letter) {
      k += more;
      continue;
    }
    if (c < ' ' || c >= 127) {
      text = false;
      p->nottext = (long long)k + 1;
      p->nottextline = line;
    }
  }
  // A file already on the stack would include itself for ever, and the
  // depth is bounded so that a chain of includes cannot use up the process's
  // descriptors.
  for (NasFilioEntry* e = p->top; text && e; e = e->below)
    if (e->dev == st.st_dev && e->ino == st.st_ino) text = false;
  if (p->depth >= VDM_NASFILIO_MAXDEPTH) text = false;
  if (!text) {
    std::fclose(f);
    *code = SYS_ERROR_FORMAT;
    return;
  }
  vsy_FileSeek64(f, int64_t(mark), SEEK_SET);
  auto* e = static_cast<NasFilioEntry*>(vsy_Malloc(sizeof(NasFilioEntry)));
  if (!e) {
    std::fclose(f);
    *code = SYS_ERROR_MEMORY;
    return;
  }
  e->linecount = 0;
  e->offset = int64_t(mark);
  e->pos = e->len = 0;
  // the bytes behind what a read fills are read too (and passed over): set once
  std::memset(e->ahead, ' ', sizeof e->ahead);
  e->level = p->depth + 1;
  e->file = f;
  e->dev = st.st_dev;
  e->ino = st.st_ino;
  e->below = p->top;
  NasFilioCopy(e->path, kNasFilioPath, path, kNasFilioPath - 1);
  vsy_StackPush(p->stack, e);
  if (vsy_StackError(p->stack) != 0) {
    std::fclose(f);
    vsy_Free(e);
    *code = SYS_ERROR_MEMORY;
    return;
  }
  p->top = e;
  p->file = f;
  p->depth += 1;
  p->atend = 0;
}

void vdm_NASFilioClose(vdm_NASFilio* p)
{
  while (p->top) NasFilioPop(p);
  // a reader whose stack could not be had is ended through here too
  if (p->stack) vsy_StackClear(p->stack);
  p->file = nullptr;
  p->depth = 0;
}

void vdm_NASFilioRewind(vdm_NASFilio* p)
{
  while (p->top && p->top->level >= 2) NasFilioPop(p);
  if (p->markers)
    for (auto& chain : p->markers->plan) chain.second.taken = false;
  if (!p->top) return;
  p->top->offset = vsy_FileTextStart(p->top->file);
  std::clearerr(p->top->file);
  p->top->pos = p->top->len = 0;
  p->top->linecount = 0;
  p->file = p->top->file;
  p->atend = 0;
  p->depth = 1;
  // a replication of the first pass must not run on into the second
  p->repeating = 0;
  p->repeatcount = 0;
  p->numfields = 0;
  p->line[0] = '\0';
  p->linelen = 0;
  p->textlen = -1;
}

void vdm_NASFilioGetDepth(vdm_NASFilio* p, int* depth)
{
  *depth = p->depth;
}

int vdm_NASFilioLinePlace(vdm_NASFilio* p, vdm_NASFilioPlace* place)
{
  *place = p->lineplace;
  return p->linekind;
}

void vdm_NASFilioReadPlace(vdm_NASFilio* p, vdm_NASFilioPlace* place)
{
  *place = p->readplace;
}

int vdm_NASFilioCardClean(vdm_NASFilio* p)
{
  return p->cardclean;
}

int vdm_NASFilioSkipTo(vdm_NASFilio* p, const vdm_NASFilioPlace* place)
{
  NasFilioEntry* e = p->top;
  if (!e || static_cast<unsigned long long>(e->dev) != place->dev ||
      static_cast<unsigned long long>(e->ino) != place->ino || place->offset < 0 ||
      vsy_FileSeek64(e->file, place->offset, SEEK_SET) != 0)
    return 0;
  std::clearerr(e->file);
  e->pos = e->len = 0;
  e->offset = place->offset;
  e->linecount = place->lines;
  p->repeating = 0;
  p->repeatcount = 0;
  vdm_NASFilioReadLine(p);
  return 1;
}

namespace {

// The line about to be split into the current card's fields: the first field it gives and
// its number. (Without room for it the fields after it are named on the line before.)
void NasFilioNoteLine(vdm_NASFilio* p)
{
  if (p->numlines == p->linecap) {
    const int cap = p->linecap ? 2 * p->linecap : 16;
    auto* lines = static_cast<int(*)[2]>(vsy_Realloc(p->cardlines, sizeof(int[2]) * size_t(cap)));
    if (!lines) return;
    p->cardlines = lines;
    p->linecap = cap;
  }
  p->cardlines[p->numlines][0] = p->numfields;
  p->cardlines[p->numlines][1] = p->top ? p->top->linecount : 0;
  p->numlines += 1;
}

// True when the bytes from..end hold more than blanks and line ends.
bool NasFilioTextIn(const char* from, const char* end)
{
  for (; from < end; ++from)
    if (*from != ' ' && *from != '\r' && *from != '\n') return true;
  return false;
}

// An expanded line longer than its 80 columns: a free-field line (a ',' or an '=' among
// its first 10 columns) is kept whole, a fixed-format one is cut at column 80 (what stands
// beyond is no field of the format: decks write remarks there).
[[gnu::noinline]] void NasFilioCutFixed(vdm_NASFilio* p)
{
  for (int k = 0; k < 10; ++k)
    if (p->line[k] == ',' || p->line[k] == '=') return;
  p->line[kNasFilioColumns] = '\0';
  p->linelen = kNasFilioColumns;
}

// The steps of ReadLine from the comment test to the expansion, for a line
// in raw (cut and trimmed, terminated) that the word-wise pass did not take.
void NasFilioReadLineText(vdm_NASFilio* p, char* raw, bool include)
{
  bool comment = false;
  for (int k = 0; k < 8 && raw[k]; ++k) {
    if (raw[k] == ' ') continue;
    if (raw[k] == '$') {
      comment = true;
      raw[0] = '$';
    }
    break;
  }
  if (include) {
    NasFilioCopy(p->line, VDM_NASFILIO_LINE, raw, VDM_NASFILIO_LINE - 1);
    for (int k = 0; k < 7; ++k) p->line[k] = NasFilioUpper(p->line[k]);
    p->includeline = 1;
    const char* s = p->line + 7;
    while (*s == ' ') ++s;
    if (*s == '\'' && !std::strchr(s + 1, '\'')) {
      char next[VDM_NASFILIO_LINE];
      int nextlen = 0;
      if (p->top && NasFilioGets(p->top, next, &nextlen)) {
        const char* t = next;
        while (*t == ' ' || *t == '\t') ++t;
        int m = 0;
        while (t[m] && t[m] != '\r' && t[m] != '\n') ++m;
        const int have = int(std::strlen(p->line));
        // appended only whole: a part of the name would open another file
        // (the name then stays unclosed, which its reader refuses)
        if (m > 0 && have + m < VDM_NASFILIO_LINE) {
          std::memcpy(p->line + have, t, size_t(m));
          p->line[have + m] = '\0';
        }
      }
    }
    p->linelen = int(std::strlen(p->line));
  } else {
    if (comment) {
      NasFilioCopy(p->line, VDM_NASFILIO_LINE, raw, 80);
      p->linelen = int(std::strlen(p->line));
    } else {
      // Expanded whole: a free-field line is read to its end, a fixed-format one to its
      // column 80, with what stands beyond noted (tabs can carry a short line past it)
      NasFilioExpand(raw, p->line, VDM_NASFILIO_LINE - 1);
      p->linelen = int(std::strlen(p->line));
      if (p->linelen > kNasFilioColumns) NasFilioCutFixed(p);
    }
    p->includeline = 0;
  }
}

}  // namespace

namespace {

// The current line holds blanks alone (a comment's text is no blank).
bool NasFilioBlankLine(const vdm_NASFilio* p)
{
  if (NasFilioComment(p)) return false;
  for (int k = 0; k < p->linelen; ++k)
    if (!NasFilioIsSpace(p->line[k])) return false;
  return true;
}

}  // namespace

void vdm_NASFilioReadLine(vdm_NASFilio* p)
{
  p->linekind = VDM_NASFILIO_LINE_USED;
  p->textlen = -1;
  if (p->repeating && p->repeatcount > 0) {
    NasFilioRepeatLine(p);
    return;
  }
  p->atend = 0;
  if (p->top) NasFilioPlaceOf(p->top, &p->readplace);
  const char* text = nullptr;
  int rawlen = 0;
  if (!NasFilioLineAt(p, &text, &rawlen)) {
    p->line[0] = '\0';
    p->linelen = 0;
    p->includeline = 0;
    p->freefield = 0;
    return;
  }
  const bool include = rawlen >= 7 && NasFilioStartsNoCase(text, "INCLUDE");
  // The common line first: no NUL, tab, quote or '$' among its first 80
  // characters without their trailing blanks (so no comment either), upper-
  // cased word by word where it stands, into its 80 columns. What it gives is what the
  // character-wise steps below give such a line.
  // (A line with text beyond its column 80 takes the character-wise steps, which read
  // a free-field line whole and note what a fixed-format one leaves.)
  int n = rawlen > 80 ? 80 : rawlen;
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
  const bool beyond = rawlen > 80 && NasFilioTextIn(text + 80, text + rawlen);
  // the plain line holds no '$' and tells whether it holds a mark; it stands padded with
  // blanks to its 80 columns, its end marked at its own length for now
  bool plain = false, marks = true, freeform = false;
  if (!include && !beyond && NasFilioExpandPlain(text, n, p->line, &marks, &freeform)) {
    plain = true;
    p->line[n] = '\0';
    p->linelen = n;
    p->textlen = n;
    p->includeline = 0;
  } else {
    char raw[kNasFilioRead];
    std::memcpy(raw, text, size_t(rawlen));
    raw[rawlen] = '\0';
    n = int(strnlen(raw, size_t(rawlen)));
    if (n < rawlen) NasFilioNoteNul(p);
    // An INCLUDE line keeps its whole length: cutting it at column 80 would
    // open a file of another name. (The expansion cuts the others.)
    while (n > 0 && (raw[n - 1] == ' ' || raw[n - 1] == '\r' || raw[n - 1] == '\n')) --n;
    raw[n] = '\0';
    NasFilioReadLineText(p, raw, include);
  }
  // the lengths tested first: no comparison runs past the end of the line
  if ((p->linelen >= 6 && std::memcmp(p->line + 1, "UGSPE", 5) == 0) ||
      (p->linelen >= 12 && std::memcmp(p->line + 1, "HMNAME COMP", 11) == 0)) {
    p->line[0] = 'V';
    plain = false;  // (its first column changed: the free-field test runs again below)
  }
  if (p->linelen >= 7 && (std::memcmp(p->line, "ENDDATA", 7) == 0 ||
                          (p->linelen >= 8 && std::memcmp(p->line, " ENDDATA", 8) == 0))) {
    p->atend = 1;
    p->enddata = 1;
    return;
  }
  if (!p->includeline && (p->textlen == 0 || (!plain && NasFilioBlankLine(p)))) {
    // A blank line is no card and continues none: it is passed over as a comment is.
    p->line[0] = '\0';
    p->linelen = 0;
    p->freefield = 0;
    p->linekind = VDM_NASFILIO_LINE_CLEAN;
    return;
  }
  if (p->includeline) {
    // the statement's own name, whatever follows it ("INCLUDE='a'" too)
    p->freefield = 0;
    NasFilioCopy(p->name, kNasFilioRaw, "INCLUDE", 7);
    p->width = 8;
    return;
  }
  p->freefield = 0;
  if (plain) {
    p->freefield = freeform;
  } else {
    for (int k = 0; k < 10 && p->line[k]; ++k)
      if (p->line[k] == ',' || p->line[k] == '=') p->freefield = 1;
  }
  // Fixed columns need the blanks up to column 80; free-field entries end at
  // the last character anyway.
  if (!p->freefield || NasFilioComment(p)) {
    if (p->linelen < 80) {
      // (a plain line has its blanks already, but for the end mark)
      if (plain)
        p->line[p->linelen] = ' ';
      else
        std::memset(p->line + p->linelen, ' ', size_t(80 - p->linelen));
      p->linelen = 80;
    }
    p->line[p->linelen] = '\0';
  }
  // a free-field line is read to its end: one longer than the reader takes loses fields
  if (p->linespill && p->freefield) NasFilioNoteLong(p, kNasFilioRead - 1);
  // A comment keeps the card name, which a following '=' line repeats.
  if (NasFilioComment(p)) {
    p->linekind = VDM_NASFILIO_LINE_CLEAN;
    return;
  }
  // the expansion ended the line at its first '$' outside quotes already;
  // only a line with a quote can still hold one
  if (p->freefield && !plain && std::memchr(p->line, '$', size_t(p->linelen))) {
    bool quoted = false;
    for (int k = 0; k < p->linelen; ++k) {
      if (p->line[k] == '\'') quoted = !quoted;
      if (p->line[k] == '$' && !quoted) {
        p->line[k] = '\0';
        p->linelen = k;
        break;
      }
    }
  }
  NasFilioNameField(p);
  // A free-field line with a mark anywhere may take a value or the name of
  // the lines before it; a repeat started here rebuilds the lines after it.
  if (p->repeating && p->repeatcount > 0) return;
  if (p->freefield && (plain ? marks
                             : std::memchr(p->line, '=', size_t(p->linelen)) ||
                                   std::memchr(p->line, '*', size_t(p->linelen))))
    return;
  // What a small-field or free-field line leaves for the lines after it is
  // its own alone: it gives every position of the line before a value anew.
  p->linekind = p->freefield || p->width == 8 ? VDM_NASFILIO_LINE_FRESH : VDM_NASFILIO_LINE_CLEAN;
}

namespace {

// A marker's text without its blanks and its first character (a '+' or '*').
std::string NasFilioMarkerKey(const char* marker)
{
  std::string key;
  for (const char* c = marker; *c; ++c)
    if (!NasFilioIsSpace(*c)) key += *c;
  return key.empty() ? key : key.substr(1);
}

// A line whose name field, without its blanks, begins with a '+' or a '*' or is empty: a
// continuation line.
bool NasFilioContinuationName(const char* name)
{
  while (NasFilioIsSpace(*name)) ++name;
  return *name == '\0' || *name == '+' || *name == '*';
}

void NasFilioNoteMarker(vdm_NASFilio* p, bool open, const std::string& key, int line)
{
  if (!p->markers) p->markers = new (std::nothrow) NasFilioMarkers;
  if (!p->markers) return;
  auto& notes = open ? p->markers->open : p->markers->loose;
  if (notes.count(key) || notes.size() >= 4096) return;
  NasFilioMarkerNote note;
  note.line = line;
  char path[kNasFilioPath] = "";
  if (open)
    vdm_NASFilioCardPath(p, path);
  else if (p->top)
    NasFilioCopy(path, kNasFilioPath, p->top->path, kNasFilioPath - 1);
  note.path = path;
  note.place = p->lineplace;
  try {
    notes.emplace(key, note);
  } catch (const std::bad_alloc&) {}
}

bool NasFilioJoinChain(vdm_NASFilio* p, const std::string& key);

// Whether the current line continues the card before it when its marker is not the one
// the card's last line gave in its field 10: a continuation line does, by its position (a
// sorted deck need not repeat markers); any other line ends the card.
[[gnu::noinline]] bool NasFilioContinuesAnyway(vdm_NASFilio* p)
{
  const std::string card = NasFilioMarkerKey(p->contfield);
  if (!NasFilioContinuationName(p->name)) {
    if (!card.empty() && !NasFilioJoinChain(p, card))
      NasFilioNoteMarker(p, true, card, p->cardline);
    return false;
  }
  const std::string line = NasFilioMarkerKey(p->name);
  if (line != card && !line.empty())
    NasFilioNoteMarker(p, false, line, p->top ? p->top->linecount : 0);
  return true;
}

// The card read so far ends at the end of the data or at a statement: a marker its last
// line gave is one no line continued.
inline void NasFilioCardEnds(vdm_NASFilio* p)
{
  if (!p->contfield[0]) return;
  const std::string card = NasFilioMarkerKey(p->contfield);
  if (!card.empty() && !NasFilioJoinChain(p, card)) NasFilioNoteMarker(p, true, card, p->cardline);
}

// Whether the current line continues the card read so far: its name field is the marker
// of the card's last line (blank with blank), or it is a continuation line.
[[gnu::always_inline]] inline bool NasFilioContinues(vdm_NASFilio* p)
{
  const char* a = p->name[0] ? p->name + 1 : p->name;
  const char* b = p->contfield[0] ? p->contfield + 1 : p->contfield;
  if (a[0] == b[0] && (!a[0] || std::strcmp(a + 1, b + 1) == 0)) return true;
  // the common end of a card: the next card's name after a line without a marker
  if (!p->contfield[0] && p->name[0] >= 'A' && p->name[0] <= 'Z') return false;
  return NasFilioContinuesAnyway(p);
}

// The card read so far ends with the marker `key` and the line after it does not continue
// it: where the plan holds the continuation lines of that marker, they are read into the
// card from where they stand, and the line read ahead is kept as it was. False when the
// plan holds none.
bool NasFilioJoinChain(vdm_NASFilio* p, const std::string& key)
{
  if (!p->markers || !p->markers->active || p->markers->joining || !p->top) return false;
  NasFilioMarkers& m = *p->markers;
  const auto it = m.plan.find(key);
  if (it == m.plan.end() || it->second.taken || p->repeating) return false;
  NasFilioMarkerNote& chain = it->second;
  FILE* f = std::fopen(chain.path.c_str(), "rb");
  if (!f) return false;
  auto* e = static_cast<NasFilioEntry*>(vsy_Malloc(sizeof(NasFilioEntry)));
  if (!e || vsy_FileSeek64(f, chain.place.offset, SEEK_SET) != 0) {
    vsy_Free(e);
    std::fclose(f);
    return false;
  }
  chain.taken = true;
  // the line read ahead, whose state the lines read now overwrite
  struct {
    char line[VDM_NASFILIO_LINE], name[kNasFilioRaw];
    int linelen, textlen, width, freefield, includeline, linekind, atend, enddata;
    bool linespill;
    vdm_NASFilioPlace lineplace, readplace;
  } ahead;
  std::memcpy(ahead.line, p->line, sizeof ahead.line);
  std::memcpy(ahead.name, p->name, sizeof ahead.name);
  ahead.linelen = p->linelen, ahead.textlen = p->textlen, ahead.width = p->width;
  ahead.freefield = p->freefield, ahead.includeline = p->includeline;
  ahead.linekind = p->linekind, ahead.atend = p->atend, ahead.enddata = p->enddata;
  ahead.linespill = p->linespill, ahead.lineplace = p->lineplace, ahead.readplace = p->readplace;
  e->linecount = chain.place.lines;
  e->offset = chain.place.offset;
  e->pos = e->len = 0;
  std::memset(e->ahead, ' ', sizeof e->ahead);
  e->level = p->top->level;
  e->file = f;
  e->dev = static_cast<dev_t>(chain.place.dev);
  e->ino = static_cast<ino_t>(chain.place.ino);
  e->below = p->top;
  e->spill = false;
  NasFilioCopy(e->path, kNasFilioPath, chain.path.c_str(), kNasFilioPath - 1);
  p->top = e;
  p->file = f;
  m.joining = true;
  m.chainend = false;
  // the chain: its first line, and each line after it whose marker is the one the line
  // before gave (a blank one goes on by position)
  for (bool first = true;; first = false) {
    vdm_NASFilioReadLine(p);
    if (m.chainend || p->atend) break;
    if (NasFilioComment(p)) continue;
    const std::string marker = NasFilioMarkerKey(p->name);
    if (p->includeline || !NasFilioContinuationName(p->name) ||
        (!first && !marker.empty() && marker != NasFilioMarkerKey(p->contfield)))
      break;
    try {
      m.chains.emplace(NasFilioPlaceKey(p->lineplace.dev, p->lineplace.ino, p->lineplace.offset),
                       1);
    } catch (const std::bad_alloc&) {
      break;
    }
    NasFilioNoteLine(p);
    NasFilioSplitFields(p);
  }
  m.joining = false;
  p->top = e->below;
  p->file = p->top->file;
  std::fclose(f);
  vsy_Free(e);
  std::memcpy(p->line, ahead.line, sizeof ahead.line);
  std::memcpy(p->name, ahead.name, sizeof ahead.name);
  p->linelen = ahead.linelen, p->textlen = ahead.textlen, p->width = ahead.width;
  p->freefield = ahead.freefield, p->includeline = ahead.includeline;
  p->linekind = ahead.linekind, p->atend = ahead.atend, p->enddata = ahead.enddata;
  p->linespill = ahead.linespill, p->lineplace = ahead.lineplace, p->readplace = ahead.readplace;
  return true;
}

}  // namespace

long long vdm_NASFilioNotText(vdm_NASFilio* p, int* line)
{
  *line = p->nottextline;
  return p->nottext;
}

int vdm_NASFilioLongLine(vdm_NASFilio* p, int* column, char* path)
{
  *column = p->longcolumn;
  NasFilioCopy(path, kNasFilioPath, p->longpath, kNasFilioPath - 1);
  return p->longline;
}

int vdm_NASFilioOverLine(vdm_NASFilio* p, char* cont, char* entries, char* path)
{
  NasFilioCopy(cont, VDM_NASFILIO_FIELD, p->overcont, kNasFilioRaw - 1);
  NasFilioCopy(entries, VDM_NASFILIO_LINE, p->overentries, VDM_NASFILIO_LINE - 1);
  NasFilioCopy(path, kNasFilioPath, p->overpath, kNasFilioPath - 1);
  return p->overline;
}

int vdm_NASFilioJoinStrays(vdm_NASFilio* p)
{
  if (!p->markers || p->markers->active) return 0;
  NasFilioMarkers& m = *p->markers;
  int planned = 0;
  try {
    for (const auto& l : m.loose) {
      const auto open = m.open.find(l.first);
      if (open == m.open.end()) continue;
      NasFilioMarkerNote chain = l.second;
      chain.card = open->second.line;
      m.plan.emplace(l.first, chain);
      m.starts.emplace(NasFilioPlaceKey(chain.place.dev, chain.place.ino, chain.place.offset),
                       l.first);
      planned += 1;
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!planned) return 0;
  m.open.clear();
  m.loose.clear();
  m.active = true;
  return planned;
}

int vdm_NASFilioStrayContinuation(vdm_NASFilio* p, char* marker, int* cardline, char* path)
{
  marker[0] = path[0] = '\0';
  *cardline = 0;
  if (!p->markers) return 0;
  if (!p->markers->earlykey.empty()) {
    const NasFilioMarkerNote& e = p->markers->early;
    NasFilioCopy(marker, VDM_NASFILIO_FIELD, p->markers->earlykey.c_str(), VDM_NASFILIO_FIELD - 1);
    *cardline = e.card;
    NasFilioCopy(path, kNasFilioPath, e.path.c_str(), kNasFilioPath - 1);
    return e.line;
  }
  const std::pair<const std::string, NasFilioMarkerNote>* first = nullptr;
  for (const auto& l : p->markers->loose)
    if (p->markers->open.count(l.first) && (!first || l.second.line < first->second.line))
      first = &l;
  if (!first) return 0;
  NasFilioCopy(marker, VDM_NASFILIO_FIELD, first->first.c_str(), VDM_NASFILIO_FIELD - 1);
  *cardline = p->markers->open.at(first->first).line;
  NasFilioCopy(path, kNasFilioPath, first->second.path.c_str(), kNasFilioPath - 1);
  return first->second.line;
}

void vdm_NASFilioReadCard(vdm_NASFilio* p)
{
  static_assert(sizeof p->name <= sizeof p->command, "a name fits the command");
  std::memcpy(p->command, p->name, sizeof p->name);
  p->cardline = p->top ? p->top->linecount : 0;
  p->cardlevel = p->top ? p->top->level : 0;
  p->badfield = 0;
  // The image is the line without its trailing blanks; the blanks that pad a
  // fixed-format line are passed over eight at a time.
  // (a line padded to 80 columns holds no NUL before them)
  int n = p->textlen;
  if (n < 0) {
    n = p->linelen == 80 && p->line[80] == '\0' ? 80
                                                : int(strnlen(p->line, VDM_NASFILIO_IMAGE - 1));
    while (n >= 8 && std::memcmp(p->line + n - 8, "        ", 8) == 0) n -= 8;
    while (n > 0 && (p->line[n - 1] == ' ' || p->line[n - 1] == '\r' || p->line[n - 1] == '\n'))
      --n;
  }
  // the whole image's room at once: a copy of a known size costs no call
  static_assert(sizeof p->line >= sizeof p->image, "the line holds an image's bytes");
  std::memcpy(p->image, p->line, sizeof p->image - 1);
  p->image[n] = '\0';
  p->includecut = 0;
  p->cardclean = p->linekind != VDM_NASFILIO_LINE_USED;
  if (NasFilioComment(p)) {
    // A comment card is its own line: it continues nothing and nothing
    // continues it. Its command is its own first columns (the name it keeps
    // for a following '=' line is the card's before it).
    NasFilioCopy(p->command, VDM_NASFILIO_COMMAND, p->line, 8);
    NasFilioTrimRight(p->command);
    vdm_NASFilioReadLine(p);
    return;
  }
  p->numlines = 0;
  bool first = true;
  for (;;) {
    if (!NasFilioComment(p)) {
      // (the fields of the card's first line are on the card's line; a card passed over
      // keeps no fields, so it is named by its first line alone)
      if (!first && !p->skipfields) NasFilioNoteLine(p);
      first = false;
      NasFilioSplitFields(p);
      if (p->includeline) return;
    }
    vdm_NASFilioReadLine(p);
    if (p->atend) return NasFilioCardEnds(p);
    // Copies that continue the card pile up in it one after the other: a count beyond
    // what any deck asks for would fill the memory before the card ended and its
    // reader could weigh the count.
    if (p->repeating && p->repeatcount > VDM_NASFILIO_MAXREPEAT) return;
    // comment and blank lines inside a card are passed over: the card goes on with the
    // next line that continues it
    if (NasFilioComment(p)) continue;
    if (p->includeline) return NasFilioCardEnds(p);
    if (!NasFilioContinues(p)) return;
    p->cardclean &= p->linekind != VDM_NASFILIO_LINE_USED;
  }
}

void vdm_NASFilioSkipCard(vdm_NASFilio* p)
{
  p->skipfields = 1;
  vdm_NASFilioReadCard(p);
  p->skipfields = 0;
}

void vdm_NASFilioReadCommand(vdm_NASFilio* p)
{
  p->textlen = -1;
  char raw[VDM_NASFILIO_LINE];
  int rawlen = 0;
  p->atend = 0;
  p->numfields = 0;
  p->includeline = 0;
  if (!NasFilioGetLine(p, raw, &rawlen)) {
    p->line[0] = '\0';
    p->linelen = 0;
    p->name[0] = p->command[0] = p->image[0] = '\0';
    return;
  }
  if (int(strnlen(raw, size_t(rawlen))) < rawlen) NasFilioNoteNul(p);
  p->cardline = p->top ? p->top->linecount : 0;
  if (std::strlen(raw) > 90) raw[90] = '\0';
  const char* s = raw;
  while (*s == ' ' || *s == '\t') ++s;
  char lead[VDM_NASFILIO_LINE];
  NasFilioCopy(lead, sizeof lead, s, VDM_NASFILIO_LINE - 1);
  NasFilioTrimRight(lead);
  if (NasFilioStartsNoCase(lead, "INCLUDE")) {
    NasFilioCopy(p->line, VDM_NASFILIO_LINE, lead, VDM_NASFILIO_LINE - 1);
    for (int k = 0; k < 7; ++k) p->line[k] = NasFilioUpper(p->line[k]);
    p->includeline = 1;
  } else if (NasFilioStartsNoCase(lead, "SUBTITLE") || NasFilioStartsNoCase(lead, "TITLE") ||
             NasFilioStartsNoCase(lead, "LABEL")) {
    // the text keeps its case; only the command word is upper case
    NasFilioCopy(p->line, VDM_NASFILIO_LINE, lead, VDM_NASFILIO_LINE - 1);
    for (char* c = p->line; *c && *c != ' ' && *c != '=' && *c != '\t'; ++c) *c = NasFilioUpper(*c);
  } else {
    NasFilioExpand(lead, p->line, VDM_NASFILIO_LINE - 1);
    NasFilioTrimRight(p->line);
  }
  p->linelen = int(std::strlen(p->line));
  auto sep = [](char c) { return c == ' ' || c == '(' || c == ')' || c == ',' || c == '='; };
  int n = 0;
  while (p->line[n] && !sep(p->line[n])) ++n;
  NasFilioCopy(p->name, kNasFilioRaw, p->line, n < 24 ? n : 24);
  NasFilioCopy(p->command, VDM_NASFILIO_COMMAND, p->name, kNasFilioRaw - 1);
  NasFilioCopy(p->image, VDM_NASFILIO_IMAGE, p->line, VDM_NASFILIO_IMAGE - 1);
  const char* a = p->line + n;
  while (*a == ' ' || *a == '\t') ++a;
  if (!*a || *a == '=') return;
  if (*a == '(' || *a == ')' || *a == ',') ++a;
  for (;;) {
    while (*a && (sep(*a) || *a == '\t') && *a != '=') ++a;
    if (!*a || *a == '=') return;
    int m = 0;
    while (a[m] && !sep(a[m]) && a[m] != '\t') ++m;
    if (!NasFilioAddField(p, a, m)) return;
    a += m;
  }
}

void vdm_NASFilioClearFields(vdm_NASFilio* p)
{
  p->numfields = 0;
}

int vdm_NASFilioIsComment(vdm_NASFilio* p)
{
  return NasFilioComment(p) ? 1 : 0;
}

int vdm_NASFilioAtEnd(vdm_NASFilio* p)
{
  return p->atend;
}

int vdm_NASFilioIsInclude(vdm_NASFilio* p)
{
  return p->includeline;
}

int vdm_NASFilioGetNumFields(vdm_NASFilio* p)
{
  return p->numfields;
}

void vdm_NASFilioGetParami(vdm_NASFilio* p, int type, int* value)
{
  if (type == 1)
    *value = p->top ? p->top->linecount : 0;
  else if (type == 2)
    *value = p->cardline;
  else if (type == 3)
    *value = p->numfields;
  else if (type == 4)
    *value = p->includecut;
  else if (type == 5)
    *value = p->repeating ? p->repeatcount : 0;
}

void vdm_NASFilioGetLine(vdm_NASFilio* p, char* text)
{
  NasFilioCopy(text, VDM_NASFILIO_LINE, p->line, VDM_NASFILIO_LINE - 1);
}

void vdm_NASFilioGetLineStart(vdm_NASFilio* p, char* text)
{
  // the bytes behind a shorter line's end come along unread: a copy of a known size
  static_assert(VDM_NASFILIO_LINESTART <= VDM_NASFILIO_LINE, "the line holds the start's bytes");
  std::memcpy(text, p->line, VDM_NASFILIO_LINESTART - 1);
  text[VDM_NASFILIO_LINESTART - 1] = '\0';
}

// The name and the command hold at most kNasFilioRaw - 1 characters and their terminator:
// copied whole, which costs no length scan (every card asks for them).
static_assert(kNasFilioRaw == VDM_NASFILIO_NAME && kNasFilioRaw <= VDM_NASFILIO_COMMAND,
              "a name and a command fit their callers' room");

void vdm_NASFilioGetName(vdm_NASFilio* p, char* text)
{
  std::memcpy(text, p->name, kNasFilioRaw - 1);
  text[kNasFilioRaw - 1] = '\0';
}

void vdm_NASFilioGetImage(vdm_NASFilio* p, char* text)
{
  NasFilioCopy(text, VDM_NASFILIO_IMAGE, p->image, VDM_NASFILIO_IMAGE - 1);
}

void vdm_NASFilioGetCommand(vdm_NASFilio* p, char* text)
{
  std::memcpy(text, p->command, kNasFilioRaw - 1);
  text[kNasFilioRaw - 1] = '\0';
}

const char* vdm_NASFilioFieldText(vdm_NASFilio* p, int index)
{
  if (index < 0 || index >= p->numfields) return "";
  return p->fields[index];
}

namespace {

// The field's text after the blanks that right-align it, eight at a time: every field has
// its whole room, and a byte that is no blank (its end among them) stops the count before
// what follows it counts. (Twice: a large field's sixteen columns.)
[[gnu::always_inline]] inline const char* NasFilioFieldStart(const char* s)
{
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");
  for (int k = 0; k < 2; ++k) {
    uint64_t w;
    std::memcpy(&w, s, 8);
    w ^= kNasFilioOnes * ' ';
    if (w) return s + __builtin_ctzll(w) / 8;
    s += 8;
  }
  return s;
}

// FieldInt of a field whose first eight characters are blanks and then digits up to the
// eighth, followed by no digit: a right-aligned small field without a sign, the form of
// nearly every id of a deck. Its blanks become zeros, which leave the value as it is, so
// that the eight characters are valued as eight digits. False for every other field.
[[gnu::always_inline]] inline bool NasFilioUnsignedInt(const char* s, int* value)
{
  uint64_t w;
  std::memcpy(&w, s, 8);
  // 0xFF in every byte that is a blank
  const uint64_t blanks = (NasFilioExactZeroBytes(w ^ (kNasFilioOnes * ' ')) >> 7) * 0xFF;
  const uint64_t zeros = w | (blanks & (kNasFilioOnes * 0x10));  // ' ' | 0x10 is '0'
  // the blanks before every digit, at least one digit, nothing else
  if ((blanks & (blanks + 1)) || ~blanks == 0 || vsy_CFormatNonDigits(zeros) ||
      NasFilioIsDigit(s[8]))
    return false;
  *value = int(vsy_CFormatDigitsValue(zeros, 8));
  return true;
}

// FieldInt of a field whose first eight characters are blanks, an optional sign and
// digits up to the eighth, followed by no digit: a right-aligned small field, the form of
// nearly every integer of a deck, valued from one word by where its last character that is
// no digit stands. False for every other field.
[[gnu::always_inline]] inline bool NasFilioAlignedInt(const char* s, int* value)
{
  uint64_t w;
  std::memcpy(&w, s, 8);
  const uint64_t nondigits = vsy_CFormatNonDigits(w);
  if (!nondigits) return false;
  // the byte of the last character that is no digit, and the digits after it
  const int last = (63 - __builtin_clzll(nondigits)) / 8;
  const int digits = 7 - last;
  if (digits == 0 || NasFilioIsDigit(s[8])) return false;
  const uint64_t upto = ~uint64_t(0) >> (8 * digits);  // the bytes up to the last one
  const uint64_t before = (w ^ (kNasFilioOnes * ' ')) & (upto >> 8);
  const char mark = char(w >> (8 * last));
  if (before || (mark != ' ' && mark != '-' && mark != '+')) return false;
  const int v = int(vsy_CFormatDigitsValue(w >> (8 * (last + 1)), digits));
  *value = mark == '-' ? -v : v;
  return true;
}

// True when the text is blank or one whole NASTRAN number with its blanks dropped: a
// sign, digits with or without a point, and an exponent of E, e, D or d with or without a
// sign, or of a sign alone (1.5-3), with its digits. False for every other text: a word
// read as a number ("X.5", "E5"), a lone sign, and a text that begins as a number and goes
// on as none (".52X257", "2X", "1.0E"). (A card that may hold a name where it holds a
// number asks for the field as a word before it reads it as one.)
bool NasFilioWholeNumber(const char* text)
{
  char c[VDM_NASFILIO_FIELD];
  int n = 0;
  for (const char* t = text; *t && n < int(sizeof c) - 1; ++t)
    if (!NasFilioIsSpace(*t)) c[n++] = *t;
  c[n] = '\0';
  const char* s = c;
  if (*s == '\0') return true;
  if (*s == '+' || *s == '-') ++s;
  int digits = 0;
  while (NasFilioIsDigit(*s)) ++s, ++digits;
  if (*s == '.')
    for (++s; NasFilioIsDigit(*s); ++s) ++digits;
  if (digits == 0) return false;  // a point with no digit
  if (*s == 'E' || *s == 'e' || *s == 'D' || *s == 'd')
    ++s;
  else if (*s != '+' && *s != '-')
    return *s == '\0';
  if (*s == '+' || *s == '-') ++s;
  if (!NasFilioIsDigit(*s)) return false;
  while (NasFilioIsDigit(*s)) ++s;
  return *s == '\0';
}

// Notes the field read as a number when it is not a whole one and no field of the card
// was noted before it.
[[gnu::noinline]] void NasFilioNoteBad(vdm_NASFilio* p, int index)
{
  if (p->badfield) return;
  p->badfield = index + 1;
  NasFilioCopy(p->badtext, VDM_NASFILIO_FIELD, p->fields[index], VDM_NASFILIO_FIELD - 1);
}

[[gnu::noinline]] void NasFilioNoteField(vdm_NASFilio* p, int index)
{
  if (!NasFilioWholeNumber(p->fields[index])) NasFilioNoteBad(p, index);
}

// After the integer read at s: the field goes on with more than blanks.
[[gnu::always_inline]] inline bool NasFilioIntGoesOn(const char* s)
{
  s += (*s == '+' || *s == '-');
  while (NasFilioIsDigit(*s)) ++s;
  while (*s == ' ') ++s;
  return *s != '\0';
}

[[gnu::always_inline]] inline int NasFilioFieldIntAt(vdm_NASFilio* p, int index)
{
  if (index < 0 || index >= p->numfields) return 0;
  const char* s = p->fields[index];
  int v = 0;
  // (a field blank in its first eight columns, common too, goes to the blanks' count
  // at once)
  uint64_t first;
  std::memcpy(&first, s, 8);
  if (first != kNasFilioOnes * ' ' && (NasFilioUnsignedInt(s, &v) || NasFilioAlignedInt(s, &v)))
    return v;
  s = NasFilioFieldStart(s);
  if (!*s) return 0;  // a blank field
  if (!NasFilioQuickInt(s, &v) && !NasFilioLeadingInt(s, &v)) {
    NasFilioNoteField(p, index);
    return 0;
  }
  if (!NasFilioIntGoesOn(s)) return v;
  // Digits, a blank and more ("1 2") are not the integer the first digits make: noted for
  // refusal, whatever the digits after the blank would make of it (a real drops the blanks).
  const char* t = s + (*s == '+' || *s == '-');
  while (NasFilioIsDigit(*t)) ++t;
  if (*t == ' ') {
    NasFilioNoteBad(p, index);
    return v;
  }
  // (an integer field written as a real, "1.", keeps the integer it begins with)
  NasFilioNoteField(p, index);
  return v;
}

}  // namespace

int vdm_NASFilioFieldInt(vdm_NASFilio* p, int index)
{
  return NasFilioFieldIntAt(p, index);
}

void vdm_NASFilioFieldIntStep(vdm_NASFilio* p, int first, int step, int count, int* values)
{
  for (int k = 0; k < count; ++k) values[k] = NasFilioFieldIntAt(p, first + k * step);
}

void vdm_NASFilioFieldInt2(vdm_NASFilio* p, int index, int values[2])
{
  values[0] = vdm_NASFilioFieldInt(p, index);
  values[1] = vdm_NASFilioFieldInt(p, index + 1);
}

void vdm_NASFilioFieldInts(vdm_NASFilio* p, int index, int count, int* values)
{
  for (int k = 0; k < count; ++k) values[k] = NasFilioToInt(vdm_NASFilioFieldReal(p, index + k));
}

namespace {

// from_chars of from..end; out of range, the sign of an overflow is kept and
// an underflow is 0; a text that is no number gives 0.
double NasFilioConvert(const char* from, const char* end)
{
  double v = 0.0;
  if (vsy_CFormatQuickDecimal(from, end, &v)) return v;
  const auto r = std::from_chars(from, end, v);
  if (r.ec == std::errc()) return v;
  if (r.ec == std::errc::result_out_of_range) {
    const char* e = from;
    while (e < end && *e != 'E' && *e != 'e') ++e;
    const bool negexp = e < end && e + 1 < end && e[1] == '-';
    if (negexp) return 0.0;
    return *from == '-' ? -HUGE_VAL : HUGE_VAL;
  }
  return 0.0;
}

// The end of the plain number text begins with (a sign, digits with or without
// a point, an exponent of E and digits with or without a sign) when only blanks
// follow it, else nullptr: such a field reads as it stands, for the rewriting
// of the NASTRAN forms leaves it as it is.
const char* NasFilioPlainNumber(const char* text)
{
  const char* c = text + (*text == '+' || *text == '-');
  int digits = 0;
  while (NasFilioIsDigit(*c)) ++c, ++digits;
  if (*c == '.') {
    ++c;
    while (NasFilioIsDigit(*c)) ++c, ++digits;
  }
  if (digits == 0) return nullptr;
  if (*c == 'E' || *c == 'e') {
    const char* e = c + 1;
    if (*e == '+' || *e == '-') ++e;
    if (!NasFilioIsDigit(*e)) return nullptr;
    while (NasFilioIsDigit(*e)) ++e;
    c = e;
  }
  const char* end = c;
  while (*c == ' ') ++c;
  return *c ? nullptr : end;
}

}  // namespace

namespace {

// A NASTRAN real in its common forms, read in one scan: blanks around it, an
// optional sign, digits with or without a point, and an exponent written with
// E, e, D or d or as a sign alone (1.5-3). True with the value when its digits
// and power of ten are within the bounds of the kit's quick decimal
// conversion, which then gives what the rewriting and the full conversion
// give; false for every other text, which takes them.
bool NasFilioQuickReal(const char* s, double* value)
{
  constexpr uint64_t kExact = uint64_t(1) << 53;
  while (*s == ' ') ++s;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  uint64_t m = 0;
  int scale = 0;
  bool digit = false;
  for (; NasFilioIsDigit(*s); ++s, digit = true) {
    if (m >= kExact) return false;
    m = m * 10 + uint64_t(*s - '0');
  }
  if (*s == '.') {
    for (++s; NasFilioIsDigit(*s); ++s, digit = true, --scale) {
      if (m >= kExact) return false;
      m = m * 10 + uint64_t(*s - '0');
    }
  }
  if (!digit) return false;
  const bool letter = *s == 'E' || *s == 'e' || *s == 'D' || *s == 'd';
  if (letter || *s == '+' || *s == '-') {
    s += letter;
    bool negexp = false;
    if (*s == '+' || *s == '-') negexp = *s++ == '-';
    if (!NasFilioIsDigit(*s)) return false;
    int x = 0;
    for (; NasFilioIsDigit(*s); ++s)
      if ((x = x * 10 + (*s - '0')) > 1000) return false;
    scale += negexp ? -x : x;
  }
  while (*s == ' ') ++s;
  return !*s && vsy_CFormatExactDecimal(m, scale, neg, value);
}

}  // namespace

double vdm_NASFilioRealText(const char* text)
{
  double quick = 0.0;
  if (NasFilioQuickReal(text, &quick)) return quick;
  const char* lead = text;
  while (*lead == ' ') ++lead;
  if (!*lead) return 0.0;  // a blank field, the most common of all
  if (const char* end = NasFilioPlainNumber(lead))
    return NasFilioConvert(lead + (*lead == '+'), end);
  char buf[2 * VDM_NASFILIO_FIELD + 2];
  int n = 0;
  for (const char* s = text; *s && n < int(sizeof buf) - 3; ++s) {
    char c = *s;
    if (NasFilioIsSpace(c)) continue;
    if (c == 'D' || c == 'd') c = 'E';
    if ((c == '+' || c == '-') && n > 0 && buf[n - 1] != 'E' && buf[n - 1] != 'e') buf[n++] = 'E';
    buf[n++] = c;
  }
  buf[n] = '\0';
  if (n == 0) return 0.0;  // a blank field, the most common of all
  const char* from = buf;
  if (*from == '+' && from[1] != '-' && from[1] != '+') ++from;
  return NasFilioConvert(from, buf + n);
}

namespace {

// True when the field holds blanks alone before its end within its first 9 bytes (or is
// empty): the most common field of all, told by one word.
bool NasFilioBlankWord(const char* field)
{
  uint64_t w;
  std::memcpy(&w, field, 8);
  const uint64_t other = ((((w ^ (kNasFilioOnes * ' ')) & ~kNasFilioHigh) + ~kNasFilioHigh) |
                          (w ^ (kNasFilioOnes * ' '))) &
                         kNasFilioHigh;
  return field[other ? __builtin_ctzll(other) / 8 : 8] == '\0';
}

// NasFilioQuickReal of a field in its most common forms, blanks alone (0.0) or blanks, an
// optional sign, at most seven digits before a point and seven after it, and blanks, its
// digit runs read a word at a time; false for every other text, which NasFilioQuickReal
// and the rewriting take. field is a field of the reader, whose room lets a word be read
// anywhere in its text.
[[gnu::always_inline]] inline bool NasFilioWordReal(const char* field, double* value)
{
  static constexpr uint64_t kPowers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
  const char* s = NasFilioFieldStart(field);
  if (!*s) {
    *value = 0.0;  // a blank field, the most common of all
    return true;
  }
  const bool neg = *s == '-';
  s += (*s == '+' || *s == '-');
  auto digitRun = [](const char* at, uint64_t* run) {
    uint64_t w;
    std::memcpy(&w, at, 8);
    const uint64_t nondigits = vsy_CFormatNonDigits(w);
    const int n = nondigits ? __builtin_ctzll(nondigits) / 8 : 8;
    *run = vsy_CFormatDigitsValue(w, n);
    return n;
  };
  uint64_t m = 0, fraction = 0;
  const int whole = digitRun(s, &m);
  if (whole == 8) return false;
  s += whole;
  int scale = 0;
  if (*s == '.') {
    const int part = digitRun(++s, &fraction);
    if (part == 8) return false;
    m = m * kPowers[part] + fraction;
    scale = -part;
    s += part;
  }
  if (whole == 0 && scale == 0) return false;
  while (*s == ' ') ++s;
  return !*s && vsy_CFormatExactDecimal(m, scale, neg, value);
}

[[gnu::always_inline]] inline double NasFilioFieldRealAt(vdm_NASFilio* p, int index)
{
  if (index < 0 || index >= p->numfields) return 0.0;
  double v = 0.0;
  if (NasFilioWordReal(p->fields[index], &v)) return v;
  NasFilioNoteField(p, index);
  return vdm_NASFilioRealText(p->fields[index]);
}

}  // namespace

double vdm_NASFilioFieldReal(vdm_NASFilio* p, int index)
{
  return NasFilioFieldRealAt(p, index);
}

void vdm_NASFilioFieldReal3(vdm_NASFilio* p, int index, double values[3])
{
  for (int k = 0; k < 3; ++k) values[k] = NasFilioFieldRealAt(p, index + k);
}

float vdm_NASFilioFieldFloat(vdm_NASFilio* p, int index)
{
  const double d = vdm_NASFilioFieldReal(p, index);
  // a finite value beyond the float range must not be converted as it stands
  if (d > FLT_MAX && std::isfinite(d)) return FLT_MAX;
  if (d < -FLT_MAX && std::isfinite(d)) return -FLT_MAX;
  return float(d);
}

void vdm_NASFilioFieldVec(vdm_NASFilio* p, int index, float values[3])
{
  for (int k = 0; k < 3; ++k) values[k] = vdm_NASFilioFieldFloat(p, index + k);
}

int vdm_NASFilioFieldBlank(vdm_NASFilio* p, int index)
{
  if (index >= 0 && index < p->numfields && NasFilioBlankWord(p->fields[index])) return 1;
  for (const char* s = vdm_NASFilioFieldText(p, index); *s; ++s)
    if (!NasFilioIsSpace(*s)) return 0;
  return 1;
}

int vdm_NASFilioFieldNoDigit(vdm_NASFilio* p, int index)
{
  if (index < 0 || index >= p->numfields) return 0;
  for (const char* s = p->fields[index]; *s; ++s)
    if (NasFilioIsDigit(*s)) return 0;
  return 1;
}

void vdm_NASFilioCardPath(vdm_NASFilio* p, char* path)
{
  path[0] = '\0';
  for (const NasFilioEntry* e = p->top; e; e = e->below)
    if (e->level == p->cardlevel) NasFilioCopy(path, kNasFilioPath, e->path, kNasFilioPath - 1);
}

int vdm_NASFilioSawEndData(vdm_NASFilio* p)
{
  return p->enddata;
}

int vdm_NASFilioNulLine(vdm_NASFilio* p, char* path)
{
  path[0] = '\0';
  if (!p->nulline) return 0;
  NasFilioCopy(path, kNasFilioPath, p->nulpath, kNasFilioPath - 1);
  return p->nulline;
}

int vdm_NASFilioBadField(vdm_NASFilio* p, char* text, char* path)
{
  text[0] = path[0] = '\0';
  if (!p->badfield) return 0;
  NasFilioCopy(text, VDM_NASFILIO_FIELD, p->badtext, VDM_NASFILIO_FIELD - 1);
  vdm_NASFilioCardPath(p, path);
  return p->badfield;
}

int vdm_NASFilioFieldLine(vdm_NASFilio* p, int index)
{
  int line = p->cardline;
  for (int k = 0; k < p->numlines && p->cardlines[k][0] <= index; ++k) line = p->cardlines[k][1];
  return line;
}

int vdm_NASFilioFieldIsWord(vdm_NASFilio* p, int index)
{
  const char* s = vdm_NASFilioFieldText(p, index);
  while (NasFilioIsSpace(*s)) ++s;
  return *s && !NasFilioIsDigit(*s) && *s != '.' && *s != '+' && *s != '-';
}

int vdm_NASFilioFieldIsInt(vdm_NASFilio* p, int index)
{
  if (index < 0 || index >= p->numfields) return 0;
  for (const char* s = p->fields[index]; *s; ++s)
    if (!NasFilioIsSpace(*s) && !NasFilioIsDigit(*s) && *s != '+' && *s != '-') return 0;
  return 1;
}

namespace {

// The line with its first `c` replaced by a blank; the position of the first
// blank (-1 when there is none).
int NasFilioCommandPrepare(vdm_NASFilio* p, char c)
{
  p->textlen = -1;
  char* q = std::strchr(p->line, c);
  if (q) *q = ' ';
  char* lf = std::strchr(p->line, '\n');
  if (lf) *lf = '\0';
  const char* b = std::strchr(p->line, ' ');
  return b ? int(b - p->line) : -1;
}

void NasFilioAfterBlanks(vdm_NASFilio* p, int blank, char* text)
{
  text[0] = '\0';
  NasFilioTrimRight(p->line);
  p->linelen = int(std::strlen(p->line));
  if (blank < 0 || blank >= p->linelen) return;
  const char* s = p->line + blank;
  while (*s == ' ') ++s;
  NasFilioCopy(text, VDM_NASFILIO_LINE, s, VDM_NASFILIO_LINE - 1);
}

}  // namespace

void vdm_NASFilioCommandInt(vdm_NASFilio* p, int* value)
{
  const int blank = NasFilioCommandPrepare(p, '=');
  if (blank < 0) {
    *value = 0;
    return;
  }
  int v = 0;
  if (NasFilioLeadingInt(p->line + blank, &v)) *value = v;
}

void vdm_NASFilioCommandText(vdm_NASFilio* p, char* text)
{
  const int blank = NasFilioCommandPrepare(p, '=');
  NasFilioAfterBlanks(p, blank, text);
}

void vdm_NASFilioCommandParen(vdm_NASFilio* p, char* text)
{
  p->textlen = -1;
  text[0] = '\0';
  char* open = std::strchr(p->line, '(');
  if (!open) return;
  *open = ' ';
  char* close = std::strchr(p->line, ')');
  if (close) *close = '\0';
  const char* b = std::strchr(p->line, ' ');
  NasFilioAfterBlanks(p, b ? int(b - p->line) : -1, text);
}
