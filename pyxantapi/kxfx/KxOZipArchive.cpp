/*
 * Opens a zip archive through libzip, from a disk file or a KxZipMemFile, and reads, adds, renames
 * and removes its members by name. OpenSource copies libzip's directory into KxZipArchiveState,
 * and from then on lookups run against that copy, which every change must keep in step with
 * libzip. Reads go from FindFile through CheckedSize, which bounds the size, to ExtractInto or
 * StreamMember. Writes copy their data and pass it to AddOwned, which keeps the copy alive,
 * because libzip does not read it until Close writes the archive. Most libzip failures go through
 * LibraryFailure, which discards the open archive with its unsaved changes, so the archive can be
 * closed after a failed call.
 */
#include "KxOZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "KxArray.h"
#include "KxFile.h"
#include "KxImageJPEG.h"
#include "KxOUtils.h"
#include "KxRGBImage.h"
#include "KxVector.h"
#include "KxXmlDocument.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

// The typed readers and writers move vector arrays as raw bytes with item sizes of 12 and 24.
// Padding in either type would shift every item after the first, so the build stops instead.
static_assert(sizeof(KxVector) == 12, "vector members are three packed floats");
static_assert(sizeof(KxVectorD) == 24, "double vector members are three packed doubles");

namespace {

const char* const kZipLibraryText = "Error returned from file access library : ";

std::string ZipUtf8(const KxString& text)
{
  return platform::Utf16ToUtf8(~text, static_cast<size_t>(text.GetLength()));
}

KxString ZipFromUtf8(const std::string& text)
{
  const std::u16string u = platform::Utf8ToUtf16(text);
  return KxString(u.c_str());
}

// The member name as libzip stores it: forward slashes.
std::string ZipStoredName(const KxString& name)
{
  std::string s = ZipUtf8(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// The lookup key of a name: forward slashes, letter case folded.
std::string ZipFoldedKey(const KxString& name)
{
  // Folding is done on the UTF-16 text, before the conversion to UTF-8. Case001\Textures\A.JPG and
  // case001/textures/a.jpg both give the key case001/textures/a.jpg, so they name the same member.
  KxString folded = name.ToLower();
  return ZipStoredName(folded);
}

// A disk path for the file system: UTF-8, backslashes read as folder separators.
std::string ZipDiskPath(const KxString& path)
{
  std::string s = ZipUtf8(path);
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// The way back from the stored form: a/b.xml becomes a\b.xml. Folder parts, depth counts and
// hashes all work on backslashes, so a name from the zip directory has to pass through here first.
KxString ZipInterfaceName(const std::string& stored)
{
  KxString name = ZipFromUtf8(stored);
  name.Replace(u'/', u'\\');
  return name;
}

// The folder part of a member path: without the file name and without separators at
// either end (Case001\Textures for Case001\Textures\a.jpg; empty for KxF.xml).
KxString ZipFolderPart(const KxString& name)
{
  const int slash = name.Find(u'\\', -1, false);
  if (slash < 0) return KxString(u"");
  KxString folder = name.Left(slash);
  // Doubled or leading separators are trimmed as well. For \A\\b.txt the part before the last
  // separator is \A\, first stops at 1 and last at 2, and the result is A. A part made of
  // separators alone ends with last equal to first and gives an empty folder.
  int first = 0;
  while (first < folder.GetLength() && folder[first] == u'\\') first++;
  int last = folder.GetLength();
  while (last > first && folder[last - 1] == u'\\') last--;
  return folder.Mid(first, last - first);
}

KxString ZipLibraryMessage(const char* description)
{
  return KxString(kZipLibraryText) + KxString(description ? description : "");
}

// Overwrites the characters before emptying the string, since clear alone leaves them in the
// string's buffer.
void ZipWipe(std::string& secret)
{
  // A plain loop through a volatile pointer, so the stores are not dropped.
  volatile char* p = secret.empty() ? nullptr : &secret[0];
  for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
}

}  // namespace

// One slot per libzip index. A deleted member keeps its slot with live switched off, because
// removing it would shift the slots behind it away from the indices libzip uses for them.
struct KxZipEntry {
  std::string stored;  // as in the zip directory
  std::string key;     // folded lookup key
  KxString name;       // with backslashes
  // A member added in this session: libzip cannot read it back, so its bytes are served
  // from the owned copy.
  bool added = false;
  // Points into an array owned by the buffers vector of the state, so it is not freed through the
  // entry. It is null for an empty added member and after a delete.
  const unsigned char* pending = nullptr;
  long long pendingSize = 0;
  bool live = true;
};

// Two numberings meet here. The entries vector and the values of byKey use libzip indices, which
// do not change while the archive is open; callers use positions in order, which do. With members
// 0, 1 and 2, deleting the second leaves order as {0, 2}, so libzip index 2 is now member 1.
struct KxZipArchiveState {
  zip_t* za = nullptr;
  zip_source_t* memorySource = nullptr;  // the memory file's source, kept past close
  std::vector<KxZipEntry> entries;       // by libzip index
  std::vector<zip_uint64_t> order;       // live libzip indices, ascending: the members
  std::unordered_map<std::string, zip_uint64_t> byKey;
  // Owned copies of every member added in this session: libzip reads them at close.
  std::vector<std::unique_ptr<unsigned char[]>> buffers;
  // Runs parallel to hashMembers, and both are cleared on each add, delete and rename, since they
  // hold positions and names that may no longer be right. Empty vectors mean that there is no
  // table and FindFile uses byKey.
  std::vector<unsigned int> hashes;  // ascending, over case-folded names
  std::vector<int> hashMembers;      // the member at the same position
  std::string password;
  // The password of the archive last closed, for Reopen; wiped when used or destroyed.
  std::string reopenPassword;
  std::string stream;  // a member being streamed
  KxString streamName;
  bool streaming = false;
  // Set by adds, deletes and renames. Close uses it to decide whether the memory file gets new
  // bytes and whether an archive without members has to be stored as an empty one.
  bool modified = false;
  // 0 changes an existing archive, 1 reads only, 2 creates the archive or empties an existing one.
  int mode = 1;
  // A written archive on disk: its new file beside it, which takes its place at the close.
  std::unique_ptr<platform::ReplacementFile> replacement;

  // The binary search needs order to stay ascending. With order {0, 2}, libzip index 2 gives
  // position 1, while the deleted index 1 gives -1.
  int PositionOf(zip_uint64_t zipIndex) const
  {
    auto it = std::lower_bound(order.begin(), order.end(), zipIndex);
    return it != order.end() && *it == zipIndex ? static_cast<int>(it - order.begin()) : -1;
  }
  // Takes a position, not a libzip index, and gives null for one out of range. The pointer goes
  // into the entries vector, so it must not be kept across AddOwned, which may grow that vector.
  const KxZipEntry* Member(int index) const
  {
    if (index < 0 || index >= static_cast<int>(order.size())) return nullptr;
    return &entries[order[static_cast<size_t>(index)]];
  }
  // Must run after the libzip handle is closed or discarded: the sources of added members point
  // into buffers, and zip_close reads them. The handle, the memory source, the replacement file
  // and reopenPassword are left as they are, for Close and Discard to deal with.
  void Reset()
  {
    entries.clear();
    order.clear();
    byKey.clear();
    buffers.clear();
    hashes.clear();
    hashMembers.clear();
    ZipWipe(password);
    stream.clear();
    streaming = false;
    modified = false;
  }
};

// ---------------------------------------------------------------------------------------
// KxZipMemFile

KxZipMemFile::KxZipMemFile()
{
  SetClassName("KxZipMemFile");
}

KxZipMemFile::~KxZipMemFile()
{
  FreeOwned();
}

// Leaves the borrowed pointer and the size as they were, so Replace and Attach set both right
// after calling it.
void KxZipMemFile::FreeOwned()
{
  delete[] m_owned;
  m_owned = nullptr;
}

const unsigned char* KxZipMemFile::GetBytes() const
{
  // An owned array comes before a borrowed one. The result is null while the file holds nothing.
  return m_owned ? m_owned : m_borrowed;
}

long long KxZipMemFile::GetLength() const
{
  return m_size;
}

// Takes over an array made with new[], which is later freed with delete[]. The old array is freed
// first, so the one passed in must not be the one already held. A null pointer gives length 0
// whatever size says.
void KxZipMemFile::Replace(unsigned char* bytes, long long size)
{
  FreeOwned();
  m_borrowed = nullptr;
  m_owned = bytes;
  m_size = bytes ? size : 0;
}

bool KxZipMemFile::SetData(const KxUbyteArray& data)
{
  const int n = data.GetCount();
  // The copy is made before Replace frees the old content, so a failed allocation leaves the file
  // as it was. An empty array gives a null pointer, and Replace then empties the file.
  unsigned char* bytes = n > 0 ? new (std::nothrow) unsigned char[static_cast<size_t>(n)] : nullptr;
  if (n > 0 && !bytes) return false;
  if (n > 0) std::memcpy(bytes, data.GetData(), static_cast<size_t>(n));
  Replace(bytes, n);
  return true;
}

bool KxZipMemFile::GetData(KxUbyteArray& data) const
{
  // Array counts are int, so content above 2147483647 bytes is refused before the cast could cut
  // its length.
  if (m_size > 0x7FFFFFFF) return false;
  const int n = static_cast<int>(m_size);
  if (n == 0) {
    data.Free();
    return true;
  }
  if (!data.Resize(n, -1, true)) return false;
  std::memcpy(data.GetData(), GetBytes(), static_cast<size_t>(n));
  return true;
}

// Borrows the buffer without copying it. The caller keeps ownership and must keep the buffer alive
// until other content is set or this object is gone.
void KxZipMemFile::Attach(const unsigned char* buffer, long long size)
{
  FreeOwned();
  m_borrowed = buffer;
  m_size = buffer && size > 0 ? size : 0;
}

bool KxZipMemFile::SaveToFile(const KxString& path) const
{
  const std::string p = ZipDiskPath(path);
  if (p.empty()) return false;
  const std::string bytes(m_size > 0 ? reinterpret_cast<const char*>(GetBytes()) : "",
                          static_cast<size_t>(m_size));
  return platform::WriteFileAtomic(p, bytes);
}

bool KxZipMemFile::LoadFromFile(const KxString& path)
{
  const std::string p = ZipDiskPath(path);
  std::string data;
  if (!platform::ReadWholeFile(p, data)) return true;
  unsigned char* bytes = data.empty() ? nullptr : new (std::nothrow) unsigned char[data.size()];
  if (!data.empty() && !bytes) return false;
  if (bytes) std::memcpy(bytes, data.data(), data.size());
  Replace(bytes, static_cast<long long>(data.size()));
  return true;
}

// ---------------------------------------------------------------------------------------
// KxZipArchive: life cycle

KxZipArchive::KxZipArchive() : m_state(new KxZipArchiveState)
{
  SetClassName("KxZipArchive");
}

KxZipArchive::~KxZipArchive()
{
  // Destroying an open archive saves its changes, and a failure there is not returned to anyone.
  // Call Close first to learn the result, or Discard to drop the changes.
  KxZipArchive::Close();
  // Has to follow Close, which copies the current password into reopenPassword.
  ZipWipe(m_state->reopenPassword);
  delete m_state;
}

bool KxZipArchive::IsClosed() const
{
  return !m_state->za;
}

bool KxZipArchive::IsModified() const
{
  return m_state->za && m_state->modified;
}

bool KxZipArchive::Open(const KxString& path, int mode)
{
  const KxString loc = KX_LOC("KxZipArchive::Open()");
  if (!IsClosed())
    return SetError(loc, KX_ERR_FILE_OPEN, "The archive is open, close it before opening.");
  if (path.IsBlank()) return SetError(loc, KX_ERR_NO_FILENAME, KxString(u""));
  // The name and the cleared memory pointer are set before the archive is opened and stay set if
  // that fails. Reopen chooses its source by them: a non-null m_pMemFile wins over the file name.
  m_sFileName = path;
  m_pMemFile = nullptr;
  if ((mode == 0 || mode == 1) && !KxFile::Access(~path, 3))
    return SetError(loc, KX_ERR_FILE_NOT_FOUND, u"File name '%s'", ~path);
  return OpenSource(mode, false, loc);
}

bool KxZipArchive::Open(KxZipMemFile* memoryFile, int mode)
{
  const KxString loc = KX_LOC("KxZipArchive::Open()");
  if (!IsClosed())
    return SetError(loc, KX_ERR_FILE_OPEN, "The archive is open, close it before opening.");
  if (!memoryFile) return SetError(loc, KX_ERR_NO_DATA, "KxZipMemFile pointer is NULL");
  m_sFileName = KxString(u"");
  // The memory file is not owned. It must outlive the open archive, because Close replaces its
  // content with the written archive.
  m_pMemFile = memoryFile;
  return OpenSource(mode, true, loc);
}

bool KxZipArchive::OpenSource(int mode, bool fromMemory, const KxString& loc)
{
  int flags;
  switch (mode) {
    case 0:
      flags = 0;
      break;
    case 1:
      flags = ZIP_RDONLY;
      break;
    case 2:
      flags = ZIP_CREATE | ZIP_TRUNCATE;
      break;
    default:
      return SetError(loc, KX_ERR_FILE_OPEN, "File still closed after opening it.");
  }
  m_state->Reset();
  m_state->mode = mode;
  m_bReadOnly = mode == 1;
  zip_error_t error;
  zip_error_init(&error);
  zip_t* za = nullptr;
  if (fromMemory) {
    // A writing archive gets its own copy: libzip's write may keep parts of the buffer
    // it opened and free them later, so that buffer must be libzip's (malloc, freed by it).
    const size_t length = static_cast<size_t>(m_pMemFile->GetLength());
    const void* bytes = m_pMemFile->GetBytes();
    int owned = 0;
    if (mode != 1 && length > 0) {
      void* copy = std::malloc(length);
      if (!copy) return SetAllocError(loc);
      std::memcpy(copy, bytes, length);
      bytes = copy;
      owned = 1;
    }
    zip_source_t* source = zip_source_buffer_create(
        length > 0 ? bytes : nullptr, static_cast<zip_uint64_t>(length), owned, &error);
    // libzip takes over the malloc copy only when the source is created, so after a failure it is
    // still freed here.
    if (!source && owned) std::free(const_cast<void*>(bytes));
    if (source) {
      za = zip_open_from_source(source, flags, &error);
      if (za) {
        // A successful open hands our reference on the source to the zip handle, and zip_close
        // drops it. The extra reference lets Close read the written archive out of the source
        // afterwards. If the open fails, the source is still ours and is freed in the other
        // branch.
        zip_source_keep(source);
        m_state->memorySource = source;
      } else {
        zip_source_free(source);
      }
    }
  } else {
    std::string path = ZipDiskPath(m_sFileName);
    if (mode != 1) {
      // The archive is written beside its name and renamed onto it at the close: onto the
      // file a link names, so that the link stays; a device or a pipe is never replaced.
      std::string target, cause;
      if (!platform::WriteTarget(path, target, cause))
        return SetError(loc, mode == 2 ? KX_ERR_FILE_CREATE : KX_ERR_FILE_WRITE,
                        u"Cannot write %s: %s", ~m_sFileName, ~KxString(cause.c_str()));
      if (const char* kind = platform::SpecialFileKind(target))
        return SetError(loc, mode == 2 ? KX_ERR_FILE_CREATE : KX_ERR_FILE_WRITE,
                        u"Cannot write %s: it is %s, not a file", ~m_sFileName, ~KxString(kind));
      // The archive is written as a new file of a short name of its own beside it, under
      // the lock every writer of an archive takes: writers one after another each change
      // what the one before put in place, and a name of the longest length is written as
      // any other. A changed archive starts as the file itself at the new file's name.
      // A missing archive opened for a change is refused by libzip as before.
      path = target;
      if (mode == 2 || platform::CheckAccess(target, 0)) {
        auto replacement = std::make_unique<platform::ReplacementFile>();
        bool begun = replacement->Begin(target, true);
        if (begun && mode == 0) begun = replacement->LinkTarget();
        if (!begun)
          return SetError(loc, mode == 2 ? KX_ERR_FILE_CREATE : KX_ERR_FILE_WRITE, u"%s",
                          ~ZipFromUtf8(replacement->Message()));
        path = replacement->WorkPath();
        m_state->replacement = std::move(replacement);
      }
    }
    int code = 0;
    za = zip_open(path.c_str(), flags, &code);
    // zip_open reports a bare code while the memory path fills a zip_error_t. Putting the code
    // into the same structure lets both paths share the message below, and errno is passed along
    // for system errors.
    if (!za) zip_error_set(&error, code, errno);
  }
  if (!za) {
    // The text belongs to the error structure, so it is copied into a KxString before
    // zip_error_fini releases it.
    const KxString message = ZipLibraryMessage(zip_error_strerror(&error));
    zip_error_fini(&error);
    m_state->replacement.reset();
    return SetError(loc, mode == 2 ? KX_ERR_FILE_CREATE : KX_ERR_FILE_READ, message);
  }
  zip_error_fini(&error);
  m_state->za = za;
  const zip_int64_t n = zip_get_num_entries(za, 0);
  // Sized to libzip's full count, so that slot i is libzip index i. An entry whose name libzip
  // does not give keeps a dead slot and is left out of order and byKey, which makes it invisible
  // to callers.
  m_state->entries.resize(static_cast<size_t>(n > 0 ? n : 0));
  for (zip_int64_t i = 0; i < n; ++i) {
    KxZipEntry& e = m_state->entries[static_cast<size_t>(i)];
    const char* stored = zip_get_name(za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    if (!stored) {
      e.live = false;
      continue;
    }
    e.stored = stored;
    e.name = ZipInterfaceName(e.stored);
    e.key = ZipFoldedKey(e.name);
    m_state->order.push_back(static_cast<zip_uint64_t>(i));
    // Of names that differ only in letter case the first one is found.
    m_state->byKey.emplace(e.key, static_cast<zip_uint64_t>(i));
  }
  return true;
}

// The order of the steps matters. A stream is finished, libzip writes the archive, the memory file
// takes the result, an empty archive is stored by hand, and the replacement file is put in place;
// only then is the state reset. Closing a closed archive succeeds and does nothing.
bool KxZipArchive::Close()
{
  KxZipArchiveState& s = *m_state;
  if (!s.za) return true;
  bool ok = true;
  if (s.streaming) EndStream();
  zip_source_t* source = s.memorySource;
  s.memorySource = nullptr;
  // Read after EndStream, which sets the flag when it adds the streamed member. Read earlier, a
  // memory archive whose one change was a stream would lose it.
  const bool modified = s.modified;
  if (zip_close(s.za) != 0) {
    const KxString message = ZipLibraryMessage(zip_strerror(s.za));
    // A failed zip_close leaves the handle open, so it is discarded here. The message is taken
    // first because its text belongs to the handle.
    zip_discard(s.za);
    ok = SetError(KX_LOC("KxZipArchive::Close()"), KX_ERR_FILE_WRITE, message);
  } else if (source && modified && m_pMemFile) {
    // The written archive is in the buffer source now: it becomes the memory file.
    zip_stat_t st;
    unsigned char* bytes = nullptr;
    long long size = 0;
    if (zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && st.size > 0 &&
        zip_source_open(source) == 0) {
      bytes = new (std::nothrow) unsigned char[st.size];
      if (bytes && zip_source_read(source, bytes, st.size) == static_cast<zip_int64_t>(st.size))
        size = static_cast<long long>(st.size);
      zip_source_close(source);
    }
    if (size == 0 && bytes) {
      delete[] bytes;
      bytes = nullptr;
    }
    m_pMemFile->Replace(bytes, size);
  }
  // Gives back the extra reference taken in OpenSource.
  if (source) zip_source_free(source);
  s.za = nullptr;
  ZipWipe(s.reopenPassword);
  // Saved before Reset wipes the password, so that Reopen can still read and add encrypted
  // members.
  s.reopenPassword = s.password;
  // libzip writes no file for an archive without members (and removes an existing one):
  // a created or emptied archive is stored as the empty zip directory instead.
  if (ok && s.order.empty() && (s.mode == 2 || modified)) {
    static const unsigned char kEmptyZip[22] = {0x50, 0x4B, 0x05, 0x06};
    // For an emptied memory archive this overrides whatever was copied out of the source above.
    // For a disk archive the bytes go to the replacement's work path, and the commit below then
    // treats them like an archive libzip wrote.
    if (m_pMemFile) {
      unsigned char* bytes = new (std::nothrow) unsigned char[sizeof kEmptyZip];
      if (bytes) std::memcpy(bytes, kEmptyZip, sizeof kEmptyZip);
      m_pMemFile->Replace(bytes, bytes ? sizeof kEmptyZip : 0);
    } else if (!platform::WriteFileAtomic(
                   s.replacement ? s.replacement->WorkPath() : ZipDiskPath(m_sFileName),
                   std::string(reinterpret_cast<const char*>(kEmptyZip), sizeof kEmptyZip))) {
      ok = SetError(KX_LOC("KxZipArchive::Close()"), KX_ERR_FILE_WRITE, u"File name '%s'",
                    ~m_sFileName);
    }
  }
  // The new archive takes the old one's place; one that nothing changed is given up.
  if (std::unique_ptr<platform::ReplacementFile> replacement = std::move(s.replacement)) {
    // Mode 2 commits whenever the write succeeded. Mode 0 commits only if the work path no longer
    // is the target itself, that is, if a new file was written there. After a failed write ok is
    // false and Commit is not reached.
    if (ok && (s.mode == 2 || !replacement->WorkIsTarget()) && !replacement->Commit())
      ok = SetError(KX_LOC("KxZipArchive::Close()"), KX_ERR_FILE_WRITE, u"%s",
                    ~ZipFromUtf8(replacement->Message()));
  }
  s.Reset();
  return ok;
}

// Closes without saving: adds, deletes and renames since the open are dropped and a memory file
// keeps its bytes. The handle goes before Reset frees the buffers its sources point to. It is
// harmless on a closed archive, and reopenPassword is kept.
void KxZipArchive::Discard()
{
  KxZipArchiveState& s = *m_state;
  if (s.za) {
    zip_discard(s.za);
    s.za = nullptr;
  }
  s.replacement.reset();
  if (s.memorySource) {
    zip_source_free(s.memorySource);
    s.memorySource = nullptr;
  }
  s.Reset();
}

bool KxZipArchive::Reopen()
{
  // An archive created with mode 2 reopens with mode 0. Repeating mode 2 would truncate what was
  // just written.
  const int mode = m_bReadOnly ? 1 : 0;
  // A password-protected archive opens again with its password.
  std::string password = m_state->reopenPassword;
  // Wiped before the archive is opened, so the saved password serves a single attempt, whether or
  // not that succeeds.
  ZipWipe(m_state->reopenPassword);
  bool ok = m_pMemFile ? Open(m_pMemFile, mode) : Open(m_sFileName, mode);
  if (ok && !password.empty()) {
    // Set after Open and not before, because opening resets the state and wipes the password in
    // it.
    m_state->password = password;
    ok = zip_set_default_password(m_state->za, m_state->password.c_str()) == 0;
  }
  ZipWipe(password);
  return ok;
}

bool KxZipArchive::CloseAndReopen()
{
  std::string password = m_state->password;
  const bool closed = KxZipArchive::Close();
  // Makes Reopen choose mode 0, so the archive comes back writable even if it was opened
  // read-only.
  m_bReadOnly = false;
  bool ok = closed && Reopen();
  if (ok && !password.empty()) {
    m_state->password = password;
    ok = zip_set_default_password(m_state->za, m_state->password.c_str()) == 0;
  }
  ZipWipe(password);
  return ok;
}

bool KxZipArchive::LibraryFailure(const KxString& location, const char* description)
{
  // The description usually is zip_strerror's text, which belongs to the handle that Discard
  // frees, so it is copied first. Callers must treat the archive as closed afterwards: positions
  // and entry pointers are void.
  const KxString message = ZipLibraryMessage(description);
  Discard();
  return SetError(location, KX_ERR_FILE_READ, message);
}

void KxZipArchive::ForgetPassword()
{
  ZipWipe(m_state->password);
  if (m_state->za) zip_set_default_password(m_state->za, nullptr);
}

bool KxZipArchive::SetPassword(const KxString& password)
{
  const KxString loc = KX_LOC("KxZipArchive::SetPassword()");
  if (IsClosed()) return SetError(loc, KX_ERR_GENERAL, "File is closed");
  // The old password goes first, so an empty argument simply removes it, and a failure below
  // leaves no password rather than the old one.
  ForgetPassword();
  if (password.IsEmpty()) return true;
  m_state->password = ZipUtf8(password);
  // libzip only stores the password here. A wrong one shows up later, when an encrypted member is
  // read.
  if (zip_set_default_password(m_state->za, m_state->password.c_str()) != 0) {
    ForgetPassword();
    return SetError(loc, KX_ERR_GENERAL, "Failed to set password on file");
  }
  return true;
}

bool KxZipArchive::IsPasswordSet() const
{
  return m_state->za && !m_state->password.empty();
}

bool KxZipArchive::IsEncrypted() const
{
  if (!m_state->za) return false;
  // One encrypted member is enough for true. A member whose details libzip does not give is passed
  // over.
  for (zip_uint64_t i : m_state->order) {
    zip_stat_t st;
    if (zip_stat_index(m_state->za, i, 0, &st) == 0 && (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
        st.encryption_method != ZIP_EM_NONE)
      return true;
  }
  return false;
}

void KxZipArchive::SetCompressionParameters(int level, int smartness, int bufferSize)
{
  // Read each time a member is added, so a new level affects later members and leaves those
  // already added alone. AddOwned explains how the value is used.
  m_iCompressionLevel = level;
  m_iSmartness = smartness;
  m_iBufferSize = bufferSize;
}

// ---------------------------------------------------------------------------------------
// Finding and listing

int KxZipArchive::GetNumFiles() const
{
  // Counts members added but not yet written and leaves out deleted ones. It is 0 once the archive
  // is closed, because Reset empties the list.
  return static_cast<int>(m_state->order.size());
}

int KxZipArchive::FindFile(const KxString& name)
{
  const KxString loc = KX_LOC("KxZipArchive::FindFile()");
  KxString normal = name;
  normal.Replace(u'/', u'\\');
  // A filled hash table implies an open archive, since Reset clears it, so the closed check can be
  // skipped on this path. A writable archive goes through byKey, which is kept current with each
  // change.
  if (m_bReadOnly && !m_state->hashes.empty()) return FindFileHash(normal);
  if (IsClosed()) {
    SetError(loc, KX_ERR_FILE_OPEN, "Archive is not open.");
    return -1;
  }
  if (name.IsBlank()) {
    SetError(loc, KX_ERR_NO_FILENAME, u"No such file name: '%s'", ~name);
    return -1;
  }
  auto it = m_state->byKey.find(ZipFoldedKey(normal));
  // A name that is not there gives -1 without an error, whereas a closed archive or a blank name
  // sets one. Callers that need an error for a missing member add their own.
  return it == m_state->byKey.end() ? -1 : m_state->PositionOf(it->second);
}

int KxZipArchive::FindFileHash(const KxString& name)
{
  const KxZipArchiveState& s = *m_state;
  if (s.hashes.empty()) return -1;
  KxString folded = name.ToLower();
  folded.Replace(u'/', u'\\');
  const unsigned int h =
      KxComputeHash(reinterpret_cast<const unsigned short*>(~folded), folded.GetLength());
  // Looking at one candidate is enough, because BuildHashTable keeps a table only if no two
  // members share a hash.
  auto it = std::lower_bound(s.hashes.begin(), s.hashes.end(), h);
  if (it == s.hashes.end() || *it != h) return -1;
  const int member = s.hashMembers[static_cast<size_t>(it - s.hashes.begin())];
  // A hash is no proof: the name decides.
  const KxZipEntry* e = s.Member(member);
  return e && e->key == ZipFoldedKey(folded) ? member : -1;
}

// Sorts hash and position pairs so that FindFileHash can search them. If two members share a hash
// the table stays empty, and lookups go through byKey with the same results. Names that differ
// only in letter case fold to the same text and lead there too. The call still returns true, as
// lookups work either way.
bool KxZipArchive::BuildHashTable()
{
  KxZipArchiveState& s = *m_state;
  s.hashes.clear();
  s.hashMembers.clear();
  std::vector<std::pair<unsigned int, int>> pairs;
  pairs.reserve(s.order.size());
  for (int i = 0; i < static_cast<int>(s.order.size()); ++i) {
    // Must be folded exactly as FindFileHash folds its argument, in lower case with backslashes,
    // or the hashes would not match.
    const KxString folded = s.Member(i)->name.ToLower();
    pairs.emplace_back(
        KxComputeHash(reinterpret_cast<const unsigned short*>(~folded), folded.GetLength()), i);
  }
  std::sort(pairs.begin(), pairs.end());
  for (size_t i = 1; i < pairs.size(); ++i)
    if (pairs[i].first == pairs[i - 1].first) return true;  // index stays empty
  for (const auto& p : pairs) {
    s.hashes.push_back(p.first);
    s.hashMembers.push_back(p.second);
  }
  return true;
}

bool KxZipArchive::GetFileName(int index, KxString& name) const
{
  const KxZipEntry* e = m_state->Member(index);
  if (!e) return false;
  name = e->name;
  return true;
}

bool KxZipArchive::GetFolderName(int index, KxString& folder) const
{
  const KxZipEntry* e = m_state->Member(index);
  if (!e) return false;
  folder = ZipFolderPart(e->name);
  return true;
}

bool KxZipArchive::GetFileSizes(int index, long long* size, long long* compressedSize) const
{
  const KxZipEntry* e = m_state->Member(index);
  if (!e) return false;
  // libzip compresses an added member at close, so until then its plain size stands in for the
  // compressed one.
  if (e->added) {
    if (size) *size = e->pendingSize;
    if (compressedSize) *compressedSize = e->pendingSize;
    return true;
  }
  zip_stat_t st;
  if (zip_stat_index(m_state->za, m_state->order[static_cast<size_t>(index)], 0, &st) == 0) {
    if (size) *size = (st.valid & ZIP_STAT_SIZE) ? static_cast<long long>(st.size) : 0;
    if (compressedSize)
      *compressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<long long>(st.comp_size) : 0;
  }
  return true;
}

bool KxZipArchive::FindFiles(const KxString& folder, bool recursive, KxStringArray* names)
{
  if (!names)
    return SetError(KX_LOC("KxZipArchive::FindFiles()"), KX_ERR_NO_DATA,
                    "Array with filenames is NULL");
  // The number of separators gives the depth. For the folder Case001 it is 0: Case001\a.jpg has
  // the folder part Case001, also 0, and is taken, while Case001\Textures\b.jpg has 1 and is taken
  // only when recursive. The array is not emptied first.
  const int depth = folder.Count(u'\\');
  for (int i = 0; i < GetNumFiles(); ++i) {
    const KxZipEntry* e = m_state->Member(i);
    const KxString f = ZipFolderPart(e->name);
    bool take;
    if (!folder.IsEmpty())
      take = f.Compare(folder, folder.GetLength()) == 0 && (recursive || f.Count(u'\\') == depth);
    else
      take = recursive || f.Count(u'\\') == 0;
    if (take && !names->Add(e->name)) return SetAllocError(KX_LOC("KxZipArchive::FindFiles()"));
  }
  return true;
}

bool KxZipArchive::FindFolders(const KxString& folder, bool recursive, KxStringArray* names)
{
  if (!names)
    return SetError(KX_LOC("KxZipArchive::FindFolders()"), KX_ERR_NO_DATA,
                    "Array of sub folder names is NULL");
  const int depth = folder.Count(u'\\');
  for (int i = 0; i < GetNumFiles(); ++i) {
    const KxString f = ZipFolderPart(m_state->Member(i)->name);
    // A folder is seen through the members directly in it. If A\B\c.txt is the sole member, A\B is
    // listed but A is not. Members at the root have no folder part and are skipped.
    if (f.IsEmpty()) continue;
    bool take;
    if (!folder.IsEmpty())
      take =
          f.Compare(folder, folder.GetLength()) == 0 && (recursive || f.Count(u'\\') == depth + 1);
    else
      take = recursive || f.Count(u'\\') == 0;
    if (take && !names->Add(f)) return SetAllocError(KX_LOC("KxZipArchive::FindFolders()"));
  }
  // A folder is added once for each member in it, so the list is sorted and then cut down to one
  // of each. Names already in the array take part in both steps.
  names->Sort(false);
  names->RemoveDuplicates(true);
  return true;
}

// ---------------------------------------------------------------------------------------
// Extraction

namespace {

// libzip 1.7 checks the CRC of WinZip AES members of the AE-2 form, which store 0 there
// and carry an authentication code instead: intact data ends in a CRC error. Only then,
// with every stated byte read, the error is taken as the end of the data.
bool ZipIsAe2CrcQuirk(zip_t* za, zip_uint64_t index, zip_file_t* zf)
{
  zip_stat_t st;
  if (zip_error_code_zip(zip_file_get_error(zf)) != ZIP_ER_CRC ||
      zip_stat_index(za, index, 0, &st) != 0)
    return false;
  const bool aes =
      (st.valid & ZIP_STAT_ENCRYPTION_METHOD) &&
      (st.encryption_method == ZIP_EM_AES_128 || st.encryption_method == ZIP_EM_AES_192 ||
       st.encryption_method == ZIP_EM_AES_256);
  // A member that is not AES encrypted, or that states a CRC other than 0, keeps its error, so
  // damaged data is still reported.
  return aes && (st.valid & ZIP_STAT_CRC) && st.crc == 0;
}

}  // namespace

// Every read asks here before it allocates or extracts. A result of 0 is a valid empty member and
// -1 is a failure with its error set. If libzip itself fails, the archive is closed as well; a bad
// position or too large a member leaves it open.
long long KxZipArchive::CheckedSize(int index, const KxString& loc)
{
  const KxZipEntry* e = m_state->Member(index);
  if (!e) {
    SetError(loc, KX_ERR_ARCHIVE_EXTRACT, KxString(u""));
    return -1;
  }
  if (e->added) return e->pendingSize;
  zip_stat_t st;
  if (zip_stat_index(m_state->za, m_state->order[static_cast<size_t>(index)], 0, &st) != 0) {
    LibraryFailure(loc, zip_strerror(m_state->za));
    return -1;
  }
  const long long size = (st.valid & ZIP_STAT_SIZE) ? static_cast<long long>(st.size) : 0;
  // The stated size comes from the archive and callers allocate by it, so it is bounded first. A
  // stated size of 2^63 or more turns negative in the cast, and the first test catches it.
  if (size < 0 || size > m_iMaxMemberSize) {
    SetError(loc, KX_ERR_FILE_READ,
             u"Member '%s' is larger (%I64d bytes) than extraction allows (%I64d bytes)", ~e->name,
             size, m_iMaxMemberSize);
    return -1;
  }
  return size;
}

// Hands the member to the sink in order, in pieces of at most 1 MiB, or in one call if it was
// added in this session. The sink may already have received data when the result is false, so its
// output counts only after true. An empty member succeeds without a call.
bool KxZipArchive::StreamMember(int index,
                                void (*sink)(void* context, const void* bytes, size_t size),
                                void* context)
{
  const KxString loc = KX_LOC("KxZipArchive::StreamMember()");
  const long long size = CheckedSize(index, loc);
  if (size < 0) return false;
  const KxZipEntry* e = m_state->Member(index);
  if (e->added || size == 0) {
    if (size > 0) sink(context, e->pending, static_cast<size_t>(size));
    return true;
  }
  zip_file_t* zf = zip_fopen_index(m_state->za, m_state->order[static_cast<size_t>(index)], 0);
  if (!zf) return LibraryFailure(loc, zip_strerror(m_state->za));
  // A member of 100 bytes gets a buffer of 100. One of 3000000 bytes gets 1048576 and, if each
  // read fills the buffer, arrives as 1048576, 1048576 and 902848 bytes.
  const size_t chunk = static_cast<size_t>(std::min<long long>(size, 1 << 20));
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[chunk]);
  if (!buffer) {
    zip_fclose(zf);
    return SetAllocError(loc);
  }
  long long total = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(zf, buffer.get(), chunk);
    if (got < 0 && total == size &&
        ZipIsAe2CrcQuirk(m_state->za, m_state->order[static_cast<size_t>(index)], zf))
      break;
    if (got < 0) {
      // The text belongs to the open member, so it is copied before zip_fclose frees it.
      const std::string why = zip_file_strerror(zf);
      zip_fclose(zf);
      return LibraryFailure(loc, why.c_str());
    }
    if (got == 0) break;
    total += got;
    // Stops before the surplus reaches the sink. The total then differs from the stated size, and
    // the check after the loop reports it.
    if (total > size) break;
    sink(context, buffer.get(), static_cast<size_t>(got));
  }
  zip_fclose(zf);
  if (total != size)
    return SetError(loc, KX_ERR_FILE_READ, u"Member '%s' does not hold the %I64d bytes it states",
                    ~e->name, size);
  return true;
}

bool KxZipArchive::ExtractInto(int index, unsigned char* dest, long long size, const KxString& loc)
{
  // `size` bytes go to dest; a member tail beyond them (a partial item) is read past.
  const long long memberSize = CheckedSize(index, loc);
  if (memberSize < 0) return false;
  const KxZipEntry* e = m_state->Member(index);
  // Nothing is clipped here: dest must hold size bytes, and size must not exceed the member's own
  // size. Callers keep to this by deriving size from CheckedSize.
  if (e->added) {
    if (size > 0) std::memcpy(dest, e->pending, static_cast<size_t>(size));
    return true;
  }
  if (memberSize == 0) return true;
  zip_file_t* zf = zip_fopen_index(m_state->za, m_state->order[static_cast<size_t>(index)], 0);
  if (!zf) return LibraryFailure(loc, zip_strerror(m_state->za));
  long long done = 0;
  unsigned char tail[64];
  bool ok = true;
  std::string why;
  while (done < memberSize) {
    // For a float member of 10 bytes ReadTyped asks for 8. Those go to dest; then done is 8, want
    // is min(64, 10 - 8) = 2, and the last two bytes land in tail. Reading them lets libzip reach
    // the end of the data.
    unsigned char* to = done < size ? dest + done : tail;
    const long long want = done < size ? size - done : std::min<long long>(64, memberSize - done);
    const zip_int64_t got = zip_fread(zf, to, static_cast<zip_uint64_t>(want));
    if (got < 0) {
      why = zip_file_strerror(zf);
      ok = false;
      break;
    }
    if (got == 0) break;
    done += got;
  }
  // One byte more than the header states is a forged size.
  unsigned char extra;
  // This read also takes libzip to the end of the data, where it compares the CRC. 0 means that
  // the data ended as stated, 1 that there is more of it, and a negative value that the check
  // failed.
  const zip_int64_t more = ok && done == memberSize ? zip_fread(zf, &extra, 1) : 0;
  if (ok && more < 0 &&
      !ZipIsAe2CrcQuirk(m_state->za, m_state->order[static_cast<size_t>(index)], zf)) {
    why = zip_file_strerror(zf);
    ok = false;
  }
  zip_fclose(zf);
  if (!ok) return LibraryFailure(loc, why.c_str());
  // A member shorter or longer than stated is an error of that member alone, so the archive stays
  // open, unlike after a libzip error.
  if (done != memberSize || more > 0)
    return SetError(loc, KX_ERR_FILE_READ, u"Member '%s' does not hold the %I64d bytes it states",
                    ~e->name, memberSize);
  return true;
}

// Returns an array the caller frees with delete[]. Null stands for a missing member, a failed read
// and also an empty member; in the last case this method sets no error and size stays 0.
unsigned char* KxZipArchive::ReadDataRaw(const KxString& name, long long* size, size_t padding)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadDataRaw()");
  if (size) *size = 0;
  const int index = FindFile(name);
  if (index < 0) {
    PushError(loc, KX_ERR_FILE_READ, u"Unable to read raw data from '%s', file not found.", ~name);
    return nullptr;
  }
  const long long n = CheckedSize(index, loc);
  if (n <= 0) return nullptr;
  unsigned char* bytes = new (std::nothrow) unsigned char[static_cast<size_t>(n) + padding];
  if (!bytes) {
    SetError(loc, KX_ERR_ALLOC, u"Reading '%s' of '%s'", ~name, ~m_sFileName);
    return nullptr;
  }
  // The extra bytes are zeroed but not counted in size. ReadXmlFile asks for them because its
  // parser works inside this buffer.
  std::memset(bytes + n, 0, padding);
  if (!ExtractInto(index, bytes, n, loc)) {
    delete[] bytes;
    return nullptr;
  }
  if (size) *size = n;
  return bytes;
}

bool KxZipArchive::ExtractFile(int index, KxZipMemFile* memoryFile)
{
  const KxString loc = KX_LOC("KxZipArchive::ExtractFile()");
  if (!memoryFile) return SetError(loc, KX_ERR_NO_DATA, "KxZipMemFile pointer is NULL");
  if (IsClosed()) return SetError(loc, KX_ERR_FILE_OPEN, "Archive is not open.");
  const long long n = CheckedSize(index, loc);
  if (n < 0) return false;
  unsigned char* bytes = n > 0 ? new (std::nothrow) unsigned char[static_cast<size_t>(n)] : nullptr;
  if (n > 0 && !bytes) return SetAllocError(loc);
  if (n > 0 && !ExtractInto(index, bytes, n, loc)) {
    delete[] bytes;
    return false;
  }
  // Done last, so the memory file keeps its old content if the extraction fails.
  memoryFile->Replace(bytes, n);
  return true;
}

// ---------------------------------------------------------------------------------------
// Adding, replacing, removing

bool KxZipArchive::CheckWritable(const KxString& loc, const KxString& name, bool withName)
{
  if (IsClosed()) {
    if (withName)
      return SetError(loc, KX_ERR_FILE_OPEN, u"Cannot write Xml file '%s', archive is not open.",
                      ~name);
    return SetError(loc, KX_ERR_FILE_OPEN, "Archive is not open.");
  }
  if (m_bReadOnly) return SetError(loc, KX_ERR_FILE_READ_ONLY, KxString(u""));
  if (name.IsBlank()) return SetError(loc, KX_ERR_NO_FILENAME, KxString(u""));
  return true;
}

// Takes over the array, even when it fails, so callers must not free or use it afterwards. Null
// with size 0 adds an empty member. The result is the new member's position, or -1 without an
// error set, which is left to the caller who knows the message.
int KxZipArchive::AddOwned(const KxString& name, unsigned char* owned, long long size, int level)
{
  KxZipArchiveState& s = *m_state;
  std::unique_ptr<unsigned char[]> bytes(owned);
  KxString normal = name;
  normal.Replace(u'/', u'\\');
  const std::string key = ZipFoldedKey(normal);
  // libzip keeps one member per name: an existing one (letter case ignored) goes first.
  auto old = s.byKey.find(key);
  if (old != s.byKey.end()) {
    if (zip_delete(s.za, old->second) != 0) return -1;
    s.entries[old->second].live = false;
    s.order.erase(std::find(s.order.begin(), s.order.end(), old->second));
    s.byKey.erase(old);
    s.hashes.clear();
    s.hashMembers.clear();
    s.modified = true;
  }
  // libzip reads the bytes at close: they stay with the archive until then.
  const unsigned char* data = bytes.get();
  // When this vector grows it moves the pointers, not the arrays, so data and the sources of
  // members added earlier stay valid.
  if (bytes) s.buffers.push_back(std::move(bytes));
  // The last argument tells libzip not to free the bytes, since buffers owns them.
  zip_source_t* source = zip_source_buffer(s.za, data, static_cast<zip_uint64_t>(size), 0);
  if (!source) return -1;
  const std::string stored = ZipStoredName(normal);
  const zip_int64_t added = zip_file_add(s.za, stored.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (added < 0) {
    // libzip takes over the source only when the add succeeds, so after a failure it is freed
    // here.
    zip_source_free(source);
    return -1;
  }
  const zip_uint64_t zi = static_cast<zip_uint64_t>(added);
  // Level 0 stores the member uncompressed. A positive level is passed to deflate with 9 as the
  // limit, so 5 stays 5 and 12 becomes 9. A negative level gives 0, which is libzip's own default
  // for the method.
  if (level == 0)
    zip_set_file_compression(s.za, zi, ZIP_CM_STORE, 0);
  else
    zip_set_file_compression(s.za, zi, ZIP_CM_DEFLATE,
                             level > 0 ? static_cast<zip_uint32_t>(std::min(level, 9)) : 0);
  // Encryption is decided as each member is added. Setting a password later does not encrypt
  // members that were added without one.
  if (!s.password.empty() &&
      zip_file_set_encryption(s.za, zi, ZIP_EM_AES_256, s.password.c_str()) != 0)
    return -1;
  if (s.entries.size() <= zi) s.entries.resize(zi + 1);
  KxZipEntry& e = s.entries[zi];
  e.stored = stored;
  e.name = normal;
  e.key = key;
  e.live = true;
  e.added = true;
  e.pending = data;
  e.pendingSize = size;
  // New members get the highest libzip index so far, so appending keeps order ascending, as
  // PositionOf needs. A replaced member therefore moves to the end of the list.
  s.order.push_back(zi);
  s.byKey[key] = zi;
  s.hashes.clear();
  s.hashMembers.clear();
  s.modified = true;
  return static_cast<int>(s.order.size()) - 1;
}

bool KxZipArchive::WriteDataRaw(const KxString& name, const void* data, long long size,
                                bool /*overwrite: a name is always replaced*/)
{
  const KxString loc = KX_LOC("KxZipArchive::WriteDataRaw()");
  if (!CheckWritable(loc, name, false)) return false;
  // Null data or a size of 0 or less stores an empty member rather than failing.
  const bool empty = !data || size <= 0;
  unsigned char* copy = nullptr;
  if (!empty) {
    copy = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (!copy) return SetAllocError(loc);
    std::memcpy(copy, data, static_cast<size_t>(size));
  }
  if (AddOwned(name, copy, empty ? 0 : size, empty ? -1 : m_iCompressionLevel) < 0) {
    if (IsClosed()) return false;
    if (empty)
      return SetError(loc, KX_ERR_FILE_WRITE, u"Could not add empty file '%s' to archive", ~name);
    return SetError(loc, KX_ERR_FILE_WRITE, u"Could not add file '%s' to archive", ~name);
  }
  return true;
}

bool KxZipArchive::WriteFile(const KxString& name, const KxString& diskPath)
{
  const KxString loc = KX_LOC("KxZipArchive::WriteFile()");
  if (!CheckWritable(loc, name, false)) return false;
  const std::string path = ZipDiskPath(diskPath);
  // The whole file is read now, so changing or deleting it before the archive is closed does not
  // affect the member.
  std::string bytes;
  if (diskPath.IsBlank() || !platform::ReadWholeFile(path, bytes))
    return SetError(loc, KX_ERR_FILE_NOT_FOUND, u"Input file '%s' not found", ~diskPath);
  unsigned char* copy = nullptr;
  if (!bytes.empty()) {
    copy = new (std::nothrow) unsigned char[bytes.size()];
    if (!copy) return SetAllocError(loc);
    std::memcpy(copy, bytes.data(), bytes.size());
  }
  if (AddOwned(name, copy, static_cast<long long>(bytes.size()), m_iCompressionLevel) < 0)
    return SetError(loc, KX_ERR_FILE_WRITE, u"Could not add file '%s' to archive", ~diskPath);
  return true;
}

bool KxZipArchive::AddFile(KxZipMemFile* memoryFile, const KxString& name)
{
  // Unlike the other writers, this one refuses without setting an error. It also passes level -1,
  // so the member gets libzip's default compression and not the level set for the archive.
  if (!memoryFile || IsClosed() || m_bReadOnly || name.IsBlank()) return false;
  const long long n = memoryFile->GetLength();
  unsigned char* copy = n > 0 ? new (std::nothrow) unsigned char[static_cast<size_t>(n)] : nullptr;
  if (n > 0 && !copy) return false;
  if (n > 0) std::memcpy(copy, memoryFile->GetBytes(), static_cast<size_t>(n));
  return AddOwned(name, copy, n, -1) >= 0;
}

bool KxZipArchive::Delete(const KxString& name)
{
  const KxString loc = KX_LOC("KxZipArchive::Delete()");
  if (!CheckWritable(loc, name, false)) return false;
  const int index = FindFile(name);
  if (HasError())
    return PushError(loc, KX_ERR_FILE_WRITE, u"Unable to delete file '%s' in archive", ~name);
  // A missing member gives false without an error being added here.
  if (index < 0) return false;
  KxZipArchiveState& s = *m_state;
  const zip_uint64_t zi = s.order[static_cast<size_t>(index)];
  if (zip_delete(s.za, zi) != 0) return LibraryFailure(loc, zip_strerror(s.za));
  s.byKey.erase(s.entries[zi].key);
  s.entries[zi].live = false;
  // The array itself stays in buffers until the archive is closed; the entry just stops pointing
  // to it.
  s.entries[zi].pending = nullptr;
  // Members behind this one move down by one, so a position a caller has kept must be looked up
  // again.
  s.order.erase(s.order.begin() + index);
  s.hashes.clear();
  s.hashMembers.clear();
  s.modified = true;
  return true;
}

bool KxZipArchive::Rename(const KxString& name, const KxString& newName)
{
  const KxString loc = KX_LOC("KxZipArchive::Rename()");
  if (!CheckWritable(loc, newName, false)) return false;
  const int index = FindFile(name);
  if (HasError())
    return PushError(loc, KX_ERR_FILE_WRITE, u"Unable to rename file '%s' in archive", ~name);
  if (index < 0) return false;
  KxZipArchiveState& s = *m_state;
  const zip_uint64_t zi = s.order[static_cast<size_t>(index)];
  KxString normal = newName;
  normal.Replace(u'/', u'\\');
  const std::string key = ZipFoldedKey(normal);
  auto clash = s.byKey.find(key);
  // The member itself is no clash, so a change of letter case alone, such as a.jpg to A.jpg, is
  // allowed. A name held by another member is refused, not replaced.
  if (clash != s.byKey.end() && clash->second != zi)
    return SetError(loc, KX_ERR_FILE_WRITE, u"Unable to rename file '%s' in archive", ~name);
  const std::string stored = ZipStoredName(normal);
  if (zip_file_rename(s.za, zi, stored.c_str(), ZIP_FL_ENC_UTF_8) != 0)
    return LibraryFailure(loc, zip_strerror(s.za));
  KxZipEntry& e = s.entries[zi];
  // The old key has to go before the new one is set. From a.jpg to A.jpg both keys are the same,
  // and erasing afterwards would remove the member from the lookup.
  s.byKey.erase(e.key);
  e.stored = stored;
  e.name = normal;
  e.key = key;
  s.byKey[key] = zi;
  s.hashes.clear();
  s.hashMembers.clear();
  s.modified = true;
  return true;
}

// ---------------------------------------------------------------------------------------
// Streamed members

bool KxZipArchive::BeginStream(const KxString& name)
{
  const KxString loc = KX_LOC("KxFxAccess::OpenNewFile()");
  if (!CheckWritable(loc, name, false)) return false;
  // One stream is open at a time. An unfinished one is added as a member under its own name before
  // the new one starts.
  if (m_state->streaming) EndStream();
  m_state->stream.clear();
  m_state->streamName = name;
  m_state->streaming = true;
  return true;
}

bool KxZipArchive::AppendStream(const char* bytes, size_t size)
{
  if (IsClosed() || !m_state->streaming) return false;
  // The bytes gather in memory, and the member cannot be found or read until EndStream adds it.
  m_state->stream.append(bytes, size);
  return true;
}

bool KxZipArchive::EndStream()
{
  const KxString loc = KX_LOC("KxFxAccess::CloseNewFile()");
  KxZipArchiveState& s = *m_state;
  if (IsClosed() || !s.streaming) return false;
  // Cleared first, so the stream is over whether or not the add succeeds.
  s.streaming = false;
  const long long n = static_cast<long long>(s.stream.size());
  unsigned char* copy = n > 0 ? new (std::nothrow) unsigned char[s.stream.size()] : nullptr;
  if (n > 0 && !copy) return SetAllocError(loc);
  if (n > 0) std::memcpy(copy, s.stream.data(), s.stream.size());
  // Swapping with an empty string releases the memory, which clear need not do. Otherwise a large
  // member would be held twice until the archive is closed.
  std::string().swap(s.stream);
  // A failure here closes the archive and drops its other unsaved changes too, while a failed add
  // in WriteDataRaw or WriteFile leaves it open.
  if (AddOwned(s.streamName, copy, n, m_iCompressionLevel) < 0)
    return LibraryFailure(loc, zip_strerror(s.za));
  return true;
}

// ---------------------------------------------------------------------------------------
// Typed members

template <class Array, int kItem>
bool KxZipArchive::ReadTyped(const KxString& name, Array* data, const KxString& loc)
{
  // Only a failure of this read counts: an error left by an earlier operation does not.
  const int index = FindFile(name);
  if (index < 0) {
    PushError(KX_LOC("KxZipArchive::ReadDataRaw()"), KX_ERR_FILE_READ,
              u"Unable to read raw data from '%s', file not found.", ~name);
    return PushError(loc, KX_ERR_FILE_READ, KxString(u""));
  }
  const long long size = CheckedSize(index, loc);
  if (size < 0) return PushError(loc, KX_ERR_FILE_READ, KxString(u""));
  if (size == 0) {
    data->Free();
    return true;
  }
  // Bytes that do not fill a whole item are left out. A member of 10 bytes with 4-byte items gives
  // 2 items, and ExtractInto reads past the other 2 bytes.
  const long long count = size / kItem;
  if (count > 0x7FFFFFFF) return SetAllocError(loc);
  const int n = static_cast<int>(count);
  // The array grows if needed but does not shrink. One that already holds more than n items keeps
  // its count and its old values from item n on.
  if (data->GetCount() < n && !data->Resize(n, -1, true)) return SetAllocError(loc);
  if (!ExtractInto(index, reinterpret_cast<unsigned char*>(data->GetData()), count * kItem, loc))
    return PushError(loc, KX_ERR_FILE_READ, KxString(u""));
  // Members hold little-endian numbers, and the swap goes by scalar, not by item: 5 float vectors
  // of 12 bytes are swapped as 15 values of 4 bytes, and a double vector as 3 values of 8.
  if (KxIsBigEndian()) {
    constexpr int kScalar = kItem == 24 ? 8 : (kItem == 1 ? 1 : 4);
    KxFile::SwapBytes(data->GetData(), kScalar, n * (kItem / kScalar));
  }
  return true;
}

bool KxZipArchive::ReadIntData(const KxString& name, KxIntArray* data)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadIntData()");
  if (!data) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Pointer to destination array is NULL");
  return ReadTyped<KxIntArray, 4>(name, data, loc);
}

bool KxZipArchive::ReadFloatData(const KxString& name, KxFloatArray* data)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadFloatData()");
  if (!data)
    return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Pointer to destination float array is NULL");
  return ReadTyped<KxFloatArray, 4>(name, data, loc);
}

bool KxZipArchive::ReadData(const KxString& name, KxUbyteArray* data)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadData()");
  if (!data)
    return SetError(loc, KX_ERR_ILLEGAL_PARAMS,
                    "Pointer to destination unsigned byte array is NULL");
  return ReadTyped<KxUbyteArray, 1>(name, data, loc);
}

