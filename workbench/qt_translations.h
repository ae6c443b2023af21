#pragma once

// The toolkit's own texts (file and print dialogs, message-box buttons, the editor's
// context menu) in Slovak, so a pupil meets one language only.

class QCoreApplication;
class QString;

// Loads "qtbase_sk.qm" from beside the executable (appDir/translations/) or else from
// the toolkit's translations folder, installs it in app and makes Slovak the default
// locale. False when no translation file was found; the toolkit's texts stay English.
bool InstallSlovakTranslations(QCoreApplication& app, const QString& appDir);
