#include "KxError.h"

#include <cstring>
#include <new>

#include "KxFormatArgs_p.h"
#include "KxAPISwitches.h"
#include "KxTrace.h"

namespace {

struct CodeText {
  int code;
  const char16_t* text;
};

// Sorted by code; the texts are part of what users and stored logs see.
const CodeText kCodeTexts[] = {
    {0, u"No error."},
    {1001, u"General error"},
    {1002, u"Allocation failed"},
    {1003, u"Missing parameters"},
    {1004, u"Illegal parameters"},
    {1005, u"Error in parameter range"},
    {1006, u"No data"},
    {1007, u"Inconsistent data"},
    {1100, u"File error"},
    {1101, u"File not found"},
    {1102, u"File creation error"},
    {1103, u"No filename specified"},
    {1104, u"File open error"},
    {1105, u"File read error"},
    {1106, u"File write error"},
    {1107, u"File I/O error"},
    {1108, u"File position error"},
    {1109, u"Unsupported file format"},
    {1110, u"Binary file specified"},
    {1111, u"No header found"},
    {1112, u"Unknown keyword found"},
    {1113, u"Keyword is missing"},
    {1114, u"Mandatory keyword is missing"},
    {1200, u"KxF error"},
    {1201, u"Bad magic number in KxF file"},
    {1202, u"The KxF file uses a newer version of the KxF format than this program supports"},
    {1203, u"Error in header. *KxF not found on first line"},
    {1204, u"No blocks found in KxF file"},
    {1205, u"Illegal KxF block type found"},
    {1206, u"Missing End Of Block marker"},
    {1207, u"Illegal block header found"},
    {1208, u"No geometry block found in KxF file"},
    {1209, u"Error exporting to KxF file"},
    {1210, u"Could not find the block in the KxF file"},
    {1211, u"Illegal or no vender code specified. Could not export with the KxFEx library"},
    {1212, u"Illegal element type specified"},
    {1213, u"ID mismatch. Number of IDs does not match number of items"},
    {1214, u"Illegal ID Specified."},
    {1250, u"Invalid Table of Contents (TOC)"},
    {1251, u"Invalid XML in block description"},
    {1252, u"Invalid file structure"},
    {1253, u"Error extracting (reading) data files in archive"},
    {1254, u"The file is read only"},
    {1255, u"No valid archive"},
    {1256, u"Invalid XML"},
    {1257, u"Missing data"},
    {1300, u"Interface error"},
    {1301, u"Creation of interface failed"},
    {1302, u"Unable to auto-detect interface type"},
    {1303, u"Failed to detect image file format"},
    {1400, u"Error in FEM interface"},
    {1401, u"Error in IFS interface"},
    {1500, u"Error in display generator"},
    {1501, u"No geometry found or specified"},
    {1502, u"No scalar result found or specified"},
    {1503, u"No vector result found or specified"},
    {1504, u"No displacement result found or specified"},
    {1505, u"No state found or specified"},
    {1506, u"No element result found or specified"},
    {1801, u"Error in image module"},
    {1802, u"Error in image export"},
    {1804, u"Unknown image file format specified"},
    {1805, u"Unsupported image file format specified"},
    {1806, u"Error in animation export"},
    {1807, u"Error saving animation to file"},
    {1808, u"File not open"},
    {1901, u"Failed to get handle to device context"},
    {1902, u"Failed to choose a pixelformat"},
    {1903, u"Setting pixelformat failed"},
    {1904, u"Creation of render context failed"},
    {1905, u"Error creating offscreen render context"},
    {1906, u"Error making render context current"},
    {1907, u"X server does not support the GLX extension"},
    {2001, u"Operation aborted by user"},
    {2002, u"Method not implemented"},
};

bool g_reporting = true;
bool g_allocErrorFlag = false;
KxUserErrorTextHandler* g_userTextHandler = nullptr;

const KxString& Unknown() {
  static const KxString s("UNKNOWN");
  return s;
}

}  // namespace

