#pragma once
// The library's one process-wide instance and its global switches. The instance owns
// its info handler; the host creates and destroys the instance.
#include "KxAPISwitches.h"  // the switches the instance sets, for its callers
#include "KxObject.h"
#include "KxString.h"  // the application name is held by value

class KxInfoHandler;

class KxPyxantAPIInstance : public KxObject {
 public:
  // Becomes the current instance while the global-instance switch is on.
  explicit KxPyxantAPIInstance(int instanceID);
  // Clears the current-instance pointer, whether or not this was the current instance.
  ~KxPyxantAPIInstance() override;

  // Creates the default managers; false (with an ALLOC ERROR report) when one cannot
  // be created, leaving none of them.
  bool Init();
  bool IsInitialised() const { return m_initialised; }
  int GetInstanceID() const { return m_instanceID; }

  // May be null. SetInfoHandler destroys the installed handler (unless it is the one
  // passed) and takes ownership of the new one; null installs a fresh default handler.
  KxInfoHandler* GetInfoHandler() const { return m_infoHandler; }
  void SetInfoHandler(KxInfoHandler* handler);

  KxString GetAppName() const { return m_appName; }
  void SetAppName(const KxString& name) { m_appName = name; }

 private:
  bool m_initialised = false;
  int m_instanceID;
  KxInfoHandler* m_infoHandler = nullptr;
  KxString m_appName;
};

// A new initialised instance owned by the caller, or null.
KxPyxantAPIInstance* KxAPIInitPyxantAPI();
void KxAPIDeleteInstance();
KxPyxantAPIInstance* KxAPIGetInstance();
KxString KxAPIGetAppName();
void KxAPISetAppName(const KxString& name);
