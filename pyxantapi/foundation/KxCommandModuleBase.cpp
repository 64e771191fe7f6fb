/*
 * Gives command methods their shared tools: reports, log lines and argument checks, all ending at
 * the command handler. Report and log texts are finished here, and the handler then decides how
 * they are shown or written. A failed check reports its error through ReportCheck and yields
 * false, so a command method can stop at once. KxCommandHandlerCount raises the handler's nesting
 * level while a command method runs, and the handler logs only at level 1. Only that guard tests
 * its handler for null, so a module needs its handler set before it reports, logs or fails a
 * check.
 */
#include "KxCommandModuleBase.h"

#include "KxCommandHandlerBase.h"
#include "KxError.h"
#include "KxFile.h"
#include "KxFormatArgs_p.h"
#include "KxMath.h"

namespace {
// Stands for "no bound" when passed as a limit and for "not given" when passed as a value with a
// default, so it cannot serve as an ordinary closed limit.
const int kOpenInt = 2147483647;
}

// ---------------------------------------------------------------------------------------
// KxCommandHandlerCount

KxCommandHandlerCount::KxCommandHandlerCount(KxCommandHandlerBase* handler) : m_pHandler(handler)
{
  SetClassName("KxCommandHandlerCount");
  // A null handler is accepted and counts nothing; the destructor makes the same test, so raising
  // and lowering stay paired.
  if (m_pHandler) m_pHandler->IncreaseNestingLevel();
}

KxCommandHandlerCount::~KxCommandHandlerCount()
{
  // Runs on every way out of the command method, early returns included, which keeps the level
  // balanced. A command has to log itself while its guard still exists, or the level is no longer
  // its own.
  if (m_pHandler) m_pHandler->DecreaseNestingLevel();
}

// ---------------------------------------------------------------------------------------
// KxCommandModuleBase

KxCommandModuleBase::KxCommandModuleBase()
{
  SetClassName("*KxCommandModuleBase");
}

KxCommandModuleBase::~KxCommandModuleBase() = default;

int KxCommandModuleBase::ReportInfo(const char16_t* format, ...)
{
  // Variable arguments cannot be handed on to another variadic function, so the text is completed
  // here and the handler receives it finished.
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportInfo(text);
}

int KxCommandModuleBase::ReportInfo(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportInfo(text);
}

int KxCommandModuleBase::ReportWarning(const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportWarning(text);
}

int KxCommandModuleBase::ReportWarning(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportWarning(text);
}

int KxCommandModuleBase::ReportError(const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportError(text);
}

int KxCommandModuleBase::ReportError(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportError(text);
}

int KxCommandModuleBase::ReportError(KxErrorBase* holder, const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportError(holder, text);
}

int KxCommandModuleBase::ReportError(KxErrorBase* holder, const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  return m_pHandler->ReportError(holder, text);
}

int KxCommandModuleBase::ReportErrorDetail(const KxString& text, const KxString& detail)
{
  return m_pHandler->ReportErrorDetail(text, detail);
}

// ---------------------------------------------------------------------------------------
// Log lines

void KxCommandModuleBase::LogArguments(const KxString& arguments)
{
  m_pHandler->LogCommand(arguments);
}

void KxCommandModuleBase::LogCommand()
{
  LogArguments(KxString(u""));
}

void KxCommandModuleBase::LogCommand(int a)
{
  LogArguments(KxString::Formatted(u"%d", a));
}

void KxCommandModuleBase::LogCommand(float a)
{
  // %g keeps six significant digits: 0.1234567 is logged as 0.123457, and 2.0 as 2.
  LogArguments(KxString::Formatted(u"%g", static_cast<double>(a)));
}

void KxCommandModuleBase::LogCommand(int a, int b)
{
  // The separator is asked for at each call, so a change made on the handler applies from the next
  // log line. With a space, the values 3 and 7 give "3 7".
  char16_t c = m_pHandler->GetSeparator();
  LogArguments(KxString::Formatted(u"%d%c%d", a, c, b));
}

