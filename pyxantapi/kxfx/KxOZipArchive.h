#pragma once
// The library's zip container (KxZipArchive) over a disk file or a memory file
// (KxZipMemFile), with typed, string, XML and image members.
//
// Member paths use the backslash at this interface (Database001\Database.xml); forward
// slashes are accepted too, and the zip directory stores forward slashes. Lookups ignore
// letter case.
//
// The container is libzip. Its limits shape a few rules here:
// - libzip reads the bytes of added members only when the archive is closed, and cannot
//   read back a member added in the same session. Every added member is therefore held as
//   one owned copy of its bytes until the archive is closed or discarded; reads of such a
//   member are served from that copy.
// - libzip refuses two members of one name, so writing a name that exists replaces that
//   member (the new one becomes the last member).
// - Members streamed with OpenNewFile/WriteNewFile (KxFxAccess) are added at CloseNewFile.
// - Compression levels 1..9 are deflate levels, 0 stores, -1 is the default level. The
//   smartness flags and the buffer size are kept but libzip has no use for them.
//
// Encryption is the published WinZip AES-256 method (AE-2). Its limits, which come with
// the format and cannot be changed here: the key is derived from the password with
// PBKDF2-HMAC-SHA1 and only 1,000 iterations, so weak passwords fall to offline guessing;
// member names, sizes and dates stay readable. libzip 1.7 cannot check the authentication
// code of members in the AE-2 form (other tools write it; their CRC field is 0): such
// members are read without that check. The password is held in memory only while
// the archive is open, wiped when it is forgotten, and never written into a message,
// a log or the settings.
//
// Failures inside libzip while reading, finding, adding, renaming or removing leave the
// archive closed without writing it (members added since opening are lost), and record
// 1105 "Error returned from file access library : " with libzip's description.
//
// Extraction refuses a member whose uncompressed size passes the member size cap (below
// 2 GiB by default, SetMaxMemberSize) and one that yields more bytes than its header
// states, both with 1105: archives come from outside and are extracted whole.
#include "KxError.h"   // base class
#include "KxObject.h"  // base classes

class KxIntArray;
class KxFloatArray;
class KxUbyteArray;
class KxVectorArray;
class KxVectorDArray;
class KxStringArray;
class KxRGBImage;
class KxXmlDocument;
class TiXmlNode;
struct KxZipArchiveState;

// A reference-counted growable memory file that an archive can live in.
class KxZipMemFile : public KxRefCountClass {
 public:
  KxZipMemFile();

  // Writes the bytes from the start; the length becomes the array's count.
  bool SetData(const KxUbyteArray& data);
  // Sizes the array to the length and copies the whole content; false when it cannot.
  bool GetData(KxUbyteArray& data) const;
  // Uses the caller's buffer without taking it over (read-only use: an archive opened on
  // it in a writing mode copies it on close); the caller keeps it alive meanwhile.
  void Attach(const unsigned char* buffer, long long size);
  // Writes the whole content to a new disk file (UTF-8 path); false when it cannot.
  bool SaveToFile(const KxString& path) const;
  // Replaces the content by the bytes of a disk file; a file that cannot be read leaves
  // the content unchanged and the result true.
  bool LoadFromFile(const KxString& path);

  const unsigned char* GetBytes() const;
  long long GetLength() const;
  // Takes over the bytes (the archive's close stores the written archive this way).
  void Replace(unsigned char* bytes, long long size);

 protected:
  ~KxZipMemFile() override;

 private:
  void FreeOwned();

  unsigned char* m_owned = nullptr;
  const unsigned char* m_borrowed = nullptr;
  long long m_size = 0;
};

class KxZipArchive : public KxObject, public KxErrorBase {
 public:
  KxZipArchive();
  ~KxZipArchive() override;
  KxZipArchive(const KxZipArchive&) = delete;
  KxZipArchive& operator=(const KxZipArchive&) = delete;

  // Modes: 0 open an existing archive for reading and adding, 1 read only, 2 create (an
  // existing file is replaced). Errors: 1104 already open, 1103 blank path, 1101 missing
  // file (modes 0 and 1), 1102 (mode 2) or 1105 when libzip refuses, 1104 for a bad mode.
  virtual bool Open(KxZipMemFile* memoryFile, int mode);
  virtual bool Open(const KxString& path, int mode);
  // Writes the archive when members were added, changed or removed. False with 1106 when
  // libzip cannot write it (the disk file or memory file is then left as it was); the
  // archive is closed either way.
  virtual bool Close();
  // Closes without writing anything: members added since opening are dropped and the disk
  // file or memory file stays as it was.
  void Discard();
  // Opens the same source again, read-only when the last open was, else in mode 0.
  bool Reopen();
  bool IsClosed() const;
  bool IsReadOnly() const { return m_bReadOnly; }
  KxString GetFileName() const { return m_sFileName; }
  // Errors 1001 "File is closed", 1001 "Failed to set password on file". An empty
  // password: members added from now on are not encrypted. Forgotten by every Open.
  bool SetPassword(const KxString& password);
  bool IsPasswordSet() const;
  bool IsEncrypted() const;
  void SetCompressionParameters(int level, int smartness, int bufferSize);
  int GetCompressionLevel() const { return m_iCompressionLevel; }
  static char16_t GetPathSeparator() { return u'\\'; }
  // Members above this uncompressed size are refused on extraction (1105).
  void SetMaxMemberSize(long long bytes) { m_iMaxMemberSize = bytes; }
  long long GetMaxMemberSize() const { return m_iMaxMemberSize; }

