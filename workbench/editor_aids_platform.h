#pragma once

// The few places where the editor aids reach the desktop: running a dialog modally,
// the information beep, the standard error box and the system's web browser. Each is
// a replaceable function, so tests can answer dialogs, count beeps and catch error
// boxes without a person and without launching anything.

#include <QString>
#include <QUrl>
#include <functional>

class QDialog;
class QWidget;

namespace EditorAidsPlatform {

// Runs the dialog modally and returns its result (QDialog::Accepted or Rejected).
using TExecDialog = std::function<int(QDialog&)>;
// The system's information beep.
using TBeep = std::function<void()>;
// The toolkit's standard error box with the given text.
using TShowError = std::function<void(QWidget* parent, const QString& text)>;
// Opens an address in the system's web browser; false when that failed.
using TOpenUrl = std::function<bool(const QUrl& url)>;

int ExecDialog(QDialog& dialog);
void Beep();
void ShowError(QWidget* parent, const QString& text);
bool OpenUrl(const QUrl& url);

// Each setter returns the previous function; an empty function restores the default.
TExecDialog SetExecDialog(TExecDialog f);
TBeep SetBeep(TBeep f);
TShowError SetShowError(TShowError f);
TOpenUrl SetOpenUrl(TOpenUrl f);

}  // namespace EditorAidsPlatform

// The product's web page: the manual shipped beside the executable, so that help also
// works in a classroom without a network. appDir ends with a separator.
QUrl ProductPageUrl(const QString& appDir);
// Help command and the about box's link: opens the product's web page. A missing page
// or a browser that cannot be started is reported in the standard error box.
bool OpenProductPage(const QString& appDir, QWidget* parent = nullptr);
