#pragma once
// Files over a C stream with a name, open flags and an error record (KxFile), and the
// binary file with optional byte swapping (KxBinaryFile). The text file is KxASCIIFile.
//
// Streams are always opened in binary; the text layer of KxASCIIFile does the encoding
// and line-end work itself, so files read the same whatever the process locale. Names are
// UTF-8 on the file system; a backslash in a name is taken as a separator, since names
// stored in workspaces and command files written on Windows carry them.
//
// The static part of KxFile holds the path, file-system and stream utilities; those never
// record errors.
#include <cstdio>  // FILE

#include "KxError.h"

namespace platform {
class ReplacementFile;
}

class KxFile : public KxErrorBase {
 public:
  // Open flags, combined with bitwise or.
  enum : int {
    READ = 1,
    WRITE = 2,
    APPEND = 4,         // takes precedence over READ and WRITE in the mode
    TEXT = 8,           // line-end translation of the text layer; binary without it
    CREATE = 16,        // with READ and WRITE: create or truncate instead of updating
    UPDATE = 32,        // with WRITE: update an existing file, create only when missing
    CCS_UNICODE = 64,   // Unicode text: BOM detected on reading, UTF-16LE with BOM written
    CCS_UTF16LE = 128,  // UTF-16LE text content
  };

  explicit KxFile(const KxString& name = KxString(), int flags = 0);
  KxFile(const KxFile&) = delete;
  KxFile& operator=(const KxFile&) = delete;
  // Closes a stream that is still open (unless it was detached).
  virtual ~KxFile();

  virtual bool SetFlags(int flags);
  virtual void SetFileName(const KxString& name);
  // Closes, then opens. False with 1100 for an empty name, 1104 when the file cannot be
  // opened; the object is then closed and reusable. The two-argument form stores name
  // and flags only on success.
  virtual bool Open(const KxString& name, int flags);
  virtual bool Open();
  // Closes the stream and clears the recorded error; name and flags stay. False, with
  // 1107, when the stream's last bytes could not be flushed or the close failed (a full
  // disk): the file is then not what was written. Closed either way.
  virtual bool Close();
  // Opens a new file to take the place of `name` (flags as for Open, with WRITE and
  // neither READ, APPEND nor UPDATE): it is made beside the file a write of the name
  // lands on, and Close puts it in that file's place only when every byte reached the
  // disk and no write recorded an error; else Close, a Discard or the destructor removes
  // it, and the file that was there stays as it was. False with 1104 naming the file and why (a device, a pipe
  // or a folder at the name is refused); Close's 1107 names the cause of a failed write.
  bool OpenReplacing(const KxString& name, int flags);
  // Closes the stream without keeping what was written when it was opened by
  // OpenReplacing (an ordinary stream is closed as by Close). Records nothing.
  void Discard();
  // Item counts. Read returns the whole items read (1105 on a stream error, the count is
  // still returned); Write returns count when all were written, else 0 with 1106.
  // Both record 1808 on a closed file.
  virtual int Read(void* buffer, int itemSize, int count);
  virtual int Write(const void* buffer, int itemSize, int count);
  // True when the first 1024 bytes of the named file hold a byte other than tab, line
  // feed, carriage return or 32..254. False with 1105 when it cannot be opened. The
  // object's own stream is not touched.
  virtual bool CheckBinary();
  virtual FILE* GetFileHandle();
  // Hands the stream to the caller (who must close it) and forgets it, with name and
  // flags.
  virtual FILE* Detach();
  // Forgets the stream without closing it, empties name and flags, clears the error.
  virtual void Reset();

  bool Flush();                           // 1107 on failure
  bool GetEof();                          // true with 1108 on a closed file
  bool GetPosition(long long* position);  // 1108 on failure
  bool SetPosition(long long position);   // 1108 on failure
  // These record nothing; false when closed or when the seek fails.
  bool Rewind();
  bool SeekToEnd();
  bool Skip(long long offset);
  // Length of the named file, measured on a separate stream; 0 when it cannot be opened.
  long long GetFileSize();
  // Absolute path from the last successful open; empty while closed.
  const KxString& GetFullPath() const { return m_sFullPath; }
  const KxString& GetName() const { return m_sFileName; }
  int GetFlags() const { return m_iFlags; }
  bool IsOpen() const { return m_pFile != nullptr; }

