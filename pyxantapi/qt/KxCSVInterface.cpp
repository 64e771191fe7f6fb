/*
 * Reads the description of an analysis from a remote server over a socket instead of from files.
 * Connect must succeed first; Open then only confirms that the link is alive, and GetMetaData
 * sends a request and waits for the matching reply. The reply is decoded into temporary arrays and
 * moved into the caller's metadata once all of it has been read. Socket errors are carried over
 * into this object's own error record.
 */
#include "KxCSVInterface.h"

#include <new>

#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxErrorCodes.h"
#include "KxProgress.h"
#include "KxQCSDataPacket.h"
#include "KxQSocket.h"

namespace {

// Applies to each wait separately. Connect waits twice, for the connection and for its
// verification, so it can take about 20 seconds.
constexpr int kRemoteTimeoutMs = 10000;

// The smallest typed state record: id (8), name (8), value (8).
constexpr int kRemoteStateBytes = 24;
// The smallest typed result record: id (8), name (8).
constexpr int kRemoteResultBytes = 16;

}  // namespace

KxCSVInterface::KxCSVInterface(KxPyxantAPIInstance* instance, KxQCSMessageProxy* proxy)
    : KxDataInterface(kInterfaceType, instance), m_pProxy(proxy)
{
  SetClassName("KxCSVInterface");
}

KxCSVInterface::~KxCSVInterface()
{
  // The socket is owned here; the proxy is only borrowed and must outlive its use by the socket.
  delete m_pSocket;
}

bool KxCSVInterface::IsConnected() const
{
  return m_pSocket && m_pSocket->IsConnected();
}

bool KxCSVInterface::Connect(const KxString& host, unsigned short port, KxProgress* progress)
{
  // Created on first use and kept, so a later Connect, even after Close, reuses the same object.
  if (!m_pSocket) m_pSocket = new (std::nothrow) KxQSocket(m_pProxy);
  if (!m_pSocket) return SetAllocError(KX_LOC("KxCSVInterface::Connect()"));
  KxProgress silent;
  KxProgress* poll = progress ? progress : &silent;
  if (!m_pSocket->Connect(host, port) || !m_pSocket->WaitForConnected(poll, kRemoteTimeoutMs) ||
      !m_pSocket->VerifyConnection(kRemoteTimeoutMs, poll)) {
    // The socket's own record is chained in when there is one; otherwise only the general message
    // is set.
    if (m_pSocket->GetErrorRecord())
      return SetErrorFrom(KX_LOC("KxCSVInterface::Connect()"), *m_pSocket, KX_ERR_SOCKET_READ,
                          u"Error connecting to server %s on port %d", ~host, int(port));
    return SetError(KX_LOC("KxCSVInterface::Connect()"), KX_ERR_SOCKET_READ,
                    u"Error connecting to server %s on port %d", ~host, int(port));
  }
  // Reached only after the server was verified, so a failed attempt does not mark the interface
  // open.
  SetOpen();
  return true;
}

KxFileTypeInfo KxCSVInterface::GetFileFilter()
{
  return KxFileTypeInfo(KxString(u"CSV"), KxString(u"Remote Analysis"), KxString(u""));
}

bool KxCSVInterface::IsKnownDatabaseType(const KxStringArray&)
{
  // No file is claimed, since the data comes from a connection and not from a database on disk.
  return false;
}

KxDataInterface* KxCSVInterface::CreateInterface(KxPyxantAPIInstance* instance)
{
  // The new interface shares the proxy, but this object's socket is not handed to it. Null when
  // memory runs out.
  auto* copy = new (std::nothrow) KxCSVInterface(instance, m_pProxy);
  if (copy) copy->CopySettings(*this);
  return copy;
}

bool KxCSVInterface::Open(const KxStringArray&, KxProgress*)
{
  // The file names are ignored. SetError returns false, so a lost connection yields false with the
  // error recorded.
  return IsConnected() ||
         SetError(KX_LOC("KxCSVInterface::Open()"), KX_ERR_SOCKET_READ, u"Connection got lost.");
}

bool KxCSVInterface::Close()
{
  if (m_pSocket) m_pSocket->Close();
  return KxDataInterface::Close();
}

