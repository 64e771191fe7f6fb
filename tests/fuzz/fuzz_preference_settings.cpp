// The preference and model-export keys as a damaged or hand-edited settings file hands
// them over: the preferences, folds, KxF and KxFx export dialogs read any stored text without crashing, every list keeps
// an item selected, and what OK writes is read back to the same widgets (after one write,
// which turns values that did not read into the widgets' own).
//
// Input: records of a key selector, a value kind and the value's bytes.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzApplication.h"
#include "FuzzSupport.h"
#include "KxQColorWell.h"
#include "MqPreferencesDialog.h"
#include "MqKxFExportDialog.h"
#include "MqKxFxExportDialog.h"
#include "MqSettings.h"
#include "MqTrFoldsPreferencesDialog.h"

namespace {

// The part before the first slash of each key must also be among the groups cleared in
// LLVMFuzzerTestOneInput, or a stored value would survive into the next input and a failure would
// no longer depend on one input alone. The position matters too: the selector is an index, so
// inserting a key shifts what existing inputs choose.
const char* const kxpref_Keys[] = {"Preferences/BackgroundColor",
                                   "Preferences/TextColor",
                                   "Preferences/SmoothShading",
                                   "Preferences/MaxFPS",
                                   "Preferences/ViewDirection",
                                   "Preferences/PartHighlightMode",
                                   "Preferences/BoxLocatorPickRadius",
                                   "Preferences/ImageFileFormat",
                                   "Preferences/Projection",
                                   "Preferences/FastSingleFrameDrawing",
                                   "Preferences/LogoFilename",
                                   "Preferences/LogoPosition",
                                   "Preferences/LogoXScale",
                                   "Preferences/LogoYOffset",
                                   "AbaqusODB/AutoConvert",
                                   "Marc/MentatLinearExpansion",
                                   "Preferences/3DConnexion3DMouseRotationSensitivity",
                                   "TarvolkCloud/URL",
                                   "TarvolkCloud/UploadId",
                                   "Preferences/Transvalor/FoldsShowDefault",
                                   "Preferences/Transvalor/FoldsColor",
                                   "Preferences/Transvalor/FoldsPointSize",
                                   "Preferences/Transvalor/FoldsPartDrawStyle",
                                   "Preferences/Transvalor/FoldsDieColor",
                                   "Preferences/Transvalor/FoldsDieDrawStyle",
                                   "ExportKxF/CompressDataBlocks",
                                   "ExportKxF/PolygonModelWithoutElementData",
                                   "ExportKxF/FirstOrderNodesOnly",
                                   "ExportKxF/PreviewImageWidth",
                                   "ExportKxF/PreviewImageHeight",
                                   "ExportKxF/Format",
                                   "ExportKxFx/StartAnimOnOpen",
                                   "ExportKxFx/EncryptFile",
                                   "ExportKxFx/PreviewImageWidth",
                                   "ExportKxFx/Format",
                                   "ExportKxFx/CompressionLevel",
                                   "ExportKxFx/RelativeValues"};
const int kxpref_NumKeys = sizeof(kxpref_Keys) / sizeof(kxpref_Keys[0]);

// Mixes well-formed values, values just out of range and raw text, so that both the parsing and
// the range handling of a dialog are reached. The result is always text, whatever the key expects.
QString kxpref_Value(fuzz::Input& in)
{
  switch (in.Pick(5)) {
    case 0:
      return QString::number(in.Int32());
    case 1:
      // 17 significant digits are enough to identify a double exactly.
      return QString::number(in.Double(), 'g', 17);
    case 2:
      // The remainder keeps its sign, so the first part runs from -299 to 299 (-310 gives -10) and
      // can leave the 0 to 255 range that the two bytes stay in.
      return QStringLiteral("%1 %2 %3").arg(in.Int32() % 300).arg(in.Byte()).arg(in.Byte());
    case 3:
      // Gives -1 to 10: small indices, with -1 just below the first one.
      return QString::number(in.Pick(12) - 1);
    default: {
      const std::string bytes = in.Bytes(in.Pick(40));
      // The explicit length keeps zero bytes inside the text instead of ending it there.
      return QString::fromUtf8(bytes.data(), int(bytes.size()));
    }
  }
}

// The state of every list, check box, number field and colour well, as one text.
QString kxpref_State(const QWidget& dialog)
{
  QString state;
  for (const QComboBox* combo : dialog.findChildren<QComboBox*>()) {
    // A list without items has index -1 and so aborts here as well.
    if (combo->currentIndex() < 0 || combo->currentIndex() >= combo->count()) std::abort();
    state += QString::number(combo->currentIndex()) + u';';
  }
  for (const QCheckBox* box : dialog.findChildren<QCheckBox*>())
    state += box->isChecked() ? u'1' : u'0';
  // The search goes down through all descendants, so the edit field inside a spin box is included.
  for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) state += edit->text() + u';';
  for (const KxQColorWell* well : dialog.findChildren<KxQColorWell*>()) {
    const KxColor3ub c = well->GetColor();
    state += QStringLiteral("%1 %2 %3;").arg(c.r).arg(c.g).arg(c.b);
  }
  return state;
}

// The dialogs live one after another, each gone before the next is built. The first normalises the
// stored values, the second shows what the first wrote, and the third must show the same as the
// second.
template <class Dialog>
void kxpref_RoundTrip()
{
  QString written;
  {
    Dialog first;
    // Called only for its check of the lists; the text may still differ from later ones.
    kxpref_State(first);
    first.WriteSettings();
  }
  {
    Dialog second;
    // Taken before the second write, so that write is what the third dialog is compared on.
    written = kxpref_State(second);
    second.WriteSettings();
  }
  Dialog third;
  if (kxpref_State(third) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  MqApplication* application = fuzz::Application();
  MqSettings* settings = application ? application->GetSettings() : nullptr;
  if (!settings) return 0;
  // The settings belong to the application, so values left by an earlier input or written by its
  // dialogs are removed first.
  for (const char* group :
       {"Preferences", "AbaqusODB", "Marc", "TarvolkCloud", "ExportKxF", "ExportKxFx"})
    settings->remove(QString::fromLatin1(group));
  fuzz::Input in(data, size);
  // At most 64 records are stored; a key chosen twice keeps its last value.
  for (int records = 0; records < 64 && !in.Empty(); records++) {
    const char* key = kxpref_Keys[in.Pick(kxpref_NumKeys)];
    settings->setValue(QString::fromLatin1(key), kxpref_Value(in));
  }
  // The settings are not reset between these calls, so each dialog also meets what the earlier
  // ones wrote.
  kxpref_RoundTrip<MqPreferencesDialog>();
  kxpref_RoundTrip<MqTrFoldsPreferencesDialog>();
  kxpref_RoundTrip<MqKxFExportDialog>();
  kxpref_RoundTrip<MqKxFxExportDialog>();
  return 0;
}
