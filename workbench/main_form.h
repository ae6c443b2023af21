#pragma once

// The main window: program editor, room view, program browser, message list and the
// robot's position, with every menu item and tool button.

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "language/parser.h"
#include "language/parser_error.h"
#include "view/scroll_view.h"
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
class TRoomTools;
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
  friend class TRoomTools;

 public:
  // dialogs answers every message box, file dialog and modal dialog of the window and of
  // the dialogs and aids it makes; null means the real ones.
  explicit TForm1(std::unique_ptr<TDialogs> dialogs = nullptr, QWidget* parent = nullptr);
  // appDir replaces the executable's folder (tests keep their settings file apart);
  // it must hold the resources (imgs/, pip.wav).
  TForm1(std::unique_ptr<TDialogs> dialogs, const QString& appDir, QWidget* parent = nullptr);
  ~TForm1() override;

  // --- Components, named as their object names -------------------------------------
  QMenuBar* MainMenu1 = nullptr;
  QSplitter* Splitter2 = nullptr;  // between PanelTop and BottomPanel
  QWidget* PanelTop = nullptr;
  QSplitter* Splitter4 = nullptr;  // between PanelProgram and PanelZubal3d
  QFrame* PanelProgram = nullptr;
  QsciScintilla* Editor = nullptr;
  TZubalLexer* ZubalHighlighter1 = nullptr;  // the editor's syntax colouring
  QFrame* PanelProgramNavigator = nullptr;
  QFrame* PanelZubal3d = nullptr;
  QFrame* Panel6 = nullptr;
  QWidget* ImgPanel = nullptr;
  TImageView* Zubal3d = nullptr;
  QLineEdit* DummyEdit = nullptr;
  QScrollBar* VScrollB = nullptr;
  QScrollBar* HScrollB = nullptr;
  // Under the room while a run is active: the statements reached, to go back to one.
  TRunTimeline* Timeline = nullptr;
  QFrame* PanelZubal3dNavigator = nullptr;
  QFrame* BottomPanel = nullptr;
  QSplitter* Splitter1 = nullptr;  // between Panel1 and Panel3
  QFrame* Panel1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QMenu* CompilerPopupMenu = nullptr;
  QFrame* Panel5 = nullptr;
  QFrame* Panel7 = nullptr;
  QLabel* StaticTextXPos = nullptr;
  QLabel* StaticTextYPos = nullptr;
  // The word list on Ctrl+Space.
  TCompletionProposal* SynCompletionProposal1 = nullptr;
  // Prints the program; its printer keeps the set-up's choice.
  TEditorPrint SynEditPrint1;

  // The file dialogs: programs (1) and rooms (2).
  const TFileDialogSetup OpenDialog1;
  const TFileDialogSetup SaveDialog1;
  const TFileDialogSetup OpenDialog2;
  const TFileDialogSetup SaveDialog2;

  // --- State ---------------------------------------------------------------------------
  // The executable's folder, ending in "/"; resources and zubal.ini live there.
  QString AppDir;
  // The program in the editor; empty for a new, unnamed program.
  QString ProgramFileName;
  // Where the room was last saved with Save as; empty at start.
  QString RoomFileName;
  int Delay = 0;  // milliseconds between program steps
  int LastTip = 0;
  QString ShowTips = "TRUE";
  bool FirstShow = true;
  bool SearchFromCaret = false;

  TDialogs& Dialogs() { return *DialogsImpl; }

  // --- Objects of the other layers, owned --------------------------------------------
  std::unique_ptr<TFormMessageSink> MessageSink;
  std::unique_ptr<TZubal_Parser_Error> ErrorList;
  std::unique_ptr<TMiestnost> Room;
  TRoomRenderer* Renderer = nullptr;  // Room's view; nil when the pictures could not be read
  // Zoom and editing the room with the mouse; a child of the window.
  TRoomTools* RoomTools = nullptr;
  std::unique_ptr<TQtRunHost> RunHost;
  std::unique_ptr<TZubal_Parser> RunParser;
  std::unique_ptr<TZubal_Interpreter> Interpreter;  // serves RunParser
  // The active run's start, for going back in it; nil when no run of the window is active.
  std::unique_ptr<TRunHistory> History;
  std::unique_ptr<TZubal_Parser> BrowserParser;
  std::unique_ptr<TDebugSupportPlugin> DebugPluginImpl;  // DebugPlugin points here
  std::unique_ptr<TProgramBrowser> Browser;
  // The template expander on Shift+Space, with the templates of "zubalpp.dci".
  TAutoComplete* AutoComplete = nullptr;
  // The task menu, the task header above the room and the task check; a child of the window.
  TTaskController* TaskController = nullptr;

  // --- Dialogs, made once after the window and reused; children of the window ---------
  TPreviewForm* PreviewForm = nullptr;
  TdlgGoto* dlgGoto = nullptr;
  TAbout_Box* About_Box = nullptr;
  TNewRoomDlg* NewRoomDlg = nullptr;
  TSettingsDlg* SettingsDlg = nullptr;
  TTipsForm* TipsForm = nullptr;
  // The manual's window, made at the first F1.
  THelpWindow* HelpWindow = nullptr;

  // --- Room view -----------------------------------------------------------------------
  TScrollView Scroll;  // scroll steps, bars and the image's place in ImgPanel
  void SetupScrollBars();
  void SetScrollRanges();
  void CenterImage();
  // Scrolls the view to Zubal when he has left its visible part (during a run and when
  // steered by hand); while he is in sight nothing moves.
  void FollowVozad();
  // --- Rooms ---------------------------------------------------------------------------
  // Writes the room to RoomFileName, or runs SaveRoomAs when it is empty. True when the
  // room was written.
  bool SaveRoom();
  bool SaveRoomAs();
  // Before the room is replaced or the window closes: when the room was changed by hand
  // since it was made, loaded or saved, asks the question (Yes, No, Cancel). False when
  // the command must stop: Cancel, or Yes with a save that did not happen.
  bool AskToSaveRoom(const QString& question);
  // Loads a room file into Room; an unreadable or invalid file shows its error and
  // leaves the room as it was. True when loaded.
  bool LoadRoom(const QString& path);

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
  // Greys out the menu items and buttons that cannot act in the current run state (the
  // run commands by their table, New room and the browser's refresh during a run).
  // Cheap when the state has not changed; called wherever it may change.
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
  // --- Going back in a run --------------------------------------------------------------
  // Whether the run waits before a statement with one before it to go back to.
  bool CanStepBack() const;
  // Shows the run paused before statement `statement` (from 1, at most the furthest one
  // reached), replayed from the run's start; F7, F9 and Shift+F9 go on from there. False
  // (nothing changed) when the run is not held in its pause or the statement is out of reach.
  bool GoToStatement(std::uint64_t statement);
  // The room was changed by hand during the run: going back is no longer offered.
  void EndRunHistory();

  // Refreshes the browser a moment after the last keystroke.
  QTimer* BrowserTimer = nullptr;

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

  // Events of the editor and the room view.
  void EditorGutterClick(int margin, int line, Qt::KeyboardModifiers state);
  void Zubal3dClick();
  void ImgPanelClick();
  void DummyEditKeyDown(int key);
  void ImgPanelResize();
  void VScrollbChange(int value);
  void HScrollbScroll(int value);

 protected:
  // Whether a program run is active (until CompileAndRun returns); the close question
  // refuses while it is.
  virtual bool ProgramRunning() const;
  // Called by Open program with the room file of the program's name, when one exists.
  virtual void LoadRoomOfProgram(const QString& roomPath);

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Startup();
  void CreateDialogs();
  void LoadTemplates();
  void ReadSettingsFile();
  void WriteSettingsFile();
  void MakeRoom(int width, int length, int height);
  void MakeRunParser();
  void ReplaceRoom(int width, int length, int height);
  void ShowRoomImage(const QRect& rect);
  void ApplyScroll();
  // Starts a run in mode (1 run, 2 fast, 3 step) and returns when it has ended.
  void StartRun(TZubal_RunMode mode);
  // For a command that replaces the program: runs the action now when no run is
  // active; otherwise stops the run and runs the action once it has ended.
  void WhenRunEnded(std::function<void()> action);
  void RunAfterRun();
  // The run came to a pause: how far it has come, the commands and the timeline.
  void RunPaused();
  void ShowTimeline();
  // A robot action from a key or a button: the action, Redraw, and the position
  // when it moves the robot.
  void RobotAction(const std::function<void(TZubal&)>& action, bool showPosition);
  void BuildLayout();
  void BuildEditorArea();
  void BuildRoomArea();
  void BuildBottomArea();
  void BuildCommands();
  QFrame* MakeToolBar(const char* name, const QString& caption, bool silver);
  void ApplyAreaSizes();
  bool WriteProgramFile(const QString& path);
  // Asks before unsaved text is lost; false when the command is to stop.
  bool AskToSaveChanges(const QString& question);
  // The question before unsaved work is lost (Yes, No, Cancel): false when the command
  // must stop, on Cancel, or on Yes when save() did not write it.
  bool AskToSave(const QString& question, const std::function<bool()>& save);

  std::unique_ptr<TDialogs> DialogsImpl;
  std::function<void()> AfterRun;  // waits for the active run to end
  TEditorBookmarks* BookmarksImpl = nullptr;
  int ExecutionLineValue = -1;
  // The run state the commands were last enabled for; see ShowRunState.
  std::optional<TRunState> ShownRunState;
  // Each command's widgets, made from its row of the command table.
  std::array<QAction*, kCommandCount> CommandActions{};
  std::array<QToolButton*, kCommandCount> CommandButtons{};
  // While StartRun has not yet reached CompileAndRun, the state it is about to start.
  TZubal_RunMode StartingRunMode = TZubal_RunMode::Idle;
  int WantedEditorWidth = 450;
  int WantedBottomHeight = 160;
  int WantedCodeViewWidth = 185;
  bool AreaSizesApplied = false;
};
