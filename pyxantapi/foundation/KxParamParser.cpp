#include "KxParamParser.h"

#include "KxArray.h"
#include "KxColor.h"
#include "KxMath.h"
#include "KxVector.h"

namespace {

const int kOpenInt = 2147483647;
const char kFetch[] = "KxParamParser::FetchNextParamAsString()";
const char kTextRead[] = "KxParamParser::GetNextParam";
const char kValueRead[] = "KxParamParser::GetNextParam()";

bool IsWordSeparator(char16_t c)
{
  return c == u' ' || c == u'\t' || c == u',';
}

// The first `count` words of a text (ended by space, tab or comma).
void SplitWords(const KxString& text, KxString* words, int count)
{
  KxString copy = text;
  words[0] = copy.GetFirstWord();
  for (int i = 1; i < count; ++i) words[i] = copy.GetNextWord();
}

}  // namespace

KxParamParser::KxParamParser() : KxString(u""), KxErrorBase(false) {}

KxParamParser::KxParamParser(const char16_t* text) : KxString(text), KxErrorBase(false) {}

KxParamParser::KxParamParser(const KxString& text) : KxString(text), KxErrorBase(false) {}

KxParamParser::KxParamParser(const KxParamParser& other)
    : KxString(static_cast<const KxString&>(other)), KxErrorBase(false)
{}

KxParamParser& KxParamParser::operator=(const char16_t* text)
{
  KxString::operator=(text);
  m_iReadPos = 0;
  return *this;
}

KxParamParser& KxParamParser::operator=(const KxString& text)
{
  KxString::operator=(text);
  m_iReadPos = 0;
  return *this;
}

KxParamParser& KxParamParser::operator=(const KxParamParser& other)
{
  if (this != &other) {
    KxString::operator=(static_cast<const KxString&>(other));
    m_iReadPos = 0;
  }
  return *this;
}

KxParamParser::~KxParamParser() = default;

void KxParamParser::Reset()
{
  m_cSeparator = u' ';
  m_bQuotedStrings = false;
  m_bStripQuotes = false;
  m_bReportErrors = true;
  m_iParamNumber = 0;
  m_pContext = nullptr;
}

void KxParamParser::Restart()
{
  m_iParamNumber = 0;
  m_iReadPos = 0;
}

bool KxParamParser::HasParameters() const
{
  return !IsBlank();
}

// ---------------------------------------------------------------------------------------
// Tokens and words over the parser's own read position

KxString KxParamParser::NextToken(bool honourQuotes, bool* ended)
{
  if (ended) *ended = false;
  int len = GetLength();
  if (m_iReadPos >= len) return KxString();
  const KxString& text = *this;
  int i = m_iReadPos;
  bool inQuotes = false;
  for (; i < len; ++i) {
    char16_t c = text[i];
    if (honourQuotes && c == u'"')
      inQuotes = !inQuotes;
    else if (!inQuotes && c == m_cSeparator)
      break;
  }
  KxString token = Mid(m_iReadPos, i - m_iReadPos);
  if (i < len) {
    m_iReadPos = i + 1;
    if (ended) *ended = true;
  } else {
    m_iReadPos = len;
  }
  return token;
}

KxString KxParamParser::NextWord()
{
  const KxString& text = *this;
  int len = GetLength();
  while (m_iReadPos < len && (text[m_iReadPos] == u' ' || text[m_iReadPos] == u'\t')) ++m_iReadPos;
  if (m_iReadPos >= len) return KxString(u"");
  int start = m_iReadPos++;
  while (m_iReadPos < len && !IsWordSeparator(text[m_iReadPos])) ++m_iReadPos;
  int end = m_iReadPos;
  if (m_iReadPos < len) ++m_iReadPos;
  if (end > start && (text[end - 1] == u'\n' || text[end - 1] == u'\r')) {
    --end;
    if (end - 1 > start && (text[end - 1] == u'\n' || text[end - 1] == u'\r')) --end;
  }
  return Mid(start, end - start);
}

void KxParamParser::AppendNextWords(KxString& text, int count)
{
  for (int i = 0; i < count; ++i) {
    text += NextWord();
    text += u" ";
  }
}

