// The view case's texts: translation, number formats and selection label prefixes.
#include <QCoreApplication>
#include <cmath>

#include "KxDataManager.h"
#include "KxDatabase.h"
#include "KxQString.h"
#include "KxSelectionManager.h"
#include "KxVector.h"
#include "KxViewManager.h"
#include "MqDataManager.h"
#include "MqGlobals.h"
#include "MqViewCase.h"
#include "MqViewManager.h"

namespace {
// Falls back to "%g" while there is no view manager or its format is empty, so callers have a
// usable format.
KxString CaseValueFormat()
{
  MqViewManager* views = MqGetViewManager();
  if (!views || views->GetValueFormat().IsEmpty()) return KxString(u"%g");
  return views->GetValueFormat();
}
}  // namespace

KxString MqViewCase::Translate(const char* text, const char* comment)
{
  return KxQToKxString(QCoreApplication::translate("MqViewCase", text, comment));
}

// The format is used as a printf format for one double.
KxString MqViewCase::FormatValue(float value)
{
  return KxString::Formatted(~CaseValueFormat(), double(value));
}

KxString MqViewCase::FormatValue(float value, bool interpolated)
{
  KxString text = FormatValue(value);
  if (interpolated) text += u" (interpolated)";
  return text;
}

// Works in two passes: the number format is first repeated into one string, such as "%g, %g, %g",
// which then formats the three components.
KxString MqViewCase::FormatVector(const KxVector& vector)
{
  const KxString format = CaseValueFormat();
  const KxString joined = KxString::Formatted(u"%s, %s, %s", ~format, ~format, ~format);
  return KxString::Formatted(~joined, double(vector.x), double(vector.y), double(vector.z));
}

// Rounds the size up to 1, 2, 5 or 10 times a power of ten and keeps the sign. For 0.03 the power
// is -2 and the mantissa 3, giving 0.05; -120 gives -200. Values near zero return early, as they
// have no usable logarithm.
float MqViewCase::NiceNumber(float x)
{
  if (std::fabs(x) < 1e-30f) return 0.0f;
  const double a = std::log10(std::fabs(double(x)));
  const double p = std::floor(a);
  const double m = std::pow(10.0, a - p);
  const double n = m <= 1.0 ? 1.0 : m <= 2.0 ? 2.0 : m <= 5.0 ? 5.0 : 10.0;
  return float(std::pow(10.0, p) * n * (x < 0 ? -1.0 : 1.0));
}

// Types without a prefix here still become active, with an empty label.
void MqViewCase::SetSelectionMode(int type)
{
  KxSelectionManager* selection = GetSelectionManager();
  if (!selection) return;
  const char* prefix = type == 1    ? "Node: "
                       : type == 2  ? "Polygon: "
                       : type == 4  ? "Element: "
                       : type == 5  ? "Element Node: "
                       : type == 11 ? "3D Coordinate:"
                                    : nullptr;
  selection->SetSelectionType(type);
  selection->SetLabelText(prefix ? Translate(prefix, "") : KxString(u""));
}

// Looks the database up by the stored ID; a negative ID gives null.
KxDatabase* MqViewCase::GetDatabase() const
{
  KxDataManager* data = MqGetDataManager();
  return data && m_iDatabaseID >= 0 ? data->GetDatabase(m_iDatabaseID) : nullptr;
}
