/*
 * Goes through the registered interfaces once and grows two strings side by side, the pooled
 * patterns and the per-interface entries, then joins both with the labels into one filter text.
 */
#include "KxBuildFileFilter.h"

#include "KxDataInterface.h"
#include "KxPyxantAPIInstance.h"

KxString KxBuildFileFilter(const KxDataInterfaceDirectory* directory, const KxString& allSupported,
                           const KxString& allFiles)
{
  if (!directory) directory = KxAPIGetDataInterfaceDirectory();
  const KxString supported =
      allSupported.IsBlank() ? KxString(u"All Supported Files") : allSupported;
  const KxString all = allFiles.IsBlank() ? KxString(u"All Files") : allFiles;
  // With no directory at all the count is 0 and the default labels give "All Supported Files
  // ();;All Files (*.*)".
  const int count = directory ? directory->GetNumInterfaces() : 0;

  KxString patterns, entries;
  for (int i = 0; i < count; i++) {
    KxDataInterface* prototype = directory->GetInterface(i);
    if (!prototype) continue;
    const KxFileTypeInfo info = prototype->GetFileFilter();
    KxString filter = info.GetFilter();
    // A catch-all pattern would make the first entry list every file.
    if (!(filter == KxString(u"*.*"))) {
      if (!patterns.IsEmpty()) patterns += u";";
      patterns += filter;
    }
    filter.Replace(u';', u' ');
    entries += u";;";
    entries += info.GetDescription();
    entries += u" (";
    entries += filter;
    entries += u")";
  }
  // Semicolons inside the parentheses would mix with the ";;" between entries: pooled "*.a;*.b"
  // becomes "*.a *.b". The entries had theirs replaced in the loop.
  patterns.Replace(u';', u' ');
  KxString text = supported;
  text += u" (";
  text += patterns;
  text += u")";
  text += entries;
  text += u";;";
  text += all;
  text += u" (*.*)";
  return text;
}