bool KxParamParser::Fail(int code, const KxString& specific, const char* function)
{
  if (!m_bReportErrors) return false;
  KxString message = KxString::Formatted(u"Error parsing parameter number %d.", m_iParamNumber);
  if (!specific.IsBlank()) {
    message += u"\n";
    message += specific;
  }
  return SetError(KX_LOC(function), code, message);
}

bool KxParamParser::FetchNextParamAsString(KxString& text, bool reportMissing, bool honourQuotes,
                                           bool* isLast)
{
  bool ended = false;
  text = NextToken(honourQuotes, &ended);
  if (isLast) *isLast = !ended;
  text.Trim(false);
  if (!text.IsBlank()) return true;
  if (reportMissing) Fail(KX_ERR_MISSING_PARAMS, KxString(u"Required paramter missing"), kFetch);
  return false;
}

// ---------------------------------------------------------------------------------------
// Reads

KxString KxParamParser::Expanded(const KxString& text) const
{
  if (!m_expander) return text;
  KxString expanded = m_expander(text);
  return expanded.IsEmpty() ? text : expanded;
}

bool KxParamParser::FetchNumericText(KxString& text, int kind)
{
  if (HasError()) return false;
  int savedPos = m_iReadPos;
  int savedNumber = m_iParamNumber++;
  if (!FetchNextParamAsString(text, kind == kRequired, false)) return false;
  text = Expanded(text).Trimmed();
  if (text.IsNumeric(false)) return true;
  if (kind == kProbe) {
    m_iReadPos = savedPos;
    m_iParamNumber = savedNumber;
    return false;
  }
  return Fail(KX_ERR_ILLEGAL_PARAMS,
              KxString::Formatted(u"Numerical parameter expected. \"%s\" is not a number.", ~text),
              kValueRead);
}

bool KxParamParser::GetNextParam(KxString& value, bool required, int mode, bool* quoted)
{
  if (HasError()) return false;
  ++m_iParamNumber;
  if (quoted) *quoted = false;
  KxString text;
  if (mode == kRestOfLine) {
    text = Mid(m_iReadPos);
    if (text.IsBlank()) {
      if (required) Fail(KX_ERR_MISSING_PARAMS, KxString(u"Required paramter missing"), kTextRead);
      return false;
    }
  } else if (!FetchNextParamAsString(text, required, mode == kNextQuoted || m_bQuotedStrings)) {
    return false;
  }
  if (m_bStripQuotes && text.GetLength() > 0 && text[0] == u'"') {
    text = text.Mid(1);
    int n = text.GetLength();
    if (n > 0 && text[n - 1] == u'"') text = text.Left(n - 1);
    if (quoted) *quoted = true;
  }
  value = Expanded(text);
  return true;
}

bool KxParamParser::GetNextParam(int& value, int kind, int minimum, int maximum)
{
  KxString text;
  if (!FetchNumericText(text, kind)) return false;
  int v = text.ToInt(0);
  if (minimum != kOpenInt && (v < minimum || v > maximum))
    return Fail(KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Parameter out of range. Value: %d. Legal range: %d - %d", v,
                                    minimum, maximum),
                kValueRead);
  value = v;
  return true;
}

bool KxParamParser::GetNextParam(float& value, int kind, float minimum, float maximum)
{
  KxString text;
  if (!FetchNumericText(text, kind)) return false;
  float v = text.ToFloat(0.0f);
  if (!(minimum > KX_FLOAT_UNDEFINED_LIMIT) && !(v >= minimum && v <= maximum))
    return Fail(KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Parameter out of range. Value: %g. Legal range: %g - %g",
                                    static_cast<double>(v), static_cast<double>(minimum),
                                    static_cast<double>(maximum)),
                kValueRead);
  value = v;
  return true;
}

bool KxParamParser::GetNextParam(double& value, int kind, double minimum, double maximum)
{
  KxString text;
  if (!FetchNumericText(text, kind)) return false;
  double v = text.ToDouble(0.0);
  if (!(minimum > KX_DOUBLE_UNDEFINED_LIMIT) && !(v >= minimum && v <= maximum))
    return Fail(KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Parameter out of range. Value: %g. Legal range: %g - %g", v,
                                    minimum, maximum),
                kValueRead);
  value = v;
  return true;
}

