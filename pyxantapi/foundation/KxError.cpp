/*
 * Implements error records, each with a code, a message, a location and an owned chain of causes,
 * and the base class through which objects record their own errors. The public SetError, PushError
 * and SetErrorFrom variants build the message and pass it to DoSetError, DoPushError or
 * DoSetErrorFrom; these create the record on first use, fill it and report it. They return false,
 * so a failing function can return their result directly. The reporting switch, the user text
 * handler and the allocation flag are shared by the whole process.
 */
#include "KxError.h"

#include <atomic>  // the allocation-failure flag is set from parallel loop bodies
#include <cstring>
#include <new>

#include "KxErrorCodeRows_p.h"
#include "KxFormatArgs_p.h"
#include "KxAPISwitches.h"
#include "KxTrace.h"

namespace {

bool g_reporting = true;
// Set by any thread whose allocation fails (parallel part updates and frame-set
// generations included), read and cleared by the work that owns the error record.
std::atomic<bool> g_allocErrorFlag{false};
// Not owned: the handler must stay alive until it is replaced or set to null.
KxUserErrorTextHandler* g_userTextHandler = nullptr;

const KxString& Unknown()
{
  // Built on first use, so it is ready even for an error set while other static objects are being
  // constructed.
  static const KxString s("UNKNOWN");
  return s;
}

}  // namespace

