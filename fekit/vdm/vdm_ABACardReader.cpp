#include "vdm/vdm_ABACardReader.h"

#include "vdm/vdm_ABACardReader_p.h"
#include "vdm/vdm_LibFrame.h"
#include "vdm/vdm_LibraryUtil.h"
#include "vsy/vsy_CFormat_p.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_MemUtil.h"
#include "vsy/vsy_Path.h"
#include "vsy/vsy_Str.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kAbaCardSlots = 128;
constexpr int kAbaCardText = 256;   // 255 characters and the terminator
constexpr int kAbaCardName = 1024;  // file names: 1023 characters
constexpr int kAbaCardMessage = VDM_ABACARDREADER_MESSAGE;
constexpr int kAbaCardParamString = 260;
constexpr int kAbaCardFirstBlock = 100;
constexpr int kAbaCardFirstStack = 10;
constexpr int kAbaCardTextTestBytes = 83;
constexpr int kAbaCardReadAhead = 1 << 16;
constexpr int kAbaCardFirstEnds = 256;  // data ends noted before the list grows

// Where the data cards of a keyword card of the main deck end: the
// position of the line after them and the deck's line count before it.
struct CardDataEnd {
  int64_t card;
  int64_t end;
  int lines;
};

struct CardParamEntry {
  int type;  // 10 integer, 11 double, 12 string
  double dvalue;
  int ivalue;
  char svalue[kAbaCardParamString];
};

}  // namespace

struct vdm_ABACardReader {
  int ierr;
  // The refusal of the first number item that was not one (kept with ierr).
  char message[kAbaCardMessage];
  // Why the last keyword card was not one.
  char cause[kAbaCardMessage];
  int includemode;
  FILE* deckfile;
  FILE* datafile;
  FILE* reading;
  char line[kAbaCardText];
  // Lines are cut from a block read ahead of the file being read: the file
  // stands that many bytes past the reader's own position until the reader
  // leaves it, seeks in it or closes it.
  FILE* aheadfile;
  int aheadpos;
  int aheadlen;
  char ahead[kAbaCardReadAhead];
  char* cardstart;
  int cardlen;       // the characters from cardstart to the end of the line last read
  int lasteol;       // the line last read ended with a line end
  int lastfromdata;  // the line last read came from the data file
  int count;
  int types[kAbaCardSlots];
  int ints[kAbaCardSlots];
  double dbls[kAbaCardSlots];
  int refs[kAbaCardSlots];
  char texts[kAbaCardSlots][kAbaCardText];
  // An item of a plain number line keeps its text in the line until it is
  // asked for: where it begins there (null once copied into texts) and its
  // length.
  char* textat[kAbaCardSlots];
  int textlen[kAbaCardSlots];
  char names[kAbaCardSlots][kAbaCardText];
  char keyword[kAbaCardText];
  int lastbytes;  // bytes the last line took from its file
  int64_t cardpos;
  FILE* cardfile;     // the file the current keyword card began in
  int cardlinecount;  // its line count before the card
  int carddepth;      // the include level it began in
  int cardevents;     // events before it
  int64_t cardafter;  // the position right after it, and the line count there
  int cardafterlines;
  // Files entered or left (an include, a data file): a keyword's data with
  // one among them cannot be passed over by a jump.
  int events;
  // The data ends noted, by ascending card position.
  CardDataEnd* ends;
  int nends;
  int capends;
  int keywordcurrent;
  int stackcap;
  int depth;
  FILE** stackfiles;
  int* stacklines;
  char (*stacknames)[kAbaCardName];
  int decklines;
  char deckname[kAbaCardName];
  char mainname[kAbaCardName];
  int datalines;
  char dataname[kAbaCardName];
  int readkind;
  CardParamEntry** blocks;
  int nblocks;
  int nparam;
  int capparam;
  vsy_Dictionary* dict;
};