bool KxZipArchive::ReadVector(const KxString& name, KxVectorArray* data)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadVector()");
  if (!data) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Pointer to destination array is NULL");
  return ReadTyped<KxVectorArray, 12>(name, data, loc);
}

bool KxZipArchive::ReadVector(const KxString& name, KxVectorDArray* data)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadVector()");
  if (!data) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Pointer to destination array is NULL");
  return ReadTyped<KxVectorDArray, 24>(name, data, loc);
}

bool KxZipArchive::WriteTyped(const KxString& name, const void* data, long long count, int itemSize,
                              const KxString& loc, const char* message)
{
  if (!CheckWritable(loc, name, false)) return false;
  const long long size = count > 0 && data ? count * itemSize : 0;
  unsigned char* copy = nullptr;
  if (size > 0) {
    copy = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (!copy) return SetAllocError(loc);
    std::memcpy(copy, data, static_cast<size_t>(size));
    // The swap works on the copy, so the caller's array keeps its values. Single bytes have no
    // order and are skipped. ReadTyped undoes this on reading.
    if (KxIsBigEndian() && itemSize > 1) {
      const int scalar = itemSize == 24 ? 8 : 4;
      KxFile::SwapBytes(copy, static_cast<unsigned int>(scalar), static_cast<int>(size / scalar));
    }
  }
  if (AddOwned(name, copy, size, size > 0 ? m_iCompressionLevel : -1) < 0) {
    if (IsClosed()) return false;
    SetError(KX_LOC("KxZipArchive::WriteDataRaw()"), KX_ERR_FILE_WRITE,
             u"Could not add file '%s' to archive", ~name);
    return PushError(loc, KX_ERR_FILE_WRITE, message);
  }
  return true;
}