KxString KxMakeLocation(const char* file, const char* function, int line) {
  const char* name = file ? file : "";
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
      m_line(other.m_line) {
  // A cause that cannot be copied is left out; the copy itself stays usable.
  if (other.m_cause) m_cause = new (std::nothrow) KxError(*other.m_cause);
}

KxError& KxError::operator=(const KxError& other) {
  if (this != &other) Copy(other);
  return *this;
}

KxError::~KxError() {
  // Unlink the chain first so that a long chain is freed without deep recursion.
  KxError* c = m_cause;
  m_cause = nullptr;
  while (c) {
    KxError* next = c->m_cause;
    c->m_cause = nullptr;
    delete c;
    c = next;
  }
}

void KxError::Clear() {
  m_code = 0;
  m_line = -1;
  m_message = u"";
  m_fileName = u"";
  m_functionName = u"";
  SetCause(nullptr);
}

bool KxError::IsError(const KxError* error) { return error && error->m_code != 0; }

void KxError::SetCause(KxError* cause) {
  if (cause == m_cause) return;
  delete m_cause;
  m_cause = cause;
}

void KxError::SetCauseCopy(const KxError& cause) {
  KxError* copy = new (std::nothrow) KxError(cause);
  if (copy) SetCause(copy);
}

void KxError::Copy(const KxError& other) {
  if (this == &other) return;
  KxError* cause = other.m_cause ? new (std::nothrow) KxError(*other.m_cause) : nullptr;
  m_code = other.m_code;
  m_message = other.m_message;
  m_fileName = other.m_fileName;
  m_functionName = other.m_functionName;
  m_line = other.m_line;
  SetCause(cause);
}

void KxError::SetLocation(const KxString& location) {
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

void KxError::Set(const KxString& location, int code, const char16_t* format, ...) {
  SetLocation(location);
  m_code = code;
  va_list args;
  va_start(args, format);
  m_message = KxString::FormattedV(format, args);
  va_end(args);
}

KxString KxError::GetText(bool withLocation, int depth) const {
  if (depth < 0) depth = 99;
  KxString text = GetErrorCodeText(m_code);
  if (!m_message.IsBlank()) {
    text += u'\n';
    text += m_message;
  }
  if (withLocation) {
    text += KxString::Formatted("\n  -Function name: %s\n  -File name: %s\n  -Line number: %d",
                                ~m_functionName, ~m_fileName, m_line);
  }
  if (depth > 0 && m_cause) {
    text += "\n------------\n";
    text += m_cause->GetText(withLocation, depth - 1);
  }
  return text;
}

void KxError::GetRootText(KxError* error, KxString& text, bool withLocation) {
  if (!error) {
    text = u"";
    return;
  }
  while (error->m_cause) error = error->m_cause;
  text = error->GetText(withLocation, 0);
}

KxString KxError::GetErrorCodeText(int code) {
  if (code >= 90000) {
    if (g_userTextHandler) {
      const char16_t* t = g_userTextHandler->GetErrorText(code);
      return KxString(t ? t : u"");
    }
    return KxString("User defined error");
  }
  int lo = 0;
  int hi = static_cast<int>(sizeof(kCodeTexts) / sizeof(kCodeTexts[0])) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (kCodeTexts[mid].code == code) return KxString(kCodeTexts[mid].text);
    if (kCodeTexts[mid].code < code)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return KxString("Unknown error");
}

void KxError::SetUserErrorTextHandler(KxUserErrorTextHandler* handler) {
  g_userTextHandler = handler;
}

void KxError::SetReporting(bool on) { g_reporting = on; }

bool KxError::IsReporting() { return g_reporting; }

void KxError::SetAllocErrorFlag(int on) { g_allocErrorFlag = on != 0; }

void KxError::ClearAllocErrorFlag() { g_allocErrorFlag = false; }

bool KxError::CheckAllocErrorFlag(bool clear) {
  bool set = g_allocErrorFlag && KxAPIGetUseGlobalInstance();
  if (clear) g_allocErrorFlag = false;
  return set;
}

// ---------------------------------------------------------------------------------------
// KxErrorBase

KxErrorBase::KxErrorBase(bool overwrite) : m_overwrite(overwrite) {}

KxErrorBase::KxErrorBase(const KxErrorBase& other) : m_overwrite(other.m_overwrite) {
  if (other.m_error) m_error = new (std::nothrow) KxError(*other.m_error);
}

KxErrorBase& KxErrorBase::operator=(const KxErrorBase& other) {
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

KxErrorBase::~KxErrorBase() { delete m_error; }

bool KxErrorBase::HasError() const { return m_error && m_error->GetCode() != 0; }

void KxErrorBase::ClearError() {
  if (m_error) m_error->Clear();
}

bool KxErrorBase::GetError(KxError& error, bool clear) {
  if (!m_error) {
    error.Clear();
    return false;
  }
  error.Copy(*m_error);
  bool had = m_error->GetCode() != 0;
  if (clear) m_error->Clear();
  return had;
}

int KxErrorBase::GetErrorCode(bool clear) {
  if (!m_error) return 0;
  int code = m_error->GetCode();
  if (clear) m_error->Clear();
  return code;
}

namespace {

void Report(const KxError& error) {
  if (KxError::IsReporting()) KxDebugReport(KxString("ERROR"), error.GetText(true, 0));
}

}  // namespace

bool KxErrorBase::DoSetError(const KxString& location, int code, const KxString& message) {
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

bool KxErrorBase::DoPushError(const KxString& location, int code, const KxString& message) {
  KxError* previous = nullptr;
  if (!m_error) {
    m_error = new (std::nothrow) KxError();
    if (!m_error) return false;
  } else if (m_error->GetCode() != 0) {
    previous = new (std::nothrow) KxError(*m_error);
    if (!previous) return false;
  }
  m_error->SetLocation(location);
  m_error->SetCode(code);
  m_error->SetMessage(message);
  m_error->SetCause(previous);
  Report(*m_error);
  return false;
}

bool KxErrorBase::DoSetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                                 const KxString& message) {
  if (&other == this) return DoPushError(location, code, message);
  DoSetError(location, code, message);
  // A cleared record of the other object is no cause worth showing.
  if (m_error && KxError::IsError(other.m_error)) m_error->SetCauseCopy(*other.m_error);
  if (other.m_error) other.m_error->Clear();
  return false;
}

int KxErrorBase::CurrentCodeOr1001() const { return HasError() ? m_error->GetCode() : 1001; }

bool KxErrorBase::SetError(const KxString& location, int code, const char16_t* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoSetError(location, code, message);
}

bool KxErrorBase::SetError(const KxString& location, int code, const char* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoSetError(location, code, message);
}

bool KxErrorBase::SetError(const KxString& location, int code, const KxString& message) {
  return DoSetError(location, code, message);
}

bool KxErrorBase::SetAllocError(const KxString& location) {
  return DoSetError(location, 1002, KxString(u""));
}

bool KxErrorBase::SetError(const KxString& location, const KxError& error) {
  if (!m_overwrite && HasError()) return false;
  if (!m_error) {
    m_error = new (std::nothrow) KxError();
    if (!m_error) return false;
  }
  if (m_error != &error) m_error->Copy(error);
  m_error->SetLocation(location);
  Report(*m_error);
  return false;
}

bool KxErrorBase::PushError(const KxString& location, int code, const char16_t* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoPushError(location, code, message);
}

bool KxErrorBase::PushError(const KxString& location, int code, const char* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoPushError(location, code, message);
}

bool KxErrorBase::PushError(const KxString& location, int code, const KxString& message) {
  return DoPushError(location, code, message);
}

bool KxErrorBase::PushError(const KxString& location, const char16_t* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoPushError(location, CurrentCodeOr1001(), message);
}

bool KxErrorBase::PushError(const KxString& location, const char* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoPushError(location, CurrentCodeOr1001(), message);
}

bool KxErrorBase::PushError(const KxString& location, const KxString& message) {
  return DoPushError(location, CurrentCodeOr1001(), message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                               const char16_t* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoSetErrorFrom(location, other, code, message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                               const char* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoSetErrorFrom(location, other, code, message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                               const KxString& message) {
  return DoSetErrorFrom(location, other, code, message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other,
                               const char16_t* format, ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoSetErrorFrom(location, other, other.GetErrorCode(false), message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other, const char* format,
                               ...) {
  KX_FORMAT_VARARGS(message, format);
  return DoSetErrorFrom(location, other, other.GetErrorCode(false), message);
}

bool KxErrorBase::SetErrorFrom(const KxString& location, KxErrorBase& other,
                               const KxString& message) {
  return DoSetErrorFrom(location, other, other.GetErrorCode(false), message);
}
