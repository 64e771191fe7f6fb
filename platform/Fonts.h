#pragma once
// Font lookup through the system's font configuration: the file that best serves a face
// name and style. Text drawn with OpenGL is rasterised from that file.
#include <string>

namespace platform {

// Path of the installed font file closest to `family` with the given style; "" when the
// system has no fonts at all.
std::string FindFontFile(const std::string& family, bool bold, bool italic);

}  // namespace platform
