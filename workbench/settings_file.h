// The workbench's persisted state: "zubal.ini" in AppDir, read once at start-up and
// written once when the main window is destroyed.
#pragma once

#include <QString>

class QWidget;
class TDialogs;

// The values the main window keeps between runs, with the defaults of a missing file.
struct TZubalSettings {
  int LastTip = 0;  // the tips dialog counts up before it shows: a fresh start shows tip 1
  QString ShowTips = "TRUE";  // as read: only exactly "TRUE" shows the tips at start
  int EditorWidth = 450;      // PanelProgram
  int BottomHeight = 160;     // BottomPanel
  bool Maximized = true;      // read as: the value is exactly "TRUE"
  int CodeViewWidth = 185;    // Panel1, the browser area
  int Delay = 0;              // step delay in milliseconds, never negative
  int EditorFontSize = 13;    // pixel height of the editor's letters, 8 to 40
  double RoomZoom = 1;        // the room view's zoom, 0.25 to 4
  // The class menu's last login, for its form: never a session, token or secret word.
  QString ClassServer{};
  QString ClassCode{};
  QString ClassName{};
};

inline constexpr char SettingsFileName[] = "zubal.ini";

// Where the settings live. appDir and userDir end with a separator. A zubal.ini beside
// the executable wins (a portable copy on a USB stick keeps its settings with it), and
// so does the executable's folder when it can be written; an installed program's folder
// cannot, so its settings go to userDir (the user's configuration folder for zubal).
QString SettingsFilePath(const QString& appDir, const QString& userDir);

// The user's configuration folder for zubal (~/.config/zubal/), ending with "/".
QString UserSettingsDir();

// Reads the settings file at path. Never fails: a missing file, section or key, a number
// that is not a decimal integer and a negative Delay each give that key's default; a
// font size outside its bounds is brought to the nearest one.
TZubalSettings ReadSettings(const QString& path);

// Writes the settings into the file at path, keeping whatever else the file holds. The
// file is replaced in one step; when that fails, dialogs' error box shows "Nedá sa zapisovať do
// súboru <path>", the previous file stays as it was and the result is false. The bottom and browser
// areas are stored as 30 when they are below 10 pixels (a collapsed area would stay invisible for
// ever); the editor width is stored as it is.
bool WriteSettings(const QString& path, const TZubalSettings& settings, TDialogs& dialogs,
                   QWidget* parent = nullptr);
