#pragma once
// Steps that every Designer form of the application shares: naming and modality before the
// widgets are built, the finishing touches after them, the placeholder items of the forms'
// lists and the warning of a placeholder slot.
class QDialog;
class QString;
class QStringList;
class QTreeWidget;
class QWidget;

// Names the form when its creator passes a name (the generated set-up names it after its
// class otherwise) and sets its modality.
void MqFormBegin(QDialog* form, const char* name, bool modal);
// The same for a form that is a plain widget (a panel embedded in a window).
void MqFormBegin(QWidget* form, const char* name);

// After the generated set-up: the inner layout of every titled group sits at the top of the
// group's column, the buttons of every button group are numbered 0, 1, ... in the order they
// joined it, the form takes its design size enlarged to its minimum size hint, and from now
// on a change of the application's language runs the form's slot languageChange().
void MqFormFinish(QWidget* form);

// Empties a list and gives it its column headers and `count` items whose first column reads
// `text`, as the form shows it until the dialog class fills it.
void MqFormResetList(QTreeWidget* list, const QStringList& headers, const QString& text, int count);

// The toolkit warning of a slot the form declares for its dialog class but does not
// implement; `slot` is the class and signature, such as "MqAnimSetup_base::slotApply()".
void MqFormNotImplemented(const char* slot);
