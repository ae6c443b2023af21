#pragma once

// The main window: the program editor, the program browser, the message list and the
// robot's position, with every menu item and tool button built from the command table.
// The room pane (room_pane.h), the run controller (run_controller.h) and the task
// controller (task_controller.h) do their own jobs; the window wires them together.

#include <QMainWindow>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "language/parser.h"
#include "language/parser_error.h"
#include "workbench/command_id.h"
#include "workbench/command_state.h"
#include "workbench/dialogs.h"
#include "workbench/editor_print.h"

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QMenuBar;
class QScrollBar;
class QSplitter;
class QTimer;
class QToolButton;
class QTreeWidget;
class QsciScintilla;
class TEditorBookmarks;
class TImageView;
class TZubalLexer;
class TMiestnost;
class TZubal;
class TZubal_Parser;
class TZubal_Interpreter;
class TQtRunHost;
class TDebugSupportPlugin;
class TProgramBrowser;
class TRoomRenderer;
class TRoomPane;
class TRoomTools;
class TRunController;
class TRunTimeline;
class TRunHistory;
class TSettingsDlg;
class TNewRoomDlg;
class TPreviewForm;
class TdlgGoto;
class TAbout_Box;
class TTipsForm;
class THelpWindow;
class TAutoComplete;
class TCompletionProposal;
class TForm1;
class TTaskController;
class TClassController;

// ErrorList's list: the window's message list. The collector hands lines in code page
// 1250; the list shows them as Unicode.
class TFormMessageSink : public TZubal_Message_Sink {
 public:
  explicit TFormMessageSink(TForm1& form) : Form(form) {}
  void ClearMessages() override;
  void AddMessage(const std::string& line) override;

 private:
  TForm1& Form;
};

// How a save ended: written; abandoned in its dialog or at the overwrite question
// (nothing written, the caller goes on); or failed with the error box shown (the
// caller stops).
enum class TSaveResult { Saved, Abandoned, Failed };

