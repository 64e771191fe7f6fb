#pragma once
// The application's pictures by name, for rich text: the reports name a picture in an
// image tag, and the text browser that shows them hands the registered pictures to its
// document. The main window registers the element-type pictures under their display
// names at start-up.
#include <QImage>  // pictures are returned by value
#include <QString>

class QTextDocument;

// Replaces a picture of the same name; a null picture removes the name.
void MqRegisterImage(const QString& name, const QImage& image);
bool MqHasRegisteredImage(const QString& name);
// A null picture when the name is not registered.
QImage MqGetRegisteredImage(const QString& name);
void MqClearRegisteredImages();
// The report text as the toolkit's rich text reads it: image tags name their picture with
// "src" where the reports write "source".
QString MqAdaptReportHtml(const QString& report);
// Every registered picture added to the document as an image resource under its name.
void MqAddRegisteredImages(QTextDocument& document);
