// The open-file filter from the registered interfaces: the all-supported entry without
// catch-all patterns, one entry per interface in registration order, the all-files entry.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "KxBuildFileFilter.h"
#include "KxDataInterface.h"

namespace {

// A format that supplies only a description and its patterns through GetFileFilter; the other
// overrides refuse with false or null.
class KxbffFormat : public KxDataInterface {
 public:
  KxbffFormat(int type, const char* description, const char* patterns)
      : KxDataInterface(type, nullptr),
        m_info(KxString(u"x"), KxString(description), KxString(patterns))
  {}
  KxFileTypeInfo GetFileFilter() override { return m_info; }
  bool IsKnownDatabaseType(const KxStringArray&) override { return false; }
  KxDataInterface* CreateInterface(KxPyxantAPIInstance*) override { return nullptr; }
  bool Open(const KxStringArray&, KxProgress*) override { return false; }
  bool GetMetaData(KxDatabaseMetaData*, KxProgress*) override { return false; }

 private:
  KxFileTypeInfo m_info;
};

std::string kxbff_Utf8(const KxString& s)
{
  int bytes = 0;
  // The array returned by ToUTF8 belongs to the caller, so it is copied before delete[]. A null
  // result becomes an empty string.
  char* text = s.ToUTF8(&bytes);
  std::string out = text ? text : "";
  delete[] text;
  return out;
}

std::string kxbff_Filter(const std::vector<std::pair<const char*, const char*>>& formats,
                         const char* supported = "", const char* all = "")
{
  KxDataInterfaceDirectory directory(nullptr);
  // Types count up from 1 so that each registered format has its own number.
  int type = 1;
  for (const auto& f : formats)
    EXPECT_TRUE(directory.AddInterface(new KxbffFormat(type++, f.first, f.second)));
  return kxbff_Utf8(KxBuildFileFilter(&directory, KxString(supported), KxString(all)));
}

TEST(KxBuildFileFilter, EntriesFollowTheRegistrationOrder)
{
  // Semicolons turn into blanks: "*.rst;*.rth;*.rfl" becomes "*.rst *.rth *.rfl". A pattern used
  // by two formats appears once in the first entry but stays in both of their own entries, as
  // *.dat does for NASTRAN and FLUENT. With only catch-all formats, or none, the first entry
  // remains with empty brackets.
  const struct {
    std::vector<std::pair<const char*, const char*>> formats;
    const char* expected;
  } cases[] = {
      {{{"KxF File", "*.kxf"}, {"ANSYS Binary Result File", "*.rst;*.rth;*.rfl"}},
       "All Supported Files (*.kxf *.rst *.rth *.rfl);;KxF File (*.kxf);;"
       "ANSYS Binary Result File (*.rst *.rth *.rfl);;All Files (*.*)"},
      // A catch-all pattern gets its own entry but stays out of the first one; a blank
      // after a separator stays, so that entry shows two blanks.
      {{{"LS-DYNA state database", "d3plot; *.ptf"},
        {"Radioss ModAnim File", "*.*"},
        {"NASTRAN Bulk Data File", "*.dat;*.bdf"},
        {"FLUENT Mesh File", "*.cas;*.dat"}},
       "All Supported Files (d3plot  *.ptf *.dat *.bdf *.cas *.dat);;"
       "LS-DYNA state database (d3plot  *.ptf);;Radioss ModAnim File (*.*);;"
       "NASTRAN Bulk Data File (*.dat *.bdf);;FLUENT Mesh File (*.cas *.dat);;All Files (*.*)"},
      {{{"Radioss ModAnim File", "*.*"}},
       "All Supported Files ();;Radioss ModAnim File (*.*);;All Files (*.*)"},
      {{}, "All Supported Files ();;All Files (*.*)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, kxbff_Filter(c.formats));
  // Titles passed in replace the wording of the first and last entries; the patterns and the order
  // stay the same.
  EXPECT_EQ("Alle (*.kxf);;KxF File (*.kxf);;Jede (*.*)",
            kxbff_Filter({{"KxF File", "*.kxf"}}, "Alle", "Jede"));
}

}  // namespace