  // At least one of READ, WRITE, APPEND and no bit above the lowest eight.
  static bool IsValidFlags(int flags);
  // The mode text the flags stand for ("rt,ccs=UNICODE", "r+b", ...). `retry`, when
  // given, tells whether a failed open is tried again with every 'r' turned into 'w'.
  static KxString GetModeText(unsigned int flags, bool* retry = nullptr);
  // Opens the named file for the flags (always in binary underneath); null on failure.
  static FILE* OpenStream(const KxString& name, unsigned int flags);
  // Reverses the byte order of each of `count` items of `itemSize` bytes; sizes 0, 1
  // and above 32 leave the data alone.
  static void SwapBytes(void* data, unsigned int itemSize, int count);

  // --- Path text. Both '/' and '\' separate components; '/' is this platform's own. ---
  // Folder part up to the last separator, with it when `withSeparator`.
  static KxString GetPath(const KxString& path, bool withSeparator);
  // Part after the last separator, quotes removed; without its extension unless
  // `withExtension`.
  static KxString GetFileName(const KxString& path, bool withExtension);
  static KxString GetExtension(const KxString& path);  // ".kxf" or empty
  static bool RemoveExtension(KxString& path);
  static void ReplaceExtension(KxString& path, KxString extension);
  // Appends the extension, or replaces the path's one when it is the same ignoring case
  // or when `replace` is set.
  static void SetExtension(KxString& path, KxString extension, bool replace);
  static KxString GetSeparator();
  static KxString CombinePath(const KxString& folder, const KxString& name);
  static KxString ToBackslashes(const KxString& path);
  static KxString Quote(KxString path);
  static bool IsSamePath(KxString a, KxString b);
  // Absolute: a leading separator, a drive letter with colon and separator, or a network
  // name. Empty and drive-relative paths ("C:m.kxf") are relative.
  static bool IsRelativePath(const KxString& path);
  // `path` relative to the folder of the file `base`; unchanged when either is relative
  // or they share no root.
  static KxString MakeRelativePath(const KxString& path, const KxString& base);
  // `path` resolved against the folder of the file `base`, component by component
  // ("." dropped, ".." climbing, never above the root). A path stored with backslashes
  // comes back with this platform's separator when the base is a path of this platform.
  static KxString ResolveRelativePath(const KxString& path, const KxString& base);
  // False when no full path was produced.
  static bool GetFullPathName(const KxString& path, KxString& fullPath);
  static KxString GetAbsoluteFolder(const char16_t* path);
  // Shortened form for menus: the bare name for a file in `referenceFolder`, the whole
  // path when it is shorter than `maxLength`, else head + "/.../" + last folders + name.
  static KxString GetDisplayPath(const KxString& path, const KxString& referenceFolder,
                                 int maxLength);

