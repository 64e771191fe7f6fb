// The path, file-system and stream utilities of KxFile. Paths may carry either
// separator: this platform writes '/', while workspaces and command files written on
// Windows carry '\'. Results keep the style of the path they were made from.
#include "KxFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "KxFile_p.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"

namespace {

// Whether the file itself may be changed: opened for writing in place, not truncated.
bool IsWritableFile(const KxString& path)
{
  // "r+b" needs an existing file and neither creates nor truncates it, so this probe leaves the
  // content alone.
  FILE* f = platform::OpenFile(KxNativePath(path), "r+b");
  if (!f) return false;
  fclose(f);
  return true;
}

bool IsSep(char16_t c)
{
  return c == u'/' || c == u'\\';
}

// The higher of the two last positions wins, so "a/b\c" gives 3; without a separator both are -1,
// and so is the result.
int LastSep(const KxString& path)
{
  int a = path.Find(u'/', -1, false);
  int b = path.Find(u'\\', -1, false);
  return a > b ? a : b;
}

// The separator a path is written with: '\' for a path with backslashes only, else this
// platform's '/'.
char16_t SepOf(const KxString& path)
{
  return (path.Find(u'\\') >= 0 && path.Find(u'/') < 0) ? u'\\' : u'/';
}

bool IsDriveLetter(char16_t c)
{
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool HasDrive(const KxString& path)
{
  return path.GetLength() >= 2 && IsDriveLetter(path[0]) && path[1] == u':';
}

// Splits at both separators; empty components are kept.
std::vector<KxString> SplitPath(const KxString& path)
{
  std::vector<KxString> parts;
  int n = path.GetLength();
  int start = 0;
  // The loop runs to i == n to push the last component, and tests that first so path[n] is not
  // read as a separator. "/a/" gives "", "a", ""; an empty path gives one empty component, so the
  // result always has a parts[0].
  for (int i = 0; i <= n; ++i) {
    if (i == n || IsSep(path[i])) {
      parts.push_back(path.Mid(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

void TrimPathSpace(KxString& text)
{
  int n = text.GetLength();
  int first = 0;
  int last = n - 1;
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
  while (first < n && blank(text[first])) ++first;
  while (last >= first && blank(text[last])) --last;
  // For a text of blanks only, first ends at n and last stays at n - 1, so the length is 0 and the
  // text becomes empty.
  text = text.Mid(first, last - first + 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Path text

KxString KxFile::GetPath(const KxString& path, bool withSeparator)
{
  int i = LastSep(path);
  if (i < 0) return KxString(u"");
  if (i == 1 && IsSep(path[0])) return KxString();  // a bare network name
  // Dropping the separator must not lose the root: "/m.kxf" gives "/" in both forms, while
  // "a/b/m.kxf" gives "a/b/" or "a/b". "C:\m.kxf" gives only "C:" without it, so
  // ResolveRelativePath adds the separator back to a drive.
  int last = withSeparator ? i : (i > 0 ? i - 1 : 0);
  KxString result = path.Left(last + 1);
  result.Remove(u'"');
  return result;
}

KxString KxFile::GetFileName(const KxString& path, bool withExtension)
{
  int i = LastSep(path);
  if (i == 1 && IsSep(path[0])) return KxString();
  KxString result = path;
  if (i >= 0) {
    result = path.Mid(i + 1);
    result.Remove(u'"');
  }
  if (!withExtension) {
    int p = result.Find(u'.', -1, false);
    // Only the last extension goes, so "a.b.kxf" becomes "a.b"; a name whose only point comes
    // first, such as ".profile", stays whole.
    if (p > 0) result = result.Left(p);
  }
  return result;
}

KxString KxFile::GetExtension(const KxString& path)
{
  if (path.IsEmpty()) return KxString(u"");
  KxString name = GetFileName(path, true);
  // The search is limited to the file name, so a point in a folder, as in "run.1/model", is not
  // taken for an extension.
  int p = name.Find(u'.', -1, false);
  if (p < 0) return KxString(u"");
  return name.Mid(p);
}

bool KxFile::RemoveExtension(KxString& path)
{
  int p = path.Find(u'.', -1, false);
  if (p <= 0) return false;
  if (LastSep(path) >= p) return false;  // the point belongs to a folder name
  path = path.Left(p);
  return true;
}

void KxFile::ReplaceExtension(KxString& path, KxString extension)
{
  // The blank test comes first because RemoveExtension already changes the path. A path without an
  // extension is left as it is here, whereas SetExtension would append one.
  if (extension.IsBlank() || !RemoveExtension(path)) return;
  if (extension[0] != u'.') extension = u"." + extension;
  path += extension;
}

void KxFile::SetExtension(KxString& path, KxString extension, bool replace)
{
  if (extension.IsBlank()) return;
  if (extension[0] != u'.') extension = u"." + extension;
  KxString current = GetExtension(path);
  // With ".kxf", "run.v2" becomes "run.v2.kxf", or "run.kxf" when replace is set. "run.KXF"
  // becomes "run.kxf" either way, so the path ends with the case the caller gave.
  if (current.IsEmpty() || (!replace && current.CompareNoCase(extension) != 0)) {
    path += extension;
    return;
  }
  RemoveExtension(path);
  path += extension;
}

KxString KxFile::GetSeparator()
{
  return KxString(u"/");
}

KxString KxFile::CombinePath(const KxString& folder, const KxString& name)
{
  if (folder.IsEmpty()) return name;
  KxString result = folder;
  // The separator follows the folder's own style: "C:\data" and "m.kxf" give "C:\data\m.kxf".
  if (!IsSep(folder[folder.GetLength() - 1])) result += SepOf(folder);
  result += name;
  return result;
}

KxString KxFile::ToBackslashes(const KxString& path)
{
  KxString result = path;
  result.Replace(u'/', u'\\');
  return result;
}

KxString KxFile::Quote(KxString path)
{
  // Quotes go before the trimming so that blanks just inside old quotes are trimmed too. Quoting
  // an already quoted path therefore does not double the quotes.
  path.Remove(u'"');
  TrimPathSpace(path);
  return u"\"" + path + u"\"";
}

// Compares text only, after trimming: the disk is not consulted, and "." or links are not
// resolved. Case is ignored, so "A/m" equals "a\M" even where the file system tells the two apart.
bool KxFile::IsSamePath(KxString a, KxString b)
{
  TrimPathSpace(a);
  TrimPathSpace(b);
  return ToBackslashes(a).CompareNoCase(ToBackslashes(b)) == 0;
}

bool KxFile::IsRelativePath(const KxString& path)
{
  int n = path.GetLength();
  if (n == 0) return true;
  // After a drive the character at index 2 decides, so "C:\m" is absolute, while "C:m" and a bare
  // "C:" are relative.
  int i = HasDrive(path) ? 2 : 0;
  return !(i < n && IsSep(path[i]));
}

KxString KxFile::MakeRelativePath(const KxString& path, const KxString& base)
{
  if (IsRelativePath(path) || IsRelativePath(base)) return path;
  // File names of this platform differ by case; Windows paths compare without it.
  bool unixPaths = path[0] == u'/' && base[0] == u'/';
  int a = LastSep(path);
  int b = LastSep(base);
  // Only folder text is compared: stopping at the earlier of the two last separators keeps the
  // file names out of the common part.
  int n = a < b ? a : b;
  int k = 0;
  while (k < n) {
    char16_t x = path[k];
    char16_t y = base[k];
    bool same = (IsSep(x) && IsSep(y)) ||
                (unixPaths ? x == y : platform::ToUpper(x) == platform::ToUpper(y));
    if (!same) break;
    ++k;
  }
  // The common part must reach past the root: a drive ("C:") or this platform's '/'.
  if (k < (unixPaths ? 1 : 2)) return path;
  if (IsSep(path[k])) ++k;
  if (k >= path.GetLength()) return path;
  // Each separator left in the base stands for one folder to climb out of. For "/a/b/m" against
  // "/a/c/d/x" the comparison stops at k = 3, two separators remain, and the result is
  // "../../b/m".
  int up = 0;
  for (int i = k; i < base.GetLength(); ++i)
    if (IsSep(base[i])) ++up;
  // The comparison can stop in the middle of a folder name, so start moves back to that name's
  // beginning: "/ab/m" against "/a/x" stops at 2, restarts at 1 and gives "../ab/m".
  int start = k;
  while (start > 0 && !IsSep(path[start - 1])) --start;
  char16_t sep = SepOf(path);
  KxString result(u"");
  for (int i = 0; i < up; ++i) {
    result += u"..";
    result += sep;
  }
  result += path.Mid(start);
  return result;
}

KxString KxFile::ResolveRelativePath(const KxString& path, const KxString& base)
{
  // Past this test the base is absolute, which is what the choice of a root below relies on.
  if (!IsRelativePath(path) || IsRelativePath(base)) return path;
  KxString folder = GetPath(base, false);
  char16_t sep = SepOf(base);

  // The root that ".." never climbs above: "C:\", "\\server\share" or "/".
  KxString root;
  std::vector<KxString> parts = SplitPath(folder);
  size_t first = 0;
  if (HasDrive(folder)) {
    root = folder.Left(2) + sep;
    parts = SplitPath(folder.Mid(2));
  } else if (folder.GetLength() >= 2 && IsSep(folder[0]) && IsSep(folder[1])) {
    parts = SplitPath(folder.Mid(2));
    // Starting from a KxString makes each + append a character; sep + sep alone would add two
    // character codes.
    root = KxString(u"") + sep + sep;
    if (!parts.empty()) root += parts[0];
    if (parts.size() > 1) root += KxString(u"") + sep + parts[1];
    // Server and share belong to the root, so they are kept off the stack where ".." could remove
    // them. For the folder "\\srv\data\sub" the root is "\\srv\data" and only "sub" is stacked.
    first = parts.size() > 2 ? 2 : parts.size();
  } else {
    root = KxString(u"") + sep;
  }
  std::vector<KxString> stack;
  for (size_t i = first; i < parts.size(); ++i)
    if (!parts[i].IsEmpty()) stack.push_back(parts[i]);
  for (const KxString& part : SplitPath(path)) {
    if (part.IsEmpty() || part == u".") continue;
    if (part == u"..") {
      // A ".." on an empty stack is dropped: "../../../x.kxf" against "/a/b/m.kxf" pops b, then a,
      // then nothing, and gives "/x.kxf".
      if (!stack.empty()) stack.pop_back();
      continue;
    }
    stack.push_back(part);
  }
  KxString result = root;
  for (const KxString& part : stack) {
    // The drive and "/" roots already end in a separator, but a network root with a share does
    // not, hence the test.
    if (result.GetLength() > 0 && !IsSep(result[result.GetLength() - 1])) result += sep;
    result += part;
  }
  int n = path.GetLength();
  // A trailing separator in the path is lost in the splitting and is put back here. The root is
  // never empty, so the last index is valid.
  if (n > 0 && IsSep(path[n - 1]) && !IsSep(result[result.GetLength() - 1])) result += sep;
  return result;
}

bool KxFile::GetFullPathName(const KxString& path, KxString& fullPath)
{
  // Cleared first so that a failure leaves it empty; path and fullPath must therefore be different
  // objects.
  fullPath = u"";
  if (path.IsEmpty()) return false;
  std::string full = platform::AbsolutePath(KxNativePath(path));
  // The helper hands a relative path back unchanged when the current folder is gone.
  if (full.empty() || full[0] != '/') return false;
  fullPath = KxFromNativePath(full);
  return true;
}

KxString KxFile::GetAbsoluteFolder(const char16_t* path)
{
  if (!path) return KxString(u"");
  // The text after the last separator counts as a file name, so a folder must be passed with a
  // trailing separator: "data/" resolves "data", but "data" alone gives the current folder.
  KxString folder = GetPath(KxString(path), false);
  folder.Remove(u'"');
  TrimPathSpace(folder);
  if (folder.IsEmpty()) {
    KxString current;
    GetCurrentDirectory(current);
    return current;
  }
  std::string full = platform::AbsolutePath(KxNativePath(folder));
  if (!full.empty()) return KxFromNativePath(full);
  KxString current;
  GetCurrentDirectory(current);
  return CombinePath(current, folder);
}

KxString KxFile::GetDisplayPath(const KxString& path, const KxString& referenceFolder,
                                int maxLength)
{
  if (path.IsBlank()) return KxString(u"");
  const char16_t sep = SepOf(path);
  KxString folder = GetPath(path, true);
  KxString name = GetFileName(path, true);
  int refLength = referenceFolder.GetLength();
  // GetPath returned the folder with its separator; it is dropped when the reference has none, so
  // that both sides of the comparison have the same form.
  if (refLength > 0 && !folder.IsEmpty() && !IsSep(referenceFolder[refLength - 1]))
    folder = folder.Left(folder.GetLength() - 1);
  if (!referenceFolder.IsEmpty() && folder == referenceFolder) return name;
  if (path.GetLength() < maxLength) return path;
  // The limit is not absolute: a name that is itself too long is returned whole, and so is the
  // shortest head, marker and name below.
  if (name.GetLength() >= maxLength) return name;

  // Head: drive (or root) and first folder, or "\\server\share" for a network path.
  KxString head(u"");
  KxString body = path;
  if (path.GetLength() >= 2 && IsSep(path[0]) && IsSep(path[1])) {
    head += sep;
    head += sep;
    body = path.Mid(2);
  }
  std::vector<KxString> parts = SplitPath(body);
  head += parts[0];
  head += sep;
  if (parts.size() > 1) head += parts[1];
  // With two components, as in "C:\m.kxf", the head already contains the file name, so the name
  // alone is returned.
  if (parts.size() < 3 || parts[2].IsEmpty()) return name;

  KxString marker = KxString(u"") + sep + u"..." + sep;
  KxString shortest = head + marker + name;
  if (shortest.GetLength() >= maxLength) return shortest;

  // Add folders from the last one backwards while they fit. The first folder after the
  // head never fits: with it the result would be longer than the path itself.
  KxString lead = head + marker;
  KxString middle(u"");
  int index = static_cast<int>(parts.size()) - 2;  // the last folder
  // Example: "/data/a/bb/ccc/m.kxf" with maxLength 20 has a lead of 10 and a name of 5. "ccc"
  // makes 18 and fits; "bb" would make 10 + 4 + 5 + 2 = 21 and stops the loop, giving
  // "/data/.../ccc/m.kxf". The sum omits the new folder's separator, so a result can reach
  // maxLength but not pass it.
  while (index >= 2) {
    const KxString& folderName = parts[static_cast<size_t>(index)];
    if (folderName.IsEmpty() ||
        lead.GetLength() + middle.GetLength() + name.GetLength() + folderName.GetLength() >=
            maxLength)
      break;
    middle = folderName + sep + middle;
    --index;
  }
  return lead + middle + name;
}

// ---------------------------------------------------------------------------------------
// File system

bool KxFile::Access(const char16_t* path, int mode)
{
  if (!path) return false;
  static const int kModes[4] = {4, 2, 6, 0};  // read, write, both, existence
  if (mode < 0 || mode > 3) return false;
  return platform::CheckAccess(KxNativePath(path), kModes[mode]);
}

bool KxFile::CanAccess(const char16_t* path, int mode)
{
  if (!path) return false;
  if (platform::CheckAccess(KxNativePath(path), 0)) return mode == 3 ? true : Access(path, mode);
  // For a missing file only plain writing can still succeed, by creating it; reading, updating and
  // existence need the file itself.
  if (mode != 1) return false;
  KxString folder = GetPath(KxString(path), true);
  if (folder.IsBlank()) folder = u".";
  // For a network folder existence is enough; its write permission is not asked for.
  if (folder.GetLength() >= 2 && IsSep(folder[0]) && IsSep(folder[1]))
    return platform::CheckAccess(KxNativePath(folder), 0);
  return Access(~folder, 1);
}

const char* KxFile::GetSpecialFileKind(const char16_t* path)
{
  return path ? platform::SpecialFileKind(KxNativePath(path)) : nullptr;
}

bool KxFile::IsLineStream(const KxString& path)
{
  return platform::IsLineStream(KxNativePath(path));
}

KxString KxFile::DescribeNotRegularFile(const KxString& path, bool folders)
{
  const char* kind = GetSpecialFileKind(~path);
  platform::FileStatus status;
  // The status is asked for only when folders matter and no special kind was found. A missing path
  // fails it, leaves kind null and gives an empty text.
  if (!kind && folders && platform::GetFileStatus(KxNativePath(path), status) && status.isDir)
    kind = "a folder";
  if (!kind) return KxString();
  return KxString::Formatted(u"%s is %s, not a regular file", ~path, ~KxString(kind));
}

KxString KxFile::DescribeUnreadableFile(const KxString& path)
{
  const KxString refusal = DescribeNotRegularFile(path, true);
  // Three cases share this return: a refusal already worded, a missing path and a readable file.
  // In the last two the refusal is empty, which is the answer for no objection.
  if (!refusal.IsEmpty() || !Access(~path, 3) || Access(~path, 0)) return refusal;
  return KxString::Formatted(u"%s is not readable: permission denied", ~path);
}

long long KxFile::GetFileSize(const char16_t* path)
{
  if (!path) return 0;
  // A pipe or a device is not opened: the open would wait for a writer.
  if (GetSpecialFileKind(path)) return 0;
  FILE* fp = platform::OpenFile(KxNativePath(path), "rb");
  if (!fp) return 0;
  platform::FileStatus st;
  long long size = 0;
  // Opening a folder for reading can succeed on Unix systems, so the status of the open stream is
  // checked and a folder counts as 0.
  if (platform::GetStreamStatus(fp, st) && !st.isDir) size = static_cast<long long>(st.size);
  fclose(fp);
  return size;
}

long long KxFile::GetModificationTime(const KxString& path)
{
  platform::FileStatus st;
  if (!platform::GetFileStatus(KxNativePath(path), st)) return 0;
  return st.mtime;
}

KxString KxFile::GetFileStamp(const KxString& path)
{
  platform::FileStatus st;
  if (!platform::GetFileStatus(KxNativePath(path), st)) return KxString();
  // The blanks keep neighbouring numbers from running together, as "1 23" and "12 3" would. The
  // text is meant for comparing for equality only.
  return KxFromNativePath(std::to_string(st.size) + " " + std::to_string(st.mtimeNs) + " " +
                          std::to_string(st.ctimeNs) + " " + std::to_string(st.serial));
}

bool KxFile::GetCurrentDirectory(KxString& folder)
{
  std::string dir = platform::CurrentDir();
  // On failure the caller's text is left untouched, so callers should pass in the value they want
  // to keep in that case.
  if (dir.empty()) return false;
  folder = KxFromNativePath(dir);
  return true;
}

bool KxFile::ChangeDirectory(const KxString& folder, KxString* newFolder)
{
  bool ok = !folder.IsEmpty() && platform::SetCurrentDir(KxNativePath(folder));
  // Filled in after a failed change too, so the caller learns which folder is really in effect.
  if (newFolder) GetCurrentDirectory(*newFolder);
  return ok;
}

void KxFile::SetCurrentDirectoryFromFile(const char16_t* path)
{
  if (!path) return;
  KxString text(path);
  int i = LastSep(text);
  if (i < 0) return;
  // Keeping the separator makes "/m.kxf" select "/" rather than an empty name. The current folder
  // belongs to the whole process, so relative paths used elsewhere resolve differently afterwards.
  platform::SetCurrentDir(KxNativePath(text.Left(i + 1)));
}

void KxFile::DeleteFiles(const KxString& pattern)
{
  KxString folder = GetPath(pattern, true);
  KxString namePattern = GetFileName(pattern, true);
  std::vector<platform::DirEntry> entries;
  std::string dir = folder.IsEmpty() ? std::string(".") : KxNativePath(folder);
  if (!platform::ListDirectory(dir, KxNativePath(namePattern), entries)) return;
  for (const platform::DirEntry& entry : entries) {
    if (entry.isDir) continue;
    // The folder text still ends in its separator, so the name can be appended directly; an empty
    // folder leaves a bare name, matching the "." that was listed.
    platform::RemoveFile(KxNativePath(folder) + entry.name);
  }
}

bool KxFile::ConvertToLfLineEnds(const KxString& path, KxString* reason)
{
  return ConvertLineEnds(path, false, reason);
}

bool KxFile::ConvertToCrLfLineEnds(const KxString& path, KxString* reason)
{
  return ConvertLineEnds(path, true, reason);
}

bool KxFile::ConvertLineEnds(const KxString& path, bool toCrLf, KxString* reason)
{
  KxString why;
  bool ok = false;
  // Without TEXT the bytes arrive untranslated, which the conversion depends on. The destructor
  // closes the stream on the paths that return or fail early.
  KxFile file(path, READ);
  if (!file.Open()) {
    const KxError* error = file.GetErrorRecord();
    why = error ? error->GetText(false, 0) : KxString(u"");
  } else if (!IsWritableFile(path)) {
    // The file is replaced by a new one, which a writable folder would allow even for
    // a file the user may not change.
    why = KxString::Formatted(u"The file '%s' cannot be written.", ~path);
  } else if (file.CheckBinary()) {
    why = KxString::Formatted(u"The file '%s' is not an ASCII file.", ~path);
  } else {
    long long size = file.GetFileSize();
    // An empty file is a success, and reason is not touched.
    if (size <= 0) return true;  // nothing to convert
    // CheckBinary and GetFileSize work on streams of their own, so this one still stands at the
    // first byte and a single read gets the whole file.
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(size)]);
    if (!data) {
      why = KxString::Formatted(u"Couldn't allocate memory to read the file '%s' into.", ~path);
    } else if (fread(data.get(), 1, static_cast<size_t>(size), file.GetFileHandle()) !=
               static_cast<size_t>(size)) {
      why = KxString::Formatted(u"Error reading '%s'.", ~path);
    } else {
      file.Close();
      std::string out;
      // The extra eighth is only an estimate for the added CRs; the string grows if more are
      // needed.
      out.reserve(static_cast<size_t>(size) + (toCrLf ? static_cast<size_t>(size) / 8 : 0));
      char previous = 0;
      // Converting "a\nb\r\n" to CR LF adds a CR before the first LF, since previous is 'a', and
      // none before the second, giving "a\r\nb\r\n".
      for (long long i = 0; i < size; ++i) {
        char c = data[static_cast<size_t>(i)];
        if (toCrLf) {
          // A line that already ends in CR LF keeps its one CR.
          if (c == '\n' && previous != '\r') out += '\r';
          out += c;
        } else if (c != '\r') {
          // Towards LF each CR is dropped, not just one before an LF, so "a\rb" becomes "ab".
          out += c;
        }
        previous = c;
      }
      // Replace the file only once the new text is completely on disk. A symbolic link
      // stays a link: the file it names is the one rewritten.
      std::string native = KxNativePath(path);
      std::string resolved = platform::ResolvePath(native);
      if (!resolved.empty()) native = resolved;
      if (platform::WriteFileAtomic(native, out))
        ok = true;
      else
        why = KxString::Formatted(u"Error writing '%s'.", ~path);
    }
  }
  if (!ok && reason) *reason = why;
  return ok;
}
