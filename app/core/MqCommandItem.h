#pragma once
// One command of the application's command language: the library's item with a help
// text, the minimum parameter count, the object-class type of commands that object
// classes contribute (0 for the static commands), and the position of a secret parameter
// (a password), which echoed lines show as "*****".
#include "KxCommandItem.h"  // base class

// One row of the static command table.
struct MqCommandRecord {
  int m_iID;
  const char16_t* m_pToken;
  int m_iFlags;
  unsigned char m_ucMinParameters;
  const char16_t* m_pParameters;
  const char16_t* m_pDescription;
  const char16_t* m_pHelp;
};

class MqCommandItem : public KxCommandItem {
 public:
  MqCommandItem();
  MqCommandItem(int id, const char16_t* token, int flags, const char16_t* parameters,
                const char16_t* description, const char16_t* help, unsigned char minParameters);
  ~MqCommandItem() override;

  void SetFromRecord(const MqCommandRecord& row);
  const KxString& GetHelp() const { return m_sHelp; }
  unsigned char GetMinParameters() const { return m_ucMinParameters; }
  // True when the type is not 0; `type` receives it when given.
  bool GetObjectClassType(int* type) const;
  int GetObjectClassType() const { return m_iObjectClassType; }
  void SetObjectClassType(int type) { m_iObjectClassType = type; }
  // 1-based position of the parameter never to be shown; 0 for none.
  int GetSecretParameter() const { return m_iSecretParameter; }
  void SetSecretParameter(int position) { m_iSecretParameter = position; }

 private:
  KxString m_sHelp;
  unsigned char m_ucMinParameters = 0;
  int m_iObjectClassType = 0;
  int m_iSecretParameter = 0;
};
