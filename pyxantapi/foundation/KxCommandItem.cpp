/*
 * Builds, copies and describes a single command entry, and decides from its flags whether the
 * command may run here and, if not, which flag is to blame.
 */
#include "KxCommandItem.h"

// The class-name text stays the one the root class wrote.
KxCommandItem::KxCommandItem() : m_iID(-1), m_iFlags(0) {}

KxCommandItem::KxCommandItem(int id, const char16_t* token, int flags,
                             const char16_t* parameterText, const char16_t* description)
    : m_iID(id),
      m_sToken(token ? token : u""),
      m_iFlags(flags),
      m_sParameterText(parameterText ? parameterText : u""),
      m_sDescription(description ? description : u"")
{}

KxCommandItem::KxCommandItem(const KxCommandItem& other)
    : KxObject(),
      m_iID(other.m_iID),
      m_sToken(other.m_sToken),
      m_iFlags(other.m_iFlags),
      m_sParameterText(other.m_sParameterText),
      m_sDescription(other.m_sDescription)
{}

KxCommandItem& KxCommandItem::operator=(const KxCommandItem& other)
{
  m_iID = other.m_iID;
  m_sToken = other.m_sToken;
  m_iFlags = other.m_iFlags;
  m_sParameterText = other.m_sParameterText;
  m_sDescription = other.m_sDescription;
  return *this;
}

KxCommandItem::~KxCommandItem() = default;

KxString KxCommandItem::GetParameterText() const
{
  return m_sParameterText;
}

KxString KxCommandItem::GetDescription() const
{
  return m_sDescription;
}

// The reasons are tested in a fixed order, so only the first that applies is reported: flags 24 (8
// and 16) give 16, even when internal commands are allowed. Flags 9 are not exactly 1, so the
// internal test still applies to them. Flags 0 pass every test and count as available. The reason
// is written only when the answer is false.
bool KxCommandItem::IsAvailable(int* reason, bool allowInternal) const
{
  int why = 0;
  if (m_iFlags == kEveryPlatform)
    return true;
  else if (m_iFlags & kDisabled)
    why = kDisabled;
  else if (m_iFlags & kObsolete)
    why = kObsolete;
  else if (m_iFlags & kOtherPlatform)
    why = kOtherPlatform;
  else if ((m_iFlags & kInternal) && !allowInternal)
    why = kInternal;
  else
    return true;
  if (reason) *reason = why;
  return false;
}