void KxCommandModuleBase::LogCommand(int a, int b, int c)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(KxString::Formatted(u"%d%c%d%c%d", a, s, b, s, c));
}

void KxCommandModuleBase::LogCommand(int a, int b, int c, int d)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(KxString::Formatted(u"%d%c%d%c%d%c%d", a, s, b, s, c, s, d));
}

void KxCommandModuleBase::LogCommand(int a, int b, float c)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(KxString::Formatted(u"%d%c%d%c%g", a, s, b, s, static_cast<double>(c)));
}

void KxCommandModuleBase::LogCommand(int a, float b, float c)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(
      KxString::Formatted(u"%d%c%g%c%g", a, s, static_cast<double>(b), s, static_cast<double>(c)));
}

void KxCommandModuleBase::LogCommand(float a, float b)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(KxString::Formatted(u"%g%c%g", static_cast<double>(a), s, static_cast<double>(b)));
}

void KxCommandModuleBase::LogCommand(float a, float b, int c)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(
      KxString::Formatted(u"%g%c%g%c%d", static_cast<double>(a), s, static_cast<double>(b), s, c));
}

void KxCommandModuleBase::LogCommand(float a, float b, float c)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(KxString::Formatted(u"%g%c%g%c%g", static_cast<double>(a), s, static_cast<double>(b),
                                   s, static_cast<double>(c)));
}

void KxCommandModuleBase::LogCommand(int a, float b, int c, int d, int e)
{
  char16_t s = m_pHandler->GetSeparator();
  LogArguments(
      KxString::Formatted(u"%d%c%g%c%d%c%d%c%d", a, s, static_cast<double>(b), s, c, s, d, s, e));
}

void KxCommandModuleBase::LogCommandFormat(const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  LogArguments(text);
}

void KxCommandModuleBase::LogCommandFormat(const char* format, ...)
{
  KX_FORMAT_VARARGS(text, format);
  LogArguments(text);
}

// Quotes inside the text are left as they are. An empty text becomes a pair of quotes, and a text
// quoted at both ends is logged unchanged.
void KxCommandModuleBase::LogCommandQuoted(const KxString& text)
{
  KxString quoted = text;
  int n = quoted.GetLength();
  if (n == 0 || quoted[0] != u'"') quoted = u"\"" + quoted;
  // The length is read again because the opening quote may have been added. A text of length 1 is
  // then a lone quote, which must not count as both the opening and the closing one; the test n <
  // 2 gives it its partner.
  n = quoted.GetLength();
  if (n < 2 || quoted[n - 1] != u'"') quoted += u"\"";
  LogArguments(quoted);
}

void KxCommandModuleBase::LogCommandSwitch(bool on)
{
  LogArguments(KxString(on ? u"on" : u"off"));
}

// ---------------------------------------------------------------------------------------
// Checks

bool KxCommandModuleBase::ReportCheck(int parameter, const KxString& message)
{
  KxString text = message;
  if (parameter > 0) text += KxString::Formatted(u". Parameter: %d", parameter);
  m_pHandler->ReportError(text);
  return false;
}

// Both bounds belong to the range: with 1 and 4, the value 4 passes and 5 is reported with "Valid
// range [1, 4]".
bool KxCommandModuleBase::CheckIntRange(int parameter, int value, int minimum, int maximum)
{
  bool openMin = minimum == kOpenInt;
  bool openMax = maximum == kOpenInt;
  if ((openMin || value >= minimum) && (openMax || value <= maximum)) return true;
  // With both sides open the test above has already passed, so an open minimum here means that the
  // maximum is a real number and can be shown.
  if (openMin)
    return ReportCheck(
        parameter, KxString::Formatted(u"Invalid integer specified : %d   Valid range <-inf, %d]",
                                       value, maximum));
  if (openMax)
    return ReportCheck(
        parameter, KxString::Formatted(u"Invalid integer specified : %d   Valid range [%d, inf>",
                                       value, minimum));
  return ReportCheck(parameter,
                     KxString::Formatted(u"Invalid integer specified : %d   Valid range [%d, %d]",
                                         value, minimum, maximum));
}

