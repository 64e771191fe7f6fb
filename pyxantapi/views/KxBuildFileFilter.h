// The filter text of the open-file dialogs, built from the registered data interfaces.
#ifndef KXBUILDFILEFILTER_H
#define KXBUILDFILEFILTER_H

#include "KxString.h"

class KxDataInterfaceDirectory;

// In the file dialogs' syntax, entries separated by ";;", each a label, " (", blank-
// separated patterns and ")": first every interface's patterns under the all-supported
// label (a catch-all "*.*" left out), then one entry per interface in registration order
// (its description and patterns), last the all-files entry "(*.*)". The directory is the
// current library instance's when null; blank labels become "All Supported Files" and
// "All Files".
KxString KxBuildFileFilter(const KxDataInterfaceDirectory* directory, const KxString& allSupported,
                           const KxString& allFiles);

#endif
