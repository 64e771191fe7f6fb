#pragma once
// The text of a custom-tools file for tests, from the short form "Title=line|line" with the
// tools separated by ";" (a tool without "=" has no lines).
#include <string>

namespace apptest {

inline std::string CustomToolsXml(const std::string& tools)
{
  std::string xml = "<QuarnCustomTools><Commands>";
  size_t start = 0;
  while (start < tools.size()) {
    size_t end = tools.find(';', start);
    if (end == std::string::npos) end = tools.size();
    const std::string tool = tools.substr(start, end - start);
    const size_t eq = tool.find('=');
    xml += "<Quarn_Command Title=\"" + tool.substr(0, eq) + "\">";
    const std::string lines = eq == std::string::npos ? "" : tool.substr(eq + 1);
    size_t at = 0;
    while (at < lines.size()) {
      size_t bar = lines.find('|', at);
      if (bar == std::string::npos) bar = lines.size();
      xml += "<Cmd>" + lines.substr(at, bar - at) + "</Cmd>";
      at = bar + 1;
    }
    xml += "</Quarn_Command>";
    start = end + 1;
  }
  return xml + "</Commands></QuarnCustomTools>";
}

}  // namespace apptest
