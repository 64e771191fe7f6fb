// Where the client/server and report-builder links send their texts: information, errors
// and diagnostics (timings, statistics). The application derives its own proxies that
// pass them to its command window and message boxes.
#ifndef KXQCSMESSAGEPROXY_H
#define KXQCSMESSAGEPROXY_H

#include "KxString.h"

class KxQCSMessageProxy {
 public:
  KxQCSMessageProxy() = default;
  virtual ~KxQCSMessageProxy();

  // The base writes to the console trace; every text goes there too while tracing is on.
  virtual void InfoMessage(const KxString& text);
  virtual void ErrorMessage(const KxString& text);
  virtual void DiagnosticMessage(const KxString& text);

  // The links' own switch (remote analysis turns it on).
  void SetEnabled(bool on) { m_bEnabled = on; }
  bool IsEnabled() const { return m_bEnabled; }
  void SetTrace(bool on) { m_bTrace = on; }
  bool IsTracing() const { return m_bTrace; }

 protected:
  // Copies the text to the console trace when tracing is on.
  void Trace(const KxString& text) const;

 private:
  bool m_bEnabled = false;
  bool m_bTrace = true;
};

#endif
