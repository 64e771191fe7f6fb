#include "vsy/vsy_RegExp.h"

#include "vsy/vsy_Error.h"
#include "vsy/vsy_Mem.h"
#include "vsy/vsy_RecordError_p.h"

#include <cstdio>
#include <cstring>

namespace {

enum Op : unsigned char {
  END = 0,
  CHR = 1,
  ANY = 2,
  CCL = 3,
  NCL = 4,
  BOL = 5,
  EOL = 6,
  BOT = 7,
  EOT = 8,
  BOW = 9,
  EOW = 10,
  REF = 11,
  CLO = 12
};

constexpr int kBufSize = 1024;
constexpr int kMaxTag = 10;
constexpr int kBitBlk = 16;
// Lengths of a closure's one-character piece, its END included.
constexpr int kAnySkip = 2;
constexpr int kChrSkip = 3;
constexpr int kCclSkip = 18;
// Closures need no memo below this count: one closure alone tries each of
// its lengths once.
constexpr int kMemoFrom = 2;

}  // namespace

struct vsy_RegExp {
  int ierr;
  int bracketmode;
  int tagstk[kMaxTag];
  unsigned char nfa[kBufSize];
  int compiled;
  char stored[kBufSize];
  unsigned char bittab[kBitBlk];
  const char* bol;
  const char* bopat[kMaxTag];
  const char* eopat[kMaxTag];
  int altmode;
  // Closure number by program offset (-1 elsewhere), counted after each
  // compilation, and whether the program reads back a group: the failure
  // memo holds only while a match depends on nothing but the position.
  short closlot[kBufSize];
  int numclo;
  int hasref;
  // Per match: one bit per closure and subject offset, set once the
  // closure has failed there.
  unsigned char* failed;
  size_t stride;
};