// Packs a location into one string that SetLocation takes apart again: "src/Foo.cpp", "Bar" and 12
// give a percent sign, then Foo.cpp, Bar and 12 separated by line feeds. The leading percent sign
// tells this form from a plain file name.
KxString KxMakeLocation(const char* file, const char* function, int line)
{
  const char* name = file ? file : "";
  // Moves past each slash or backslash, so name ends up behind the last one; a path without any
  // stays whole.
  for (const char* p = name; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return KxString::Formatted("%%%hs\n%hs\n%d", name, function ? function : "", line);
}

KxUserErrorTextHandler::~KxUserErrorTextHandler() = default;

// ---------------------------------------------------------------------------------------
// KxError

KxError::KxError() : m_message(u""), m_fileName(u""), m_functionName(u"") {}

KxError::KxError(const KxError& other)
    : m_code(other.m_code),
      m_message(other.m_message),
      m_fileName(other.m_fileName),
      m_functionName(other.m_functionName),
      m_line(other.m_line)
{
  // A cause that cannot be copied is left out; the copy itself stays usable.
  m_cause = CopyChain(other.m_cause);
}

void KxError::CopyFields(const KxError& other)
{
  m_code = other.m_code;
  m_message = other.m_message;
  m_fileName = other.m_fileName;
  m_functionName = other.m_functionName;
  m_line = other.m_line;
}

// Copies link by link without recursion, so the length of the chain does not matter for the stack.
// The caller owns the result. When memory runs out the copy ends early, and it is null if not even
// the first link could be made.
KxError* KxError::CopyChain(const KxError* first)
{
  KxError* head = nullptr;
  KxError** tail = &head;
  for (const KxError* e = first; e; e = e->m_cause) {
    KxError* link = new (std::nothrow) KxError();
    if (!link) break;
    // Only the fields are copied here; the copy constructor would duplicate the rest of the chain
    // for each link.
    link->CopyFields(*e);
    *tail = link;
    tail = &link->m_cause;
  }
  return head;
}

KxError& KxError::operator=(const KxError& other)
{
  if (this != &other) Copy(other);
  return *this;
}

KxError::~KxError()
{
  // Unlink the chain first so that a long chain is freed without deep recursion.
  KxError* c = m_cause;
  m_cause = nullptr;
  while (c) {
    KxError* next = c->m_cause;
    // Without this the destructor of c would free the following links too, and next would dangle.
    c->m_cause = nullptr;
    delete c;
    c = next;
  }
}

void KxError::Clear()
{
  m_code = 0;
  m_line = -1;
  m_message = u"";
  m_fileName = u"";
  m_functionName = u"";
  // Frees the whole chain of causes.
  SetCause(nullptr);
}

bool KxError::IsError(const KxError* error)
{
  return error && error->m_code != 0;
}

// Takes ownership of cause and frees the old chain. A cause that is a link further down this chain
// must not be passed in, as it would be freed with the rest.
void KxError::SetCause(KxError* cause)
{
  if (cause == m_cause) return;
  delete m_cause;
  m_cause = cause;
}

void KxError::SetCauseCopy(const KxError& cause)
{
  // Copied before the old chain is freed, so cause may be part of it; if no copy can be made, the
  // present cause stays.
  KxError* copy = CopyChain(&cause);
  if (copy) SetCause(copy);
}

void KxError::Copy(const KxError& other)
{
  if (this == &other) return;
  // Copied before anything changes: `other` may be a link of this record's own chain.
  KxError* cause = CopyChain(other.m_cause);
  // Must come before SetCause, which frees the old chain and with it `other` if that is one of its
  // links.
  CopyFields(other);
  SetCause(cause);
}

// Accepts three forms: blank text gives unknown names and line -1, text without a leading percent
// sign is taken as the file name alone, and the rest is read as packed by KxMakeLocation.
void KxError::SetLocation(const KxString& location)
{
  if (location.IsBlank()) {
    m_fileName = Unknown();
    m_functionName = Unknown();
    m_line = -1;
    return;
  }
  if (location[0] != u'%') {
    m_fileName = location;
    m_functionName = Unknown();
    m_line = -1;
    return;
  }
  KxString text(location);
  text.GetFirstToken(u'%');
  KxString file = text.GetNextToken(u'\n');
  KxString function = text.GetNextToken(u'\n');
  KxString line = text.GetNextToken(u'\n');
  m_fileName = file.IsNull() ? KxString(u"") : file;
  m_functionName = function.IsNull() ? KxString(u"") : function;
  m_line = line.ToInt(0);
}

// Replaces location, code and message but leaves the chain of causes as it is.
void KxError::Set(const KxString& location, int code, const char16_t* format, ...)
{
  SetLocation(location);
  m_code = code;
  va_list args;
  va_start(args, format);
  m_message = KxString::FormattedV(format, args);
  va_end(args);
}

KxString KxError::GetText(bool withLocation, int depth) const
{
  // Depth counts the causes shown after this record: 0 gives this record alone, 1 adds its direct
  // cause, and a negative value is cut off at 99 causes.
  if (depth < 0) depth = 99;
  // One link after the other: a caller may ask for the whole of a very long chain.
  KxString text;
  for (const KxError* e = this; e; e = e->m_cause, --depth) {
    if (e != this) text += "\n------------\n";
    text += GetErrorCodeText(e->m_code);
    if (!e->m_message.IsBlank()) {
      text += u'\n';
      text += e->m_message;
    }
    if (withLocation) {
      text += KxString::Formatted("\n  -Function name: %s\n  -File name: %s\n  -Line number: %d",
                                  ~e->m_functionName, ~e->m_fileName, e->m_line);
    }
    if (depth <= 0) break;
  }
  return text;
}

// Joins the messages from this record down to the root on one line, leaving out causes without a
// message: "cannot load", a blank one and "file missing" give "cannot load: file missing". A blank
// message of this record itself is replaced by its code text.
KxString KxError::GetSummary() const
{
  KxString line = m_message.IsBlank() ? GetErrorCodeText(m_code) : m_message;
  for (const KxError* e = m_cause; e; e = e->m_cause)
    if (!e->m_message.IsBlank()) line += u": " + e->m_message;
  return line;
}

void KxError::GetRootText(KxError* error, KxString& text, bool withLocation)
{
  if (!error) {
    text = u"";
    return;
  }
  while (error->m_cause) error = error->m_cause;
  text = error->GetText(withLocation, 0);
}

KxString KxError::GetErrorCodeText(int code)
{
  if (code >= KX_ERR_USER_FIRST) {
    if (g_userTextHandler) {
      const char16_t* t = g_userTextHandler->GetErrorText(code);
      return KxString(t ? t : u"");
    }
    return KxString("User defined error");
  }
  // Binary search, so the rows must stay sorted by ascending code; a row out of order may not be
  // found. With 5 rows it looks at row 2 first, then at row 0 or row 3.
  int lo = 0;
  int hi = kxNumErrorCodeTexts - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (kxErrorCodeTexts[mid].code == code) return KxString(kxErrorCodeTexts[mid].text);
    if (kxErrorCodeTexts[mid].code < code)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return KxString("Unknown error");
}

void KxError::SetUserErrorTextHandler(KxUserErrorTextHandler* handler)
{
  g_userTextHandler = handler;
}

// Switches only the debug output; errors are recorded either way.
void KxError::SetReporting(bool on)
{
  g_reporting = on;
}

bool KxError::IsReporting()
{
  return g_reporting;
}

void KxError::SetAllocErrorFlag(int on)
{
  g_allocErrorFlag = on != 0;
}

void KxError::ClearAllocErrorFlag()
{
  g_allocErrorFlag = false;
}

bool KxError::CheckAllocErrorFlag(bool clear)
{
  // The exchange reads and clears in one step, so a failure flagged by another thread in between
  // is not lost. It runs before the global instance check, so the flag is cleared even when that
  // check makes the result false.
  bool set = (clear ? g_allocErrorFlag.exchange(false) : g_allocErrorFlag.load()) &&
             KxAPIGetUseGlobalInstance();
  return set;
}

// ---------------------------------------------------------------------------------------
// KxErrorBase

KxErrorBase::KxErrorBase(bool overwrite) : m_overwrite(overwrite) {}

KxErrorBase::KxErrorBase(const KxErrorBase& other) : m_overwrite(other.m_overwrite)
{
  if (other.m_error) m_error = new (std::nothrow) KxError(*other.m_error);
}

// Reuses the record this object already has. If the other object has none, this one is cleared but
// stays allocated.
KxErrorBase& KxErrorBase::operator=(const KxErrorBase& other)
{
  if (this == &other) return *this;
  m_overwrite = other.m_overwrite;
  if (!other.m_error) {
    if (m_error) m_error->Clear();
    return *this;
  }
  if (!m_error) m_error = new (std::nothrow) KxError();
  if (m_error) m_error->Copy(*other.m_error);
  return *this;
}

KxErrorBase::~KxErrorBase()
{
  delete m_error;
}

bool KxErrorBase::HasError() const
{
  // A record stays allocated after clearing, so its code decides, not its existence.
  return m_error && m_error->GetCode() != 0;
}

void KxErrorBase::ClearError()
{
  if (m_error) m_error->Clear();
}

bool KxErrorBase::GetError(KxError& error, bool clear)
{
  if (!m_error) {
    error.Clear();
    return false;
  }
  error.Copy(*m_error);
  // Read before the clear, so the result tells whether there was an error at the time of the call.
  bool had = m_error->GetCode() != 0;
  if (clear) m_error->Clear();
  return had;
}

int KxErrorBase::GetErrorCode(bool clear)
{
  if (!m_error) return 0;
  int code = m_error->GetCode();
  if (clear) m_error->Clear();
  return code;
}

namespace {

void Report(const KxError& error)
{
  // Depth 0 keeps a push from printing the chain below it again.
  if (KxError::IsReporting()) KxDebugReport(KxString("ERROR"), error.GetText(true, 0));
}

}  // namespace

bool KxErrorBase::DoSetError(const KxString& location, int code, const KxString& message)
{
  // Without overwriting, the first error stays until it is cleared.
  if (!m_overwrite && HasError()) return false;
  if (!m_error) {
    m_error = new (std::nothrow) KxError();
    if (!m_error) return false;
  }
  m_error->SetLocation(location);
  m_error->SetCode(code);
  m_error->SetMessage(message);
  Report(*m_error);
  return false;
}

// Puts a new error on top of the current one: with code 5 recorded, pushing code 9 leaves 9 with 5
// as its cause. The overwrite setting is not consulted, since the old error is kept. If the new
// link cannot be allocated, the current record stays as it was.
bool KxErrorBase::DoPushError(const KxString& location, int code, const KxString& message)
{
  KxError* previous = nullptr;
  if (!m_error) {
    m_error = new (std::nothrow) KxError();
    if (!m_error) return false;
  } else if (m_error->GetCode() != 0) {
    // The current record becomes the cause as it stands: its fields move into a new
    // link and its chain is handed over, so a push costs the same at any depth.
    previous = new (std::nothrow) KxError();
    if (!previous) return false;
    previous->CopyFields(*m_error);
    previous->m_cause = m_error->m_cause;
    // The chain now belongs to previous; left here, SetCause below would free it.
    m_error->m_cause = nullptr;
  }
  m_error->SetLocation(location);
  m_error->SetCode(code);
  m_error->SetMessage(message);
  // With no earlier error previous is null, which drops any leftover cause.
  m_error->SetCause(previous);
  Report(*m_error);
  return false;
}

bool KxErrorBase::DoSetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                                 const KxString& message)
{
  // Going on with the same object would end by clearing the error just set, so it is pushed
  // instead.
  if (&other == this) return DoPushError(location, code, message);
  DoSetError(location, code, message);
  // A cleared record of the other object is no cause worth showing.
  if (m_error && KxError::IsError(other.m_error)) m_error->SetCauseCopy(*other.m_error);
  // Possible only because the cause was copied; the other object keeps its emptied record for
  // later use.
  if (other.m_error) other.m_error->Clear();
  return false;
}

