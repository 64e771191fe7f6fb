// The application's base of every direct solver reader: the readers that parse a
// solver's own files themselves. Beyond the file contract of KxFEMReader it adds the
// reader kind that tells a direct reader from the readers over the FE kit, an optional
// reader menu in the main window, hooks around the drawing of a frame and after a
// rebuilt display model, and the context under which the reader's texts are translated.
//
// The data interface calls the file operations on the reader of one database; the main
// window asks the registered prototype once for its menu and sends item states and
// activations to the reader of the database shown in the active view case; the view case
// calls the hooks. Everything runs on the GUI thread.
#ifndef MQFEMREADER_H
#define MQFEMREADER_H

#include "KxFEMReader.h"  // base class
#include "KxString.h"     // the translation context

class KxDatabase;
class KxDrawContext;
class KxIntStringArray;
class KxView;
class MqApplication;

// Who asks a reader: the application and the database of the view case concerned (the
// reader's own database). Both null after construction.
struct MqReaderCallContext {
  MqApplication* m_pApplication = nullptr;
  KxDatabase* m_pDatabase = nullptr;
};

// What a menu item or reader command asks of its caller after it ran.
struct MqReaderCommandResult {
  bool m_bReloadDatabase = false;  // reload the database
  bool m_bRedrawViews = false;     // redraw every view that shows the database
  KxString m_sMessage;             // on failure, the text shown to the user
};

class MqFEMReader : public KxFEMReader {
 public:
  // Flag bits of a menu item's state.
  enum : unsigned char { kItemDisabled = 1, kItemChecked = 2 };

  MqFEMReader();
  ~MqFEMReader() override;

  // 10 for every direct reader; never overridden below this class.
  int GetReaderKind() override;

  // Whether the reader offers a menu; asked once on the prototype. False here.
  virtual bool HasMenu();
  // The menu title and its (item ID, text) pairs in display order; a negative ID is a
  // separator whose text is ignored. False here: no menu.
  virtual bool GetMenu(KxString* title, KxIntStringArray* items);
  // The state bits of one item (the caller clears them first). False here, bits untouched.
  virtual bool GetMenuItemState(int itemID, unsigned char* flags, MqReaderCallContext* context);
  // Runs an item; on false the result's message (when not blank) is shown. Here: error
  // 2002 and false.
  virtual bool MenuItemActivated(int itemID, MqReaderCallContext* context,
                                 MqReaderCommandResult* result);
  // Around each drawn frame of a view case that shows the reader's database, and after
  // the view case rebuilt its display model. The results are not used; true here.
  virtual bool PreDrawFrame(KxDrawContext* drawContext, MqReaderCallContext* context, KxView* view,
                            int frameIndex, bool flag);
  virtual bool PostDrawFrame(KxDrawContext* drawContext, MqReaderCallContext* context, KxView* view,
                             int frameIndex, bool flag);
  virtual bool OnModelChanged();

  // The translation of a text under the reader's class-name context; the text itself
  // when there is no translator or no translation.
  KxString tr(const KxString& text, const KxString& comment = KxString()) const;

  // The reader behind a database's interface when it is a direct reader (an interface
  // type from 1000 up, a reader of kind 10 that is an MqFEMReader); null otherwise.
  static MqFEMReader* FromDatabase(KxDatabase* database);

 protected:
  KxString m_sClassName;  // translation context; empty unless the reader translates
};

#endif
