/*
 * Builds a local file URL for the manual under appDir's help folder.
 */
#include "workbench/product_page.h"

QUrl ProductPageUrl(const QString& appDir) {
  return QUrl::fromLocalFile(appDir + QStringLiteral("help/index.html"));
}