// Lets a push with only a message keep the code of the error it explains.
int KxErrorBase::CurrentCodeOr1001() const
{
  return HasError() ? m_error->GetCode() : KX_ERR_GENERAL;
}

bool KxErrorBase::SetError(const KxString& location, int code, const char16_t* format, ...)
{
  // The macro builds `message` from the variable arguments; each formatting variant does this
  // first and then hands over finished text.
  KX_FORMAT_VARARGS(message, format);
  return DoSetError(location, code, message);
}

bool KxErrorBase::SetError(const KxString& location, int code, const char* format, ...)
{
  KX_FORMAT_VARARGS(message, format);
  return DoSetError(location, code, message);
}

bool KxErrorBase::SetError(const KxString& location, int code, const KxString& message)
{
  // The text is taken as it is, so percent signs in it are not interpreted.
  return DoSetError(location, code, message);
}

bool KxErrorBase::SetAllocError(const KxString& location)
{
  // With an empty message, GetText and GetSummary fall back on the text of the code.
  return DoSetError(location, KX_ERR_ALLOC, KxString(u""));
}

bool KxErrorBase::SetError(const KxString& location, const KxError& error)
{
  if (!m_overwrite && HasError()) return false;
  if (!m_error) {
    m_error = new (std::nothrow) KxError();
    if (!m_error) return false;
  }
  // Copies the causes as well. When the object's own record is passed in, only its location
  // changes.
  if (m_error != &error) m_error->Copy(error);
  m_error->SetLocation(location);
  Report(*m_error);
  return false;
}