bool KxZipArchive::WriteDataInt(const KxString& name, const KxIntArray& data)
{
  return WriteTyped(name, data.GetData(), data.GetCount(), 4,
                    KX_LOC("KxZipArchive::WriteDataInt()"), "Could not write integer data.");
}

bool KxZipArchive::WriteDataFloat(const KxString& name, const KxFloatArray& data)
{
  return WriteTyped(name, data.GetData(), data.GetCount(), 4,
                    KX_LOC("KxZipArchive::WriteDataFloat()"), "Could not write float data.");
}

bool KxZipArchive::WriteData(const KxString& name, const KxUbyteArray& data)
{
  return WriteTyped(name, data.GetData(), data.GetCount(), 1, KX_LOC("KxZipArchive::WriteData()"),
                    "Could not write usigned byte data.");
}

bool KxZipArchive::WriteDataVector(const KxString& name, const KxVectorArray& data)
{
  return WriteTyped(name, data.GetData(), data.GetCount(), 12,
                    KX_LOC("KxZipArchive::WriteDataVector()"),
                    "Could not write float vector data.");
}

bool KxZipArchive::WriteDataVectorD(const KxString& name, const KxVectorDArray& data)
{
  return WriteTyped(name, data.GetData(), data.GetCount(), 24,
                    KX_LOC("KxZipArchive::WriteDataVectorD()"),
                    "Could not write double vector data.");
}

