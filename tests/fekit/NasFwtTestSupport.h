#pragma once
// What the bulk-data writer's tests share: a written deck as its lines.
#include <string>
#include <vector>

namespace nasfwttest {

// The lines of a text without their line feeds.
inline std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

}  // namespace nasfwttest
