#pragma once
// The attributes of a dataset header as (name, text) pairs in their order:
// strings as their text, numbers as their values joined by blanks.
#include "vdm/vdm_Dataset.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kittest {

inline std::vector<std::pair<std::string, std::string>> AttributeList(vdm_Dataset* ds)
{
  std::vector<std::pair<std::string, std::string>> out;
  int num = 0;
  vdm_DatasetGetNumAttributes(ds, &num);
  for (int i = 0; i < num; ++i) {
    vdm_Attribute* a = nullptr;
    vdm_DatasetGetAttribute(ds, i, &a);
    char name[256] = "";
    int length = 0, type = 0;
    vdm_AttributeInq(a, name, &length, &type);
    alignas(8) unsigned char value[264] = {};
    vdm_AttributeValue(a, value);
    std::string text;
    for (int k = 0; type != 3 && k < length && k < 32; ++k) {
      if (k) text += " ";
      if (type == 1) {
        int v;
        std::memcpy(&v, value + 4 * k, 4);
        text += std::to_string(v);
      } else if (type == 2) {
        float v;
        std::memcpy(&v, value + 4 * k, 4);
        text += std::to_string(v);
      } else if (type == 4) {
        double v;
        std::memcpy(&v, value + 8 * k, 8);
        text += std::to_string(v);
      }
    }
    if (type == 3) text = reinterpret_cast<const char*>(value);
    out.emplace_back(name, text);
  }
  return out;
}

}  // namespace kittest