bool KxZipArchive::ReadDataString(const KxString& name, KxString* text)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadDataString()");
  if (!text) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Pointer to destination string is NULL");
  long long size = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadDataRaw(name, &size));
  if (!bytes) return PushError(loc, KX_ERR_ARCHIVE_EXTRACT, KxString(u""));
  // The last byte is forced to zero so that strlen stops inside the buffer. The index is valid
  // because ReadDataRaw returns null for an empty member, which leaves size at 1 or more.
  bytes[static_cast<size_t>(size - 1)] = 0;
  const char* chars = reinterpret_cast<const char*>(bytes.get());
  *text = KxStringFromUTF8(chars, static_cast<int>(std::strlen(chars)));
  return true;
}

bool KxZipArchive::WriteDataString(const KxString& name, const KxString& text)
{
  const KxString loc = KX_LOC("KxZipArchive::WriteDataString()");
  int count = 0;
  std::unique_ptr<char[]> utf8(text.IsNull() ? nullptr : text.ToUTF8(&count));
  if (text.IsNull()) {
    // A null text is the empty string: the single terminating byte.
    if (!WriteDataRaw(name, "", 1, false))
      return PushError(loc, KX_ERR_FILE_WRITE, "Could not write string.");
    return true;
  }
  if (!utf8 || count < 1) {
    // If the text cannot be converted, an empty string is still stored, so the name exists with
    // readable content, and the failed conversion is reported as an error.
    if (!WriteDataRaw(name, "", 1, false))
      return PushError(loc, KX_ERR_FILE_WRITE, "Could not write empty replacement string.");
    return PushError(loc, KX_ERR_GENERAL, u"Conversion of input string '%s' to UTF8 failed.",
                     ~text);
  }
  if (!WriteDataRaw(name, utf8.get(), count, false))
    return PushError(loc, KX_ERR_FILE_WRITE, "Could not write string.");
  return true;
}