bool KxErrorBase::PushError(const KxString& location, int code, const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(message, format);
  return DoPushError(location, code, message);
}

bool KxErrorBase::PushError(const KxString& location, int code, const char* format, ...)
{
  KX_FORMAT_VARARGS(message, format);
  return DoPushError(location, code, message);
}

bool KxErrorBase::PushError(const KxString& location, int code, const KxString& message)
{
  return DoPushError(location, code, message);
}

bool KxErrorBase::PushError(const KxString& location, const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(message, format);
  // The code is read before DoPushError turns the current record into the cause.
  return DoPushError(location, CurrentCodeOr1001(), message);
}

bool KxErrorBase::PushError(const KxString& location, const char* format, ...)
{
  KX_FORMAT_VARARGS(message, format);
  return DoPushError(location, CurrentCodeOr1001(), message);
}

bool KxErrorBase::PushError(const KxString& location, const KxString& message)
{
  return DoPushError(location, CurrentCodeOr1001(), message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                               const char16_t* format, ...)
{
  KX_FORMAT_VARARGS(message, format);
  return DoSetErrorFrom(location, other, code, message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                               const char* format, ...)
{
  KX_FORMAT_VARARGS(message, format);
  return DoSetErrorFrom(location, other, code, message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                               const KxString& message)
{
  return DoSetErrorFrom(location, other, code, message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, const char16_t* format,
                               ...)
{
  KX_FORMAT_VARARGS(message, format);
  // Read without clearing, because DoSetErrorFrom still needs the other record as the cause.
  return DoSetErrorFrom(location, other, other.GetErrorCode(false), message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, const char* format,
                               ...)
{
  KX_FORMAT_VARARGS(message, format);
  return DoSetErrorFrom(location, other, other.GetErrorCode(false), message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other,
                               const KxString& message)
{
  return DoSetErrorFrom(location, other, other.GetErrorCode(false), message);
}
