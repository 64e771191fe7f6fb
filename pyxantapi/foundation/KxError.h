#pragma once
// Error records: a code from the library's error table, a message, the place of the
// failure and an optional cause chain (KxError), and the per-object holder with its
// setters (KxErrorBase).
//
// Every setter takes the place of the failure first, as the text "%<file>\n<function>\n
// <line>" that KX_LOC builds, and returns false, so that a failure is one line:
//   if (!file.Open())
//     return SetErrorFrom(KX_LOC("KxDatabase::Open()"), file, KX_ERR_FILE_OPEN, "%s", ~path);
// Message texts are recorded as they stand; they are never used as formats again.
// Codes are passed by their names from KxErrorCodes.h, never as bare numbers.
#include "KxErrorCodes.h"
#include "KxString.h"

// Builds the location text of a setter call from a source path (cut to its file name),
// the function text ("KxClass::Method()") and the line.
KxString KxMakeLocation(const char* file, const char* function, int line);
#define KX_LOC(function) KxMakeLocation(__FILE__, function, __LINE__)

// Supplies the texts of codes 90000 and above.
class KxUserErrorTextHandler {
 public:
  virtual ~KxUserErrorTextHandler();
  // Never null.
  virtual const char16_t* GetErrorText(int code) = 0;
};

class KxError {
 public:
  KxError();                      // cleared: code 0, line -1, empty texts, no cause
  KxError(const KxError& other);  // deep copy, cause chain included
  KxError& operator=(const KxError& other);
  virtual ~KxError();

  void Clear();
  static bool IsError(const KxError* error);

  // Takes ownership; the previous cause is destroyed first.
  void SetCause(KxError* cause);
  // Deep copy of `cause` as the new cause; nothing changes when the copy fails.
  void SetCauseCopy(const KxError& cause);
  KxError* GetCause() const { return m_cause; }
  void Copy(const KxError& other);

  // Reads a location text: "%file\nfunction\nline"; a blank text gives "UNKNOWN" twice
  // and line -1; a text without the leading percent sign is taken as the file name.
  void SetLocation(const KxString& location);
  void SetFileName(const KxString& name) { m_fileName = name; }
  const KxString& GetFileName() const { return m_fileName; }
  void SetFunctionName(const KxString& name) { m_functionName = name; }
  const KxString& GetFunctionName() const { return m_functionName; }
  void SetLine(int line) { m_line = line; }
  int GetLine() const { return m_line; }
  void SetCode(int code) { m_code = code; }
  int GetCode() const { return m_code; }
  void SetMessage(const KxString& message) { m_message = message; }
  const KxString& GetMessage() const { return m_message; }

  // Location, code and a message formatted once from the wide format; no report.
  void Set(const KxString& location, int code, const char16_t* format, ...);

  // The table text, the message, optionally the location lines, then up to `depth`
  // causes (negative: 99) separated by a line of twelve dashes.
  KxString GetText(bool withLocation = false, int depth = -1) const;
  // The text of the innermost error of the chain, without causes; empty for null.
  static void GetRootText(KxError* error, KxString& text, bool withLocation = false);
  // One line: this error's message (its code's text when it has none), then the message of
  // each cause that has one, each after ": ": what was asked, of what, down to the place a
  // reader found the fault.
  KxString GetSummary() const;
  static KxString GetErrorCodeText(int code);

  static void SetUserErrorTextHandler(KxUserErrorTextHandler* handler);
  // Whether each recorded error is also reported ("ERROR") to the debug output.
  static void SetReporting(bool on);
  static bool IsReporting();
  // The process-wide allocation-failure flag that value types set when memory runs out.
  static void SetAllocErrorFlag(int on);
  static void ClearAllocErrorFlag();
  // True when the flag is set (and the global-instance switch is on); with `clear` the
  // flag is cleared after reading it.
  static bool CheckAllocErrorFlag(bool clear);

 private:
  // The holder moves its record down the chain on a push without copying the chain.
  friend class KxErrorBase;
  // Copies code, texts and line, not the cause.
  void CopyFields(const KxError& other);
  // A copy of the chain starting at `first`, made link by link so that neither the stack
  // nor the time grows faster than the chain. A link that cannot be allocated ends the
  // copy there.
  static KxError* CopyChain(const KxError* first);

  int m_code = 0;
  KxString m_message;
  KxString m_fileName;
  KxString m_functionName;
  int m_line = -1;
  KxError* m_cause = nullptr;
};

// Holder of an object's current error. With the overwrite flag off (the usual case) the
// first recorded error stays until it is cleared; SetError and SetErrorFrom are then
// ignored, while PushError always records and keeps the previous error as its cause.
// All setters return false. When the record (or the copy of a cause) cannot be
// allocated, nothing is recorded and the result is still false.
class KxErrorBase {
 public:
  explicit KxErrorBase(bool overwrite = false);
  // Copies carry a deep copy of the error, so no two holders share a record.
  KxErrorBase(const KxErrorBase& other);
  KxErrorBase& operator=(const KxErrorBase& other);
  virtual ~KxErrorBase();

  bool HasError() const;
  void ClearError();
  // Copies the current error (a cleared record when none) and tells whether it had a
  // non-zero code; with `clear` the object's error is cleared afterwards.
  bool GetError(KxError& error, bool clear = false);
  int GetErrorCode(bool clear = false);
  // The current record itself, or null before the first failure.
  const KxError* GetErrorRecord() const { return m_error; }

  bool SetError(const KxString& location, int code, const char16_t* format, ...);
  bool SetError(const KxString& location, int code, const char* format, ...);
  bool SetError(const KxString& location, int code, const KxString& message);
  bool SetAllocError(const KxString& location);
  bool SetError(const KxString& location, const KxError& error);

  bool PushError(const KxString& location, int code, const char16_t* format, ...);
  bool PushError(const KxString& location, int code, const char* format, ...);
  bool PushError(const KxString& location, int code, const KxString& message);
  // With the current code, or 1001 when there is none.
  bool PushError(const KxString& location, const char16_t* format, ...);
  bool PushError(const KxString& location, const char* format, ...);
  bool PushError(const KxString& location, const KxString& message);

  // Records an error whose cause is a copy of `other`'s error, then clears `other`.
  bool SetErrorFrom(const KxString& location, KxErrorBase& other, int code, const char16_t* format,
                    ...);
  bool SetErrorFrom(const KxString& location, KxErrorBase& other, int code, const char* format,
                    ...);
  bool SetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                    const KxString& message);
  // With the code of `other`'s error (0 when it has none).
  bool SetErrorFrom(const KxString& location, KxErrorBase& other, const char16_t* format, ...);
  bool SetErrorFrom(const KxString& location, KxErrorBase& other, const char* format, ...);
  bool SetErrorFrom(const KxString& location, KxErrorBase& other, const KxString& message);

 private:
  bool DoSetError(const KxString& location, int code, const KxString& message);
  bool DoPushError(const KxString& location, int code, const KxString& message);
  bool DoSetErrorFrom(const KxString& location, KxErrorBase& other, int code,
                      const KxString& message);
  int CurrentCodeOr1001() const;

  KxError* m_error = nullptr;
  bool m_overwrite;
};