// ---------------------------------------------------------------------------------------
// XML and images

bool KxZipArchive::ReadXmlFile(const KxString& name, KxXmlDocument* document)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadXmlFile()");
  if (!document) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Destination Xml Document is NULL");
  KxString normal = name;
  normal.Replace(u'/', u'\\');
  long long size = 0;
  // The member is parsed where it was read, so that a large one is held once.
  std::unique_ptr<unsigned char[]> bytes(ReadDataRaw(normal, &size, KxXmlDocument::kTextPadding));
  // Running out of memory is told as such, with the member and the archive it names.
  if (!bytes && GetErrorCode() == KX_ERR_ALLOC) return false;
  if (!bytes) return PushError(loc, KX_ERR_FILE_READ, "Could not read Xml file");
  char* text = reinterpret_cast<char*>(bytes.get());
  // One stray byte after the last tag, such as a stored zero or a line break, is cut off. For <a/>
  // followed by a line break the size is 5, and byte 4 becomes zero. A text that ends in > is left
  // whole.
  if (text[size - 1] != '>') text[size - 1] = '\0';
  const bool parsed = document->ParseBuffer(text, static_cast<size_t>(size));
  bytes.reset();
  if (!parsed && document->AllocationFailed())
    return SetError(loc, KX_ERR_ALLOC, u"Parsing '%s' of '%s'", ~normal, ~m_sFileName);
  if (!parsed)
    return SetError(loc, KX_ERR_FILE_READ,
                    KxString::Formatted(u"TinyXML error code %d for file '%s': ",
                                        document->ErrorId(), ~normal) +
                        KxString(document->ErrorDesc()));
  return true;
}

