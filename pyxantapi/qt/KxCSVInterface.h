// The data interface of remote analysis (interface type 999): a visualization server
// reached over the packet protocol. It is never registered in the interface directory;
// the application binds it to a database of its own.
//
// Metadata request and reply (typed payloads, type tags in front of every item):
//   request: kind 3000, id -1, no payload
//   reply:   kind 3001, id 1 for success (any other id: the server failed), payload
//            analysis title (text), state count S, then S times (state id (int), state
//            name (text), reference value (float)), scalar count R, then R times (result
//            id (int), result name (text)).
// Counts are checked against the bytes that remain before anything is added.
#pragma once
#include "KxDataInterface.h"  // base class
#include "KxString.h"

class KxDatabaseMetaData;
class KxQCSDataPacket;
class KxQCSMessageProxy;
class KxQSocket;

class KxCSVInterface : public KxDataInterface {
 public:
  enum : int { kInterfaceType = 999, kMetaDataRequest = 3000, kMetaDataReply = 3001 };

  // The proxy receives the link's texts; not owned.
  KxCSVInterface(KxPyxantAPIInstance* instance, KxQCSMessageProxy* proxy);
  ~KxCSVInterface() override;

  // Connects and verifies the link with a connection test. False with the error
  // recorded on the interface (the socket's error as its cause).
  bool Connect(const KxString& host, unsigned short port, KxProgress* progress);
  bool IsConnected() const;

  KxFileTypeInfo GetFileFilter() override;
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  KxDataInterface* CreateInterface(KxPyxantAPIInstance* instance) override;
  // The data come from the server: there is nothing to open.
  bool Open(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
  // Sends the metadata request and fills the metadata from the reply; false with the
  // error recorded when the link fails, the server refuses, or the reply is malformed.
  bool GetMetaData(KxDatabaseMetaData* metaData, KxProgress* progress) override;

  // The reply's payload into the metadata; false (nothing added) when it is malformed.
  static bool ReadMetaDataReply(KxQCSDataPacket& reply, KxDatabaseMetaData& metaData);

 private:
  KxQSocket* m_pSocket = nullptr;
  KxQCSMessageProxy* m_pProxy = nullptr;
};
