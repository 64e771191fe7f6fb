#pragma once
// The appearance and text blocks of a KxF file: colours and materials (text files),
// textures (binary files), descriptions, user blocks, internal strings and stored
// commands.
#include "KxArray.h"
#include "KxOKxFBlocks.h"
#include "KxString.h"
#include "KxVector.h"

// "*COLORS": RGB colours, optionally with an ID each; 0..1 once read.
class KxFColorBlock : public KxFBlock {
 public:
  KxFColorBlock(KxFParser* parser, int id);
  ~KxFColorBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumColors; }
  void FreeBlock() override;

  bool HasIDs() const { return m_bWithID; }
  bool IsByteColors() const { return m_bByteColors; }
  // Red, green, blue per colour; empty before ReadBlock.
  const KxVectorArray& GetColors() const { return m_aColors; }
  const KxIntArray& GetIDs() const { return m_aIDs; }

 private:
  bool m_bWithID = false;
  bool m_bByteColors = true;
  KxVectorArray m_aColors;
  KxIntArray m_aIDs;
  int m_iNumColors = 0;
};

// "*MATERIALS": one lighting material.
class KxFMaterialBlock : public KxFBlock {
 public:
  KxFMaterialBlock(KxFParser* parser, int id);
  ~KxFMaterialBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return 1; }
  void FreeBlock() override { m_bDataRead = false; }

  float m_afAmbient[3] = {0.2f, 0.2f, 0.2f};
  float m_afDiffuse[3] = {0.8f, 0.8f, 0.8f};
  float m_afSpecular[3] = {0.0f, 0.0f, 0.0f};
  float m_afEmissive[3] = {0.0f, 0.0f, 0.0f};
  float m_fShininess = 0.0f;
  float m_fAlpha = 1.0f;
};

// "*TEXTURES" (binary files only): one RGB image, three bytes per pixel.
class KxFTextureBlock : public KxFBlock {
 public:
  KxFTextureBlock(KxFParser* parser, int id);
  ~KxFTextureBlock() override;

  KxString GetInfoText() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  // Pixels (width x height).
  int GetNumItems() override;
  void FreeBlock() override;

  // Takes ownership of a buffer from new[] of width x height x 3 bytes.
  void SetTextureData(unsigned char* data);
  const unsigned char* GetTextureData() const { return m_pTextureData; }

  KxString m_sName;
  int m_iWidth = 0;
  int m_iHeight = 0;
  int m_iCategory = 0;  // 0 texture, 1 snapshot of a view

 private:
  // width x height x 3 in 64 bits; -1 for negative sizes.
  long long GetByteCount() const;

  unsigned char* m_pTextureData = nullptr;
};

// "*DESCRIPTION" (text files): the lines between "%BEGIN" and "%END".
class KxFDescriptionBlock : public KxFBlock {
 public:
  KxFDescriptionBlock(KxFParser* parser, int id);
  ~KxFDescriptionBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_sDescription.CountLines(); }
  void FreeBlock() override { m_bDataRead = false; }

  const KxString& GetDescription() const { return m_sDescription; }
  // The text to write.
  void SetDescription(const KxString& text)
  {
    m_sDescription = text;
    m_bParsed = true;
  }

 private:
  KxString m_sDescription;
};

// "*USER": content the library skips; writing it writes nothing.
class KxFUserBlock : public KxFBlock {
 public:
  KxFUserBlock(KxFParser* parser, int id);
  ~KxFUserBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override { return true; }
  int GetNumItems() override { return 0; }
  void FreeBlock() override {}
};

// "*INTERNALSTRING": one text the library stores for itself.
class KxFInternalStringBlock : public KxFBlock {
 public:
  KxFInternalStringBlock(KxFParser* parser, int id);
  ~KxFInternalStringBlock() override;

  KxString GetInfoText() override;
  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_sString.GetLength(); }
  // The text stays: it is read once.
  void FreeBlock() override {}

  void SetString(const KxString& text) { m_sString = text; }
  const KxString& GetString() const { return m_sString; }

 private:
  KxString m_sString;
};

// "*PYXANTCOMMANDS" (text files, read only): command lines grouped into steps.
class KxFPyxantCommandBlock : public KxFBlock {
 public:
  KxFPyxantCommandBlock(KxFParser* parser, int id);
  ~KxFPyxantCommandBlock() override;

  bool ParseBlock() override;
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumSteps; }
  // Drops the commands and step records; the counts from the parse stay.
  void FreeBlock() override;

  const KxString& GetName() const { return m_sName; }
  bool IsStartup() const { return m_bStartup; }
  int GetNumSteps() const { return m_iNumSteps; }
  // Per step; valid after ReadBlock for 0 <= step < GetNumSteps().
  int GetNumCommands(int step) const { return m_aNumCommands[step]; }
  const KxString& GetCommand(int step, int k) const
  {
    return m_aCommands[m_aFirstCommand[step] + k];
  }
  const KxString& GetStepName(int step) const { return m_aStepNames[step]; }
  float GetStepTime(int step) const { return m_aStepTimes[step]; }
  int GetStepNumber(int step) const { return m_aStepNumbers[step]; }

 private:
  void DropSteps();

  int m_iNumSteps = 0;
  KxString m_sName;
  KxIntArray m_aNumCommands;
  // All command lines, step after step; m_aFirstCommand[s] is step s's first.
  KxStringArray m_aCommands;
  KxIntArray m_aFirstCommand;
  KxStringArray m_aStepNames;
  KxFloatArray m_aStepTimes;
  KxIntArray m_aStepNumbers;
  bool m_bStartup = false;
};
