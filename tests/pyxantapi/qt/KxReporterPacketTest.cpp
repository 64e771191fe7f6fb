// Packets of the client/server link and the command packets, tables and macros of the
// report-builder link, checked against byte forms written from the protocol's layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KxArray.h"
#include "KxOZipArchive.h"
#include "KxObject.h"
#include "KxQCSDataPacket.h"
#include "KxRGBImage.h"
#include "KxReporterClientInterfaceBase.h"
#include "KxReporterTableData.h"
#include "ReporterTestSupport.h"

using reportertest::Bytes;
using reportertest::PutInt;
using reportertest::PutText;

namespace {

// Copies into a std::vector, which gtest can compare by content and print when a check fails.
Bytes ArrayBytes(const KxUbyteArray& a)
{
  return Bytes(a.GetData(), a.GetData() + a.GetCount());
}

// The reverse of ArrayBytes, for readers that take the library's array.
KxUbyteArray ToArray(const Bytes& b)
{
  KxUbyteArray a;
  a.AddGrow(b.data(), static_cast<int>(b.size()));
  return a;
}

std::u16string Utf16Of(const KxString& s)
{
  return std::u16string(~s);
}

// Records what the base would send; "connected" as the test says.
class RecordingClient : public KxReporterClientInterfaceBase {
 public:
  // What Connect answers. It is separate from the connected flag, and Connect changes neither, so
  // a test sets the two states independently.
  bool connectResult = true;
  bool connected = true;
  int connects = 0;
  std::vector<int> header;
  Bytes payload;
  bool wait = false;
  int timeout = 0;
  int sends = 0;
  // Set by a test before the call; SendCommand hands it to the base as the answer received.
  Bytes reply;

