#pragma once
// Plain-text rows of the property catalogue, generated into KxAPIPropertyRows.cpp by
// tools/gen_properties.py. Only KxAPIProperties.cpp reads them: it turns each into a
// KxPropertyDefinition when the catalogue is built.

struct KxPropertyRowText {
  int id;
  const char* identifier;   // ASCII
  const char* defaultText;  // documentation only, never parsed
  const char* description;  // "<br>" marks a line break
};

extern const KxPropertyRowText kxPropertyRows[];
extern const int kxNumPropertyRows;

// Every property ID the library implements, in the order GetAllPropertyIDs gives them.
extern const int kxImplementedPropertyIDs[];
extern const int kxNumImplementedPropertyIDs;