  // ---- finding and listing ----
  // Index of the member (letter case ignored) or -1 without an error; 1104 when closed,
  // 1103 for a blank name.
  int FindFile(const KxString& name);
  // Through the hash index; -1 on a miss (nothing recorded) or without an index.
  int FindFileHash(const KxString& name);
  // Hashes every member's case-folded name; leaves the index empty when two hashes meet.
  bool BuildHashTable();
  int GetNumFiles() const;  // members, removed ones not counted
  // Full name of the member (backslashes); false when there is no such member.
  bool GetFileName(int index, KxString& name) const;
  bool GetFolderName(int index, KxString& folder) const;
  // Uncompressed and compressed size; false when there is no such member.
  bool GetFileSizes(int index, long long* size, long long* compressedSize) const;
  bool FindFiles(const KxString& folder, bool recursive, KxStringArray* names);
  bool FindFolders(const KxString& folder, bool recursive, KxStringArray* names);

  // ---- raw members ----
  // A new buffer (release with delete[]) and its size, or null: 1105 when the member is
  // missing or cannot be extracted; an empty member gives null, size 0 and no error.
  // `padding` zero bytes follow the member's in the buffer (not counted in the size).
  unsigned char* ReadDataRaw(const KxString& name, long long* size, size_t padding = 0);
  bool ExtractFile(int index, KxZipMemFile* memoryFile);
  // Adds the bytes (copied) as a member, replacing one of that name. 1104 closed, 1254
  // read-only, 1103 blank name, 1106 refused.
  bool WriteDataRaw(const KxString& name, const void* data, long long size, bool overwrite);
  bool WriteFile(const KxString& name, const KxString& diskPath);
  bool AddFile(KxZipMemFile* memoryFile, const KxString& name);
  bool Delete(const KxString& name);
  bool Rename(const KxString& name, const KxString& newName);

  // ---- typed members: bare little-endian arrays, the count from the member size ----
  bool ReadIntData(const KxString& name, KxIntArray* data);
  bool ReadFloatData(const KxString& name, KxFloatArray* data);
  bool ReadData(const KxString& name, KxUbyteArray* data);
  bool ReadVector(const KxString& name, KxVectorArray* data);
  bool ReadVector(const KxString& name, KxVectorDArray* data);
  bool ReadDataString(const KxString& name, KxString* text);
  bool WriteDataInt(const KxString& name, const KxIntArray& data);
  bool WriteDataFloat(const KxString& name, const KxFloatArray& data);
  bool WriteData(const KxString& name, const KxUbyteArray& data);
  bool WriteDataVector(const KxString& name, const KxVectorArray& data);
  bool WriteDataVectorD(const KxString& name, const KxVectorDArray& data);
  bool WriteDataString(const KxString& name, const KxString& text);

  // ---- XML and images ----
  bool ReadXmlFile(const KxString& name, KxXmlDocument* document);
  // Tab-indented, "\n" line ends, UTF-8. Without overwrite an existing member gives 1102.
  bool WriteXmlFile(const KxString& name, const TiXmlNode& node, bool overwrite);
  // ".raw" (any case): width, height (32-bit little-endian), RGB rows; else JPEG.
  bool ReadImage(const KxString& name, KxRGBImage* image);
  bool WriteImage(const KxString& name, const KxRGBImage& image);

 protected:
  // Records 1105 with libzip's description and discards the archive.
  bool LibraryFailure(const KxString& location, const char* description);
  // Whether members were added, replaced, renamed or removed since opening.
  bool IsModified() const;
  // Closes (writing the archive) and opens the same source again in mode 0 with the
  // password that was set; the password never leaves the archive object.
  bool CloseAndReopen();
  // The bytes of a member in member order, for digests: calls `sink` with each piece.
  // False (recorded) when extraction fails.
  bool StreamMember(int index, void (*sink)(void* context, const void* bytes, size_t size),
                    void* context);
  // Streamed members: started by name, text appended, added at the end.
  bool BeginStream(const KxString& name);
  bool AppendStream(const char* bytes, size_t size);
  bool EndStream();

 private:
  bool OpenSource(int mode, bool fromMemory, const KxString& location);
  bool CheckWritable(const KxString& location, const KxString& name, bool withNameInMessage);
  // Adds `size` bytes taken over from `owned` (new[]) under the name; -1 when refused.
  int AddOwned(const KxString& name, unsigned char* owned, long long size, int level);
  // Extracts member `index` into `dest` (room for `size` bytes, the member's size).
  bool ExtractInto(int index, unsigned char* dest, long long size, const KxString& location);
  // The member size after the cap check; -1 (recorded) when refused.
  long long CheckedSize(int index, const KxString& location);
  template <class Array, int kItem>
  bool ReadTyped(const KxString& name, Array* data, const KxString& location);
  bool WriteTyped(const KxString& name, const void* data, long long count, int itemSize,
                  const KxString& location, const char* message);
  void ForgetPassword();

  KxZipArchiveState* m_state = nullptr;
  KxString m_sFileName;
  KxZipMemFile* m_pMemFile = nullptr;
  bool m_bReadOnly = false;
  int m_iCompressionLevel = -1;
  int m_iSmartness = 7;
  int m_iBufferSize = 65536;
  long long m_iMaxMemberSize = 0x7FFFFFFF;
};
