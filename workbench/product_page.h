#pragma once

// The product's web page: the manual shipped beside the executable, so that help also
// works in a classroom without a network (shown in the workbench's help window).

#include <QString>
#include <QUrl>

// appDir ends with a separator.
QUrl ProductPageUrl(const QString& appDir);