namespace {

bool isWordChar(unsigned char c)
{
  c &= 0x7f;
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool inSet(const unsigned char* set, unsigned char c)
{
  return (set[(c & 0170) >> 3] & (1u << (c & 07))) != 0;
}

using vsy_record::report;

// The compiler writes into nfa through this bounded cursor; running out of
// room fails the compilation like any bad pattern.
struct Emitter {
  unsigned char* buf;
  int pos = 0;
  bool overflow = false;
  void put(int c)
  {
    if (pos >= kBufSize) {
      overflow = true;
      return;
    }
    buf[pos++] = static_cast<unsigned char>(c);
  }
};

// Length of the instruction at ap, operands included.
int instrLength(const unsigned char* ap)
{
  switch (*ap) {
    case CHR:
    case BOT:
    case EOT:
    case REF:
      return 2;
    case CCL:
    case NCL:
      return 1 + kBitBlk;
    case CLO:
      return 1 + instrLength(ap + 1) + 1;
    default:
      return 1;
  }
}

// Numbers the closures of a compiled program for the failure memo.
void indexClosures(vsy_RegExp* p)
{
  p->numclo = 0;
  p->hasref = 0;
  for (int i = 0; i < kBufSize; ++i) p->closlot[i] = -1;
  for (int at = 0; at < kBufSize && p->nfa[at] != END; at += instrLength(p->nfa + at)) {
    if (p->nfa[at] == CLO) p->closlot[at] = static_cast<short>(p->numclo++);
    if (p->nfa[at] == REF) p->hasref = 1;
  }
}

// Compiles a regular expression; false for a bad pattern or one that does
// not fit (overflow set). On failure the program matches nothing.
bool compile(vsy_RegExp* p, const char* pat, bool* overflow)
{
  *overflow = false;
  if (!pat || !*pat) return p->compiled != 0;
  p->compiled = 0;
  Emitter e{p->nfa};
  int tagi = 0;
  int tagc = 1;
  int prev = -1;  // start of the previous piece
  bool ok = true;
  std::memset(p->bittab, 0, sizeof p->bittab);

  for (const char* c = pat; ok && *c; ++c) {
    int start = e.pos;
    switch (*c) {
      case '.':
        e.put(ANY);
        break;
      case '^':
        if (c == pat) {
          e.put(BOL);
        } else {
          e.put(CHR);
          e.put('^');
        }
        break;
      case '$':
        if (c[1] == '\0') {
          e.put(EOL);
        } else {
          e.put(CHR);
          e.put('$');
        }
        break;
      case '[': {
        e.put(CCL);
        ++c;
        if (*c == '^') {
          e.buf[e.pos - 1] = NCL;
          ++c;
        }
        auto set = [p](unsigned char ch) { p->bittab[(ch & 0170) >> 3] |= 1u << (ch & 07); };
        if (*c == '-') set(static_cast<unsigned char>(*c++));
        if (*c == ']') set(static_cast<unsigned char>(*c++));
        while (*c && *c != ']') {
          if (*c == '-' && c[1] && c[1] != ']') {
            ++c;
            int c1 = static_cast<unsigned char>(c[-2]) + 1;
            int c2 = static_cast<unsigned char>(*c++);
            while (c1 <= c2) set(static_cast<unsigned char>(c1++));
          } else {
            set(static_cast<unsigned char>(*c++));
          }
        }
        if (!*c) {
          ok = false;
          break;
        }
        for (int i = 0; i < kBitBlk; ++i) {
          e.put(p->bittab[i]);
          p->bittab[i] = 0;
        }
        break;
      }
      case '*':
      case '+': {
        if (prev < 0) {
          ok = false;
          break;
        }
        start = prev;
        unsigned char op = e.buf[start];
        if (op == CLO) break;
        if (op == BOL || op == BOT || op == EOT || op == BOW || op == EOW || op == REF) {
          ok = false;
          break;
        }
        if (*c == '+') {
          int end = e.pos;
          for (int i = start; i < end; ++i) e.put(e.buf[i]);
          start = end;
        }
        e.put(END);
        e.put(END);
        if (e.overflow) break;
        for (int i = e.pos - 1; i > start; --i) e.buf[i] = e.buf[i - 1];
        e.buf[start] = CLO;
        break;
      }
      case '\\':
        ++c;
        switch (*c) {
          case '\0':
            // A lone backslash at the end stands for itself.
            --c;
            e.put(CHR);
            e.put('\\');
            break;
          case '(':
            if (tagc < kMaxTag) {
              p->tagstk[++tagi] = tagc;
              e.put(BOT);
              e.put(tagc++);
            } else {
              ok = false;
            }
            break;
          case ')':
            if (prev >= 0 && e.buf[prev] == BOT) {
              ok = false;
            } else if (tagi > 0) {
              e.put(EOT);
              e.put(p->tagstk[tagi--]);
            } else {
              ok = false;
            }
            break;
          case '<':
            e.put(BOW);
            break;
          case '>':
            if (prev >= 0 && e.buf[prev] == BOW) {
              ok = false;
            } else {
              e.put(EOW);
            }
            break;
          case '1':
          case '2':
          case '3':
          case '4':
          case '5':
          case '6':
          case '7':
          case '8':
          case '9': {
            int n = *c - '0';
            if (tagi > 0 && p->tagstk[tagi] == n) {
              ok = false;
            } else if (tagc > n) {
              e.put(REF);
              e.put(n);
            } else {
              ok = false;
            }
            break;
          }
          default:
            e.put(CHR);
            e.put(static_cast<unsigned char>(*c));
        }
        break;
      default:
        e.put(CHR);
        e.put(static_cast<unsigned char>(*c));
    }
    prev = start;
  }
  if (ok && tagi > 0) ok = false;
  if (ok) e.put(END);
  if (e.overflow) {
    *overflow = true;
    ok = false;
  }
  std::memset(p->bittab, 0, sizeof p->bittab);
  if (!ok) {
    p->nfa[0] = END;
    return false;
  }
  p->compiled = 1;
  indexClosures(p);
  return true;
}

void fail(vsy_RegExp* p, const char* what, int op)
{
  char msg[64];
  std::snprintf(msg, sizeof msg, "%s [opcode %o]", what, op);
  report(p, "vsy_RegExp_Fail", SYS_ERROR_OPERATION, msg);
}

const char* pmatch(vsy_RegExp* p, const char* lp, const unsigned char* ap)
{
  unsigned char op;
  while ((op = *ap++) != END) {
    switch (op) {
      case CHR:
        if (*lp++ != static_cast<char>(*ap++)) return nullptr;
        break;
      case ANY:
        if (!*lp++) return nullptr;
        break;
      case CCL:
        if (!*lp || !inSet(ap, static_cast<unsigned char>(*lp++))) return nullptr;
        ap += kBitBlk;
        break;
      case NCL:
        if (!*lp || inSet(ap, static_cast<unsigned char>(*lp++))) return nullptr;
        ap += kBitBlk;
        break;
      case BOL:
        if (lp != p->bol) return nullptr;
        break;
      case EOL:
        if (*lp) return nullptr;
        break;
      case BOT:
        p->bopat[*ap++] = lp;
        break;
      case EOT:
        p->eopat[*ap++] = lp;
        break;
      case BOW:
        if ((lp != p->bol && isWordChar(static_cast<unsigned char>(lp[-1]))) ||
            !isWordChar(static_cast<unsigned char>(*lp)))
          return nullptr;
        break;
      case EOW:
        if (lp == p->bol || !isWordChar(static_cast<unsigned char>(lp[-1])) ||
            isWordChar(static_cast<unsigned char>(*lp)))
          return nullptr;
        break;
      case REF: {
        int n = *ap++;
        const char* bp = p->bopat[n];
        const char* ep = p->eopat[n];
        if (!bp || !ep) return nullptr;
        while (bp < ep) {
          if (!*lp || *bp++ != *lp++) return nullptr;
        }
        break;
      }
      case CLO: {
        // A closure that failed at this position once fails there again:
        // nothing else the rest of the program reads can have changed.
        size_t bit = 0;
        if (p->failed) {
          bit = static_cast<size_t>(p->closlot[ap - 1 - p->nfa]) * p->stride +
                static_cast<size_t>(lp - p->bol);
          if (p->failed[bit >> 3] & (1u << (bit & 7))) return nullptr;
        }
        const char* are = lp;
        int n;
        switch (*ap) {
          case ANY:
            while (*lp) ++lp;
            n = kAnySkip;
            break;
          case CHR: {
            char c = static_cast<char>(ap[1]);
            while (*lp && *lp == c) ++lp;
            n = kChrSkip;
            break;
          }
          case CCL:
          case NCL: {
            const char* e;
            while (*lp && (e = pmatch(p, lp, ap))) lp = e;
            n = kCclSkip;
            break;
          }
          default:
            fail(p, "closure: bad dfa.", *ap);
            return nullptr;
        }
        ap += n;
        for (;;) {
          const char* e = pmatch(p, lp, ap);
          if (e) return e;
          if (lp == are) break;
          --lp;
        }
        if (p->failed)
          p->failed[bit >> 3] = static_cast<unsigned char>(p->failed[bit >> 3] | (1u << (bit & 7)));
        return nullptr;
      }
      default:
        fail(p, "re_exec: bad dfa.", op);
        return nullptr;
    }
  }
  return lp;
}

bool exec(vsy_RegExp* p, const char* lp)
{
  const unsigned char* ap = p->nfa;
  p->bol = lp;
  for (int i = 0; i < kMaxTag; ++i) p->bopat[i] = p->eopat[i] = nullptr;
  const char* ep = nullptr;
  switch (*ap) {
    case END:
      return false;
    case BOL:
      ep = pmatch(p, lp, ap);
      break;
    case CHR: {
      char c = static_cast<char>(ap[1]);
      while (*lp && *lp != c) ++lp;
      if (!*lp) return false;
    }
      [[fallthrough]];
    default:
      do {
        if ((ep = pmatch(p, lp, ap))) break;
        ++lp;
      } while (*lp);
      break;
  }
  if (!ep) return false;
  p->bopat[0] = lp;
  p->eopat[0] = ep;
  return true;
}

}  // namespace

extern "C" {

vsy_RegExp* vsy_RegExpBegin(void)
{
  auto* p = static_cast<vsy_RegExp*>(vsy_Malloc(sizeof(vsy_RegExp)));
  if (!p) {
    vsy_ErrorReport("RegExp", SYS_ERROR_MEMORY, "Creation Failure");
    return nullptr;
  }
  std::memset(p, 0, sizeof *p);
  return p;
}

void vsy_RegExpEnd(vsy_RegExp* p)
{
  if (!p) return;
  vsy_Free(p);
}

int vsy_RegExpError(vsy_RegExp* p)
{
  return vsy_record::takeError(p);
}

void vsy_RegExpSetParami(vsy_RegExp* p, int type, int value)
{
  if (type == 1) {
    p->bracketmode = value;
  } else if (type == 3) {
    p->altmode = value;
  } else {
    vsy_record::reportInt(p, "vsy_RegExpSetParami", SYS_ERROR_ENUM, "type= %d", type);
  }
}

void vsy_RegExpDef(vsy_RegExp* p, const char* pattern)
{
  if (!pattern) pattern = "";
  if (p->altmode) {
    if (std::strlen(pattern) >= kBufSize) {
      p->stored[0] = '\0';
      report(p, "vsy_RegExpDef", SYS_ERROR_OVERFLOW, "Pattern too long");
      return;
    }
    std::strcpy(p->stored, pattern);
    return;
  }
  p->compiled = 0;
  p->bol = nullptr;
  p->nfa[0] = END;

  char re[kBufSize];
  int n = 0;
  bool fits = true;
  auto put = [&](char c) {
    if (n < kBufSize - 1) {
      re[n++] = c;
    } else {
      fits = false;
    }
  };
  put('^');
  for (const char* c = pattern; *c; ++c) {
    switch (*c) {
      case '?':
        put('.');
        break;
      case '*':
        put('.');
        put('*');
        break;
      case '.':
        put('\\');
        put('.');
        break;
      case '(':
        put('[');
        break;
      case ')':
        put(']');
        break;
      case '[':
      case ']':
        if (!p->bracketmode) put('\\');
        put(*c);
        break;
      case '{':
      case '}':
        put('\\');
        put(*c);
        break;
      default:
        put(*c);
    }
  }
  // A backslash left unpaired at the end would escape the end anchor and
  // leave the match open; doubled, it stands for itself and the anchor holds.
  int run = 0;
  while (run < n - 1 && re[n - 1 - run] == '\\') ++run;
  if (run % 2 == 1) put('\\');
  put('$');
  re[n] = '\0';
  bool overflow = !fits;
  if (fits) compile(p, re, &overflow);
  if (overflow) {
    p->compiled = 0;
    p->nfa[0] = END;
    report(p, "vsy_RegExpDef", SYS_ERROR_OVERFLOW, "Pattern too long");
  }
}

void vsy_RegExpMatch(vsy_RegExp* p, const char* subject, int* flag)
{
  *flag = 0;
  if (p->altmode || !p->compiled || !subject) return;
  // Several closures backtrack into one another; remembering where each
  // one failed keeps the match polynomial in the subject length.
  p->failed = nullptr;
  if (p->numclo >= kMemoFrom && !p->hasref) {
    p->stride = std::strlen(subject) + 1;
    size_t bytes = (static_cast<size_t>(p->numclo) * p->stride + 7) / 8;
    p->failed = static_cast<unsigned char*>(vsy_Malloc(bytes));
    if (!p->failed) {
      report(p, "vsy_RegExpMatch", SYS_ERROR_MEMORY, "");
      return;
    }
    std::memset(p->failed, 0, bytes);
  }
  *flag = exec(p, subject) ? 1 : 0;
  vsy_Free(p->failed);
  p->failed = nullptr;
}

}  // extern "C"
