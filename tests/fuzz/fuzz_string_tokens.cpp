// The string tokenizer and IncrementTrailingNumber: a first line of options and
// operations, then the text (the rest of the input). Byte 0 picks the delimiters and
// quotes, every later byte one operation on the same string, so token positions carry
// over between them as they do in the readers that use them.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "KxString.h"

namespace {

const char16_t kDelimiters[] = {u' ', u',', u';', u'\t', u'"', u'\n', u'0', u'x'};
const char16_t* const kTextDelimiters[] = {u", ", u"::", u" - ", u"\r\n", u"aa", u"\xD800"};
const char16_t kQuotes[][2] = {{u'"', u'"'}, {u'(', u')'}, {u'[', u']'}, {u'\'', u'\''}};
const int kAmounts[] = {1, -1, 9, 10, 1000, -1000000, INT_MAX, INT_MIN};

KxString Unit(char16_t u)
{
  KxString s;
  s.Set(&u, 1);
  return s;
}

struct Options {
  char16_t delimiter;
  KxString textDelimiter;
  char16_t open, close;
};

// Cuts the whole text into tokens and joins them again with the delimiters that ended
// them: the tokens cover the text exactly, and the walk ends.
template <class Next>
void CheckCover(KxString s, const KxString& delimiter, Next next)
{
  KxString joined(u"");
  bool ended = false;
  int tokens = 0;
  for (KxString t = next(s, true, &ended); !t.IsNull(); t = next(s, false, &ended)) {
    fuzz::Check(++tokens <= s.GetLength() + 1, "the token walk ends");
    joined += t;
    if (ended) joined += delimiter;
  }
  fuzz::Check(joined == s || (joined.IsEmpty() && s.IsEmpty()), "tokens cover the text");
}

void Operate(KxString& s, const Options& o, uint8_t op)
{
  bool ended = false;
  switch (op & 0x0F) {
    case 0:
      s.GetNextToken(o.delimiter, &ended);
      break;
    case 1:
      s.GetNextToken(o.textDelimiter, &ended);
      break;
    case 2:
      s.GetNextToken(o.delimiter, o.open, o.close, &ended);
      break;
    case 3:
      if (op & 0x10)
        s.GetFirstToken(o.delimiter, o.open, o.close, &ended);
      else if (op & 0x20)
        s.GetFirstToken(o.textDelimiter, &ended);
      else
        s.GetFirstToken(o.delimiter, &ended);
      break;
    case 4:
      s.GetNextWord();
      break;
    case 5:
      s.GetFirstWord();
      break;
    case 6:
      s.GetWord(op >> 4);
      break;
    case 7:
      s.GetRemaining();
      break;
    case 8:
      s.CountFields();
      s.CountFields(o.delimiter, o.open, o.close);
      s.CountLines();
      break;
    case 9:
      s.IncrementTrailingNumber(kAmounts[(op >> 4) % 8]);
      break;
    case 10:
      s.Quote(o.open);
      break;
    case 11:
      s.Unquote(o.open, (op & 0x10) != 0);
      break;
    case 12:
      s.SimplifyWhiteSpace();
      break;
    case 13:
      s.Trim((op & 0x10) != 0);
      break;
    case 14:
      s.CountIntegerWords();
      s.CountRealWords();
      break;
    default:
      s.Replace(KxString(o.textDelimiter), KxString(u" "), op >> 4);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz::Input in(data, size);
  const std::string ops = in.Line();
  KxString s = fuzz::Text(in.Rest());
  const uint8_t pick = ops.empty() ? 0 : static_cast<uint8_t>(ops[0]);
  Options o;
  o.delimiter = kDelimiters[pick % 8];
  o.textDelimiter = KxString(kTextDelimiters[(pick >> 3) % 6]);
  o.open = kQuotes[(pick >> 6) % 4][0];
  o.close = kQuotes[(pick >> 6) % 4][1];

  CheckCover(s, Unit(o.delimiter), [&](KxString& t, bool first, bool* e) {
    return first ? t.GetFirstToken(o.delimiter, e) : t.GetNextToken(o.delimiter, e);
  });
  CheckCover(s, o.textDelimiter, [&](KxString& t, bool first, bool* e) {
    return first ? t.GetFirstToken(o.textDelimiter, e) : t.GetNextToken(o.textDelimiter, e);
  });
  CheckCover(s, Unit(o.delimiter), [&](KxString& t, bool first, bool* e) {
    return first ? t.GetFirstToken(o.delimiter, o.open, o.close, e)
                 : t.GetNextToken(o.delimiter, o.open, o.close, e);
  });

  for (size_t i = 1; i < ops.size(); ++i) Operate(s, o, static_cast<uint8_t>(ops[i]));
  return 0;
}
