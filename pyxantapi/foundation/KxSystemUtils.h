#pragma once
// Descriptions of the machine and the program, and shortcut resolution.
#include <cstdint>  // the memory size

#include "KxString.h"

// The operating system: its name and the kernel release, "" when neither is known.
KxString KxGetOSName();
// The processor model ("Unknown" when it cannot be read), with ", %d processors" when
// the count is asked for.
KxString KxGetProcessorName(bool withCount);
// Installed physical memory in bytes.
uint64_t KxGetPhysicalMemory();

// The target of a shortcut: a symbolic link is followed to the file it names (false when
// that does not exist), and a Windows ".lnk" file is read for the path stored in it
// (which may be a Windows path). The shortcut itself is never modified. `target` is
// emptied first.
bool KxResolveShortcut(const KxString& shortcut, KxString& target);
// The same into a caller's buffer of `size` units; false when the target does not fit.
bool KxResolveShortcut(const char16_t* shortcut, char16_t* target, int size);

// The running program's path, or its folder (with or without the trailing separator).
KxString KxGetModuleFileName(bool folderOnly, bool withSeparator);
// This platform has no short (8.3) names: the path itself.
KxString KxGetShortPathName(const char16_t* path);
