/*
 * Keeps one table from picture name to picture for the whole program and copies it into a
 * rich-text document, where image tags find the pictures by the same names.
 */
#include "MqImageRegistry.h"

#include <QHash>
#include <QTextDocument>
#include <QUrl>

namespace {
// Filled only on the GUI thread, like every reader of the reports.
QHash<QString, QImage>& RegisteredImages()
{
  static QHash<QString, QImage> images;
  return images;
}
}  // namespace

void MqRegisterImage(const QString& name, const QImage& image)
{
  if (image.isNull())
    RegisteredImages().remove(name);
  else
    RegisteredImages().insert(name, image);
}

bool MqHasRegisteredImage(const QString& name)
{
  return RegisteredImages().contains(name);
}

QImage MqGetRegisteredImage(const QString& name)
{
  return RegisteredImages().value(name);
}

void MqClearRegisteredImages()
{
  RegisteredImages().clear();
}

void MqAddRegisteredImages(QTextDocument& document)
{
  const QHash<QString, QImage>& images = RegisteredImages();
  // The key becomes the resource URL, so a tag must name its picture exactly as registered. A
  // picture registered later does not reach a document that was filled before.
  for (auto it = images.constBegin(); it != images.constEnd(); ++it)
    document.addResource(QTextDocument::ImageResource, QUrl(it.key()), it.value());
}

QString MqAdaptReportHtml(const QString& report)
{
  QString html = report;
  html.replace(QStringLiteral("<img source="), QStringLiteral("<img src="));
  return html;
}