// The status line's answer to New room while a program runs.
QString NewRoomRefusedText();
// The questions before a room changed by hand is lost: closing the window, New room,
// Open room, opening a program that brings its room, opening a task.
QString CloseRoomSaveQuestion();
QString NewRoomSaveQuestion();
QString OpenRoomSaveQuestion();
QString ProgramRoomSaveQuestion();
QString TaskRoomSaveQuestion();
// The window's caption: "Zubal++", then the program's file name when it has one, and " *"
// while the text is not saved, so the pupil sees which file a save would write.
QString WindowCaption(const QString& programFileName, bool modified);

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // dialogs answers every message box, file dialog and modal dialog of the window and of
  // the dialogs and aids it makes; null means the real ones.
  explicit TForm1(std::unique_ptr<TDialogs> dialogs = nullptr, QWidget* parent = nullptr);
  // appDir replaces the executable's folder (tests keep their settings file apart);
  // it must hold the resources (imgs/, pip.wav).
  TForm1(std::unique_ptr<TDialogs> dialogs, const QString& appDir, QWidget* parent = nullptr);
  ~TForm1() override;

  // --- The parts ---------------------------------------------------------------------
  // The room, its picture, zoom, building with the mouse and the robot by hand.
  TRoomPane* RoomPane() const { return Pane; }
  // The run parser, the interpreter, going back and the run state.
  TRunController* RunController() const { return Run; }
  // The task menu, the task header above the room and the task check.
  TTaskController* TaskController() const { return Tasks; }
  // The class menu: joining a class, its tasks, handing in.
  TClassController* ClassController() const { return Class; }
  // The room's picture (the room pane's) and the run parser (the run controller's).
  TImageView* Zubal3d() const;
  TZubal_Parser* RunParser() const;

  // --- Components, named as their object names -------------------------------------
  QMenuBar* MainMenu1() const { return MainMenu1Impl; }
  QSplitter* Splitter2() const { return Splitter2Impl; }  // between PanelTop and BottomPanel
  QWidget* PanelTop() const { return PanelTopImpl; }
  QSplitter* Splitter4() const { return Splitter4Impl; }  // between PanelProgram and the room
  QFrame* PanelProgram() const { return PanelProgramImpl; }
  QsciScintilla* Editor() const { return EditorImpl; }
  TZubalLexer* ZubalHighlighter1() const { return ZubalHighlighter1Impl; }
  QFrame* PanelProgramNavigator() const { return PanelProgramNavigatorImpl; }
  QFrame* BottomPanel() const { return BottomPanelImpl; }
  QSplitter* Splitter1() const { return Splitter1Impl; }  // between Panel1 and Panel3
  QFrame* Panel1() const { return Panel1Impl; }
  QTreeWidget* TreeView1() const { return TreeView1Impl; }
  QFrame* Panel2() const { return Panel2Impl; }
  QFrame* Panel3() const { return Panel3Impl; }
  QListWidget* ListBox1() const { return ListBox1Impl; }
  QMenu* CompilerPopupMenu() const { return CompilerPopupMenuImpl; }
  QFrame* Panel5() const { return Panel5Impl; }
  QFrame* Panel7() const { return Panel7Impl; }
  QLabel* StaticTextXPos() const { return StaticTextXPosImpl; }
  QLabel* StaticTextYPos() const { return StaticTextYPosImpl; }
  // Prints the program; its printer keeps the set-up's choice.
  TEditorPrint& SynEditPrint1() { return SynEditPrint1Impl; }
  // The template expander on Shift+Space, with the templates of "zubalpp.dci".
  TAutoComplete* AutoComplete() const { return AutoCompleteImpl; }
  // Refreshes the browser a moment after the last keystroke.
  QTimer* BrowserTimer() const { return BrowserTimerImpl; }
  // The dialogs, made once after the window and reused; the manual's window is made at
  // the first F1.
  TPreviewForm* PreviewForm() const { return PreviewFormImpl; }
  TdlgGoto* dlgGoto() const { return dlgGotoImpl; }
  TAbout_Box* About_Box() const { return About_BoxImpl; }
  TTipsForm* TipsForm() const { return TipsFormImpl; }
  TNewRoomDlg* NewRoomDlg() const { return NewRoomDlgImpl; }
  TSettingsDlg* SettingsDlg() const { return SettingsDlgImpl; }
  THelpWindow* HelpWindow() const { return HelpWindowImpl; }

  // --- State ---------------------------------------------------------------------------
  // The executable's folder, ending in "/"; resources and zubal.ini live there.
  const QString& AppDir() const { return AppDirValue; }
  // The program in the editor; empty for a new, unnamed program.
  const QString& ProgramFileName() const { return ProgramFileNameValue; }
  void SetProgramFileName(const QString& name) { ProgramFileNameValue = name; }
  // Where the room was last saved with Save as; empty at start.
  const QString& RoomFileName() const { return RoomFileNameValue; }
  void SetRoomFileName(const QString& name) { RoomFileNameValue = name; }
  // The tip shown last and whether the tips show at start ("TRUE"), as the settings keep them.
  int LastTip() const { return LastTipValue; }
  void SetLastTip(int tip) { LastTipValue = tip; }
  const QString& ShowTips() const { return ShowTipsValue; }
  void SetShowTips(const QString& show) { ShowTipsValue = show; }
  // Search again goes on from the caret (the search dialog's choice).
  bool SearchFromCaret() const { return SearchFromCaretValue; }

  TDialogs& Dialogs() { return *DialogsImpl; }

  // --- Rooms ---------------------------------------------------------------------------
  // Writes the room to RoomFileName, or runs SaveRoomAs when it is empty. True when the
  // room was written.
  bool SaveRoom();
  bool SaveRoomAs();
  // Before the room is replaced or the window closes: when the room was changed by hand
  // since it was made, loaded or saved, asks the question (Yes, No, Cancel). False when
  // the command must stop: Cancel, or Yes with a save that did not happen.
  bool AskToSaveRoom(const QString& question);
  // Loads a room file into the room; an unreadable or invalid file shows its error and
  // leaves the room as it was. True when loaded.
  bool LoadRoom(const QString& path);
  // The room's view after the room or the panel changed: the scroll bars set, the picture
  // centred.
  void SetupScrollBars();
  void CenterImage();

  // --- Browser -------------------------------------------------------------------------
  void RefreshBrowser();

  // --- Program files -------------------------------------------------------------------
  // Loads the program at path into the editor. On failure shows CannotOpenFileText
  // and keeps the editor, its modified flag and ProgramFileName as they were.
  bool LoadProgram(const QString& path);
  // LoadProgram, then the room file of the same name with ".zmm" when there is one
  // (Open program after its dialog; also a program named on the command line).
  bool OpenProgram(const QString& path);
  // Writes to ProgramFileName without a question, or runs SaveProgramAs if unnamed.
  TSaveResult SaveProgram();
  // Asks for a name (".zpp" added when it has no extension) and whether to overwrite.
  TSaveResult SaveProgramAs();
  // Asks before unsaved text is lost; false when the command is to stop.
  bool AskToSaveChanges(const QString& question);

  // Puts the program's file name and whether it is saved into the caption; called
  // wherever ProgramFileName changes (the modified flag is followed by itself).
  void ShowProgramName();

  // The editor's text with every line ended by CR LF: what the compiler is handed.
  QString EditorTextCrLf() const;

  // --- Messages and position ----------------------------------------------------------
  void AddMessage(const QString& line);
  void ClearMessages();
  // Shows the robot's zero-based column x and row y as x + 1 and y + 1.
  void ShowPosition(int x, int y);
  // The position callback of a run: keeps the marked line in view, repaints the
  // editor and shows the position.
  void OnVozadStep(int x, int y);

  // --- Current-statement mark ----------------------------------------------------------
  // Line (from 1) of the statement about to run; -1 or 0 marks nothing.
  int ExecutionLine() const { return ExecutionLineValue; }
  void SetExecutionLine(int line);
  // Puts the gutter arrow on ExecutionLine (and nowhere else).
  void PaintExecutionMark();

  TEditorBookmarks* Bookmarks() const { return BookmarksImpl; }

  // --- Commands by run state ----------------------------------------------------------
  // Greys out the menu items and buttons that cannot act in the current run state
  // (CommandEnabled decides). Cheap when the state has not changed; called wherever it
  // may change.
  void ShowRunState();
  // The run's state as the commands see it.
  TRunState RunState() const;
  // The menu item and the tool button of a command; null where its row has none.
  QAction* CommandAction(TCommandId id) const {
    return CommandActions[static_cast<std::size_t>(id)];
  }
  QToolButton* CommandButton(TCommandId id) const {
    return CommandButtons[static_cast<std::size_t>(id)];
  }
  // While a program runs or is checked the editor takes no input (held), yet it keeps the
  // keyboard focus, so keys typed afterwards, and F7 while stepping, still reach it.
  void HoldEditor(bool held);
  // --- Going back in a run (the run controller's) ----------------------------------------
  bool CanStepBack() const;
  bool GoToStatement(std::uint64_t statement);
  void EndRunHistory();

  // Whether a program run is active (until CompileAndRun returns) or a task is being
  // checked; the close question refuses while it is.
  virtual bool ProgramRunning() const;

  // --- Window --------------------------------------------------------------------------
  // The close question; true when the window may close.
  bool CloseQuery();
  // Places the message list and the two position boxes inside Panel3.
  void LayoutBottomPanel();

  // Sizes of the window's areas, as the settings store them.
  int EditorWidth() const;
  void SetEditorWidth(int width);
  int BottomHeight() const;
  void SetBottomHeight(int height);
  int CodeViewWidth() const;
  void SetCodeViewWidth(int width);

 public slots:
  // Program commands.
  void SpeedButton16Click();  // New program
  void SpeedButton1Click();   // Open program
  void SpeedButton2Click();   // Save
  void SpeedButton3Click();   // Save as
  void Tlai1Click();          // Print
  void had1Click();           // Print preview
  void Vzhadstrnky1Click();   // Printer set-up
  void Koniec1Click();        // Close the window
  // Editor commands.
  void Kroksp1Click();      // Undo
  void Znovu1Click();       // Redo
  void Koprova1Click();     // Copy
  void Vybra1Click();       // Cut
  void Vloi1Click();        // Paste
  void Oznaivetko1Click();  // Select all
  void Njs1Click();         // Search
  void Nahradi1Click();     // Replace
  void al1Click();          // Search again
  void Prejsna1Click();     // Go to line
  // Room commands.
  void SpeedButton17Click();  // New room
  void Novmiestnos1Click();
  void SpeedButton9Click();  // Open room
  void Otvormiestnos1Click();
  void SpeedButton10Click();  // Save room
  void Ulomiestnos1Click();
  void SpeedButton7Click();  // Save room as
  void Ulomiestnosako1Click();
  void SpeedButton12Click();  // Print the room picture, through its preview
  void Tlai2Click();
  // Robot buttons.
  void SpeedButton13Click();  // Turn left
  void SpeedButton14Click();  // Step
  void SpeedButton25Click();  // Turn right
  void SpeedButton27Click();  // Put a brick
  void SpeedButton26Click();  // Pick up a brick
  void SpeedButton15Click();  // Mark
  void SpeedButton19Click();  // Unmark
  void SpeedButton18Click();  // Clear the room
  void istimiestnos1Click();
  // Run commands.
  void SpeedButton4Click();   // Run
  void SpeedButton20Click();  // Fast run
  void SpeedButton6Click();   // Step
  void Krokova1Click();
  void SpeedButton28Click();  // Step back
  void Kroksp2Click();
  void SpeedButton5Click();   // Pause
  void SpeedButton11Click();  // Stop
  // The class menu (the class controller's).
  void Prihlasitsadotriedy1Click();  // Join a class
  void Ulohytriedy1Click();          // The class's tasks
  void Odovzdat1Click();             // Check and hand in (as F10 with a class task)
  void Odhlasitsaztriedy1Click();    // Leave the class
  // Settings and help.
  void Editor2Click();         // Editor settings: the size of the letters
  void Prostredie1Click();     // Settings dialog
  void Otvorinpovedu1Click();  // Help
  void Tipyatriky1Click();     // The tips dialog, also for a pupil who switched it off
  void Oprograme1Click();      // About box
  // Browser and message list.
  void SpeedButton8Click();    // Refresh the browser
  void Vyistihlsenia1Click();  // Clear the messages
  // A double-click on a message selects the line it names.
  void ListBox1DblClick(QListWidgetItem* item);

  // Events of the editor and the room view (the room's go to the room pane).
  void EditorGutterClick(int margin, int line, Qt::KeyboardModifiers state);
  void Zubal3dClick();
  void ImgPanelClick();
  void DummyEditKeyDown(int key);
  void ImgPanelResize();

 protected:
  // Called by Open program with the room file of the program's name, when one exists.
  virtual void LoadRoomOfProgram(const QString& roomPath);

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Startup();
  void ConnectParts();
  // Makes the class controller and wires it to the task menu and the commands' greying.
  void ConnectClass();
  void CreateDialogs();
  void LoadTemplates();
  void ReadSettingsFile();
  void WriteSettingsFile();
  void ReplaceRoom(int width, int length, int height);
  // Run, fast run and step: starts a run in mode when the interpreter asks for one, and
  // returns when it has ended.
  void RunCommand(TZubal_RunMode mode);
  void StartRun(TZubal_RunMode mode);
  // Puts the commands' enabled state on their widgets; the class's part of the state is
  // the class controller's.
  void EnableCommands(const TRunState& state);
  TRunState WithClassState(TRunState state) const;
  // For a command that replaces the program: runs the action now when no run is
  // active; otherwise stops the run and runs the action once it has ended.
  void WhenRunEnded(std::function<void()> action);
  void RunAfterRun();
  void BuildLayout();
  void BuildEditorArea();
  void BuildRoomArea();
  void BuildBottomArea();
  void BuildCommands();
  QFrame* MakeToolBar(const char* name, const QString& caption, bool silver);
  void ApplyAreaSizes();
  bool WriteProgramFile(const QString& path);
  // The question before unsaved work is lost (Yes, No, Cancel): false when the command
  // must stop, on Cancel, or on Yes when save() did not write it.
  bool AskToSave(const QString& question, const std::function<bool()>& save);

  // The file dialogs: programs (1) and rooms (2).
  const TFileDialogSetup OpenDialog1;
  const TFileDialogSetup SaveDialog1;
  const TFileDialogSetup OpenDialog2;
  const TFileDialogSetup SaveDialog2;

  std::unique_ptr<TDialogs> DialogsImpl;

  // The parts; children of the window.
  TRoomPane* Pane = nullptr;
  TRunController* Run = nullptr;
  TTaskController* Tasks = nullptr;
  TClassController* Class = nullptr;

  QMenuBar* MainMenu1Impl = nullptr;
  QSplitter* Splitter2Impl = nullptr;
  QWidget* PanelTopImpl = nullptr;
  QSplitter* Splitter4Impl = nullptr;
  QFrame* PanelProgramImpl = nullptr;
  QsciScintilla* EditorImpl = nullptr;
  TZubalLexer* ZubalHighlighter1Impl = nullptr;
  QFrame* PanelProgramNavigatorImpl = nullptr;
  QFrame* BottomPanelImpl = nullptr;
  QSplitter* Splitter1Impl = nullptr;
  QFrame* Panel1Impl = nullptr;
  QTreeWidget* TreeView1Impl = nullptr;
  QFrame* Panel2Impl = nullptr;
  QFrame* Panel3Impl = nullptr;
  QListWidget* ListBox1Impl = nullptr;
  QMenu* CompilerPopupMenuImpl = nullptr;
  QFrame* Panel5Impl = nullptr;
  QFrame* Panel7Impl = nullptr;
  QLabel* StaticTextXPosImpl = nullptr;
  QLabel* StaticTextYPosImpl = nullptr;
  // The word list on Ctrl+Space.
  TCompletionProposal* SynCompletionProposal1 = nullptr;
  TEditorPrint SynEditPrint1Impl;
  TAutoComplete* AutoCompleteImpl = nullptr;
  QTimer* BrowserTimerImpl = nullptr;
  TEditorBookmarks* BookmarksImpl = nullptr;

  TPreviewForm* PreviewFormImpl = nullptr;
  TdlgGoto* dlgGotoImpl = nullptr;
  TAbout_Box* About_BoxImpl = nullptr;
  TNewRoomDlg* NewRoomDlgImpl = nullptr;
  TSettingsDlg* SettingsDlgImpl = nullptr;
  TTipsForm* TipsFormImpl = nullptr;
  THelpWindow* HelpWindowImpl = nullptr;

  QString AppDirValue;
  QString ProgramFileNameValue;
  QString RoomFileNameValue;
  int LastTipValue = 0;
  QString ShowTipsValue = "TRUE";
  bool FirstShow = true;
  bool SearchFromCaretValue = false;

  // Objects of the other layers, owned.
  std::unique_ptr<TFormMessageSink> MessageSink;
  std::unique_ptr<TZubal_Parser_Error> ErrorList;
  std::unique_ptr<TZubal_Parser> BrowserParser;
  std::unique_ptr<TDebugSupportPlugin> DebugPluginImpl;  // DebugPlugin points here
  std::unique_ptr<TProgramBrowser> Browser;

  std::function<void()> AfterRun;  // waits for the active run to end
  int ExecutionLineValue = -1;
  // Each command's widgets, made from its row of the command table.
  std::array<QAction*, kCommandCount> CommandActions{};
  std::array<QToolButton*, kCommandCount> CommandButtons{};
  int WantedEditorWidth = 450;
  int WantedBottomHeight = 160;
  int WantedCodeViewWidth = 185;
  bool AreaSizesApplied = false;
};
