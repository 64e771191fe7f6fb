#pragma once
// One display part as a "solid" of a text STL file: its polygons as triangle fans at
// their displaced and placed positions. Shared by the frame exports and the exports of
// single display items (iso-surfaces, iso-volumes).
#include <string>  // the text is appended to

#include <vector>  // the parts of one item

class KxPart;
class KxString;

// Appends "solid name", the facets and "endsolid name". False only when the placed
// coordinates cannot be allocated (the text is then incomplete).
bool KxAppendPartSTL(std::string& out, const KxPart& part, const std::string& name);

// A text STL file of the parts, one solid each named "Part%04d" counted from 1 (null
// parts are passed over but counted). False for a blank name or when the file cannot be
// written (a partial file is not left behind).
bool KxWritePartsSTL(const KxString& fileName, const std::vector<const KxPart*>& parts);
