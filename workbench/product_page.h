#pragma once

// The product's web page: the manual shipped beside the executable, so that help also
// works in a classroom without a network.

#include <QString>
#include <QUrl>

class QWidget;
class TDialogs;

// appDir ends with a separator.
QUrl ProductPageUrl(const QString& appDir);
// Help command and the about box's link: opens the product's web page through dialogs.
// A missing page or a browser that cannot be started is reported in the error box.
bool OpenProductPage(const QString& appDir, TDialogs& dialogs, QWidget* parent = nullptr);