  // --- File system. Nothing is recorded. ---
  // Modes: 0 read, 1 write, 2 read and write, 3 existence; others give false.
  static bool Access(const char16_t* path, int mode);
  // As Access, but a missing file counts as writable when its folder is.
  static bool CanAccess(const char16_t* path, int mode);
  // 0 when the file cannot be read, and for a pipe or a device, which is not opened.
  static long long GetFileSize(const char16_t* path);
  // What the path names when that is neither a regular file nor a folder ("a named
  // pipe", "a character device", ...); null otherwise, also for a missing path. Readers
  // never open such a file: the open of a pipe waits for a writer.
  static const char* GetSpecialFileKind(const char16_t* path);
  // True for a named pipe or a terminal: text read line by line as it comes.
  static bool IsLineStream(const KxString& path);
  // Why a file named to be read is no file to read: "<path> is a named pipe, not a regular
  // file" (a device, a socket the same), and with `folders` "<path> is a folder, not a
  // regular file"; empty for a regular file or a path that does not exist.
  static KxString DescribeNotRegularFile(const KxString& path, bool folders);
  // Why a file named to be read cannot be: DescribeNotRegularFile with folders, or for a
  // file without read permission "<path> is not readable: permission denied"; empty for
  // a readable file or a path that does not exist.
  static KxString DescribeUnreadableFile(const KxString& path);
  // Seconds since 1970 (UTC); 0 when the status cannot be read.
  static long long GetModificationTime(const KxString& path);
  // A text that changes whenever the file is written or another file takes its place
  // (its size, its write and status times to the nanosecond, its serial number); empty
  // when the status cannot be read.
  static KxString GetFileStamp(const KxString& path);
  static bool GetCurrentDirectory(KxString& folder);
  static bool ChangeDirectory(const KxString& folder, KxString* newFolder);
  static void SetCurrentDirectoryFromFile(const char16_t* path);
  // Deletes the files matching the pattern (folders are passed over).
  static void DeleteFiles(const KxString& pattern);
  // Rewrite a text file with LF or with CR LF line ends. The new text goes to a
  // temporary file that replaces the old one only when fully written, so a failure
  // leaves the file as it was; CR LF already present is kept as it is. False with the
  // reason in `reason` (when given) on failure.
  static bool ConvertToLfLineEnds(const KxString& path, KxString* reason);
  static bool ConvertToCrLfLineEnds(const KxString& path, KxString* reason);
  static bool ConvertLineEnds(const KxString& path, bool toCrLf, KxString* reason);

  // --- Open streams. Nothing is recorded; a null stream gives false or 0. ---
  static long long GetStreamLength(FILE* stream);
  static bool GetStreamPosition(FILE* stream, long long* position);
  static bool SetStreamPosition(FILE* stream, long long position);
  static bool SkipStream(FILE* stream, long long offset);
  static bool RewindStream(FILE* stream);
  static bool SeekStreamToEnd(FILE* stream);
  static bool IsBinaryStream(FILE* stream);
  // Reads the first 32-bit integer and tells whether its byte-reversed value lies in
  // [low, high]; the stream is rewound before and after.
  static bool IsByteSwappedStream(FILE* stream, int low, int high);

 protected:
  // Encodings of the text layer.
  enum TextEncoding : int { kLatin1 = 0, kUtf8 = 1, kUtf16LE = 2 };

  // Position changes go through here so that the text layer forgets what it looked ahead.
  void OnSeek();

  FILE* m_pFile = nullptr;
  KxString m_sFileName;
  int m_iFlags = 0;
  KxString m_sFullPath;

  // Text-layer state, set at each open.
  int m_textEncoding = kLatin1;
  int m_bomSize = 0;           // bytes of byte-order mark at the start of the file
  bool m_checkBom = false;     // the next text read may stand at the start of the file
  char16_t m_pendingUnit = 0;  // a unit read ahead and given back (0: none)
  int m_pendingBytes = 0;      // its size in the file, for positions

 private:
  bool DoOpen(const KxString& name, int flags, bool store);
  void SetupTextEncoding(const KxString& openedName);
  platform::ReplacementFile* m_pReplacement = nullptr;
};

class KxBinaryFile : public KxFile {
 public:
  KxBinaryFile(const KxString& name = KxString(), int flags = 0, bool swap = false);
  ~KxBinaryFile() override;

  // As KxFile::Read; the items read are byte-reversed when swapping is on.
  int Read(void* buffer, int itemSize, int count) override;
  void Reset() override;
  virtual void SetSwap(bool swap);
  virtual bool GetSwap();

  // One 4-byte value. False at the end of the file without an error, 1105 on a stream
  // error, 1106 when not written, 1808 when closed. The caller's value never changes
  // on a write.
  bool ReadVal(int& value);
  bool ReadVal(float& value);
  bool WriteVal(int value);
  bool WriteVal(float value);

 private:
  bool ReadValue(void* value, const char* function);
  bool WriteValue(const void* value, const char* function);

  bool m_bSwap;
};
