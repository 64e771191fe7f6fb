#pragma once
// The developer's reference of the whole property vocabulary as one HTML page: an index
// of the property classes, then one section per class with its object-ID path and a
// table of its properties (identifier, value type, documented default, description).
class KxString;

// Writes the page to the file; a blank name writes "PyxantAPIProperties.html" in the
// current folder. False when the file cannot be opened, or when a line or the close
// fails (the page is then incomplete).
bool KxWritePropertyDocumentation(const KxString& fileName);