  bool Connect(KxProgress*) override
  {
    connects++;
    return connectResult;
  }
  bool IsConnected() override { return connected; }
  // Keeps the arguments of the latest send and always reports success, so a false result from a
  // command method does not originate here.
  bool SendCommand(const KxIntArray& h, const KxUbyteArray& p, KxProgress*, bool w, int t) override
  {
    header.assign(h.GetData(), h.GetData() + h.GetCount());
    payload = ArrayBytes(p);
    wait = w;
    timeout = t;
    sends++;
    // AddGrow appends, so the old response is dropped first; otherwise a second command would read
    // the first one's reply.
    lastResponse.Free();
    lastResponse.AddGrow(reply.data(), static_cast<int>(reply.size()));
    return true;
  }
};

// The eight header words of an uncompressed command: two fixed markers, then kind 2, the command's
// ID and flags 0. The -1 in the seventh word means that there is no uncompressed size to report,
// and the last word is the number of payload bytes after the header.
std::vector<int> Header(int id, size_t payloadSize)
{
  return {0x14a28dae, 0x2b54012d, 2, id, 0, 1, -1, static_cast<int>(payloadSize)};
}

// Builds the expected macro block independently of the code under test: a byte count, the number
// of pairs, then name and value in turn. With no pairs it is 8 bytes long, a count of 4 followed
// by a 0.
Bytes MacroBlock(const std::vector<std::pair<std::u16string, std::u16string>>& pairs)
{
  Bytes body;
  PutInt(body, static_cast<int>(pairs.size()));
  for (const auto& p : pairs) {
    PutText(body, p.first);
    PutText(body, p.second);
  }
  Bytes block;
  // The body is built first because its size has to stand in front of it; the size does not
  // include its own four bytes.
  PutInt(block, static_cast<int>(body.size()));
  block.insert(block.end(), body.begin(), body.end());
  return block;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Packet accessors

TEST(KxQCSDataPacket, AccessorsAndFlags)
{
  KxQCSDataPacket packet;
  EXPECT_EQ(packet.GetID(), -1);
  EXPECT_EQ(packet.GetKind(), 0);
  EXPECT_FALSE(packet.IsCompressed());
  packet.SetFlags(1);
  // Compression is the bit of value 2, so 1 becomes 3 here and returns to 1 below; the other flag
  // must survive both changes.
  packet.SetCompressed(true);
  EXPECT_EQ(packet.GetFlags(), 3);
  packet.SetCompressed(false);
  EXPECT_EQ(packet.GetFlags(), 1);
  packet.SetFlags(0);

  // Two items are read back to show that each read moves on by four bytes, ending at position 8.
  ASSERT_TRUE(packet.AppendInt32(7));
  ASSERT_TRUE(packet.AppendInt32(7));
  packet.Rewind();
  EXPECT_EQ(packet.ReadInt32(), 7);
  EXPECT_EQ(packet.ReadInt32(), 7);
  EXPECT_EQ(packet.GetReadPosition(), 8);
  EXPECT_FALSE(packet.HasReadFailed());
  // A read past the end gives 0 and marks the packet, without moving.
  EXPECT_EQ(packet.ReadInt32(), 0);
  EXPECT_TRUE(packet.HasReadFailed());
  EXPECT_EQ(packet.GetReadPosition(), 8);

  packet.SetKind(5);
  packet.SetID(9);
  packet.SetClientID(3);
  KxQCSDataPacket copy;
  // The source stands at position 8 with a failed read behind it; the copy takes over the payload
  // but starts reading at 0.
  copy.Copy(packet);
  EXPECT_EQ(copy.GetKind(), 5);
  EXPECT_EQ(copy.GetID(), 9);
  EXPECT_EQ(copy.GetClientID(), 3);
  EXPECT_EQ(ArrayBytes(copy.GetPayload()), ArrayBytes(packet.GetPayload()));
  EXPECT_EQ(copy.GetReadPosition(), 0);

  packet.Reset();
  EXPECT_EQ(packet.GetID(), -1);
  EXPECT_EQ(packet.GetPayloadSize(), 0);
}

TEST(KxQCSDataPacket, PayloadTextTable)
{
  struct Case {
    Bytes bytes;
    const char16_t* text;
  };
  // Units are two bytes, low byte first, with no length in front, so the payload's size is what
  // bounds a text that lacks a closing zero unit. In the five-byte case two whole units fit and
  // the fifth byte is ignored.
  const Case cases[] = {
      {{'O', 0, 'K', 0, 0, 0}, u"OK"},  // with its zero unit
      {{'O', 0, 'K', 0}, u"OK"},        // without
      {{'O', 0, 'K', 0, 'X'}, u"OK"},   // a trailing odd byte
      {{'O', 0, 0, 0, 'K', 0}, u"O"},   // ends at the first zero unit
      {{}, u""},
  };
  for (const Case& c : cases) {
    KxQCSDataPacket packet;
    packet.SetPayload(c.bytes.data(), static_cast<int>(c.bytes.size()));
    // Each reader gets its own string, so neither result can be left over from the other.
    KxString a, b;
    EXPECT_EQ(Utf16Of(packet.GetPayloadText(a)), c.text);
    EXPECT_EQ(Utf16Of(packet.GetPayloadWide(b)), c.text);
  }
}

TEST(KxQCSDataPacket, TypedItemsCheckTheirTags)
{
  KxQCSDataPacket packet;
  packet.SetFlags(KxQCSDataPacket::kFlagTyped);
  const unsigned char block[3] = {1, 2, 3};
  ASSERT_TRUE(packet.AddInt(42));
  ASSERT_TRUE(packet.AddText(KxString(u"name")));
  ASSERT_TRUE(packet.AddBytes(block, 3));
  ASSERT_TRUE(packet.AddFloat(1.5f));
  // Each item starts with a four-byte tag. The int adds 4 bytes; the text adds a count of 4 and
  // four units of 2 bytes, making 16; the block adds a count of 4 and 3 bytes, making 11, so it is
  // not padded; the float adds 4. The total is 43.
  EXPECT_EQ(packet.GetPayloadSize(), 8 + 16 + 11 + 8);

  packet.Rewind();
  KxString text;
  int value = 0;
  // The wrong reader for the first item: refused, nothing consumed.
  EXPECT_FALSE(packet.ReadText(text));
  EXPECT_EQ(packet.GetReadPosition(), 0);
  packet.Rewind();
  ASSERT_TRUE(packet.ReadInt(value));
  EXPECT_EQ(value, 42);
  ASSERT_TRUE(packet.ReadText(text));
  EXPECT_EQ(Utf16Of(text), u"name");
  KxUbyteArray bytes;
  ASSERT_TRUE(packet.ReadBytes(bytes));
  EXPECT_EQ(ArrayBytes(bytes), Bytes({1, 2, 3}));
  float f = 0;
  ASSERT_TRUE(packet.ReadFloat(f));
  EXPECT_EQ(f, 1.5f);
  // Reading the four items in the order they were added must use up the 43 bytes exactly.
  EXPECT_TRUE(packet.AtEnd());
}

TEST(KxQCSDataPacket, LengthsBeyondThePayloadAreRefused)
{
  // A count followed by four bytes: texts of up to 2 units and blocks of up to 4 bytes fit.
  struct Case {
    int claim;
    bool text;
    bool bytes;
  };
  // The count means units for a text and bytes for a block: a claim of 3 needs 6 bytes as text,
  // but only 3 of the 4 available as a block. The two largest patterns catch arithmetic that
  // wraps: doubled in 32 bits, 0x7fffffff becomes -2 and 0x80000000 becomes 0, and both would seem
  // to fit.
  const Case cases[] = {{2, true, true},
                        {3, false, true},
                        {4, false, true},
                        {5, false, false},
                        {-1, false, false},
                        {1000, false, false},
                        {0x7fffffff, false, false},
                        {static_cast<int>(0x80000000u), false, false}};
  for (const Case& c : cases) {
    KxQCSDataPacket packet;
    // Writes the count by hand, which lets it disagree with the bytes that follow.
    packet.AppendInt32(c.claim);
    // Four bytes that are also two valid UTF-16 units, the letter A twice.
    packet.AppendInt32(0x00410041);
    KxString text;
    EXPECT_EQ(packet.ReadText(text), c.text) << c.claim;
    if (!c.text) {
      // The refusal also gives back the four bytes of the count, so the position is where the read
      // began.
      EXPECT_EQ(packet.GetReadPosition(), 0);
      EXPECT_TRUE(packet.HasReadFailed());
    }
    // A text that was read has used up the payload, so the block reader has to start again from
    // the count.
    packet.Rewind();
    KxUbyteArray bytes;
    EXPECT_EQ(packet.ReadBytes(bytes), c.bytes) << c.claim;
  }
}

TEST(KxQCSDataPacket, WireRoundTripPlainAndCompressed)
{
  for (bool compress : {false, true}) {
    KxQCSDataPacket packet;
    packet.SetKind(1236);
    packet.SetID(17);
    packet.SetClientID(4);
    packet.AddText(KxString(u"situation"));
    // A long run of one byte shrinks under compression, which the size comparison below depends
    // on.
    std::vector<unsigned char> big(5000, 'a');
    packet.AddBytes(big.data(), static_cast<int>(big.size()));
    // The size before packing, needed later for the header. Without tags the text takes 4 + 18
    // bytes and the block 4 + 5000, together 5026.
    const int plainSize = packet.GetPayloadSize();
    if (compress) {
      ASSERT_TRUE(packet.Compress());
      EXPECT_TRUE(packet.IsCompressed());
      EXPECT_LT(packet.GetPayloadSize(), plainSize);
    }
    KxUbyteArray wire;
    ASSERT_TRUE(packet.Serialize(wire));
    const Bytes w = ArrayBytes(wire);
    int word[8];
    // The header is 32 bytes, eight 32-bit words; copying them out avoids reading ints from a byte
    // buffer that may not be aligned for them.
    std::memcpy(word, w.data(), 32);
    EXPECT_EQ(word[0], 0x14a28dae);
    EXPECT_EQ(word[1], 0x2b54012d);
    EXPECT_EQ(word[2], 1236);
    EXPECT_EQ(word[3], 17);
    // The receiver learns the unpacked size from this word; -1 marks a payload sent as it is.
    EXPECT_EQ(word[6], compress ? plainSize : -1);
    // Counts the payload as sent, so after compression it is the packed size, and it leaves out
    // the 32 header bytes.
    EXPECT_EQ(word[7], static_cast<int>(w.size()) - 32);

    KxQCSDataPacket back;
    int consumed = 0;
    bool needMore = false;
    ASSERT_TRUE(KxQCSDataPacket::Deserialize(w.data(), static_cast<int>(w.size()), back, &consumed,
                                             &needMore));
    EXPECT_EQ(consumed, static_cast<int>(w.size()));
    // Deserialize has already unpacked the payload and cleared the flag, so the items can be read
    // directly in both passes.
    EXPECT_FALSE(back.IsCompressed());
    EXPECT_EQ(back.GetKind(), 1236);
    EXPECT_EQ(back.GetClientID(), 4);
    KxString name;
    KxUbyteArray bytes;
    ASSERT_TRUE(back.ReadText(name));
    ASSERT_TRUE(back.ReadBytes(bytes));
    EXPECT_EQ(Utf16Of(name), u"situation");
    EXPECT_EQ(bytes.GetCount(), 5000);

    // Every truncated copy asks for more and yields nothing.
    for (size_t cut : {size_t(0), size_t(5), size_t(31), size_t(32), w.size() - 1}) {
      KxQCSDataPacket partial;
      EXPECT_FALSE(KxQCSDataPacket::Deserialize(w.data(), static_cast<int>(cut), partial, &consumed,
                                                &needMore));
      EXPECT_TRUE(needMore) << cut;
    }
  }
}

TEST(KxQCSDataPacket, BadHeadersAreNotPackets)
{
  Bytes wire;
  // A valid packet with an empty payload; each case below spoils one word of it.
  for (int v : {0x14a28dae, 0x2b54012d, 2, 1, 0, 0, -1, 0}) PutInt(wire, v);
  struct Case {
    int word;
    int value;
  };
  // The first two cases break the marker words and the next two the payload size. A size of
  // 0x7fffffff has to be refused at once: taken as an incomplete packet, it would keep a receiver
  // waiting for 2 GB.
  const Case cases[] = {
      {0, 1}, {1, 0}, {7, -5}, {7, 0x7fffffff}, {4, 2}};  // the last: compressed, size -1
  for (const Case& c : cases) {
    Bytes bad = wire;
    // Words are four bytes each, so word 7 begins at byte 28.
    std::memcpy(bad.data() + 4 * c.word, &c.value, 4);
    KxQCSDataPacket packet;
    int consumed = 0;
    // Starts as true, so the check below shows that a bad header clears it. That is what separates
    // a bad stream from a truncated one, where more bytes would help.
    bool needMore = true;
    EXPECT_FALSE(KxQCSDataPacket::Deserialize(bad.data(), static_cast<int>(bad.size()), packet,
                                              &consumed, &needMore));
    EXPECT_FALSE(needMore) << c.word;
  }
  // A compressed payload that is not a bzip2 stream.
  Bytes junk = wire;
  // Flags, unpacked size and payload size sit at bytes 16, 24 and 28. Together with the four bytes
  // added below they form a consistent header, so only the unpacking can fail.
  int flags = 2, uncompressed = 10, size = 4;
  std::memcpy(junk.data() + 16, &flags, 4);
  std::memcpy(junk.data() + 24, &uncompressed, 4);
  std::memcpy(junk.data() + 28, &size, 4);
  PutInt(junk, 12345);
  KxQCSDataPacket packet;
  // The last two outputs are optional; null is passed for both.
  EXPECT_FALSE(KxQCSDataPacket::Deserialize(junk.data(), static_cast<int>(junk.size()), packet,
                                            nullptr, nullptr));
}

// ---------------------------------------------------------------------------------------
// Command builders

TEST(KxReporterCommand, GoldenPayloads)
{
  RecordingClient client;
  KxReporterMacroTable macros;
  macros.Add(KxString(u"A"), KxString(u"bc"));
  // The number is stored as text, so the expected block holds "12" as two units and not as an int.
  macros.Add(KxString(u"n"), 12);
  const Bytes macroBlock = MacroBlock({{u"A", u"bc"}, {u"n", u"12"}});
  // S counts everything after itself.
  EXPECT_EQ(macroBlock.size(), size_t(4 + 4 + (4 + 2 + 4 + 4) + (4 + 2 + 4 + 4)));

  KxRGBImage image;
  ASSERT_TRUE(image.Alloc(2, 1, true));
  image.SetPixel(1, 0, 9, 8, 7);
  Bytes imageBlock;
  PutInt(imageBlock, 2);
  PutInt(imageBlock, 1);
  // The size comes from the image itself, so any row padding counts towards the block just as it
  // is sent.
  PutInt(imageBlock, static_cast<int>(image.GetDataSize()));
  imageBlock.insert(imageBlock.end(), image.GetData(), image.GetData() + image.GetDataSize());

  KxRefPtr<KxZipMemFile> archive(new KxZipMemFile);
  // Four bytes are enough, because the command is expected to carry the archive's bytes unchanged
  // after their count.
  archive->SetData(ToArray({'P', 'K', 3, 4}));
  Bytes archiveBlock;
  PutInt(archiveBlock, 4);
  archiveBlock.insert(archiveBlock.end(), {'P', 'K', 3, 4});

  KxReporterTableData table;
  KxStringArray titles, row;
  titles.Add(KxString(u"ID"));
  titles.Add(KxString(u"X"));
  row.Add(KxString(u"1"));
  table.AddRow(titles);
  table.AddRow(row);  // shorter than row 0: an empty text fills it
  Bytes tableBlock, tableBody;
  PutInt(tableBody, 2);
  PutInt(tableBody, 2);
  // Cells follow row by row. The last text is the filler for the short second row and takes only
  // its four-byte length of 0.
  for (const char16_t* cell : {u"ID", u"X", u"1", u""}) PutText(tableBody, cell);
  PutInt(tableBlock, static_cast<int>(tableBody.size()));
  tableBlock.insert(tableBlock.end(), tableBody.begin(), tableBody.end());

  Bytes tdn;  // title, description, name
  PutText(tdn, u"T");
  PutText(tdn, u"");
  PutText(tdn, u"nm");
  Bytes nameOnly;
  PutText(nameOnly, u"nm");
  Bytes repo;
  PutText(repo, u"r.repx");

  const KxString t(u"T"), d(u""), n(u"nm");
  struct Case {
    const char* what;
    int id;
    // A plain function pointer, which lambdas convert to only without captures; that is why every
    // case receives the full set of inputs and uses what it needs.
    bool (*run)(RecordingClient&, const KxString&, const KxString&, const KxString&,
                const KxReporterMacroTable&, const KxRGBImage&, const KxZipMemFile&,
                const KxReporterTableData&);
    // The bytes expected after the header; their count also goes into the expected header.
    Bytes payload;
    bool wait;
    int timeout;
  };
  // Besides the payload, the table fixes which commands wait for an answer: 9004, 9010 and 9999 do
  // not. 9008 has an empty payload and is the one with a timeout of -1. The result sent by 9999 is
  // a single byte, not a four-byte int.
  const Case cases[] = {
      {"9001", 9001,
       [](RecordingClient& c, const KxString& t, const KxString& d, const KxString& n,
          const KxReporterMacroTable& m, const KxRGBImage& i, const KxZipMemFile&,
          const KxReporterTableData&) { return c.AddImageSituation(i, t, d, n, m, nullptr); },
       reportertest::Concat({tdn, macroBlock, imageBlock}), true, 10000},
      {"9002", 9002,
       [](RecordingClient& c, const KxString& t, const KxString& d, const KxString& n,
          const KxReporterMacroTable& m, const KxRGBImage&, const KxZipMemFile& a,
          const KxReporterTableData&) { return c.Add3DSituation(a, t, d, n, m, nullptr); },
       reportertest::Concat({tdn, macroBlock, archiveBlock}), true, 10000},
      {"9003", 9003,
       [](RecordingClient& c, const KxString&, const KxString&, const KxString& n,
          const KxReporterMacroTable&, const KxRGBImage&, const KxZipMemFile&,
          const KxReporterTableData&) { return c.ExecuteReporterCommand(n, nullptr); },
       nameOnly, true, 10000},
      {"9004", 9004,
       [](RecordingClient& c, const KxString&, const KxString&, const KxString& n,
          const KxReporterMacroTable& m, const KxRGBImage&, const KxZipMemFile& a,
          const KxReporterTableData&) { return c.Update3DSituation(a, n, m, nullptr, false); },
       reportertest::Concat({nameOnly, macroBlock, archiveBlock}), false, 10000},
      {"9005", 9005,
       [](RecordingClient& c, const KxString& t, const KxString& d, const KxString& n,
          const KxReporterMacroTable& m, const KxRGBImage&, const KxZipMemFile&,
          const KxReporterTableData& tb) { return c.AddTableSituation(tb, t, d, n, m, nullptr); },
       reportertest::Concat({tdn, macroBlock, tableBlock}), true, 10000},
      {"9007", 9007,
       [](RecordingClient& c, const KxString&, const KxString&, const KxString& n,
          const KxReporterMacroTable& m, const KxRGBImage& i, const KxZipMemFile&,
          const KxReporterTableData&) { return c.UpdateImageSituation(i, n, m, nullptr); },
       reportertest::Concat({nameOnly, macroBlock, imageBlock}), true, 10000},
      {"9008",
       9008,
       [](RecordingClient& c, const KxString&, const KxString&, const KxString&,
          const KxReporterMacroTable&, const KxRGBImage&, const KxZipMemFile&,
          const KxReporterTableData&) { return c.SendBareCommand(nullptr); },
       {},
       true,
       -1},
      {"9009", 9009,
       [](RecordingClient& c, const KxString&, const KxString&, const KxString&,
          const KxReporterMacroTable&, const KxRGBImage&, const KxZipMemFile&,
          const KxReporterTableData&) { return c.OpenRepository(KxString(u"r.repx"), nullptr); },
       repo, true, 10000},
      {"9010", 9010,
       [](RecordingClient& c, const KxString&, const KxString&, const KxString&,
          const KxReporterMacroTable&, const KxRGBImage&, const KxZipMemFile&,
          const KxReporterTableData&) {
         return c.NewRepositoryFromTemplate(KxString(u"r.repx"), nullptr);
       },
       repo, false, 10000},
      {"9999",
       9999,
       [](RecordingClient& c, const KxString&, const KxString&, const KxString&,
          const KxReporterMacroTable&, const KxRGBImage&, const KxZipMemFile&,
          const KxReporterTableData&) { return c.SendSituationResult(true, nullptr); },
       {1},
       false,
       10000},
  };
  for (const Case& c : cases) {
    // A new client for each case, so the recorded values can only come from this command.
    RecordingClient client2;
    ASSERT_TRUE(c.run(client2, t, d, n, macros, image, *archive, table)) << c.what;
    EXPECT_EQ(client2.header, Header(c.id, c.payload.size())) << c.what;
    EXPECT_EQ(client2.payload, c.payload) << c.what;
    EXPECT_EQ(client2.wait, c.wait) << c.what;
    EXPECT_EQ(client2.timeout, c.timeout) << c.what;
    // Every command but the situation result connects first and sends nothing without.
    RecordingClient refused;
    refused.connectResult = false;
    refused.connected = false;
    const bool sent = c.run(refused, t, d, n, macros, image, *archive, table);
    if (c.id == 9999) {
      // The situation result is held only to a single connection attempt; for the others the
      // refused connection must stop the send.
      EXPECT_EQ(refused.connects, 1);
    } else {
      EXPECT_FALSE(sent) << c.what;
      EXPECT_EQ(refused.sends, 0) << c.what;
    }
  }
}

TEST(KxReporterCommand, EmptyTableAndLongRows)
{
  RecordingClient client;
  KxReporterTableData empty;
  KxReporterMacroTable none;
  ASSERT_TRUE(
      client.AddTableSituation(empty, KxString(u""), KxString(u""), KxString(u""), none, nullptr));
  Bytes expected;
  for (int i = 0; i < 3; i++) PutText(expected, u"");
  expected = reportertest::Concat({expected, MacroBlock({})});
  // Even an empty table sends its two counts, so the size word is 8 and two zeros follow.
  PutInt(expected, 8);
  PutInt(expected, 0);
  PutInt(expected, 0);
  EXPECT_EQ(client.payload, expected);

  // Row 0 gives the column count: a longer later row is cut to it.
  KxReporterTableData table;
  KxStringArray three, five;
  for (const char16_t* s : {u"a", u"b", u"c"}) three.Add(KxString(s));
  for (const char16_t* s : {u"1", u"2", u"3", u"4", u"5"}) five.Add(KxString(s));
  table.AddRow(three);
  table.AddRow(five);
  // The rows go through the real writer and are read back, which tests the cut without spelling
  // out the bytes.
  KxReporterCommand command(9005);
  ASSERT_TRUE(command.AppendTableData(table));
  const Bytes block = ArrayBytes(command.GetPayload());
  KxReporterTableData back;
  // Skips the block's leading size word, which Deserialize does not expect.
  ASSERT_TRUE(back.Deserialize(ToArray(Bytes(block.begin() + 4, block.end()))));
  ASSERT_EQ(back.GetRowCount(), 2);
  EXPECT_EQ(back.GetRow(1)->GetCount(), 3);
  // The cut takes cells from the right: of five cells the first three stay, so the last one is
  // "3".
  EXPECT_EQ(Utf16Of(back.GetRow(1)->Get(2)), u"3");
}

TEST(KxReporterClientInterfaceBase, SituationListReply)
{
  RecordingClient client;
  // The reply holds the number of situations, then a name and a title for each in turn.
  PutInt(client.reply, 2);
  PutText(client.reply, u"s1");
  PutText(client.reply, u"Title 1");
  PutText(client.reply, u"s2");
  PutInt(client.reply, 99);  // the second title runs past the reply: reading stops
  KxStringArray names, titles;
  // An entry from before the call shows whether the list is cleared.
  names.Add(KxString(u"kept"));
  ASSERT_TRUE(client.GetSituationList(names, titles, nullptr));
  EXPECT_EQ(client.header, Header(9006, 0));
  // The entries are "kept" and "s1". "s2" was readable but is not added, because its title could
  // not be read; the call still returns true.
  ASSERT_EQ(names.GetCount(), 2);  // appended to, not cleared
  EXPECT_EQ(Utf16Of(names.Get(1)), u"s1");
  ASSERT_EQ(titles.GetCount(), 1);
  EXPECT_EQ(Utf16Of(titles.Get(0)), u"Title 1");

  // Not connected: no builder is started, the lists stay.
  RecordingClient idle;
  idle.connected = false;
  EXPECT_FALSE(idle.GetSituationList(names, titles, nullptr));
  // Unlike the commands above, asking for the list makes no attempt to connect.
  EXPECT_EQ(idle.connects, 0);
  EXPECT_EQ(names.GetCount(), 2);
}

// ---------------------------------------------------------------------------------------
// Tables and macros

TEST(KxReporterTableData, CellsRowsAndSelfTest)
{
  KxReporterTableData table;
  EXPECT_EQ(table.GetColumnCount(), 0);
  // Columns come first, then rows, and cells are addressed in the same order.
  ASSERT_TRUE(table.Init(3, 2));
  EXPECT_EQ(table.GetRowCount(), 2);
  EXPECT_EQ(table.GetColumnCount(), 3);
  EXPECT_TRUE(table.SetCell(2, 1, KxString(u"x")));
  // Indices start at 0, so with three columns and two rows the last valid cell is (2, 1), the one
  // set above.
  EXPECT_FALSE(table.SetCell(3, 1, KxString(u"x")));  // column = length of row 0
  EXPECT_FALSE(table.SetCell(0, 2, KxString(u"x")));
  EXPECT_FALSE(table.SetCell(-1, 0, KxString(u"x")));
  EXPECT_EQ(table.GetRow(2), nullptr);
  // The copy has to carry the cell texts along with the dimensions.
  KxReporterTableData copy(table);
  EXPECT_EQ(Utf16Of(copy.GetRow(1)->Get(2)), u"x");
  EXPECT_TRUE(KxReporterTableData::SelfTest());
  EXPECT_TRUE(KxReporterMacroTable::SelfTest());
}

TEST(KxReporterTableData, DeserializeRefusesBadBlocks)
{
  struct Case {
    const char* what;
    Bytes block;
    bool ok;
    int rows;
  };
  Bytes good;
  PutInt(good, 1);
  PutInt(good, 2);
  PutText(good, u"a");
  PutText(good, u"bc");
  Bytes longText = good;
  // Byte 8 is the low byte of the first text's length, right after the row and column counts. 50
  // units would need 100 bytes, far more than the block has.
  longText[8] = 50;  // first text claims 50 units
  Bytes huge;
  PutInt(huge, 0x10000);
  // The product is 2 to the power of 32, which wraps to 0 in 32 bits and would pass for a table
  // without cells.
  PutInt(huge, 0x10000);  // R·C overflows 32 bits
  Bytes negative;
  // The product of -1 and -3 is 3, so looking at the cell count alone would not reveal the bad
  // signs.
  PutInt(negative, -1);
  PutInt(negative, -3);
  Bytes zero;
  PutInt(zero, 0);
  PutInt(zero, 5);
  // Seven bytes cannot hold the two counts, and then the table is not touched; the failures found
  // later leave it empty. Zero rows are valid, even with five columns.
  const Case cases[] = {
      {"good", good, true, 1},
      {"short: left as it was", Bytes(good.begin(), good.begin() + 7), false, 1},
      {"truncated", Bytes(good.begin(), good.end() - 1), false, 0},
      {"text past the end", longText, false, 0},
      {"overflowing count", huge, false, 0},
      {"negative", negative, false, 0},
      {"no cells", zero, true, 0},
  };
  for (const Case& c : cases) {
    KxReporterTableData table;
    // Starts with one row, so a table left alone and a table emptied give different row counts.
    table.Init(1, 1);
    EXPECT_EQ(table.Deserialize(ToArray(c.block)), c.ok) << c.what;
    EXPECT_EQ(table.GetRowCount(), c.rows) << c.what;
  }
}

TEST(KxReporterMacroTable, PairsAndDeserialize)
{
  KxReporterMacroTable macros;
  macros.Add(KxString(u"f"), 0.5f);
  macros.Add(KxString(u"v"), 1.0f, 2.0f, 3.0f);
  // A repeated name is added as a further pair, while lookups return the first one; the count
  // below is therefore 3 and "f" still gives 0.5.
  macros.Add(KxString(u"f"), KxString(u"second"));
  // A single float is written in short form, whereas the three-float overload writes six decimals
  // for each.
  EXPECT_EQ(Utf16Of(macros.GetValue(KxString(u"f"))), u"0.5");
  EXPECT_EQ(Utf16Of(macros.GetValue(KxString(u"v"))), u"1.000000 2.000000 3.000000");
  EXPECT_EQ(Utf16Of(macros.GetValue(KxString(u"F"))), u"");  // exact names
  EXPECT_EQ(macros.IndexOf(KxString(u"f")), 0);
  KxStringArray names, values;
  names.Add(KxString(u"a"));
  // One name against no values: lists of unequal length are refused and nothing is added.
  EXPECT_FALSE(macros.AddAll(names, values));
  EXPECT_EQ(macros.GetCount(), 3);

  KxReporterCommand command(9003);
  ASSERT_TRUE(command.AppendMacroTable(macros));
  const Bytes block = ArrayBytes(command.GetPayload());
  KxReporterMacroTable back;
  ASSERT_TRUE(back.Deserialize(ToArray(Bytes(block.begin() + 4, block.end()))));
  ASSERT_EQ(back.GetCount(), 3);
  EXPECT_EQ(Utf16Of(back.GetValues().Get(2)), u"second");
  // Truncated copies and an impossible count leave it empty.
  for (size_t cut : {size_t(3), size_t(8), block.size() - 5}) {
    KxReporterMacroTable partial;
    EXPECT_FALSE(
        partial.Deserialize(ToArray(Bytes(block.begin() + 4, block.begin() + 4 + long(cut)))))
        << cut;
    EXPECT_EQ(partial.GetCount(), 0);
  }
  Bytes many;
  // A huge count with no bytes behind it must be refused from the data at hand, before anything is
  // built from it.
  PutInt(many, 0x7fffffff);
  KxReporterMacroTable refused;
  EXPECT_FALSE(refused.Deserialize(ToArray(many)));
}

TEST(KxReporterMacroTable, ExpandMacrosTable)
{
  KxReporterMacroTable macros;
  // Inserted values are escaped for HTML, and a line break becomes <br>; the first case below
  // shows the result.
  macros.Add(KxString(u"x"), KxString(u"< &\"\n"));
  macros.Add(KxString(u"Model"), KxString(u"plate"));
  // A value that itself looks like a reference to an unknown macro.
  macros.Add(KxString(u"ref"), KxString(u"$(gone)"));
  struct Case {
    const char16_t* in;
    const char16_t* out;
  };
  // Expansion takes two steps: known names are replaced first, then each reference still left
  // becomes N/A. That is why the value of "ref" ends as N/A, and why a blank name, which stops the
  // second step, also leaves the $(u) behind it unchanged.
  const Case cases[] = {
      {u"$(x)", u"&lt; &amp;&quot;<br>"},
      {u"a $(Model) b $(Model)", u"a plate b plate"},
      {u"$(model)", u"N/A"},  // case-sensitive
      {u"$(u) and $(w)", u"N/A and N/A"},
      {u"$( ) $(u)", u"$( ) $(u)"},  // a blank name ends the second step
      {u"$(ref)", u"N/A"},           // a value's own reference
      {u"open $(u", u"open $(u"},    // no ")" after it
      {u"$(u) then $(", u"N/A then $("},
      {u"plain", u"plain"},
  };
  // Identifies the failing case by number in the message.
  int row = 0;
  for (const Case& c : cases) {
    KxString text(c.in);
    // Works in place, so each case expands its own copy of the input.
    macros.ExpandMacros(text);
    EXPECT_EQ(Utf16Of(text), c.out) << "case " << row;
    row++;
  }
}