bool KxZipArchive::WriteXmlFile(const KxString& name, const TiXmlNode& node, bool overwrite)
{
  const KxString loc = KX_LOC("KxZipArchive::WriteXmlFile()");
  if (!CheckWritable(loc, name, true)) return false;
  // Only this writer can refuse to replace a member, and it does so before any output is built.
  if (!overwrite && FindFile(name) >= 0)
    return SetError(loc, KX_ERR_FILE_CREATE,
                    u"Xml file '%s' exists in archive, and overwrite flag is not set", ~name);
  TiXmlPrinter printer;
  printer.SetIndent("\t");
  printer.SetLineBreak("\n");
  if (!node.Accept(&printer))
    return SetError(loc, KX_ERR_FILE_WRITE, u"Could not write Xml file '%s' to archive", ~name);
  const size_t n = printer.Size();
  // The printer owns its text and is gone when this method returns, while libzip reads the bytes
  // at close, so they need a copy of their own.
  unsigned char* copy = n > 0 ? new (std::nothrow) unsigned char[n] : nullptr;
  if (n > 0 && !copy) return SetAllocError(loc);
  if (n > 0) std::memcpy(copy, printer.CStr(), n);
  if (AddOwned(name, copy, static_cast<long long>(n), m_iCompressionLevel) < 0) {
    if (IsClosed()) return false;
    return SetError(loc, KX_ERR_FILE_WRITE, u"Could not write Xml file '%s' to archive", ~name);
  }
  return true;
}

