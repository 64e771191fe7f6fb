#pragma once
// KxCommandItem: one command of the command language, named by its token of one or more
// words ("view reset"), with its availability flags and help texts.
#include "KxObject.h"
#include "KxOTemplateArray.h"  // the item arrays below
#include "KxString.h"

class KxCommandItem : public KxObject {
 public:
  // Availability flags.
  enum : int {
    kEveryPlatform = 1,  // exactly 1: always available
    kWindowsBuild = 2,   // available in this build, which behaves as the Windows build
    kOtherPlatform = 4,  // unavailable here (reason 4)
    kInternal = 8,       // developer command: unavailable unless internal commands are allowed
    kDisabled = 16,      // dropped when added to a table that does not keep disabled items
    kObsolete = 32,
  };

  KxCommandItem();  // ID -1, flags 0, empty texts
  // Null texts stay empty.
  KxCommandItem(int id, const char16_t* token, int flags, const char16_t* parameterText,
                const char16_t* description);
  KxCommandItem(const KxCommandItem& other);
  KxCommandItem& operator=(const KxCommandItem& other);
  ~KxCommandItem() override;

  virtual KxString GetParameterText() const;
  virtual KxString GetDescription() const;
  // False when unavailable, with the reason (4, 8, 16 or 32) when asked for.
  virtual bool IsAvailable(int* reason, bool allowInternal) const;

  int GetID() const { return m_iID; }
  const KxString& GetToken() const { return m_sToken; }
  void SetToken(const KxString& token) { m_sToken = token; }
  int GetFlags() const { return m_iFlags; }

 protected:
  int m_iID;
  KxString m_sToken;
  int m_iFlags;
  KxString m_sParameterText;
  KxString m_sDescription;
};

// Owning array of items, the form in which commands are handed to a table.
class KxCommandItemArray
    : public KxAEX<KxCommandItem*, KxANRC<KxCommandItem*>, KxADP*, KxANP<KxCommandItem*, KxADP*>> {
};
