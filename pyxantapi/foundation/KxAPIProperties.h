#pragma once
// The property catalogue: every setting that the library's settings objects hand out
// and take back as property groups, with its ID, identifier, value type, documented
// default and description. One global catalogue is built at start-up and is read only
// afterwards, so any thread may look things up without a lock.
#include "KxObject.h"          // base class
#include "KxOTemplateArray.h"  // owning list of rows
#include "KxString.h"          // row texts

class KxIntArray;

// One row of the catalogue. Rows never change once the catalogue is built.
class KxPropertyDefinition {
 public:
  KxPropertyDefinition(int id, int type, const KxString& identifier, const KxString& defaultText,
                       const KxString& description);
  ~KxPropertyDefinition();

  int GetID() const { return m_id; }
  // Value-type code of KxPropertyValue; derived from the identifier's second token.
  int GetType() const { return m_type; }
  const KxString& GetIdentifier() const { return m_identifier; }
  // Documentation only ("KX_TRUE", "<1,1,1>", "Identity" …): nothing parses it.
  const KxString& GetDefaultText() const { return m_defaultText; }
  // "<br>" marks a line break.
  const KxString& GetDescription() const { return m_description; }
  // RS hash of the identifier.
  unsigned int GetIdentifierHash() const { return m_hash; }

 private:
  friend class KxAPIProperties;
  int m_id;
  int m_type;
  KxString m_identifier;
  KxString m_defaultText;
  KxString m_description;
  unsigned int m_hash = 0;
};

using KxPropertyDefinitionPtrArray = KxAEX<KxPropertyDefinition*, KxANRC<KxPropertyDefinition*>,
                                           KxADP*, KxANP<KxPropertyDefinition*, KxADP*>>;

class KxAPIProperties : public KxObject {
 public:
  // Fills the catalogue (CreateDefinitions, then ComputeTypesAndHashes). With
  // createDefinitions false the catalogue starts empty; used to check a partial one.
  explicit KxAPIProperties(bool createDefinitions = true);
  ~KxAPIProperties() override;

  // The global catalogue, built before the program's entry point runs; never null.
  static const KxAPIProperties* GetInstance();

  // Appends one row with the given type (the build passes 0). False when the row
  // cannot be stored; the catalogue stays usable without it.
  bool AddDefinition(int id, int type, KxString identifier, KxString defaultText,
                     KxString description);
  // Adds the library's whole vocabulary in catalogue order.
  void CreateDefinitions();
  // Sets type and identifier hash of every row from its identifier.
  void ComputeTypesAndHashes();
  const KxPropertyDefinitionPtrArray& GetDefinitions() const { return m_definitions; }

  // Identifier of the last row with the ID; empty when there is none.
  KxString GetIdentifier(int id) const;
  // The row of an identifier, or null. Rows are found by hash, then the texts are
  // compared, so a text that only shares a hash with an identifier is no match.
  const KxPropertyDefinition* FindDefinition(const KxString& identifier) const;

  // Printed name of a value-type code; "N/A" for 0 and codes outside 1..12.
  static KxString GetValueTypeName(int type);
  // 15900..16000 and from 50000: IDs the user defines, which no row describes.
  static bool IsUserPropertyID(int id);
  // Every property ID the library implements (the rows' IDs plus 15900 and 50000):
  // 50000 first, then ascending, except that 1007 follows 1012. Not thread-safe: one
  // shared list is rebuilt at each call.
  static KxIntArray GetAllPropertyIDs();
  // Developer check of the global catalogue against GetAllPropertyIDs: traces each ID
  // without a row. Note the sense: true when at least one ID has no row, false when
  // the catalogue is complete.
  static bool Init();
  // The same check against a given catalogue.
  static bool Init(const KxAPIProperties& catalogue);

 private:
  KxPropertyDefinitionPtrArray m_definitions;
};

// Identifier of the first row with the ID; "N/A" when there is none.
KxString KxPropertyIDToText(int id);
// Constant name of a property class ("KX_CT_VIEW_TEXT"); "N/A" for any other value.
KxString KxPropertyClassToText(int classID);
// Length of the object-ID path of a class; -1 when the class has no fixed length.
int KxPropertyClassNumObjectIDs(int classID);