namespace {

// Reader and writer both choose the format by this test, raw pixels for a name ending in .raw in
// any letter case and JPEG for all others, so an image must be read under the kind of name it was
// written with.
bool ZipIsRawImageName(const KxString& name)
{
  const int n = name.GetLength();
  return n >= 4 && name.Right(4).CompareNoCase(KxString(u".raw")) == 0;
}

// Built from shifts, so the result does not depend on the byte order of the machine: 80 02 00 00
// in hex gives 640. The final memcpy carries the bits over to int unchanged, negative values
// included.
int ZipReadLE32(const unsigned char* p)
{
  const unsigned int v =
      unsigned(p[0]) | unsigned(p[1]) << 8 | unsigned(p[2]) << 16 | unsigned(p[3]) << 24;
  int out;
  std::memcpy(&out, &v, 4);
  return out;
}

void ZipWriteLE32(unsigned char* p, int value)
{
  unsigned int v;
  std::memcpy(&v, &value, 4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

bool KxZipArchive::ReadImage(const KxString& name, KxRGBImage* image)
{
  const KxString loc = KX_LOC("KxZipArchive::ReadImage()");
  if (!image) return SetError(loc, KX_ERR_ILLEGAL_PARAMS, "Destination image is NULL");
  long long size = 0;
  std::unique_ptr<unsigned char[]> bytes(ReadDataRaw(name, &size));
  if (!bytes) return PushError(loc, KX_ERR_FILE_READ, "Error reading JPEG image from archive");
  if (ZipIsRawImageName(name)) {
    // A raw image is a width and a height of 4 bytes each, then 3 bytes per pixel, so 2 by 2
    // pixels take 8 + 12 = 20 bytes. A member too short for the two numbers gets -1 and is refused
    // by the check below.
    const int width = size >= 8 ? ZipReadLE32(bytes.get()) : -1;
    const int height = size >= 8 ? ZipReadLE32(bytes.get() + 4) : -1;
    // The stated size must fit the bytes that follow it.
    if (width < 0 || height < 0 || (long long)width * height * 3 > size - 8)
      return SetError(loc, KX_ERR_FILE_READ, u"Raw image '%s' is shorter than its stated size",
                      ~name);
    if (!image->SetRGBData(bytes.get() + 8, width, height)) return SetAllocError(loc);
    return true;
  }
  // The decoder takes an int length, so a larger member is refused before the cast.
  if (size > 0x7FFFFFFF || !KxJPEGDecodeFromMemory(image, bytes.get(), static_cast<int>(size)))
    return SetError(loc, KX_ERR_GENERAL, u"Error decoding JPEG image '%s'", ~name);
  return true;
}

bool KxZipArchive::WriteImage(const KxString& name, const KxRGBImage& image)
{
  const KxString loc = KX_LOC("KxZipArchive::WriteImage()");
  std::unique_ptr<unsigned char[]> bytes;
  long long size = 0;
  if (ZipIsRawImageName(name)) {
    // Always three bytes per pixel, the layout the reader takes, also from an RGBA image.
    const int width = image.GetSize().first, height = image.GetSize().second;
    const int bpp = image.GetBytesPerPixel();
    const long long pixels = (long long)width * height;
    size = 8 + pixels * 3;
    bytes.reset(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
    if (!bytes) return SetAllocError(loc);
    ZipWriteLE32(bytes.get(), width);
    ZipWriteLE32(bytes.get() + 4, height);
    const unsigned char* from = image.GetData();
    // Source and target advance by different steps. For an RGBA image bpp is 4, so pixel 1 is read
    // at offset 4 and written at 8 + 3 = 11, and the fourth byte is left behind.
    for (long long i = 0; from && i < pixels; ++i)
      std::memcpy(bytes.get() + 8 + i * 3, from + i * bpp, 3);
  } else {
    int length = 0;
    bytes.reset(KxJPEGEncodeToMemory(&image, &length));
    if (!bytes) return SetError(loc, KX_ERR_GENERAL, "Error encoding JPEG image");
    size = length;
  }
  if (!WriteDataRaw(name, bytes.get(), size, true))
    return PushError(loc, KX_ERR_FILE_WRITE, "Error writing snapshot image to KxFx");
  return true;
}
