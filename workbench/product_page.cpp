#include "workbench/product_page.h"

#include <QFileInfo>

#include "workbench/dialogs.h"
#include "world/file_messages.h"

QUrl ProductPageUrl(const QString& appDir) {
  return QUrl::fromLocalFile(appDir + QStringLiteral("help/index.html"));
}

bool OpenProductPage(const QString& appDir, TDialogs& dialogs, QWidget* parent) {
  const QUrl url = ProductPageUrl(appDir);
  if (QFileInfo::exists(url.toLocalFile()) && dialogs.OpenUrl(url)) return true;
  dialogs.Error(parent,
                QString::fromStdString(CannotOpenFileText(url.toLocalFile().toStdString())));
  return false;
}
