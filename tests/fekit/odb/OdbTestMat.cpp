// The test adapter's materials, sections, beam profiles and datum systems.
#include "OdbTestAdapter.h"

#include <utility>

namespace odbtest {

OdbBuilder& OdbBuilder::Material(odbapi::MaterialInfo material)
{
  content_.materials.push_back(std::move(material));
  return *this;
}

OdbBuilder& OdbBuilder::Section(odbapi::SectionInfo section)
{
  content_.sections.push_back(std::move(section));
  return *this;
}

OdbBuilder& OdbBuilder::Profile(odbapi::ProfileInfo profile)
{
  // The name is copied out first because it serves as the map key while the profile itself is
  // moved in; a second profile of the same name replaces the earlier one.
  std::string name = profile.name;
  content_.profiles[name] = std::move(profile);
  return *this;
}

OdbBuilder& OdbBuilder::DatumCsys(odbapi::DatumCsys csys)
{
  content_.datumCsyses.push_back(std::move(csys));
  return *this;
}

}  // namespace odbtest
