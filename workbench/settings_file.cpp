/*
 * Finds, reads and writes the workbench's INI file through TProfileFile, converting between the
 * file's windows-1250 bytes and QString. Reading starts from a default TZubalSettings and falls
 * back key by key, so a damaged entry costs only that entry. Writing loads the existing file
 * first, so keys this code does not know survive, then saves everything in one call.
 */
#include "workbench/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include "scene/room_scene.h"
#include "workbench/dialogs.h"
#include "workbench/editor_setup.h"
#include "workbench/profile_file.h"

namespace {

// The smallest bottom or browser area stored, and what a smaller one is stored as.
constexpr int MinAreaSize = 10;
// For example, a collapsed area of 4 pixels is stored as 30, while 10 is stored as it is.
constexpr int RaisedAreaSize = 30;

// Latin-1 serves when Qt offers no windows-1250 decoder.
QString FromCp1250(const QByteArray& bytes) {
  QStringDecoder decode("windows-1250");
  return decode.isValid() ? QString(decode(bytes)) : QString::fromLatin1(bytes);
}

// The same fallback as FromCp1250, so text written this way reads back the same way.
QByteArray ToCp1250(const QString& text) {
  QStringEncoder encode("windows-1250");
  return encode.isValid() ? QByteArray(encode(text)) : text.toLatin1();
}

// Optional sign and decimal digits within 32 bits; anything else gives fallback.
int ReadInteger(const TProfileFile& ini, const char* section, const char* key, int fallback) {
  bool ok = false;
  // The fallback's own digits stand in for a missing key; base 10 makes text like "0x10" or a
  // number beyond 32 bits fail and give fallback.
  const int value = ini.ReadString(section, key, QByteArray::number(fallback)).toInt(&ok, 10);
  return ok ? value : fallback;
}

}  // namespace

QString SettingsFilePath(const QString& appDir, const QString& userDir) {
  const QString beside = appDir + SettingsFileName;
  const QFileInfo folder(appDir);
  // An existing file beside the executable is used even when its folder cannot be written.
  if (QFileInfo::exists(beside) || (folder.isDir() && folder.isWritable())) return beside;
  return userDir + SettingsFileName;
}

QString UserSettingsDir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/zubal/";
}

TZubalSettings ReadSettings(const QString& path) {
  TProfileFile ini;
  ini.Load(path);
  TZubalSettings s;
  const TZubalSettings defaults;
  s.LastTip = ReadInteger(ini, "Tips", "LastTip", defaults.LastTip);
  s.ShowTips = FromCp1250(ini.ReadString("Tips", "ShowTips", ToCp1250(defaults.ShowTips)));
  s.EditorWidth = ReadInteger(ini, "Sizes", "EditorWidth", defaults.EditorWidth);
  s.BottomHeight = ReadInteger(ini, "Sizes", "BottomHeight", defaults.BottomHeight);
  // A missing key counts as maximized; any value but exactly "TRUE", "true" included, does not.
  s.Maximized = ini.ReadString("Sizes", "Maximized", "TRUE") == "TRUE";
  s.CodeViewWidth = ReadInteger(ini, "Sizes", "CodeViewWidth", defaults.CodeViewWidth);
  s.Delay = ReadInteger(ini, "Zubal", "Delay", defaults.Delay);
  if (s.Delay < 0) s.Delay = defaults.Delay;
  s.EditorFontSize = std::clamp(ReadInteger(ini, "Editor", "FontSize", defaults.EditorFontSize),
                                kMinEditorFontPixels, kMaxEditorFontPixels);
  bool zoomOk = false;
  const double zoom = ini.ReadString("Zubal", "Zoom", "1").toDouble(&zoomOk);
  // zoom == zoom is false only for NaN, which clamp could not order; other values, infinity
  // included, are brought into MinZoom to MaxZoom.
  s.RoomZoom = zoomOk && zoom == zoom ? std::clamp(zoom, MinZoom, MaxZoom) : defaults.RoomZoom;
  s.ClassServer = FromCp1250(ini.ReadString("Trieda", "Server", ""));
  s.ClassCode = FromCp1250(ini.ReadString("Trieda", "Kod", ""));
  s.ClassName = FromCp1250(ini.ReadString("Trieda", "Meno", ""));
  return s;
}

bool WriteSettings(const QString& path, const TZubalSettings& settings, TDialogs& dialogs,
                   QWidget* parent) {
  // Only the bottom and browser areas go through this; the editor width is stored as given.
  const auto area = [](int size) { return size < MinAreaSize ? RaisedAreaSize : size; };
  TProfileFile ini;
  ini.Load(path);
  ini.WriteString("Tips", "LastTip", QByteArray::number(settings.LastTip));
  // Upper-cased on writing, while reading needs exactly "TRUE".
  ini.WriteString("Tips", "ShowTips", ToCp1250(settings.ShowTips.toUpper()));
  ini.WriteString("Sizes", "EditorWidth", QByteArray::number(settings.EditorWidth));
  ini.WriteString("Sizes", "BottomHeight", QByteArray::number(area(settings.BottomHeight)));
  ini.WriteString("Sizes", "CodeViewWidth", QByteArray::number(area(settings.CodeViewWidth)));
  ini.WriteString("Sizes", "Maximized", settings.Maximized ? "TRUE" : "FALSE");
  ini.WriteString("Zubal", "Delay", QByteArray::number(settings.Delay));
  ini.WriteString("Editor", "FontSize", QByteArray::number(settings.EditorFontSize));
  // Six significant digits: a zoom of 1.25 is stored as "1.25".
  ini.WriteString("Zubal", "Zoom", QByteArray::number(settings.RoomZoom, 'g', 6));
  // A line break in a value would start a key of its own.
  const auto oneLine = [](const QString& text) {
    return ToCp1250(QString(text).replace('\r', ' ').replace('\n', ' '));
  };
  // The class section is written only when there is a server to store or one already stored to
  // overwrite, so a file that never had one gets no empty section.
  if (!settings.ClassServer.isEmpty() || !ini.ReadString("Trieda", "Server", "").isEmpty()) {
    ini.WriteString("Trieda", "Server", oneLine(settings.ClassServer));
    ini.WriteString("Trieda", "Kod", oneLine(settings.ClassCode));
    ini.WriteString("Trieda", "Meno", oneLine(settings.ClassName));
  }
  // When Save fails, the error box names the path with the platform's separators.
  if (ini.Save(path)) return true;
  dialogs.Error(
      parent, QStringLiteral("Nedá sa zapisovať do súboru %1").arg(QDir::toNativeSeparators(path)));
  return false;
}
