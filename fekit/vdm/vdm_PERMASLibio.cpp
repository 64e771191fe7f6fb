#include "vdm/vdm_PERMASLibio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "vsy/vsy_BitVec.h"
#include "vsy/vsy_Dictionary.h"
#include "vsy/vsy_Error.h"
#include "vsy/vsy_GzFile.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_Stack.h"

namespace {

constexpr int kPioPiece = 257;  // 256 characters of a line piece and the terminator
constexpr int kPioPath = 1024;
constexpr int kPioTokenGrowth = 100;

struct PermasFile {
  vsy_BitVec* cont;
  vsy_GzFile* gz;
  char name[kPioPath];
  int line;
  int numlines;
  int64_t position;
  int onstack;
  PermasFile* below; /* the file under this one on the stack while it is pushed */
};

void PioEndFile(void* obj)
{
  auto* f = static_cast<PermasFile*>(obj);
  if (!f) return;
  if (f->gz) vsy_GzFileClose(f->gz);
  vsy_GzFileEnd(f->gz);
  vsy_BitVecEnd(f->cont);
  vsy_Free(f);
}

bool PioIsBlank(char c)
{
  return c == ' ' || c == '\t';
}

// The first character other than a blank of a line, or NULL for a blank line. The line's
// text ends at its first '!', CR or LF (or its end), where the tokenizer stops.
char* PioClean(char* line)
{
  char* s = line;
  while (PioIsBlank(*s)) ++s;
  return *s && *s != '!' && *s != '\r' && *s != '\n' ? s : nullptr;
}

// The character classes of the tokenizer as bits, so that a run of plain characters (most
// of a data line) is found with one table look-up a character, and whether the run holds a
// lower-case letter comes with it.
enum PioClass : unsigned char {
  kPioPlain = 0,
  kPioLower = 1,  // plain, a letter that upper-cases to another character
  kPioBlank = 2,  // this class and the ones below end a run of plain characters
  kPioSeparator = 4,
  kPioQuote = 8,
  kPioEnd = 16,  // the end of a line's text: NUL, '!', CR or LF
  kPioStop = kPioBlank | kPioSeparator | kPioQuote | kPioEnd
};

struct PioClassTable {
  unsigned char of[256];
  constexpr PioClassTable() : of()
  {
    of[0] = of[int('!')] = of[int('\r')] = of[int('\n')] = kPioEnd;
    of[int(' ')] = of[int('\t')] = kPioBlank;
    of[int(',')] = of[int(':')] = of[int('=')] = kPioSeparator;
    of[int('"')] = of[int('\'')] = of[int('`')] = kPioQuote;
    for (int c = 'a'; c <= 'z'; ++c) of[c] = kPioLower;
  }
};

constexpr PioClassTable kPioClasses;

unsigned char PioClassOf(char c)
{
  return kPioClasses.of[static_cast<unsigned char>(c)];
}

char PioUpper(char c)
{
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

void PioUpperText(char* s)
{
  for (; *s; ++s) *s = PioUpper(*s);
}

}  // namespace

struct vdm_PERMASLibio {
  int ierr;
  char (*tokens)[VDM_PERMASLIBIO_TOKEN];
  char (*raw)[VDM_PERMASLIBIO_TOKEN]; /* the same tokens as written, case kept */
  /* 1 where tokens[i] holds the token's own upper-case form; 0 where it would equal raw[i]
     (no letter to upper-case, as on data lines of numbers), and raw[i] serves for both */
  unsigned char* upper;
  /* the file (its name, kept by the file record until Close) and the line each token was
     read from, for a refusal that names them: a token of a continuation line has the line
     of its own */
  const char** names;
  int* lines;
  int numalloc;
  int first; /* index of the first parameter token (0-based) */
  int numtokens;
  int pending;
  int pendingcount;
  char pendingkeyword[VDM_PERMASLIBIO_TOKEN];
  int depth;
  vsy_Dictionary* files;
  PermasFile* current;
  vsy_Stack* stack;
  char line[kPioPiece];
};

namespace {

bool PioGrow(vdm_PERMASLibio* io)
{
  if (io->numalloc >= VDM_PERMASLIBIO_MAXTOKENS) {
    io->ierr = SYS_ERROR_FORMAT;
    return false;
  }
  const int n = io->numalloc + kPioTokenGrowth;
  void* t = vsy_Realloc(io->tokens, size_t(n) * VDM_PERMASLIBIO_TOKEN);
  if (t) io->tokens = static_cast<char(*)[VDM_PERMASLIBIO_TOKEN]>(t);
  void* r = t ? vsy_Realloc(io->raw, size_t(n) * VDM_PERMASLIBIO_TOKEN) : nullptr;
  if (r) io->raw = static_cast<char(*)[VDM_PERMASLIBIO_TOKEN]>(r);
  void* u = r ? vsy_Realloc(io->upper, size_t(n)) : nullptr;
  if (u) io->upper = static_cast<unsigned char*>(u);
  void* w = u ? vsy_Realloc(io->names, size_t(n) * sizeof(const char*)) : nullptr;
  if (w) io->names = static_cast<const char**>(w);
  void* l = w ? vsy_Realloc(io->lines, size_t(n) * sizeof(int)) : nullptr;
  if (l) io->lines = static_cast<int*>(l);
  if (!t || !r || !u || !w || !l) {
    io->ierr = SYS_ERROR_MEMORY;
    return false;
  }
  io->numalloc = n;
  return true;
}

// The token as the keyword rules and the blocks read it: upper-case outside quotes.
const char* PioTok(const vdm_PERMASLibio* io, int i)
{
  return io->upper[i] ? io->tokens[i] : io->raw[i];
}

// Gives token i its own upper-case copy, equal to the token as written so far.
void PioSplitUpper(vdm_PERMASLibio* io, int i, int len)
{
  if (io->upper[i]) return;
  std::memcpy(io->tokens[i], io->raw[i], size_t(len) + 1);
  io->upper[i] = 1;
}

// Upper-cases token i whole, quoted characters too (keyword tokens and parameter names).
void PioUpperToken(vdm_PERMASLibio* io, int i)
{
  PioSplitUpper(io, i, int(std::strlen(io->raw[i])));
  PioUpperText(io->tokens[i]);
}

// Splits text onto the token list, each token kept as written and, where that differs,
// upper-cased outside quotes; the keyword rules upper-case keyword tokens and parameter
// names afterwards, quoted or not.
void PioTokenize(vdm_PERMASLibio* io, const char* text)
{
  int len = 0;
  bool open = false;
  char quote = 0;
  auto start = [&]() -> bool {
    if (open) return true;
    if (io->numtokens >= io->numalloc && !PioGrow(io)) return false;
    open = true;
    len = 0;
    io->raw[io->numtokens][0] = '\0';
    io->upper[io->numtokens] = 0;
    io->names[io->numtokens] = io->current ? io->current->name : "";
    io->lines[io->numtokens] = io->current ? io->current->line : 0;
    ++io->numtokens;
    return true;
  };
  // A character kept as it is in both forms (quoted, or a separator).
  auto put = [&](char c) {
    const int i = io->numtokens - 1;
    if (len < VDM_PERMASLIBIO_TOKEN - 1) {
      io->raw[i][len] = c;
      if (io->upper[i]) io->tokens[i][len] = c;
      ++len;
      io->raw[i][len] = '\0';
      if (io->upper[i]) io->tokens[i][len] = '\0';
    }
  };
  for (const char* c = text;; ++c) {
    const unsigned char k = PioClassOf(*c);
    // A '!' cuts the line even within quotes.
    if (k & kPioEnd) return;
    if (quote) {
      if (*c == quote)
        quote = 0;
      else
        put(*c);
      continue;
    }
    switch (k) {
      case kPioQuote:
        if (!start()) return;
        quote = *c;
        continue;
      case kPioBlank:
        open = false;
        continue;
      case kPioSeparator:
        open = false;
        if (!start()) return;
        put(*c);
        open = false;
        continue;
      default:
        break;
    }
    // A run of plain characters is copied as it is scanned: data lines are mostly numbers,
    // which need no upper-case copy.
    if (!start()) return;
    const int i = io->numtokens - 1;
    char* raw = io->raw[i];
    unsigned char lower = 0;
    int n = len;
    const char* e = c;
    for (unsigned char r; !((r = PioClassOf(*e)) & kPioStop); ++e) {
      lower |= r;
      if (n < VDM_PERMASLIBIO_TOKEN - 1) raw[n++] = *e;
    }
    raw[n] = '\0';
    if (lower) PioSplitUpper(io, i, len);
    if (io->upper[i]) {
      char* up = io->tokens[i];
      for (int j = len; j < n; ++j) up[j] = PioUpper(raw[j]);
      up[n] = '\0';
    }
    len = n;
    c = e - 1;
  }
}

PermasFile* PioTop(vdm_PERMASLibio* io)
{
  void* top = nullptr;
  vsy_StackTop(io->stack, &top);
  return static_cast<PermasFile*>(top);
}

void PioPop(vdm_PERMASLibio* io)
{
  PermasFile* f = PioTop(io);
  if (!f) return;
  f->onstack = 0;
  vsy_StackPop(io->stack);
  io->current = PioTop(io);
  if (io->current && io->depth > 0) --io->depth;
}

// The next piece of the current file; false at its end.
bool PioReadPiece(vdm_PERMASLibio* io)
{
  PermasFile* f = io->current;
  if (!f || !vsy_GzFileGets(f->gz, kPioPiece, io->line)) return false;
  ++f->line;
  return true;
}

// Counts the file's lines and notes the lines that continue the line before them. A line
// here is a piece as the reader takes it (up to and with its line feed, at most 256
// characters), and a piece continues when its first character other than a blank is '&'
// (a '!', CR, LF or NUL first leaves it blank). The file is scanned in large blocks
// rather than piece by piece: every deck is counted before it is read.
bool PioCountLines(PermasFile* f)
{
  constexpr int kBlock = 1 << 16;
  std::vector<char> block;
  try {
    block.resize(kBlock);
  } catch (const std::bad_alloc&) {
    return false;
  }
  constexpr int kPieceChars = kPioPiece - 1;
  int n = 0;
  int len = 0;           // characters of the current piece so far
  bool decided = false;  // the current piece's first character other than a blank was met
  for (;;) {
    const int got = vsy_GzFileRead(f->gz, kBlock, block.data());
    if (got <= 0) break;
    for (int i = 0; i < got;) {
      if (len == 0) ++n;
      if (!decided) {
        const char c = block[size_t(i++)];
        ++len;
        if (!PioIsBlank(c)) {
          decided = true;
          if (c == '&') {
            vsy_BitVecSet(f->cont, n, 1);
            if (vsy_BitVecError(f->cont)) return false;
          }
        }
        if (c == '\n' || len == kPieceChars) {
          len = 0;
          decided = false;
        }
        continue;
      }
      // The rest of a decided piece: up to its line feed or its last character.
      const int span = std::min(kPieceChars - len, got - i);
      const char* from = block.data() + i;
      const void* lf = std::memchr(from, '\n', size_t(span));
      const int step = lf ? int(static_cast<const char*>(lf) - from) + 1 : span;
      i += step;
      len += step;
      if (lf || len == kPieceChars) {
        len = 0;
        decided = false;
      }
    }
  }
  f->numlines = n;
  vsy_GzFileRewind(f->gz);
  return true;
}

bool PioContinues(PermasFile* f, int line)
{
  int bit = 0;
  if (line <= f->numlines) vsy_BitVecGet(f->cont, line, &bit);
  return bit != 0;
}

// Continuation lines after a tokenized line go onto the same list; at the end of an
// included file the test goes on in the file that included it.
void PioReadContinuations(vdm_PERMASLibio* io)
{
  for (;;) {
    PermasFile* f = io->current;
    if (!f) return;
    if (f->line >= f->numlines) {
      // The included file ends here; it is left only when the including file continues
      // the line, so that its end is still met (and popped) by the next read otherwise.
      if (io->depth == 0 || !f->below || !PioContinues(f->below, f->below->line + 1)) return;
      PioPop(io);
      continue;
    }
    if (!PioContinues(f, f->line + 1)) return;
    if (!PioReadPiece(io)) return;
    char* s = PioClean(io->line);
    if (s && *s == '&') PioTokenize(io, s + 1);
    if (io->ierr) return;
  }
}

// The next line with text; keyword set for a keyword line; the text returned begins at its
// first character other than a blank ('$' of a keyword line, '&' dropped). NULL at the end.
const char* PioNextLine(vdm_PERMASLibio* io, bool* keyword)
{
  for (;;) {
    if (!io->current) return nullptr;
    if (!PioReadPiece(io)) {
      if (io->depth == 0) return nullptr;
      PioPop(io);
      continue;
    }
    char* s = PioClean(io->line);
    if (!s) continue;
    *keyword = *s == '$';
    if (*s == '&') ++s;
    return s;
  }
}

// Tokenizes the keyword line text (after its '$') with its continuations into the keyword
// and its parameter count.
void PioReadKeywordLine(vdm_PERMASLibio* io, const char* text, char* keyword, int* count)
{
  io->numtokens = 0;
  PioTokenize(io, text + 1);
  if (!io->ierr) PioReadContinuations(io);
  if (io->current) io->current->position = vsy_GzFileTell(io->current->gz);
  const int n = io->numtokens;
  keyword[0] = '\0';
  *count = 0;
  io->first = n;
  if (n == 0 || io->ierr) return;
  for (int i = 0; i + 1 < n; ++i)
    if (std::strcmp(PioTok(io, i + 1), "=") == 0) PioUpperToken(io, i);
  PioUpperToken(io, 0);
  const char* t0 = io->tokens[0];
  const bool joined =
      std::strcmp(t0, "ENTER") == 0 || std::strcmp(t0, "END") == 0 || std::strcmp(t0, "EXIT") == 0;
  if (joined) {
    // Only the joining word: the empty keyword, skipped with its data lines.
    if (n < 2) return;
    PioUpperToken(io, 1);
    char both[2 * VDM_PERMASLIBIO_TOKEN];
    std::snprintf(both, sizeof both, "%s%s", t0, io->tokens[1]);
    std::memcpy(keyword, both, VDM_PERMASLIBIO_TOKEN - 1);
    keyword[VDM_PERMASLIBIO_TOKEN - 1] = '\0';
    io->first = 2;
  } else {
    std::memcpy(keyword, t0, VDM_PERMASLIBIO_TOKEN);
    io->first = 1;
  }
  *count = n - io->first;
}

PermasFile* PioNewFile(const char* path, int* status)
{
  auto* f = static_cast<PermasFile*>(vsy_Malloc(sizeof(PermasFile)));
  if (!f) {
    *status = SYS_ERROR_MEMORY;
    return nullptr;
  }
  std::memset(static_cast<void*>(f), 0, sizeof *f);
  std::snprintf(f->name, sizeof f->name, "%s", path);
  f->cont = vsy_BitVecBegin();
  f->gz = vsy_GzFileBegin();
  if (!f->cont || !f->gz) {
    PioEndFile(f);
    *status = SYS_ERROR_MEMORY;
    return nullptr;
  }
  int st = 0;
  vsy_GzFileOpen(f->gz, path, 1, &st);
  if (st) {
    PioEndFile(f);
    *status = SYS_ERROR_FILE;
    return nullptr;
  }
  if (!PioCountLines(f)) {
    PioEndFile(f);
    *status = SYS_ERROR_MEMORY;
    return nullptr;
  }
  f->position = vsy_GzFileTell(f->gz);
  return f;
}

// Makes f current on top of the stack; false (status 4) when the stack cannot grow.
bool PioPush(vdm_PERMASLibio* io, PermasFile* f, int* status)
{
  vsy_StackPush(io->stack, f);
  if (vsy_StackError(io->stack)) {
    *status = SYS_ERROR_MEMORY;
    return false;
  }
  f->onstack = 1;
  f->below = io->current;
  io->current = f;
  *status = 0;
  return true;
}

void PioOpenFile(vdm_PERMASLibio* io, const char* path, bool include, int* status)
{
  *status = 0;
  if (!path) path = "";
  void* found = nullptr;
  vsy_DictionaryLookup(io->files, path, &found);
  auto* f = static_cast<PermasFile*>(found);
  if (f) {
    if (f->onstack) {
      *status = VDM_PERMASLIBIO_INCLUDE_RECURSIVE;
      return;
    }
    vsy_GzFileRewind(f->gz);
    f->line = 0;
    f->position = vsy_GzFileTell(f->gz);  // past a byte-order mark
  } else {
    f = PioNewFile(path, status);
    if (!f) return;
    vsy_DictionaryInsert(io->files, path, f);
    if (vsy_DictionaryError(io->files)) {
      PioEndFile(f);
      *status = SYS_ERROR_MEMORY;
      return;
    }
  }
  if (PioPush(io, f, status) && include) ++io->depth;
}

}  // namespace

extern "C" {

vdm_PERMASLibio* vdm_PERMASLibioBegin(void)
{
  auto* io = static_cast<vdm_PERMASLibio*>(vsy_Malloc(sizeof(vdm_PERMASLibio)));
  if (!io) return nullptr;
  std::memset(static_cast<void*>(io), 0, sizeof *io);
  io->files = vsy_DictionaryBegin();
  io->stack = vsy_StackBegin();
  if (!io->files || !io->stack || !PioGrow(io)) {
    vdm_PERMASLibioEnd(io);
    return nullptr;
  }
  io->first = 1;
  return io;
}

void vdm_PERMASLibioEnd(vdm_PERMASLibio* io)
{
  if (!io) return;
  vdm_PERMASLibioClose(io);
  vsy_DictionaryEnd(io->files);
  vsy_StackEnd(io->stack);
  vsy_Free(io->tokens);
  vsy_Free(io->raw);
  vsy_Free(io->upper);
  vsy_Free(io->names);
  vsy_Free(io->lines);
  vsy_Free(io);
}

int vdm_PERMASLibioError(vdm_PERMASLibio* io)
{
  const int e = io->ierr;
  io->ierr = 0;
  return e;
}

void vdm_PERMASLibioOpen(vdm_PERMASLibio* io, const char* path, int* status)
{
  PioOpenFile(io, path, false, status);
}

void vdm_PERMASLibioInclude(vdm_PERMASLibio* io, const char* path, int* status)
{
  if (io->depth >= VDM_PERMASLIBIO_MAXDEPTH) {
    *status = VDM_PERMASLIBIO_INCLUDE_DEPTH;
    return;
  }
  PioOpenFile(io, path, true, status);
}

void vdm_PERMASLibioClose(vdm_PERMASLibio* io)
{
  if (io->files) {
    vsy_DictionaryForEach(io->files, PioEndFile);
    vsy_DictionaryClear(io->files);
  }
  if (io->stack) vsy_StackClear(io->stack);
  io->current = nullptr;
  io->depth = 0;
  io->pending = 0;
  io->numtokens = 0;
}

void vdm_PERMASLibioNextKeyword(vdm_PERMASLibio* io, char* keyword, int* nparams)
{
  if (io->pending) {
    io->pending = 0;
    std::memcpy(keyword, io->pendingkeyword, VDM_PERMASLIBIO_TOKEN);
    *nparams = io->pendingcount;
    return;
  }
  for (;;) {
    bool kw = false;
    const char* s = PioNextLine(io, &kw);
    if (!s) {
      *nparams = -1;
      return;
    }
    if (!kw) continue;
    PioReadKeywordLine(io, s, keyword, nparams);
    if (io->ierr) *nparams = -1;
    return;
  }
}

void vdm_PERMASLibioNextData(vdm_PERMASLibio* io, int* ntokens)
{
  if (io->pending) {
    *ntokens = 0;
    return;
  }
  bool kw = false;
  const char* s = PioNextLine(io, &kw);
  if (!s) {
    *ntokens = -1;
    return;
  }
  if (kw) {
    PioReadKeywordLine(io, s, io->pendingkeyword, &io->pendingcount);
    io->pending = 1;
    *ntokens = io->ierr ? -1 : 0;
    return;
  }
  io->numtokens = 0;
  io->first = 0;
  PioTokenize(io, s);
  if (!io->ierr) PioReadContinuations(io);
  *ntokens = io->ierr ? -1 : io->numtokens;
}

const char* vdm_PERMASLibioPending(vdm_PERMASLibio* io)
{
  return io->pending ? io->pendingkeyword : nullptr;
}

const char* vdm_PERMASLibioTokenPtr(vdm_PERMASLibio* io, int n)
{
  const int i = io->first + n - 1;
  if (n < 1 || i >= io->numtokens) return "";
  return PioTok(io, i);
}

const char* vdm_PERMASLibioRawTokenPtr(vdm_PERMASLibio* io, int n)
{
  const int i = io->first + n - 1;
  if (n < 1 || i >= io->numtokens) return "";
  return io->raw[i];
}

void vdm_PERMASLibioTokenWhere(vdm_PERMASLibio* io, int n, const char** path, int* line, int* place)
{
  const int i = io->first + n - 1;
  *place = 0;
  if (n < 1) {
    *path = "";
    *line = 0;
    return;
  }
  // A token the line does not hold is placed after the line's last one.
  const int at = std::min(i, io->numtokens - 1);
  if (at < 0) {
    *path = io->current ? io->current->name : "";
    *line = io->current ? io->current->line : 0;
    *place = i + 1;
    return;
  }
  *path = io->names[at];
  *line = io->lines[at];
  // Counted on the token's own line: a continuation line's tokens from its first.
  int from = at;
  while (from > 0 && io->lines[from - 1] == *line && io->names[from - 1] == *path) --from;
  *place = i - from + 1;
}

void vdm_PERMASLibioToken(vdm_PERMASLibio* io, int n, char* text)
{
  std::snprintf(text, VDM_PERMASLIBIO_TOKEN, "%s", vdm_PERMASLibioTokenPtr(io, n));
}

void vdm_PERMASLibioRewind(vdm_PERMASLibio* io)
{
  PermasFile* f = io->current;
  if (!f) return;
  vsy_GzFileRewind(f->gz);
  f->line = 0;
  f->position = vsy_GzFileTell(f->gz);  // past a byte-order mark
  io->pending = 0;
}

void vdm_PERMASLibioWhere(vdm_PERMASLibio* io, char* path, int64_t* position, int* line)
{
  PermasFile* f = io->current;
  std::snprintf(path, kPioPath, "%s", f ? f->name : "");
  *position = f ? f->position : 0;
  *line = f ? f->line : 0;
}

void vdm_PERMASLibioPushFile(vdm_PERMASLibio* io, const char* path, int* status)
{
  void* found = nullptr;
  vsy_DictionaryLookup(io->files, path ? path : "", &found);
  auto* f = static_cast<PermasFile*>(found);
  if (!f || f->onstack) {
    *status = SYS_ERROR_FILE;
    return;
  }
  PioPush(io, f, status);
}

void vdm_PERMASLibioSeek(vdm_PERMASLibio* io, int line, int64_t position)
{
  PermasFile* f = io->current;
  if (!f) return;
  vsy_GzFileSeek(f->gz, position, 0);
  f->line = line;
  f->position = position;
  io->pending = 0;
}

void vdm_PERMASLibioPopFile(vdm_PERMASLibio* io)
{
  PermasFile* f = PioTop(io);
  if (!f) return;
  f->onstack = 0;
  vsy_StackPop(io->stack);
  io->current = PioTop(io);
}

}  // extern "C"