int KxParamParser::CollectComponents(KxString* parts, int count, bool required)
{
  if (HasError()) return -1;
  ++m_iParamNumber;
  KxString collected(u"");
  if (m_cSeparator == u' ') {
    AppendNextWords(collected, count);
  } else if (!FetchNextParamAsString(collected, required, false)) {
    return -1;
  }
  SplitWords(collected, parts, count);
  for (int i = 0; i < count; ++i) {
    if (!parts[i].IsBlank()) continue;
    if (required) Fail(KX_ERR_MISSING_PARAMS, KxString(u"Required paramter missing"), kTextRead);
    return 0;
  }
  return 1;
}

int KxParamParser::CollectColorComponents(KxString* parts, bool required)
{
  int got = CollectComponents(parts, 3, required);
  if (got <= 0) return got;
  for (int i = 0; i < 3; ++i) {
    if (parts[i].IsNumeric(false)) continue;
    Fail(KX_ERR_ILLEGAL_PARAMS,
         KxString::Formatted(u"Numerical color parameter expected. \"<%s %s %s>\" is not a "
                             u"numerical color.",
                             ~parts[0], ~parts[1], ~parts[2]),
         kValueRead);
    return -1;
  }
  return 1;
}

bool KxParamParser::GetNextParam(KxVector& value, bool required, float minimum, float maximum)
{
  KxString p[3];
  int got = CollectComponents(p, 3, required);
  if (got <= 0) return got == 0 && !required;
  if (!p[0].IsNumeric(false) || !p[1].IsNumeric(false) || !p[2].IsNumeric(false))
    return Fail(KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Numerical vector parameter expected. \"<%s %s %s>\" is not "
                                    u"a numerical vector.",
                                    ~p[0], ~p[1], ~p[2]),
                kTextRead);
  float v[3] = {p[0].ToFloat(0.0f), p[1].ToFloat(0.0f), p[2].ToFloat(0.0f)};
  if (!(minimum > KX_FLOAT_UNDEFINED_LIMIT)) {
    for (float c : v) {
      if (c >= minimum && c <= maximum) continue;
      return Fail(KX_ERR_ILLEGAL_PARAMS,
                  KxString::Formatted(u"Parameter out of range. Value: <%g %g %g>. Legal range: "
                                      u"%g - %g",
                                      static_cast<double>(v[0]), static_cast<double>(v[1]),
                                      static_cast<double>(v[2]), static_cast<double>(minimum),
                                      static_cast<double>(maximum)),
                  kTextRead);
    }
  }
  value.Set(v[0], v[1], v[2]);
  return true;
}

bool KxParamParser::GetNextParam(float* value, bool required, float minimum, float maximum)
{
  KxString p[4];
  int got = CollectComponents(p, 4, required);
  if (got <= 0) return got == 0 && !required;
  for (const KxString& part : p) {
    if (part.IsNumeric(false)) continue;
    return Fail(KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Numerical vector parameter expected. \"<%s %s %s %s>\" is "
                                    u"not a numerical 4D vector.",
                                    ~p[0], ~p[1], ~p[2], ~p[3]),
                kTextRead);
  }
  float v[4];
  for (int i = 0; i < 4; ++i) v[i] = p[i].ToFloat(0.0f);
  if (!(minimum > KX_FLOAT_UNDEFINED_LIMIT)) {
    for (float c : v) {
      if (c >= minimum && c <= maximum) continue;
      return Fail(KX_ERR_ILLEGAL_PARAMS,
                  KxString::Formatted(u"Parameter out of range. Value: <%g %g %g %g>. Legal "
                                      u"range: %g - %g",
                                      static_cast<double>(v[0]), static_cast<double>(v[1]),
                                      static_cast<double>(v[2]), static_cast<double>(v[3]),
                                      static_cast<double>(minimum), static_cast<double>(maximum)),
                  kTextRead);
    }
  }
  if (value)
    for (int i = 0; i < 4; ++i) value[i] = v[i];
  return true;
}