bool KxCSVInterface::GetMetaData(KxDatabaseMetaData* metaData, KxProgress* progress)
{
  if (!metaData)
    return SetError(KX_LOC("KxCSVInterface::GetMetaData()"), KX_ERR_ILLEGAL_PARAMS, u"");
  // This also guarantees that m_pSocket is not null for the calls below.
  if (!IsConnected())
    return SetError(KX_LOC("KxCSVInterface::GetMetaData()"), KX_ERR_SOCKET_READ,
                    u"Connection got lost.");
  KxQCSDataPacket request;
  request.SetKind(kMetaDataRequest);
  request.SetFlags(KxQCSDataPacket::kFlagTyped);
  if (!m_pSocket->SendCommand(request))
    return SetErrorFrom(KX_LOC("KxCSVInterface::GetMetaData()"), *m_pSocket, KX_ERR_SEND_PACKET,
                        u"Error sending packet");
  for (;;) {
    KxQCSDataPacket reply;
    if (!m_pSocket->ReceivePacket(reply, kRemoteTimeoutMs, progress))
      return SetErrorFrom(KX_LOC("KxCSVInterface::GetMetaData()"), *m_pSocket, KX_ERR_SOCKET_READ,
                          u"Error reading metadata from server");
    // Packets of other kinds are dropped while waiting, and each receive starts with a fresh
    // timeout.
    if (reply.GetKind() != kMetaDataReply) continue;
    // An ID of 1 marks a successful answer; anything else is treated as the server's refusal.
    if (reply.GetID() != 1)
      return SetError(KX_LOC("KxCSVInterface::GetMetaData()"), KX_ERR_SOCKET_READ,
                      u"The server could not send the metadata");
    if (!ReadMetaDataReply(reply, *metaData))
      return SetError(KX_LOC("KxCSVInterface::GetMetaData()"), KX_ERR_SOCKET_READ,
                      u"Error reading socket data");
    return true;
  }
}

// Expects a title, a state count with its records (id, name, value), then a result count with its
// records (id, name). False for an untyped, short or inconsistent reply.
bool KxCSVInterface::ReadMetaDataReply(KxQCSDataPacket& reply, KxDatabaseMetaData& metaData)
{
  reply.Rewind();
  if (!reply.IsTyped()) return false;
  KxString title;
  int states = 0;
  // The count is checked against the bytes left before anything is allocated: with 240 bytes left,
  // at most 240 / 24 = 10 states are accepted. Dividing avoids the overflow a product could have.
  if (!reply.ReadText(title) || !reply.ReadInt(states) || states < 0 ||
      states > reply.GetBytesLeft() / kRemoteStateBytes)
    return false;
  // Read everything first: a malformed reply adds nothing.
  KxDataStateInfoINPArray newStates;
  for (int i = 0; i < states; i++) {
    auto* info = new (std::nothrow) KxDataStateInfo;
    if (!info) return false;
    // The record joins the array before it is filled, so a later read error can simply return and
    // leave the cleanup to the array. Only a failed Add needs the delete here.
    if (newStates.Add(info) < 0) {
      delete info;
      return false;
    }
    if (!reply.ReadInt(info->m_iID) || !reply.ReadText(info->m_sName) ||
        !reply.ReadFloat(info->m_fReferenceValue))
      return false;
  }
  int results = 0;
  if (!reply.ReadInt(results) || results < 0 || results > reply.GetBytesLeft() / kRemoteResultBytes)
    return false;
  KxDataResultInfoINPArray newResults;
  for (int i = 0; i < results; i++) {
    auto* info = new (std::nothrow) KxDataResultInfo;
    if (!info) return false;
    if (newResults.Add(info) < 0) {
      delete info;
      return false;
    }
    if (!reply.ReadInt(info->m_iID) || !reply.ReadText(info->m_sName)) return false;
  }
  // All reading is done by now; the caller's metadata is first changed here.
  metaData.SetAnalysisTitle(title);
  for (int i = 0; i < newStates.GetSize(); i++) metaData.m_apStateInfo.Add(newStates.GetAt(i));
  for (int i = 0; i < newResults.GetSize(); i++) metaData.m_apScalarInfo.Add(newResults.GetAt(i));
  // The metadata holds them now.
  newStates.RemoveAt(0, newStates.GetSize(), false);
  // False drops the pointers without deleting the records. Otherwise the local arrays would free
  // objects the metadata still points to.
  newResults.RemoveAt(0, newResults.GetSize(), false);
  return true;
}
