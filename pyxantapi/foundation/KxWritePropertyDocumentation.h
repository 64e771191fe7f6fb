#pragma once
// The developer's reference of the whole property vocabulary as one HTML page: an index
// of the property classes, then one section per class with its object-ID path and a
// table of its properties (identifier, value type, documented default, description).
class KxString;

// Writes the page to the file; a blank name writes "PyxantAPIProperties.html" in the
// current folder. The page is written beside the file there, which it replaces (keeping
// its mode and owner) only once whole. False when it cannot be made or written, the file
// there left as it was, with `cause`, when given, naming the file and why.
bool KxWritePropertyDocumentation(const KxString& fileName, KxString* cause = nullptr);