bool KxParamParser::GetNextParam(KxColor3ub& value, bool required)
{
  KxString p[3];
  int got = CollectColorComponents(p, required);
  if (got <= 0) return got == 0 && !required;
  int v[3] = {p[0].ToInt(0), p[1].ToInt(0), p[2].ToInt(0)};
  for (int c : v) {
    if (static_cast<unsigned int>(c) <= 255u) continue;
    return Fail(KX_ERR_ILLEGAL_PARAMS,
                KxString::Formatted(u"Parameter out of range. Value: <%d %d %d>. Legal range: 0 - "
                                    u"255",
                                    v[0], v[1], v[2]),
                kValueRead);
  }
  value = KxColor3ub(static_cast<unsigned char>(v[0]), static_cast<unsigned char>(v[1]),
                     static_cast<unsigned char>(v[2]));
  return true;
}

bool KxParamParser::GetNextParam(KxColor& value, int kind)
{
  bool required = kind == kRequired;
  KxString p[3];
  int got = CollectColorComponents(p, required);
  if (got <= 0) return got == 0 && !required;
  KxColor color;
  color.r = p[0].ToFloat(0.0f);
  color.g = p[1].ToFloat(0.0f);
  color.b = p[2].ToFloat(0.0f);
  if (!color.IsValid())
    return Fail(
        KX_ERR_ILLEGAL_PARAMS,
        KxString::Formatted(u"Parameter out of range. Value: <%g %g %g>. Legal range: 0 - 1",
                            static_cast<double>(color.r), static_cast<double>(color.g),
                            static_cast<double>(color.b)),
        kValueRead);
  value = color;
  return true;
}

bool KxParamParser::GetNextParam(unsigned char& value, bool required)
{
  if (HasError()) return false;
  ++m_iParamNumber;
  KxString text;
  if (!FetchNextParamAsString(text, required, false)) return false;
  text.MakeLower();
  if (text == u"1" || text == u"on" || text == u"true")
    value = 1;
  else if (text == u"0" || text == u"off" || text == u"false")
    value = 0;
  else if (text == u"*")
    value = 255;
  else
    return Fail(KX_ERR_ILLEGAL_PARAMS,
                KxString(u"Illegal parameter specified for tristate variable"), kValueRead);
  return true;
}

// ---------------------------------------------------------------------------------------
// From the first parameter

bool KxParamParser::GetFirstParam(KxString& value, bool required, int mode, bool* quoted)
{
  Restart();
  return GetNextParam(value, required, mode, quoted);
}

bool KxParamParser::GetFirstParam(int& value, int kind, int minimum, int maximum)
{
  Restart();
  return GetNextParam(value, kind, minimum, maximum);
}

bool KxParamParser::GetFirstParam(float& value, int kind, float minimum, float maximum)
{
  Restart();
  return GetNextParam(value, kind, minimum, maximum);
}

bool KxParamParser::GetFirstParam(double& value, int kind, double minimum, double maximum)
{
  Restart();
  return GetNextParam(value, kind, minimum, maximum);
}

bool KxParamParser::GetFirstParam(KxVector& value, bool required, float minimum, float maximum)
{
  Restart();
  return GetNextParam(value, required, minimum, maximum);
}

bool KxParamParser::GetFirstParam(float* value, bool required, float minimum, float maximum)
{
  Restart();
  return GetNextParam(value, required, minimum, maximum);
}

bool KxParamParser::GetFirstParam(KxColor3ub& value, bool required)
{
  Restart();
  return GetNextParam(value, required);
}

bool KxParamParser::GetFirstParam(KxColor& value, int kind)
{
  Restart();
  return GetNextParam(value, kind);
}

bool KxParamParser::GetFirstParam(unsigned char& value, bool required)
{
  Restart();
  return GetNextParam(value, required);
}

int KxParamParser::GetAllParams(KxStringArray& values)
{
  values.Free();
  for (;;) {
    ++m_iParamNumber;
    bool ended = false;
    KxString token = NextToken(m_bQuotedStrings, &ended);
    token.Trim(false);
    if (token.IsBlank() && !ended) break;
    if (m_bStripQuotes) token.Remove(u'"');
    values.Add(token.IsNull() ? KxString(u"") : Expanded(token));
  }
  return values.GetCount();
}

int KxParamParser::GetAllParamsFromStart(KxStringArray& values)
{
  Restart();
  return GetAllParams(values);
}
