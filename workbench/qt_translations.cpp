#include "workbench/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace {

// Qt 6 asks for the standard button texts ("&Yes", "Cancel", ...) under the context
// "QPlatformTheme", which the Slovak file does not have yet; it still holds them under
// "QDialogButtonBox", where Qt 5 asked. This hands the one context the other's texts.
class TButtonTextTranslator : public QTranslator {
 public:
  TButtonTextTranslator(const QTranslator& base, QObject* parent)
      : QTranslator(parent), Base(base) {}

  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    if (qstrcmp(context, "QPlatformTheme") != 0) return {};
    QString text = Base.translate("QDialogButtonBox", sourceText, disambiguation, n);
    // Qt 5 wrote "&Cancel" where Qt 6 writes "Cancel".
    if (text.isEmpty() && sourceText && sourceText[0] != '&')
      text = Base.translate("QDialogButtonBox", ("&" + QByteArray(sourceText)).constData(),
                            disambiguation, n)
                 .remove('&');
    return text;
  }
  bool isEmpty() const override { return false; }

 private:
  const QTranslator& Base;
};

}  // namespace

bool InstallSlovakTranslations(QCoreApplication& app, const QString& appDir) {
  const QLocale slovak(QLocale::Slovak, QLocale::Slovakia);
  QLocale::setDefault(slovak);
  // Owned by the application, so they live as long as the texts they translate.
  auto* translator = new QTranslator(&app);
  const QStringList folders = {appDir + "/translations",
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
  for (const QString& folder : folders) {
    if (translator->load(slovak, "qtbase", "_", folder)) {
      app.installTranslator(translator);
      app.installTranslator(new TButtonTextTranslator(*translator, &app));
      return true;
    }
  }
  delete translator;
  return false;
}