bool KxCommandModuleBase::CheckIntRange(int parameter, int& value, int minimum, int maximum,
                                        int defaultValue)
{
  // The caller's own variable is changed, so the command goes on with the default. The default is
  // then checked like a typed value and can fail too.
  if (value == kOpenInt) value = defaultValue;
  return CheckIntRange(parameter, value, minimum, maximum);
}

// Square brackets in the message mark a bound that belongs to the range, angle brackets one that
// does not: the value 0 with an exclusive minimum 0 and an inclusive maximum 1 is refused with
// "Valid range <0, 1]". A NaN fails every closed bound and passes only when both sides are open.
bool KxCommandModuleBase::CheckFloatRange(int parameter, float value, float minimum, float maximum,
                                          bool minimumInclusive, bool maximumInclusive)
{
  bool openMin = minimum > KX_FLOAT_UNDEFINED_LIMIT;
  bool openMax = maximum > KX_FLOAT_UNDEFINED_LIMIT;
  bool aboveMin = openMin || (minimumInclusive ? value >= minimum : value > minimum);
  bool belowMax = openMax || (maximumInclusive ? value <= maximum : value < maximum);
  if (aboveMin && belowMax) return true;
  const char16_t* open = minimumInclusive ? u"[" : u"<";
  const char16_t* close = maximumInclusive ? u"]" : u">";
  double v = value;
  if (openMin)
    return ReportCheck(
        parameter, KxString::Formatted(u"Invalid float specified : %g   Valid range <-inf, %g%s", v,
                                       static_cast<double>(maximum), close));
  if (openMax)
    return ReportCheck(
        parameter, KxString::Formatted(u"Invalid float specified : %g   Valid range %s%g, inf>", v,
                                       open, static_cast<double>(minimum)));
  return ReportCheck(
      parameter,
      KxString::Formatted(u"Invalid float specified : %g   Valid range %s%g, %g%s", v, open,
                          static_cast<double>(minimum), static_cast<double>(maximum), close));
}

bool KxCommandModuleBase::CheckFloatRange(int parameter, float& value, float minimum, float maximum,
                                          bool minimumInclusive, bool maximumInclusive,
                                          float defaultValue)
{
  // Infinity also counts as undefined and is replaced, while a NaN compares false here and goes on
  // to the range check.
  if (value > KX_FLOAT_UNDEFINED_LIMIT) value = defaultValue;
  return CheckFloatRange(parameter, value, minimum, maximum, minimumInclusive, maximumInclusive);
}

bool KxCommandModuleBase::CheckFileName(int parameter, KxString fileName, bool mustExist)
{
  // Tested before the file access, so that a blank name is reported as missing and not as a file
  // that cannot be reached.
  if (fileName.IsBlank()) return ReportCheck(parameter, KxString(u"No file name specified"));
  if (KxFile::CanAccess(~fileName, mustExist ? 0 : 1)) return true;
  if (mustExist)
    return ReportCheck(parameter,
                       KxString::Formatted(u"File not found or not accessible: %s", ~fileName));
  return ReportCheck(parameter, KxString::Formatted(u"Cannot write to file: %s", ~fileName));
}

bool KxCommandModuleBase::CheckFileName(int parameter, KxString& fileName, bool mustExist,
                                        KxString defaultName)
{
  // The caller's name is replaced as well. If the default is blank too, the check below still
  // fails with "No file name specified".
  if (fileName.IsBlank()) fileName = defaultName;
  return CheckFileName(parameter, KxString(fileName), mustExist);
}