namespace {

bool CardIsLetter(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char CardUpper(char c)
{
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool CardIsBlank(char c)
{
  return c == ' ' || c == '\t';
}

// Copies at most size - 1 characters and terminates.
void CardCopy(char* to, const char* from, int size)
{
  const size_t n = from ? strnlen(from, size_t(size - 1)) : 0;
  if (n) std::memmove(to, from, n);
  to[n] = '\0';
}

void CardClearSlot(vdm_ABACardReader* p, int i)
{
  p->types[i] = 0;
  p->ints[i] = 0;
  p->dbls[i] = 0.0;
  p->refs[i] = 0;
  p->texts[i][0] = '\0';
  p->textat[i] = nullptr;
  p->names[i][0] = '\0';
}

// The text of slot i, copied out of the line when it is still kept there.
const char* CardSlotText(vdm_ABACardReader* p, int i)
{
  if (char* at = p->textat[i]) {
    std::memcpy(p->texts[i], at, size_t(p->textlen[i]));
    p->texts[i][p->textlen[i]] = '\0';
    p->textat[i] = nullptr;
  }
  return p->texts[i];
}

// Copies the texts still kept in the line into their slots, before the line
// is written over while the items stay readable.
void CardKeepTexts(vdm_ABACardReader* p)
{
  for (int i = 0; i < p->count; ++i) CardSlotText(p, i);
}

void CardClearAll(vdm_ABACardReader* p)
{
  for (int i = 0; i < kAbaCardSlots; ++i) CardClearSlot(p, i);
  p->count = 0;
}

// Gives the file the read-ahead was taken from back its place: the bytes
// not yet cut into lines are read again from the file.
void CardSyncAhead(vdm_ABACardReader* p)
{
  if (p->aheadfile && p->aheadpos < p->aheadlen)
    vsy_FileSeek64(p->aheadfile, int64_t(ftello(p->aheadfile)) - (p->aheadlen - p->aheadpos),
                   SEEK_SET);
  p->aheadfile = nullptr;
  p->aheadpos = p->aheadlen = 0;
}

// The reader's position in f.
int64_t CardTell(vdm_ABACardReader* p, FILE* f)
{
  if (!f) return 0;
  const int64_t at = int64_t(ftello(f));
  return f == p->aheadfile ? at - (p->aheadlen - p->aheadpos) : at;
}

void CardSeek(vdm_ABACardReader* p, FILE* f, int64_t at)
{
  if (f == p->aheadfile) {
    p->aheadfile = nullptr;
    p->aheadpos = p->aheadlen = 0;
  }
  vsy_FileSeek64(f, at, SEEK_SET);
}

// The next byte of the file being read, or EOF.
int CardGetByte(vdm_ABACardReader* p)
{
  if (p->aheadpos == p->aheadlen) {
    p->aheadpos = 0;
    p->aheadlen = int(std::fread(p->ahead, 1, sizeof p->ahead, p->aheadfile));
    if (p->aheadlen == 0) return EOF;
  }
  return static_cast<unsigned char>(p->ahead[p->aheadpos++]);
}

// Reads up to size - 1 bytes into line, through the first line end: the bytes
// taken (a NUL among them counts too).
int CardGetLine(vdm_ABACardReader* p, char* line, int size)
{
  int lf = 0;
  return vdm_FileAheadLine(p->aheadfile, p->ahead, int(sizeof p->ahead), &p->aheadpos, &p->aheadlen,
                           line, size, &lf);
}

// 1 when both streams name the same file.
bool CardSameFile(FILE* a, FILE* b)
{
  if (!a || !b) return false;
  struct stat sa, sb;
  if (fstat(fileno(a), &sa) != 0 || fstat(fileno(b), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// fopen "rb" of a regular file: a folder opens but reads nothing, and a pipe or
// a device could hold the read for ever.
FILE* CardOpenFile(const char* path)
{
  struct stat st;
  if (!path[0] || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  FILE* f = std::fopen(path, "rb");
  if (f && (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
    std::fclose(f);
    f = nullptr;
  }
  return f;
}

bool CardIsDriveName(const char* name)
{
  return CardIsLetter(name[0]) && name[1] == ':' && (name[2] == '\\' || name[2] == '/');
}

// Opens a deck file (the main deck or an include file): 0, 6 or 12.
int CardOpenDeck(vdm_ABACardReader* p, const char* path)
{
  FILE* f = CardOpenFile(path);
  if (!f) return SYS_ERROR_FILE;
  int code = 0;
  vdm_FileCheckText(f, kAbaCardTextTestBytes, &code);
  if (code != 0) {
    std::fclose(f);
    return SYS_ERROR_FORMAT;
  }
  char first[kAbaCardText];
  if (!std::fgets(first, kAbaCardText, f)) {
    std::fclose(f);
    return SYS_ERROR_FORMAT;
  }
  vsy_FileTextStart(f);
  p->deckfile = f;
  p->reading = f;
  p->decklines = 0;
  if (!p->deckname[0]) CardCopy(p->mainname, path, kAbaCardName);
  CardCopy(p->deckname, path, kAbaCardName);
  CardClearAll(p);
  p->keywordcurrent = 0;
  return 0;
}

// Takes the outer level off the include stack (the current deck file is the
// caller's to close).
void CardPopLevel(vdm_ABACardReader* p)
{
  ++p->events;
  --p->depth;
  p->deckfile = p->stackfiles[p->depth];
  p->decklines = p->stacklines[p->depth];
  CardCopy(p->deckname, p->stacknames[p->depth], kAbaCardName);
  p->stackfiles[p->depth] = nullptr;
  p->stacknames[p->depth][0] = '\0';
  if (!p->datafile) p->reading = p->deckfile;
}

void CardCloseData(vdm_ABACardReader* p)
{
  if (!p->datafile) return;
  ++p->events;
  if (p->aheadfile == p->datafile) CardSyncAhead(p);
  std::fclose(p->datafile);
  if (p->reading == p->datafile) p->reading = p->deckfile;
  p->datafile = nullptr;
}

enum AbaCardFetch { kAbaCardLine, kAbaCardEnd };

// Reads the next physical line into line; popped is set when an include level
// was left on the way. Comment lines are skipped unless keepComments is set.
AbaCardFetch CardFetchLine(vdm_ABACardReader* p, bool* popped, bool keepComments = false)
{
  for (;;) {
    // Byte by byte: the count taken locates the line for a put-back without
    // asking the stream for its position on every line.
    if (p->reading != p->aheadfile) {
      CardSyncAhead(p);
      p->aheadfile = p->reading;
    }
    int c = 0;
    int n = CardGetLine(p, p->line, kAbaCardText);
    int taken = n;
    if (n == 0) {
      if (p->reading == p->datafile) {
        CardCloseData(p);
        continue;
      }
      if (p->depth > 0) {
        CardSyncAhead(p);
        std::fclose(p->deckfile);
        p->deckfile = nullptr;
        CardPopLevel(p);
        if (popped) *popped = true;
        continue;
      }
      p->line[0] = '\0';
      p->cardstart = p->line;
      p->lastfromdata = 0;
      return kAbaCardEnd;
    }
    p->lastfromdata = p->reading == p->datafile ? 1 : 0;
    if (p->lastfromdata)
      ++p->datalines;
    else
      ++p->decklines;
    bool eol = p->line[n - 1] == '\n';
    if (!eol && n == kAbaCardText - 1) {
      // A piece of exactly 255 characters: a line end right behind it belongs
      // to this piece, not to an empty line of its own.
      c = CardGetByte(p);
      if (c == '\n') {
        eol = true;
        ++taken;
      } else if (c == '\r') {
        ++taken;
        const int c2 = CardGetByte(p);
        if (c2 == '\n') {
          eol = true;
          ++taken;
        } else if (c2 != EOF) {
          --p->aheadpos;
        }
      } else if (c != EOF) {
        --p->aheadpos;
      }
    }
    p->lastbytes = taken;
    const int bytes = n;
    n = int(std::strlen(p->line));
    // A NUL would end the line's text where the line goes on: a deck of text holds none.
    if (n < bytes && !p->ierr) {
      std::snprintf(p->message, sizeof p->message,
                    "Zero byte in a line of text, line= %d, filename= %s",
                    p->lastfromdata ? p->datalines : p->decklines,
                    p->lastfromdata ? p->dataname : p->deckname);
      p->ierr = SYS_ERROR_FORMAT;
    }
    p->lasteol = eol ? 1 : 0;
    while (n > 0 && (p->line[n - 1] == '\n' || p->line[n - 1] == '\r')) p->line[--n] = '\0';
    char* s = p->line;
    while (CardIsBlank(*s)) ++s;
    p->cardstart = s;
    p->cardlen = n - int(s - p->line);
    if (!keepComments && s[0] == '*' && s[1] == '*') continue;
    return kAbaCardLine;
  }
}

// Puts the line last read back for the next read.
void CardPutBack(vdm_ABACardReader* p)
{
  if (p->reading == p->aheadfile && p->aheadpos >= p->lastbytes)
    p->aheadpos -= p->lastbytes;
  else
    CardSeek(p, p->reading, CardTell(p, p->reading) - p->lastbytes);
  if (p->lastfromdata)
    --p->datalines;
  else
    --p->decklines;
}

CardParamEntry* CardFindParam(vdm_ABACardReader* p, const char* name)
{
  void* data = nullptr;
  vsy_DictionaryLookup(p->dict, name, &data);
  return static_cast<CardParamEntry*>(data);
}

// A real the classifier reads as it stands (a sign, digits, a point, an E
// exponent): its rewriting adds only a leading zero, a point or an exponent
// sign, none of which changes the value. Long texts stay with the classifier,
// which refuses what it cannot rewrite within its buffer.
bool CardIsPlainReal(const char* t)
{
  const char* c = t + (t[0] == '+' || t[0] == '-');
  int digits = 0;
  while (*c >= '0' && *c <= '9') ++c, ++digits;
  // Digits alone are an integer, however many.
  if (*c != '.' && *c != 'E' && *c != 'e') return false;
  if (*c == '.') {
    ++c;
    while (*c >= '0' && *c <= '9') ++c, ++digits;
  }
  if (digits == 0) return false;
  if (*c == 'E' || *c == 'e') {
    ++c;
    if (*c == '+' || *c == '-') ++c;
    int exponent = 0;
    while (*c >= '0' && *c <= '9') ++c, ++exponent;
    if (exponent == 0) return false;
  }
  return !*c && c - t <= 100;
}

// Types an item of len characters (-1: not known): empty 0; a lone sign a text (3), which
// a read as a number refuses as it refuses "X2.9"; otherwise the kit's number classifier.
void CardClassify(vdm_ABACardReader* p, int i, int len = -1)
{
  const char* t = p->texts[i];
  p->ints[i] = 0;
  p->dbls[i] = 0.0;
  if (!t[0]) {
    p->types[i] = 0;
    return;
  }
  if ((t[0] == '+' || t[0] == '-') && !t[1]) {
    p->types[i] = 3;
    return;
  }
  if (!p->refs[i]) {
    // Plain integers of up to 18 digits, the bulk of a mesh deck, are read
    // here: the same value the classifier gives, without its rewriting.
    const char* d = t + (t[0] == '+' || t[0] == '-');
    long long v = 0;
    int digits = 0;
    while (digits < 18 && d[digits] >= '0' && d[digits] <= '9') v = v * 10 + (d[digits++] - '0');
    if (digits > 0 && !d[digits]) {
      if (t[0] == '-') v = -v;
      p->types[i] = 1;
      p->ints[i] = int(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
      p->dbls[i] = double(v);
      return;
    }
  }
  double real = 0.0;
  if (!p->refs[i] && CardIsPlainReal(t) &&
      (len >= 0 ? vsy_CFormatScanDoubleN(t, size_t(len), &real)
                : vsy_CFormatScanDouble(t, &real)) == 1) {
    p->types[i] = 4;
    p->dbls[i] = real;
    return;
  }
  int kind = 0, iv = 0;
  double dv = 0.0;
  vsy_StrParseNumber(t, p->refs[i], &kind, &iv, &dv);
  p->types[i] = kind;
  if (kind == 1 || kind == 4) {
    p->ints[i] = iv;
    p->dbls[i] = dv;
  }
}

// Replaces a reference <name> by the parameter's value.
void CardReplaceReference(vdm_ABACardReader* p, int i)
{
  if (p->types[i] != 3) return;
  char* t = p->texts[i];
  const size_t n = std::strlen(t);
  if (n < 2 || t[0] != '<' || t[n - 1] != '>') return;
  char name[kAbaCardText];
  std::memcpy(name, t + 1, n - 2);
  name[n - 2] = '\0';
  const CardParamEntry* e = CardFindParam(p, name);
  if (!e) return;
  if (e->type == 12) {
    CardCopy(t, e->svalue, kAbaCardText);
  } else if (e->type == 10) {
    p->types[i] = 1;
    p->ints[i] = e->ivalue;
    p->dbls[i] = double(e->ivalue);
  } else if (e->type == 11) {
    p->types[i] = 4;
    p->ints[i] = 0;
    p->dbls[i] = e->dvalue;
  }
}

bool CardIsNumberChar(char c)
{
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+';
}

// Appends a character to a slot text; false when it is full.
bool CardAppend(char* text, int* len, char c)
{
  if (*len >= kAbaCardText - 1) return false;
  text[(*len)++] = c;
  text[*len] = '\0';
  return true;
}

// Opens a new item or parameter slot; false beyond the last slot.
bool CardOpenSlot(vdm_ABACardReader* p)
{
  if (p->count >= kAbaCardSlots) return false;
  CardClearSlot(p, p->count);
  ++p->count;
  return true;
}

enum CardScanState { kAbaCardInKeyword, kAbaCardInName, kAbaCardInValue };

// The scan of one keyword card across its lines.
struct CardKeywordScan {
  CardScanState state = kAbaCardInKeyword;
  bool quoted = false;
};

// Scans one line of a keyword card; false on a malformed card. appended tells
// whether anything went into the token open at the end of the line (the
// keyword, a name or a value): when nothing did, the card goes on.
bool CardScanKeywordLine(vdm_ABACardReader* p, char* s, CardKeywordScan* k, bool* appended,
                         int* stop)
{
  *appended = false;
  *stop = -1;
  for (int n = 0; s[n] && n < kAbaCardText - 1; ++n) {
    char c = s[n];
    if (c == '\t') s[n] = c = ' ';
    if (k->state == kAbaCardInValue && c == '"') {
      k->quoted = !k->quoted;
      continue;
    }
    if (k->state == kAbaCardInValue && k->quoted) {
      char* v = p->texts[p->count - 1];
      int len = int(std::strlen(v));
      if (!CardAppend(v, &len, c)) return false;
      *appended = true;
      continue;
    }
    if (c == ' ') continue;
    if (k->state == kAbaCardInKeyword || k->state == kAbaCardInName) {
      if (CardIsLetter(c) || c == '-') {
        s[n] = c = CardUpper(c);
        char* to = k->state == kAbaCardInKeyword ? p->keyword : p->names[p->count - 1];
        int len = int(std::strlen(to));
        if (!CardAppend(to, &len, c)) return false;
        *appended = true;
      } else if (c == ',') {
        // An empty parameter (two commas with nothing between them) is no parameter.
        if (k->state == kAbaCardInName && !p->names[p->count - 1][0]) continue;
        if (!CardOpenSlot(p)) return false;
        k->state = kAbaCardInName;
        *appended = false;
      } else if (c == '=' && k->state == kAbaCardInName) {
        p->texts[p->count - 1][0] = '\0';
        k->state = kAbaCardInValue;
        *appended = false;
      } else {
        *stop = n;
        return false;
      }
      continue;
    }
    // Value state, outside quotes.
    if (c == ',') {
      if (!CardOpenSlot(p)) return false;
      k->state = kAbaCardInName;
      *appended = false;
      continue;
    }
    const char* name = p->names[p->count - 1];
    if (CardIsLetter(c) && std::strncmp(name, "INP", 3) != 0) s[n] = c = CardUpper(c);
    char* v = p->texts[p->count - 1];
    int len = int(std::strlen(v));
    if (!CardAppend(v, &len, c)) return false;
    *appended = true;
  }
  return true;
}

void CardKeywordFailed(vdm_ABACardReader* p, int* status)
{
  p->count = 0;
  p->keywordcurrent = 0;
  *status = 3;
}

// The line last read and the file it came from.
int CardLineNumber(const vdm_ABACardReader* p)
{
  return p->lastfromdata ? p->datalines : p->decklines;
}

const char* CardLineFile(const vdm_ABACardReader* p)
{
  return p->lastfromdata ? p->dataname : p->deckname;
}

// The line last read as the cause shows it: its first 80 characters.
std::string CardLineShown(const vdm_ABACardReader* p)
{
  std::string text(p->cardstart ? p->cardstart : "");
  if (text.size() > 80) text = text.substr(0, 80) + "...";
  return text;
}

// A keyword card refused: status 3, and the cause with the line and the file.
void CardKeywordRefused(vdm_ABACardReader* p, int* status, const std::string& what)
{
  std::snprintf(p->cause, sizeof p->cause, "%s, line= %d, filename= %s", what.c_str(),
                CardLineNumber(p), CardLineFile(p));
  CardKeywordFailed(p, status);
}

// Why the scan of a keyword card's line stopped at s[n]: a name holding a digit, a
// continuation line that is a data line, or a character no keyword line holds.
std::string CardScanCause(const vdm_ABACardReader* p, const char* s, int n, int state,
                          bool continued, int firstline)
{
  const char c = s[n];
  const std::string keyword = std::string("*") + p->keyword;
  if (continued && state == 1 && !p->names[p->count - 1][0])
    return std::string(c == '*' ? "Keyword line " : "Data line ") + CardLineShown(p) +
           " read as the continuation of the keyword line " + keyword + ", (line " +
           std::to_string(firstline) +
           "): a keyword line that ends with a comma goes on in the next line";
  if (c >= '0' && c <= '9') {
    // the name with its digits, as written
    std::string name = state == 0 ? p->keyword : p->names[p->count - 1];
    for (int k = n; s[k] && s[k] != ',' && s[k] != '=' && s[k] != ' '; ++k) name += CardUpper(s[k]);
    if (state == 0) return "Keyword with a digit, *" + name + ": no keyword of the Abaqus language";
    return "Parameter name with a digit, " + name + ", keyword " + keyword +
           ": no parameter of the Abaqus language";
  }
  return std::string("Character '") + c + "' in the " +
         (state == 0 ? std::string("keyword") : "parameter name") + " of the keyword line " +
         keyword;
}

// One keyword card; restart is set when an include level ended inside it, so
// that the caller reads the card again as the next keyword.
void CardReadKeyword(vdm_ABACardReader* p, int* status, bool* restart)
{
  p->count = 0;
  p->readkind = 0;
  p->cause[0] = '\0';
  *status = 1;
  *restart = false;
  if (!p->reading) {
    *status = 3;
    return;
  }
  CardKeywordScan scan;
  bool first = true;
  for (;;) {
    bool popped = false;
    if (CardFetchLine(p, &popped) == kAbaCardEnd) {
      p->count = 0;
      *status = 4;
      return;
    }
    if (popped) {
      *restart = true;
      if (!first) {
        // The unfinished card of the include file ends with it.
        p->count = 0;
        p->keywordcurrent = 0;
      }
      CardPutBack(p);
      return;
    }
    if (first) {
      p->cardpos = CardTell(p, p->reading) - p->lastbytes;
      p->cardfile = p->reading;
      p->cardlinecount = (p->lastfromdata ? p->datalines : p->decklines) - 1;
      p->carddepth = p->depth;
      p->cardevents = p->events;
    }
    char* s = p->cardstart;
    bool blank = true;
    for (const char* c = s; *c; ++c)
      if (!CardIsBlank(*c)) blank = false;
    if (blank) {
      p->count = 0;
      *status = 6;
      return;
    }
    const bool continued = !first;
    if (first) {
      if (s[0] != '*') {
        // Where a keyword is looked for (before the first one, or behind a keyword's
        // data) the line is none of a deck's lines.
        const int line = CardLineNumber(p);
        CardKeywordRefused(p, status,
                           "Line " + std::to_string(line) + " (" + CardLineShown(p) +
                               ") is no keyword, comment or data line: " +
                               (line == 1 ? "a deck's first line is a keyword line or a comment"
                                          : "no keyword line before it takes data lines"));
        return;
      }
      p->keywordcurrent = 1;
      p->keyword[0] = '\0';
      ++s;
      first = false;
    } else if (s[0] == '*' && scan.state == kAbaCardInKeyword && !p->keyword[0]) {
      // A line of a star alone before a keyword line is an empty keyword line: no card,
      // and the keyword line is the next one.
      CardPutBack(p);
      p->count = 0;
      p->keywordcurrent = 0;
      *status = 6;
      return;
    }
    const int firstline = p->cardlinecount + 1;
    bool appended = false;
    int stop = -1;
    if (!CardScanKeywordLine(p, s, &scan, &appended, &stop)) {
      if (stop < 0)
        CardKeywordRefused(p, status,
                           "Keyword line too long to read (more than 128 parameters, or a "
                           "name or value of more than 255 characters)");
      else
        CardKeywordRefused(p, status,
                           CardScanCause(p, s, stop, int(scan.state), continued, firstline));
      return;
    }
    if (appended) break;
  }
  for (int i = 0; i < p->count; ++i) {
    if (!p->names[i][0]) {
      CardKeywordRefused(
          p, status,
          std::string("Parameter value without a name in the keyword line *") + p->keyword);
      return;
    }
  }
  for (int i = 0; i < p->count; ++i) {
    CardClassify(p, i);
    CardReplaceReference(p, i);
  }
  p->cardafter = CardTell(p, p->reading);
  p->cardafterlines = p->lastfromdata ? p->datalines : p->decklines;
}

// The current keyword card began in the main deck, which is read now, and
// no file was entered or left since.
bool CardInMainDeck(const vdm_ABACardReader* p)
{
  return p->keywordcurrent && p->depth == 0 && p->carddepth == 0 && !p->datafile &&
         p->reading == p->deckfile && p->cardfile == p->deckfile && p->events == p->cardevents;
}

// The first noted end at or after a card position.
int CardFindEnd(const vdm_ABACardReader* p, int64_t card)
{
  int lo = 0, hi = p->nends;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (p->ends[mid].card < card)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Notes where the data of the current keyword card end (the reader stands
// at the line after them), for a later walk to jump to. Nothing is noted
// when memory runs out: the walk then reads the cards.
void CardNoteDataEnd(vdm_ABACardReader* p)
{
  if (!CardInMainDeck(p)) return;
  const int at = CardFindEnd(p, p->cardpos);
  if (at < p->nends && p->ends[at].card == p->cardpos) return;
  if (p->nends == p->capends) {
    const int cap = p->capends * 2;
    auto* grown =
        static_cast<CardDataEnd*>(vsy_Realloc(p->ends, sizeof(CardDataEnd) * size_t(cap)));
    if (!grown) return;
    p->ends = grown;
    p->capends = cap;
  }
  std::memmove(p->ends + at + 1, p->ends + at, sizeof(CardDataEnd) * size_t(p->nends - at));
  p->ends[at] = {p->cardpos, CardTell(p, p->reading), p->decklines};
  ++p->nends;
}

// A real of the len characters at t that the classifier reads as a plain real
// (a sign, digits with a point, an exponent of E and digits, or both), when
// the kit's exact quick conversion takes it whole: the value the classifier
// gives it, without its scans. False for any other item.
// marked: the item holds a point or an E.
bool CardQuickReal(const char* t, int len, bool marked, double* value)
{
  const char* from = t + (t[0] == '+');
  const char* end = t + len;
  const char* stop = nullptr;
  // (longer texts are the classifier's, which refuses what it cannot rewrite)
  return len <= 100 && from[0] != '+' && (from[0] != '-' || t == from) && marked &&
         vsy_CFormatQuickDecimal(from, end, value, &stop) && stop == end;
}

// The length of the run of decimal digits at c, which stops at limit: eight
// bytes at a time while the buffer holds them (a byte past the line's end is
// no digit, so the run never reaches beyond it).
[[gnu::always_inline]] inline int CardDigitRun(const char* c, const char* limit)
{
  int n = 0;
  for (; limit - (c + n) >= 8; n += 8) {
    uint64_t w;
    std::memcpy(&w, c + n, 8);
    if (const uint64_t other = vsy_CFormatNonDigits(w)) return n + __builtin_ctzll(other) / 8;
  }
  while (c + n < limit && c[n] >= '0' && c[n] <= '9') ++n;
  return n;
}

// The value of the run of 0 to 18 digits at c, read as one run: the last
// eight digits as one word where the buffer holds it.
[[gnu::always_inline]] inline long long CardDigitsValue(const char* c, int run, const char* limit)
{
  long long v = 0;
  int k = 0;
  if (run > 0 && limit - c >= (run > 8 ? run : 8)) {
    // (the digits before the last eight one by one)
    for (; k < run - 8; ++k) v = v * 10 + (c[k] - '0');
    const int n = run - k;
    uint64_t w;
    std::memcpy(&w, c + k, 8);
    const auto last = static_cast<long long>(vsy_CFormatDigitsValue(w, n));
    return k ? v * 100000000 + last : last;
  }
  for (; k < run; ++k) v = v * 10 + (c[k] - '0');
  return v;
}

bool CardEndsPlainItem(char c)
{
  return c == ',' || c == ' ' || c == '\0';
}

// The real of the common printed form at lead (its sign before it): run
// digits, a point and digits, up to 15 digits in all, an exponent of at most
// three digits, then the item's end. Its digits and power go to the kit's
// exact conversion as its quick reader would give them (too few digits for
// that reader's 2^53 limit, a power within its range), so the value is the
// same; the exponent letter is upper-cased. False, with nothing changed, for
// any other text and where the conversion is not exact.
bool CardPlainReal(char* lead, int run, bool neg, const char* limit, double* value, char** end)
{
  char* c = lead + run;
  char* fraction = c;
  int digits = 0;
  if (*c == '.') {
    fraction = c + 1;
    digits = CardDigitRun(fraction, limit);
    c = fraction + digits;
  }
  if (run + digits == 0 || run + digits > 15) return false;
  int scale = -digits;
  char* letter = nullptr;
  if (*c == 'e' || *c == 'E') {
    letter = c;
    char* e = c + 1;
    const bool negexp = *e == '-';
    if (*e == '-' || *e == '+') ++e;
    const int x = CardDigitRun(e, limit);
    if (x == 0 || x > 3) return false;
    const int power = int(CardDigitsValue(e, x, limit));
    scale += negexp ? -power : power;
    c = e + x;
  }
  if (!CardEndsPlainItem(*c)) return false;
  static constexpr long long kTens[] = {1,
                                        10,
                                        100,
                                        1000,
                                        10000,
                                        100000,
                                        1000000,
                                        10000000,
                                        100000000,
                                        1000000000,
                                        10000000000,
                                        100000000000,
                                        1000000000000,
                                        10000000000000,
                                        100000000000000,
                                        1000000000000000};
  const long long m =
      CardDigitsValue(lead, run, limit) * kTens[digits] + CardDigitsValue(fraction, digits, limit);
  if (!vsy_CFormatExactDecimal(uint64_t(m), scale, neg, value)) return false;
  if (letter) *letter = 'E';
  *end = c;
  return true;
}

// One item of a plain number line that is not of the two common forms:
// split and typed from start, c left behind it. False when the line is not
// plain.
bool CardPlainItemSlow(vdm_ABACardReader* p, int i, char* start, char** at)
{
  char* c = start;
  const bool neg = *c == '-';
  if (*c == '+' || *c == '-') ++c;
  long long v = 0;
  int digits = 0;
  while (*c >= '0' && *c <= '9') {
    if (digits < 18) v = v * 10 + (*c - '0');
    ++digits, ++c;
  }
  bool integer = digits > 0 && digits <= 18;
  bool marked = false;  // a point or an exponent letter
  while (CardIsNumberChar(*c) || *c == 'e' || *c == 'E') {
    if (*c == 'e') *c = 'E';
    marked = marked || *c == '.' || *c == 'E';
    integer = false;
    ++c;
  }
  *at = c;
  const int len = int(c - start);
  // an empty item, or an exponent letter first, is CardSplitData's
  if (len == 0 || *start == 'E' || len > kAbaCardText - 1) return false;
  std::memcpy(p->texts[i], start, size_t(len));
  p->texts[i][len] = '\0';
  double real = 0.0;
  if (integer) {
    const long long value = neg ? -v : v;
    p->types[i] = 1;
    p->ints[i] = int(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
    p->dbls[i] = double(value);
  } else if (CardQuickReal(start, len, marked, &real)) {
    p->types[i] = 4;
    p->dbls[i] = real;
  } else {
    CardClassify(p, i, len);
    CardReplaceReference(p, i);
  }
  return true;
}

// The data line of numbers alone, the bulk of a mesh deck: items of digits,
// points, signs and exponent letters, blanks around them, one comma between
// them. Split and typed here in one pass, as CardSplitData would (an exponent
// letter upper-cased in the item and the line, an item of a sign and up to 18
// digits an integer, the rest through the classifier). False, with nothing
// kept, for any other line, which CardSplitData splits.
bool CardSplitPlain(vdm_ABACardReader* p, char* s)
{
  const char* const limit = p->line + sizeof p->line;
  char* c = s;
  p->count = 0;
  for (;;) {
    while (*c == ' ') ++c;
    if (p->count >= kAbaCardSlots) return false;
    const int i = p->count++;
    // Every other field of the slot is written below, but for its name,
    // which no data card has and none asks for (a keyword card clears the
    // slots it opens).
    p->ints[i] = 0;
    p->refs[i] = 0;
    p->textat[i] = nullptr;
    char* start = c;
    char* lead = c + (*c == '+' || *c == '-');
    const int run = CardDigitRun(lead, limit);
    const char after = lead[run];
    const char* stop = nullptr;
    double real = 0.0;
    // a point, or digits and an exponent letter: a real or no number at all
    const bool realform = after == '.' || (run > 0 && (after == 'e' || after == 'E'));
    if (run > 0 && run <= 10 && CardEndsPlainItem(after)) {
      // An integer of up to ten digits, read as one run.
      long long v = CardDigitsValue(lead, run, limit);
      if (*start == '-') v = -v;
      c = lead + run;
      p->types[i] = 1;
      p->ints[i] = int(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
      p->dbls[i] = double(v);
    } else if (realform && CardPlainReal(lead, run, *start == '-', limit, &real, &c)) {
      p->types[i] = 4;
      p->dbls[i] = real;
    } else if (realform && vsy_CFormatQuickDecimal(start + (*start == '+'), limit, &real, &stop) &&
               CardEndsPlainItem(*stop) && stop - start <= 100) {
      // A real the kit's exact conversion takes whole: it stops at the
      // item's end, so that no number character is left for the classifier.
      c = const_cast<char*>(stop);
      for (char* e = lead + run; e < c; ++e)
        if (*e == 'e') *e = 'E';
      p->types[i] = 4;
      p->dbls[i] = real;
    } else {
      if (!CardPlainItemSlow(p, i, start, &c)) return false;
      start = nullptr;
    }
    if (start) {
      p->textat[i] = start;
      p->textlen[i] = int(c - start);
    }
    while (*c == ' ') ++c;
    if (*c == '\0') return true;
    if (*c != ',') return false;
    ++c;
  }
}

// Splits a data line into its items (kinds 1 and 2); false when malformed.
bool CardSplitData(vdm_ABACardReader* p, char* s, int kind, int* status)
{
  if (CardSplitPlain(p, s)) return true;
  p->count = 0;
  int commas = 0;
  if (!CardOpenSlot(p)) return false;
  int len = 0;
  bool quoted = false;
  bool any = false;  // a character went into the item (quotes included)
  bool firstLetter = false;
  bool blankAfter = false;  // a blank followed a character of a non-letter item
  bool appendedLast = false;
  int lens[kAbaCardSlots];  // the length of every item's text
  // An item that is one run of a sign and up to 18 digits, the bulk of a
  // mesh deck, is typed as its run is copied: the integer the classifier
  // gives it (candidate: its value, and the item's length after the run).
  bool typed[kAbaCardSlots];
  long long candvalue = 0;
  int candlen = -1;
  auto close = [&](int i) {
    lens[i] = len;
    typed[i] = candlen >= 0 && candlen == len;
    if (typed[i]) {
      p->types[i] = 1;
      p->ints[i] = int(static_cast<uint32_t>(static_cast<unsigned long long>(candvalue)));
      p->dbls[i] = double(candvalue);
    }
    candlen = -1;
  };
  for (int n = 0; s[n] && n < kAbaCardText - 1; ++n) {
    char c = s[n];
    char* text = p->texts[p->count - 1];
    if (c == '"') {
      if (blankAfter) return false;
      quoted = !quoted;
      continue;
    }
    if (quoted) {
      if (!any) firstLetter = CardIsLetter(c);
      if (!CardAppend(text, &len, c)) return false;
      any = appendedLast = true;
      continue;
    }
    if (CardIsNumberChar(c) && !blankAfter) {
      // A run of digits, points and signs goes into the item as it stands:
      // nothing in it is turned, checked or ends the item.
      // (copied as it is found: a run is a few characters)
      int k = n;
      bool digitsonly = !any && !p->refs[p->count - 1];
      long long v = 0;
      int digits = 0;
      while (k < kAbaCardText - 1 && CardIsNumberChar(s[k])) {
        if (len >= kAbaCardText - 1) return false;
        const char d = s[k];
        if (d >= '0' && d <= '9' && digits < 18) {
          v = v * 10 + (d - '0');
          ++digits;
        } else if (!((d == '+' || d == '-') && k == n)) {
          digitsonly = false;
        }
        text[len++] = d;
        ++k;
      }
      text[len] = '\0';
      candlen = digitsonly && digits > 0 ? len : -1;
      candvalue = s[n] == '-' ? -v : v;
      if (!any) firstLetter = false;
      any = appendedLast = true;
      n = k - 1;
      continue;
    }
    if (c == '\t') s[n] = c = ' ';
    if (c == ',') {
      ++commas;
      close(p->count - 1);
      if (!CardOpenSlot(p)) return false;
      len = 0;
      any = firstLetter = blankAfter = appendedLast = false;
      continue;
    }
    if (c == ' ') {
      if (any && !firstLetter) blankAfter = true;
      continue;
    }
    if (blankAfter) return false;
    if (c == '<') {
      if (any) return false;
      p->refs[p->count - 1] = 1;
      for (; s[n] && n < kAbaCardText - 1; ++n) {
        if (!CardAppend(text, &len, s[n])) return false;
        if (s[n] == '>') break;
      }
      any = appendedLast = true;
      if (!s[n] || n >= kAbaCardText - 1) break;
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || u > 126) return false;
    if (CardIsLetter(c)) s[n] = c = CardUpper(c);
    if (!any) firstLetter = CardIsLetter(c);
    if (!CardAppend(text, &len, c)) return false;
    any = appendedLast = true;
  }
  close(p->count - 1);
  if (!appendedLast) {
    // A trailing comma or an empty quoted last item: the item is dropped.
    --p->count;
    CardClearSlot(p, p->count);
    if (kind == 2 && commas + (p->count > 0 && p->texts[0][0] ? 1 : 0) > 1) *status = 5;
  }
  for (int i = 0; i < p->count; ++i) {
    if (!p->texts[i][0] || typed[i]) continue;
    CardClassify(p, i, lens[i]);
    CardReplaceReference(p, i);
  }
  return true;
}

// The refusal of an include: what went wrong with which file, the name looked for
// (when given), and the line of the including file.
void CardIncludeMessage(vdm_ABACardReader* p, const char* what, const char* include,
                        const char* looked)
{
  std::string text = std::string(what) + include;
  if (looked) text += std::string(", looked for= ") + looked;
  text += ", line= " + std::to_string(p->decklines) + ", filename= " + p->deckname;
  CardCopy(p->message, text.c_str(), kAbaCardMessage);
}

// A keyword line that begins with INCLUDE followed by a blank or a comma.
bool CardIsIncludeLine(const char* s)
{
  static const char kWord[] = "INCLUDE";
  for (int i = 0; i < 7; ++i)
    if (CardUpper(s[1 + i]) != kWord[i]) return false;
  return s[8] == ' ' || s[8] == '\t' || s[8] == ',';
}

// Token codes of a definition card; '=' is stored as a text token and kept
// apart here, since a sign after it is unary.
constexpr int kAbaDefLParen = 1;
constexpr int kAbaDefRParen = 2;
constexpr int kAbaDefUnaryPlus = 3;
constexpr int kAbaDefUnaryMinus = 4;
constexpr int kAbaDefPlus = 5;
constexpr int kAbaDefMinus = 6;
constexpr int kAbaDefDivide = 7;
constexpr int kAbaDefTimes = 8;
constexpr int kAbaDefPower = 9;
constexpr int kAbaDefInteger = 10;
constexpr int kAbaDefReal = 11;
constexpr int kAbaDefText = 12;
constexpr int kAbaDefEquals = 13;  // the scan's own mark; stored as text '='

// The state of one definition card while its lines are scanned: the tokens
// go straight into the item slots, a number, name or string being read
// waits here.
struct CardDefScan {
  vdm_ABACardReader* p;
  bool failed = false;
  int last = 0;  // code of the last token, kAbaDefEquals for '='
  // The pending number: its text, whether it has a point, its exponent
  // state (0 none, 1 the letter read, 2 its sign read, 3 a digit read).
  bool number = false;
  bool point = false;
  int exponent = 0;
  char numtext[kAbaCardText];
  int numlen = 0;
  // The pending word: 0 none, 1 a name, 2 a quoted string.
  int word = 0;
  char wordtext[kAbaCardText];
  int wordlen = 0;
};

bool CardDefIsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// A new token slot; false (the card malformed) beyond the reader's slots.
int CardDefSlot(CardDefScan* d)
{
  vdm_ABACardReader* p = d->p;
  if (p->count >= kAbaCardSlots) {
    d->failed = true;
    return -1;
  }
  const int i = p->count++;
  CardClearSlot(p, i);
  return i;
}

void CardDefAdd(CardDefScan* d, int code, const char* text = nullptr)
{
  const int i = CardDefSlot(d);
  if (i < 0) return;
  d->p->types[i] = code == kAbaDefEquals ? kAbaDefText : code;
  if (code == kAbaDefEquals) text = "=";
  if (text) CardCopy(d->p->texts[i], text, kAbaCardText);
  d->last = code;
}

void CardDefNumChar(CardDefScan* d, char c)
{
  if (d->numlen >= kAbaCardText - 1) {
    d->failed = true;
    return;
  }
  d->numtext[d->numlen++] = c;
  d->numtext[d->numlen] = '\0';
}

// Closes the pending number: "%d" when it is an integer, "%le" when real.
void CardDefCloseNumber(CardDefScan* d)
{
  if (!d->number || d->failed) return;
  d->number = false;
  const bool real = d->point || d->exponent;
  // A number needs a digit before its exponent: a lone point is no number.
  if (!CardDefIsDigit(d->numtext[0]) && !CardDefIsDigit(d->numtext[1])) {
    d->failed = true;
    return;
  }
  if (d->exponent && d->exponent != 3) {
    d->failed = true;
    return;
  }
  char* end = nullptr;
  errno = 0;
  int ivalue = 0;
  double dvalue = 0.0;
  if (real) {
    // The C locale's decimal point, whatever locale the program runs in.
    int kind = 0, low = 0;
    vsy_StrParseNumber(d->numtext, 0, &kind, &low, &dvalue);
    if (kind != 4) {
      d->failed = true;
      return;
    }
    end = d->numtext + d->numlen;
  } else {
    const long long v = std::strtoll(d->numtext, &end, 10);
    // A number beyond the integer range cannot be read as one.
    if (errno == ERANGE || v > INT_MAX) {
      d->failed = true;
      return;
    }
    ivalue = int(v);
    dvalue = double(v);
  }
  if (end == d->numtext || *end) {
    d->failed = true;
    return;
  }
  const int i = CardDefSlot(d);
  if (i < 0) return;
  vdm_ABACardReader* p = d->p;
  p->types[i] = real ? kAbaDefReal : kAbaDefInteger;
  p->ints[i] = ivalue;
  p->dbls[i] = dvalue;
  CardCopy(p->texts[i], d->numtext, kAbaCardText);
  d->last = p->types[i];
}

void CardDefCloseWord(CardDefScan* d)
{
  if (!d->word || d->failed) return;
  d->word = 0;
  CardDefAdd(d, kAbaDefText, d->wordtext);
}

void CardDefWordChar(CardDefScan* d, char c)
{
  if (d->wordlen >= kAbaCardText - 1) {
    d->failed = true;
    return;
  }
  d->wordtext[d->wordlen++] = c;
  d->wordtext[d->wordlen] = '\0';
}

void CardDefStartWord(CardDefScan* d, int kind)
{
  d->word = kind;
  d->wordlen = 0;
  d->wordtext[0] = '\0';
}

// The operators and parentheses, outside and right after a name.
bool CardDefOperator(CardDefScan* d, char c)
{
  // The pending number is a token of its own before the operator: a sign
  // after it is binary.
  if (std::strchr("+-*/()=", c) && c) CardDefCloseNumber(d);
  if (d->failed) return true;
  int code = 0;
  switch (c) {
    case '+':
    case '-': {
      const bool unary = d->p->count == 0 || d->last == kAbaDefLParen || d->last == kAbaDefEquals;
      code = c == '+' ? (unary ? kAbaDefUnaryPlus : kAbaDefPlus)
                      : (unary ? kAbaDefUnaryMinus : kAbaDefMinus);
      break;
    }
    case '*':
      code = kAbaDefTimes;
      break;
    case '/':
      code = kAbaDefDivide;
      break;
    case '(':
      code = kAbaDefLParen;
      break;
    case ')':
      code = kAbaDefRParen;
      break;
    case '=':
      code = kAbaDefEquals;
      break;
    default:
      return false;
  }
  if (code == kAbaDefTimes && d->last == kAbaDefTimes) {
    // '**' is the power.
    d->p->types[d->p->count - 1] = kAbaDefPower;
    d->last = kAbaDefPower;
    return true;
  }
  CardDefAdd(d, code);
  return true;
}

// Scans one line of a definition card; true when it ends with a backslash
// (the card goes on in the next line).
bool CardDefScanLine(CardDefScan* d, const char* s)
{
  bool more = false;
  for (int n = 0; n < kAbaCardText - 1 && !d->failed; ++n) {
    const char c = s[n];
    if (!c || c == '\r' || c == '\n' || c == '#') break;
    if (c == '\\') {
      more = true;
      break;
    }
    if (d->word == 2) {
      if (c == '\'' || c == '"')
        CardDefCloseWord(d);
      else
        CardDefWordChar(d, c);
      continue;
    }
    if (d->word == 1) {
      if (c == '\'' || c == '"') {
        d->failed = true;
      } else if (std::strchr("+-()*/=", c)) {
        CardDefCloseWord(d);
        if (!d->failed) CardDefOperator(d, c);
      } else if (CardIsBlank(c)) {
        CardDefCloseWord(d);
      } else {
        CardDefWordChar(d, c);
      }
      continue;
    }
    if (CardDefIsDigit(c)) {
      if (!d->number) {
        d->number = true;
        d->point = false;
        d->exponent = 0;
        d->numlen = 0;
      }
      if (d->exponent == 1) {
        CardDefNumChar(d, '+');
        d->exponent = 2;
      }
      CardDefNumChar(d, c);
      if (d->exponent) d->exponent = 3;
    } else if (c == '.') {
      if (d->number && (d->point || d->exponent)) {
        d->failed = true;
      } else {
        if (!d->number) {
          d->number = true;
          d->exponent = 0;
          d->numlen = 0;
        }
        d->point = true;
        CardDefNumChar(d, '.');
      }
    } else if ((c == 'E' || c == 'e') && d->number) {
      if (d->exponent) {
        d->failed = true;
      } else {
        if (!d->point) CardDefNumChar(d, '.');
        d->point = true;
        CardDefNumChar(d, 'E');
        d->exponent = 1;
      }
    } else if ((c == '+' || c == '-') && d->number && d->exponent == 1) {
      CardDefNumChar(d, c);
      d->exponent = 2;
    } else if (CardDefOperator(d, c)) {
    } else if (c == '\'' || c == '"') {
      if (d->number)
        d->failed = true;
      else
        CardDefStartWord(d, 2);
    } else if (CardIsLetter(c) || c == '_') {
      CardDefCloseNumber(d);
      CardDefStartWord(d, 1);
      CardDefWordChar(d, c);
    }
    // Every other character is passed over; it does not end a number.
  }
  CardDefCloseWord(d);
  CardDefCloseNumber(d);
  return more && !d->failed;
}

// The parameters of the current keyword card: none once a data card has
// taken the slots.
int CardParamCount(const vdm_ABACardReader* p)
{
  return p->readkind == 0 ? p->count : 0;
}

// The number types of the current card: integer and real items, or the
// integer and real constants of a definition card.
bool CardItemIsInt(const vdm_ABACardReader* p, int i)
{
  return i >= 0 && i < p->count && p->types[i] == (p->readkind == 4 ? kAbaDefInteger : 1);
}

bool CardItemIsReal(const vdm_ABACardReader* p, int i)
{
  return i >= 0 && i < p->count && p->types[i] == (p->readkind == 4 ? kAbaDefReal : 4);
}

// A number item that cannot be one refuses the deck: the first such item
// sets the error code and its message, naming the keyword, the item's text,
// the file, the line and the item's place on it (the items of definition
// and text cards are typed otherwise and never refused).
void CardRefuseItem(vdm_ABACardReader* p, int i, const char* what)
{
  if (p->ierr || (p->readkind != 1 && p->readkind != 2)) return;
  const int line = p->lastfromdata ? p->datalines : p->decklines;
  vdm_LibFrameFieldMessage(p->message, int(sizeof p->message), what, p->keyword, CardSlotText(p, i),
                           line, i + 1, p->lastfromdata ? p->dataname : p->deckname);
  p->ierr = SYS_ERROR_VALUE;
}

// An item asked for as a number that holds a text (not a blank one).
void CardRefuseText(vdm_ABACardReader* p, int i)
{
  if (i >= 0 && i < p->count && p->types[i] == 3) CardRefuseItem(p, i, "Not a number");
}

// Text tokens that name a defined parameter take its value.
void CardDefReplace(vdm_ABACardReader* p)
{
  for (int i = 0; i < p->count; ++i) {
    if (p->types[i] != kAbaDefText) continue;
    const CardParamEntry* e = CardFindParam(p, p->texts[i]);
    if (!e) continue;
    if (e->type == 12) {
      CardCopy(p->texts[i], e->svalue, kAbaCardText);
    } else if (e->type == 10) {
      p->types[i] = kAbaDefInteger;
      p->ints[i] = e->ivalue;
      p->dbls[i] = double(e->ivalue);
    } else if (e->type == 11) {
      p->types[i] = kAbaDefReal;
      p->ints[i] = 0;
      p->dbls[i] = e->dvalue;
    }
  }
}

}  // namespace

extern "C" {

int vdm_ABACardReaderResolveName(const char* mainDeck, const char* value, int againstMain,
                                 char out[1024])
{
  out[0] = '\0';
  int relative = 1;
  vsy_PathIsRelative(value, &relative);
  if (CardIsDriveName(value)) relative = 0;
  size_t folder = 0;
  if (relative && againstMain) {
    int sep = -1;
    vsy_PathSepIndex(mainDeck, &sep);
    folder = sep >= 0 ? size_t(sep) + 1 : 0;
  }
  const size_t n = std::strlen(value);
  if (folder + n > size_t(kAbaCardName - 1)) return 1;
  std::memcpy(out, mainDeck, folder);
  std::memcpy(out + folder, value, n + 1);
  for (char* c = out; *c; ++c)
    if (*c == '\\') *c = '/';
  return CardIsDriveName(out) ? 2 : 0;
}

vdm_ABACardReader* vdm_ABACardReaderBegin(void)
{
  auto* p = static_cast<vdm_ABACardReader*>(vsy_Malloc(sizeof(vdm_ABACardReader)));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(*p));
  p->includemode = 1;
  p->cardstart = p->line;
  p->stackcap = kAbaCardFirstStack;
  p->stackfiles = static_cast<FILE**>(vsy_Malloc(sizeof(FILE*) * kAbaCardFirstStack));
  p->stacklines = static_cast<int*>(vsy_Malloc(sizeof(int) * kAbaCardFirstStack));
  p->stacknames = static_cast<char(*)[kAbaCardName]>(
      vsy_Malloc(sizeof(char[kAbaCardName]) * kAbaCardFirstStack));
  p->blocks = static_cast<CardParamEntry**>(vsy_Malloc(sizeof(CardParamEntry*)));
  CardParamEntry* first =
      static_cast<CardParamEntry*>(vsy_Malloc(sizeof(CardParamEntry) * kAbaCardFirstBlock));
  p->dict = vsy_DictionaryBegin();
  p->ends = static_cast<CardDataEnd*>(vsy_Malloc(sizeof(CardDataEnd) * kAbaCardFirstEnds));
  p->capends = kAbaCardFirstEnds;
  if (!p->stackfiles || !p->stacklines || !p->stacknames || !p->blocks || !first || !p->dict ||
      !p->ends) {
    vsy_Free(first);
    vdm_ABACardReaderEnd(p);
    return nullptr;
  }
  vsy_DictionaryDef(p->dict, kAbaCardFirstBlock);
  for (int i = 0; i < kAbaCardFirstStack; ++i) {
    p->stackfiles[i] = nullptr;
    p->stacklines[i] = 0;
    p->stacknames[i][0] = '\0';
  }
  p->blocks[0] = first;
  p->nblocks = 1;
  p->capparam = kAbaCardFirstBlock;
  return p;
}

void vdm_ABACardReaderEnd(vdm_ABACardReader* p)
{
  if (!p) return;
  vdm_ABACardReaderClose(p);
  for (int b = 0; b < p->nblocks; ++b) vsy_Free(p->blocks[b]);
  vsy_Free(p->blocks);
  vsy_DictionaryEnd(p->dict);
  vsy_Free(p->stackfiles);
  vsy_Free(p->stacklines);
  vsy_Free(p->stacknames);
  vsy_Free(p->ends);
  vsy_Free(p);
}

int vdm_ABACardReaderError(vdm_ABACardReader* p)
{
  const int e = p->ierr;
  p->ierr = 0;
  return e;
}

void vdm_ABACardReaderMessage(vdm_ABACardReader* p, char* text)
{
  CardCopy(text, p->message, kAbaCardMessage);
}

void vdm_ABACardReaderKeywordCause(vdm_ABACardReader* p, char* text)
{
  CardCopy(text, p->cause, kAbaCardMessage);
}

void vdm_ABACardReaderSetMode(vdm_ABACardReader* p, int mode, int value)
{
  if (mode == 4) p->includemode = value;
}

void vdm_ABACardReaderOpen(vdm_ABACardReader* p, const char* path, int* status)
{
  vdm_ABACardReaderClose(p);
  CardKeepTexts(p);
  p->deckname[0] = '\0';
  p->mainname[0] = '\0';
  p->dataname[0] = '\0';
  p->datalines = 0;
  p->lastfromdata = 0;
  p->keyword[0] = '\0';
  p->line[0] = '\0';
  p->cardstart = p->line;
  p->readkind = 0;
  const int code =
      path && std::strlen(path) < size_t(kAbaCardName) ? CardOpenDeck(p, path) : SYS_ERROR_FILE;
  *status = code;
  if (code == SYS_ERROR_FILE) p->ierr = SYS_ERROR_FILE;
}

void vdm_ABACardReaderClose(vdm_ABACardReader* p)
{
  CardSyncAhead(p);
  CardCloseData(p);
  if (p->deckfile) std::fclose(p->deckfile);
  p->deckfile = nullptr;
  for (int i = 0; i < p->depth; ++i) {
    if (p->stackfiles[i]) std::fclose(p->stackfiles[i]);
    p->stackfiles[i] = nullptr;
    p->stacknames[i][0] = '\0';
  }
  p->depth = 0;
  p->reading = nullptr;
  p->cardfile = nullptr;
  p->keywordcurrent = 0;
  // The ends belong to the deck that was open.
  p->nends = 0;
}

void vdm_ABACardReaderRewind(vdm_ABACardReader* p)
{
  CardSyncAhead(p);
  CardCloseData(p);
  while (p->depth > 0) {
    if (p->deckfile) std::fclose(p->deckfile);
    CardPopLevel(p);
  }
  p->reading = p->deckfile;
  if (p->reading) vsy_FileTextStart(p->reading);
  p->decklines = 0;
  p->lastfromdata = 0;
  p->keywordcurrent = 0;
  p->cardfile = nullptr;
  // A walk after a rewind starts from the state an open leaves.
  CardClearAll(p);
  p->keyword[0] = '\0';
  p->line[0] = '\0';
  p->cardstart = p->line;
  p->readkind = 0;
}

void vdm_ABACardReaderReadKeyword(vdm_ABACardReader* p, int* status)
{
  bool restart = false;
  CardReadKeyword(p, status, &restart);
  if (restart) vdm_ABACardReaderNextKeyword(p, status);
}

void vdm_ABACardReaderNextKeyword(vdm_ABACardReader* p, int* status)
{
  for (;;) {
    bool restart = false;
    CardReadKeyword(p, status, &restart);
    if (restart) continue;
    if (*status != 1 || std::strcmp(p->keyword, "INCLUDE") != 0) return;
    vdm_ABACardReaderInclude(p);
  }
}

void vdm_ABACardReaderInclude(vdm_ABACardReader* p)
{
  const char* value = nullptr;
  bool other = false;
  for (int i = 0; i < p->count; ++i) {
    if (p->names[i][0] == 'I')
      value = p->texts[i];
    else
      other = true;
  }
  if (!value || other) {
    std::snprintf(p->message, sizeof p->message,
                  "INCLUDE takes one parameter, INPUT=, line= %d, filename= %s", p->decklines,
                  p->deckname);
    p->ierr = SYS_ERROR_FORMAT;
  }
  if (!value) return;
  if (p->datafile) return;
  ++p->events;
  // A relative name is looked for beside the including file, then beside the main deck.
  char path[kAbaCardName];
  int resolved = vdm_ABACardReaderResolveName(p->deckname, value, 1, path);
  struct stat st;
  if (resolved == 0 && std::strcmp(p->deckname, p->mainname) != 0 &&
      (stat(path, &st) != 0 || !S_ISREG(st.st_mode))) {
    char beside[kAbaCardName];
    if (vdm_ABACardReaderResolveName(p->mainname, value, 1, beside) == 0 &&
        stat(beside, &st) == 0 && S_ISREG(st.st_mode)) {
      CardCopy(path, beside, kAbaCardName);
    }
  }
  if (resolved == 0 && p->depth + 1 >= p->stackcap) {
    const int cap = p->stackcap * 2;
    auto* files = static_cast<FILE**>(vsy_Realloc(p->stackfiles, sizeof(FILE*) * size_t(cap)));
    if (files) p->stackfiles = files;
    auto* lines = static_cast<int*>(vsy_Realloc(p->stacklines, sizeof(int) * size_t(cap)));
    if (lines) p->stacklines = lines;
    auto* names = static_cast<char(*)[kAbaCardName]>(
        vsy_Realloc(p->stacknames, sizeof(char[kAbaCardName]) * size_t(cap)));
    if (names) p->stacknames = names;
    if (!files || !lines || !names) {
      p->ierr = SYS_ERROR_MEMORY;
      return;
    }
    for (int i = p->stackcap; i < cap; ++i) {
      p->stackfiles[i] = nullptr;
      p->stacklines[i] = 0;
      p->stacknames[i][0] = '\0';
    }
    p->stackcap = cap;
  }
  int code = SYS_ERROR_FILE;
  if (resolved == 0) {
    // A file already open on the stack would include itself without end.
    FILE* probe = CardOpenFile(path);
    bool loop = CardSameFile(probe, p->deckfile);
    for (int i = 0; i < p->depth && !loop; ++i) loop = CardSameFile(probe, p->stackfiles[i]);
    if (probe) std::fclose(probe);
    if (loop) {
      CardIncludeMessage(p, "Include of a file being read already, include= ", path, nullptr);
      p->ierr = SYS_ERROR_FILE;
      return;
    }
    p->stackfiles[p->depth] = p->deckfile;
    p->stacklines[p->depth] = p->decklines;
    CardCopy(p->stacknames[p->depth], p->deckname, kAbaCardName);
    ++p->depth;
    code = CardOpenDeck(p, path);
    if (code != 0) {
      p->deckfile = nullptr;
      CardPopLevel(p);
    }
  }
  if (code == SYS_ERROR_FILE && p->includemode != 0) {
    CardIncludeMessage(p, "Include file cannot be opened, include= ", value,
                       resolved == 1 ? "(a name of more than 1023 characters)" : path);
    p->ierr = SYS_ERROR_FILE;
  }
}

void vdm_ABACardReaderGetKeyword(vdm_ABACardReader* p, char* keyword)
{
  CardCopy(keyword, p->keyword, kAbaCardText);
}

void vdm_ABACardReaderNumParam(vdm_ABACardReader* p, int* n)
{
  *n = CardParamCount(p);
}

void vdm_ABACardReaderParam(vdm_ABACardReader* p, int i, char* name, int* type)
{
  if (i < 0 || i >= CardParamCount(p)) {
    name[0] = '\0';
    *type = 0;
    return;
  }
  CardCopy(name, p->names[i], kAbaCardText);
  *type = p->types[i];
}

void vdm_ABACardReaderParamInt(vdm_ABACardReader* p, int i, int* value)
{
  *value = (i >= 0 && i < CardParamCount(p) && p->types[i] == 1) ? p->ints[i] : 0;
}

void vdm_ABACardReaderParamDouble(vdm_ABACardReader* p, int i, double* value)
{
  *value = (i >= 0 && i < CardParamCount(p)) ? p->dbls[i] : 0.0;
}

void vdm_ABACardReaderParamString(vdm_ABACardReader* p, int i, char* text)
{
  CardCopy(text, (i >= 0 && i < CardParamCount(p)) ? p->texts[i] : "", kAbaCardText);
}

void vdm_ABACardReaderReadData(vdm_ABACardReader* p, int kind, int* status)
{
  if (kind == 4) return vdm_ABACardReaderReadDefinition(p, status);
  for (;;) {
    p->readkind = kind;
    *status = 2;
    if (!p->reading || kind < 1 || kind > 3) {
      p->count = 0;
      *status = 3;
      return;
    }
    CardClearSlot(p, 0);
    p->count = 0;
    if (CardFetchLine(p, nullptr) == kAbaCardEnd) {
      CardNoteDataEnd(p);
      *status = 4;
      return;
    }
    char* s = p->cardstart;
    if (!s[0]) {
      const bool blanksOnly = s != p->line && !p->lasteol;
      if (kind == 3) {
        p->count = 1;
        p->types[0] = 3;
      } else if (blanksOnly) {
        *status = 3;
      }
      return;
    }
    if (s[0] == '*') {
      CardPutBack(p);
      if (!CardIsIncludeLine(s)) {
        CardNoteDataEnd(p);
        *status = 1;
        return;
      }
      int kst = 0;
      bool restart = false;
      CardReadKeyword(p, &kst, &restart);
      if (kst == 1) vdm_ABACardReaderInclude(p);
      if (kst != 1 || p->ierr != 0) {
        p->count = 0;
        p->readkind = kind;
        *status = kst == 1 ? 1 : 3;
        return;
      }
      continue;
    }
    if (kind == 3) {
      p->count = 1;
      p->types[0] = 3;
      // The line holds no terminator before its end and fits the slot.
      std::memcpy(p->texts[0], s, size_t(p->cardlen) + 1);
      return;
    }
    if (!CardSplitData(p, s, kind, status)) {
      for (int i = 0; i < p->count; ++i) CardClearSlot(p, i);
      p->count = 0;
      *status = 3;
    }
    return;
  }
}

int vdm_ABACardReaderSkipData(vdm_ABACardReader* p)
{
  if (!CardInMainDeck(p) || CardTell(p, p->reading) != p->cardafter ||
      p->decklines != p->cardafterlines)
    return 0;
  const int at = CardFindEnd(p, p->cardpos);
  if (at >= p->nends || p->ends[at].card != p->cardpos) return 0;
  const CardDataEnd& e = p->ends[at];
  // Within the block read ahead the jump costs nothing; past it, a seek.
  const int64_t ahead = e.end - p->cardafter;
  if (p->reading == p->aheadfile && ahead >= 0 && ahead <= p->aheadlen - p->aheadpos)
    p->aheadpos += int(ahead);
  else
    CardSeek(p, p->reading, e.end);
  p->decklines = e.lines;
  // As a read of the cards as text leaves it: no items, the next keyword
  // card read afresh.
  p->count = 0;
  p->readkind = 3;
  p->lastfromdata = 0;
  return 1;
}

const char* vdm_ABACardReaderNextLine(vdm_ABACardReader* p)
{
  // The items of the card before stay what they were.
  CardKeepTexts(p);
  if (!p->reading || CardFetchLine(p, nullptr, true) == kAbaCardEnd) return nullptr;
  return p->line;
}

void vdm_ABACardReaderReadDefinition(vdm_ABACardReader* p, int* status)
{
  p->readkind = 4;
  CardClearSlot(p, 0);
  p->count = 0;
  if (!p->reading) {
    *status = 3;
    return;
  }
  CardDefScan d;
  d.p = p;
  for (bool first = true;; first = false) {
    const char* line = vdm_ABACardReaderNextLine(p);
    if (!line) {
      // Input that ends after a backslash completes the card read so far.
      *status = first ? 4 : 2;
      break;
    }
    if (p->cardstart[0] == '*') {
      // A keyword or comment line ends the definitions and is read again by
      // the next keyword read.
      CardPutBack(p);
      for (int i = 0; i < p->count; ++i) CardClearSlot(p, i);
      p->count = 0;
      *status = 1;
      return;
    }
    const bool more = CardDefScanLine(&d, line);
    if (d.failed) {
      for (int i = 0; i < p->count; ++i) CardClearSlot(p, i);
      p->count = 0;
      *status = 3;
      return;
    }
    if (!more) {
      *status = 2;
      break;
    }
  }
  CardDefReplace(p);
}

void vdm_ABACardReaderNumData(vdm_ABACardReader* p, int* n)
{
  *n = p->count;
}

void vdm_ABACardReaderDataType(vdm_ABACardReader* p, int i, int* type)
{
  *type = (i >= 0 && i < p->count) ? p->types[i] : 0;
}

void vdm_ABACardReaderDataInt(vdm_ABACardReader* p, int i, int* value)
{
  *value = 0;
  if (CardItemIsInt(p, i)) {
    // the item's whole value is in dbls; ints holds it cut to 32 bits
    if (p->dbls[i] >= double(INT_MIN) && p->dbls[i] <= double(INT_MAX))
      *value = p->ints[i];
    else
      CardRefuseItem(p, i, "Id out of range");
  } else {
    CardRefuseText(p, i);
  }
}

void vdm_ABACardReaderDataDouble(vdm_ABACardReader* p, int i, double* value)
{
  *value = (CardItemIsInt(p, i) || CardItemIsReal(p, i)) ? p->dbls[i] : 0.0;
  if (*value == 0.0) CardRefuseText(p, i);
}

void vdm_ABACardReaderDataVector(vdm_ABACardReader* p, int i, double v[3])
{
  for (int k = 0; k < 3; ++k) vdm_ABACardReaderDataDouble(p, i + k, &v[k]);
}

void vdm_ABACardReaderDataString(vdm_ABACardReader* p, int i, char* text)
{
  CardCopy(text, (i >= 0 && i < p->count) ? CardSlotText(p, i) : "", kAbaCardText);
}

void vdm_ABACardReaderOpenInput(vdm_ABACardReader* p, const char* path, int* status)
{
  *status = 1;
  if (p->datafile || !path) return;
  char name[kAbaCardName];
  FILE* f = nullptr;
  if (vdm_ABACardReaderResolveName(p->mainname, path, 0, name) == 0) f = CardOpenFile(name);
  if (!f && vdm_ABACardReaderResolveName(p->mainname, path, 1, name) == 0) f = CardOpenFile(name);
  if (!f) return;
  ++p->events;
  vsy_FileTextStart(f);
  p->datafile = f;
  p->reading = f;
  p->datalines = 0;
  CardCopy(p->dataname, name, kAbaCardName);
  *status = 0;
}

void vdm_ABACardReaderGetCard(vdm_ABACardReader* p, char* text)
{
  CardCopy(text, p->cardstart, kAbaCardText);
}

void vdm_ABACardReaderGetInteger(vdm_ABACardReader* p, int type, int* value)
{
  if (type == 1) *value = p->lastfromdata ? p->datalines : p->decklines;
}

void vdm_ABACardReaderGetFileName(vdm_ABACardReader* p, char* name)
{
  CardCopy(name, p->lastfromdata ? p->dataname : p->deckname, kAbaCardName);
}

void vdm_ABACardReaderBackspace(vdm_ABACardReader* p)
{
  if (!p->keywordcurrent || !p->cardfile || p->cardfile != p->reading) return;
  CardSeek(p, p->reading, p->cardpos);
  if (p->reading == p->datafile)
    p->datalines = p->cardlinecount;
  else
    p->decklines = p->cardlinecount;
}

void vdm_ABACardReaderSetParameter(vdm_ABACardReader* p, const char* name, int type, int ivalue,
                                   double dvalue, const char* svalue)
{
  if (!name) return;
  CardParamEntry* e = CardFindParam(p, name);
  if (!e) {
    if (p->nparam == p->capparam) {
      const int add = p->capparam;
      auto* blocks = static_cast<CardParamEntry**>(
          vsy_Realloc(p->blocks, sizeof(CardParamEntry*) * size_t(p->nblocks + 1)));
      if (!blocks) {
        p->ierr = SYS_ERROR_MEMORY;
        return;
      }
      p->blocks = blocks;
      auto* block = static_cast<CardParamEntry*>(vsy_Malloc(sizeof(CardParamEntry) * size_t(add)));
      if (!block) {
        p->ierr = SYS_ERROR_MEMORY;
        return;
      }
      p->blocks[p->nblocks++] = block;
      p->capparam += add;
    }
    // Blocks hold 100, 100, 200, 400, ... entries: each doubles the capacity.
    int index = p->nparam;
    int b = 0;
    int size = kAbaCardFirstBlock;
    while (index >= size) {
      index -= size;
      if (++b > 1) size *= 2;
    }
    e = &p->blocks[b][index];
    std::memset(e, 0, sizeof(*e));
    vsy_DictionaryInsert(p->dict, name, e);
    ++p->nparam;
  }
  e->type = type;
  if (type == 10) e->ivalue = ivalue;
  if (type == 11) e->dvalue = dvalue;
  if (type == 12) CardCopy(e->svalue, svalue ? svalue : "", kAbaCardParamString);
}

}  // extern "C"
