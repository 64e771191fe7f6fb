// What the tests of the bridge's materials, sections and profiles share: a library opened
// on a database of the test adapter for its model only, and the kit objects it made by
// their numbers, written out as text that a table of cases compares.
#pragma once

#include "OdbTestAdapter.h"
#include "vdm/vdm_ABALib.h"
#include "vsy/vsy_HashTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace odbtest {

class OdbProps : public ::testing::Test {
 protected:
  void SetUp() override { adapter = &OdbTestAdapter::Install(); }
  void TearDown() override
  {
    for (vdm_ABALib* p : libs) vdm_ABALibEnd(p);
    libs.clear();
    OdbTestAdapter::Restore();
  }
  // A library opened on the database (status 3: the model only).
  // The database gets one mass element of its own: an open needs a model.
  vdm_ABALib* Open(const OdbBuilder& builder, const char* path = "props.odb")
  {
    OdbBuilder withModel = builder;
    withModel.Node(1, 0, 0, 0).Element(1, "MASS", {1});
    adapter->Add(path, withModel);
    vdm_ABALib* p = vdm_ABALibBegin();
    libs.push_back(p);
    vdm_ABALibSetStatus(p, 3);
    vdm_ABALibOpen(p, 0, path, 8);
    return p;
  }

  OdbTestAdapter* adapter = nullptr;
  std::vector<vdm_ABALib*> libs;
};

// One row of a table of cases: what it shows, the database's object, the expected text.
template <typename T>
struct OdbPropsCase {
  const char* what;
  T input;
  std::string expected;
};

template <typename T>
T* OdbPropsAt(vsy_HashTable* table, int key)
{
  void* data = nullptr;
  if (table) vsy_HashTableLookup(table, key, &data);
  return static_cast<T*>(data);
}

// Numbers as the cases write them: nine significant digits, enough to show a value kept
// in single precision.
inline std::string OdbPropsNum(double v)
{
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

inline std::string OdbPropsList(const double* v, int n)
{
  std::string s;
  for (int k = 0; k < n; ++k) s += (k ? " " : "") + OdbPropsNum(v[k]);
  return s;
}

}  // namespace odbtest
