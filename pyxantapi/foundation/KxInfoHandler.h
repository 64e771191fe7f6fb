#pragma once
// KxInfoHandler: the channel through which the library tells the user what it is doing.
// The base writes to the console; the application installs a derived handler that
// writes to its command window.
#include "KxObject.h"

class KxString;

class KxInfoHandler : public KxObject {
 public:
  // Message kinds.
  enum { kInfo = 0, kDetail = 1, kWarning = 10 };

  KxInfoHandler();
  ~KxInfoHandler() override;

  // Writes "INFO: ", "INFO_D: " or "WARNING: " (none for other kinds) and the text as
  // one console line, only while the output flag is on. The text is never a format.
  virtual void Message(int kind, const KxString& text);

  void SetOutput(bool on) { m_output = on; }
  bool GetOutput() const { return m_output; }
  void SetDetail(bool on) { m_detail = on; }
  bool GetDetail() const { return m_detail; }

 private:
  bool m_output = false;
  bool m_detail = false;
};

// The message functions accept a null handler and then do nothing. Kind 1 (detail)
// passes only while the handler's detail flag is on; KxInfoDetail does not even format
// its arguments otherwise. Formats follow the library's wide printf rules.
void KxInfoMessage(KxInfoHandler* handler, int kind, const KxString& text);
void KxInfo(KxInfoHandler* handler, const char16_t* format, ...);
void KxInfoDetail(KxInfoHandler* handler, const char16_t* format, ...);
void KxInfoWarning(KxInfoHandler* handler, const char16_t* format, ...);
void KxInfo(KxInfoHandler* handler, const KxString& text);
void KxInfoDetail(KxInfoHandler* handler, const KxString& text);
void KxInfoWarning(KxInfoHandler* handler, const KxString& text);
