#pragma once
// The application's ends of the link proxies: the report builder's texts and those of
// remote analysis reach the command window and the message boxes through the UI link.
#include "KxQCSMessageProxy.h"  // base class

// The report builder: a refused connection is only a warning line, other errors are
// errors.
class MqMessageProxy : public KxQCSMessageProxy {
 public:
  void InfoMessage(const KxString& text) override;
  void ErrorMessage(const KxString& text) override;
  void DiagnosticMessage(const KxString& text) override;
};

// Remote analysis.
class MqCSVMessageProxy : public KxQCSMessageProxy {
 public:
  void InfoMessage(const KxString& text) override;
  void ErrorMessage(const KxString& text) override;
  void DiagnosticMessage(const KxString& text) override;
};

// The database and display-model servers a database starts: their texts reach the
// command window as those of remote analysis do. The database sets the proxy's switch
// before it starts a server.
class MqCSVServerMessageProxy : public MqCSVMessageProxy {
 public:
  ~MqCSVServerMessageProxy() override;
};

// The program's one server proxy, made on first use and kept to the end of the run.
MqCSVServerMessageProxy& MqGetCSVServerMessageProxy();
