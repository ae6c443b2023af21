/*
 * The main window: it builds the editor, room pane, program browser, message list and position
 * boxes inside nested splitters, and wires them to the run, task and class controllers.
 * Construction runs BuildLayout, BuildCommands and Startup (message sink, room, run controller,
 * browser parser, templates, settings), then the dialogs, the task controller and the class
 * controller, each step needing objects made by earlier ones. Area sizes read from the settings
 * wait in the Wanted fields until the first show, when ApplyAreaSizes sets them against the
 * splitters' real sizes. The destructor writes the settings back. Closing is refused while a
 * program runs, and otherwise asks about an unsaved program and room.
 */
#include "workbench/main_form.h"

#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "execution/debugger_plugin.h"
#include "language/cp1250.h"
#include "language/parser.h"
#include "workbench/class_controller.h"
#include "workbench/dlgAbout.h"
#include "workbench/dlgGotoLine.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/dlgSettings.h"
#include "workbench/dlgTips.h"
#include "workbench/editor_completion.h"
#include "workbench/editor_setup.h"
#include "workbench/message_line.h"
#include "workbench/print_preview.h"
#include "workbench/program_browser.h"
#include "workbench/program_text.h"
#include "workbench/room_pane.h"
#include "workbench/room_tools.h"
#include "workbench/run_controller.h"
#include "workbench/settings_file.h"
#include "workbench/task_controller.h"
#include "workbench/zubal_highlighter.h"
#include "workbench/zubal_lexer.h"
#include "world/engine.h"
#include "world/resource_dir.h"

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kSilver(192, 192, 192);
// The fixed height of every caption bar made by MakeToolBar.
constexpr int kBarHeight = 27;
constexpr int kSplitterWidth = 3;
// The height of the X and Y position boxes placed by LayoutBottomPanel.
constexpr int kPositionBoxHeight = 19;
// The pause after the last text change before the browser reparses the program. Each change
// restarts the single-shot timer.
constexpr int kBrowserRefreshDelayMs = 600;

// Named returns the same pointer, so creating and naming fit in one expression. The object name is
// what Qt's findChild and style sheets match on.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QSplitter* MakeSplitter(const char* name, Qt::Orientation orientation) {
  auto* splitter = Named(new QSplitter(orientation), name);
  splitter->setHandleWidth(kSplitterWidth);
  // Non-collapsible children keep a splitter handle from shrinking a pane to zero.
  splitter->setChildrenCollapsible(false);
  return splitter;
}

QFrame* MakePanel(const char* name, QFrame::Shape shape = QFrame::NoFrame) {
  auto* panel = Named(new QFrame, name);
  panel->setFrameShape(shape);
  return panel;
}

QString RunningText() {
  return "Program ešte stále beží. Najprv ho zastavte, až potom môžete vypnúť Zubala.";
}

}  // namespace

QString NewRoomRefusedText() {
  return "Novú miestnosť nemožno vytvoriť, kým beží program. Najprv ho zastavte (Ctrl+F2).";
}

QString CloseRoomSaveQuestion() {
  return "Miestnosť nebola uložená. Ak zatvoríte Zubala, zmeny v miestnosti budú stratené. "
         "Chcete miestnosť uložiť?";
}
QString NewRoomSaveQuestion() {
  return "Miestnosť nebola uložená. Ak vytvoríte novú miestnosť, zmeny v miestnosti budú "
         "stratené. Chcete miestnosť uložiť?";
}
QString OpenRoomSaveQuestion() {
  return "Miestnosť nebola uložená. Ak otvoríte inú miestnosť, zmeny v miestnosti budú "
         "stratené. Chcete miestnosť uložiť?";
}
QString ProgramRoomSaveQuestion() {
  return "Miestnosť nebola uložená. Program má vlastnú miestnosť; ak ho otvoríte, zmeny v "
         "terajšej miestnosti budú stratené. Chcete miestnosť uložiť?";
}
QString TaskRoomSaveQuestion() {
  return "Miestnosť nebola uložená. Ak otvoríte úlohu, zmeny v miestnosti budú stratené. "
         "Chcete miestnosť uložiť?";
}

// Example: WindowCaption("/x/prog.zpp", true) gives "Zubal++ – prog.zpp *". With an empty name it
// gives just "Zubal++".
QString WindowCaption(const QString& programFileName, bool modified) {
  QString caption = "Zubal++";
  if (!programFileName.isEmpty()) caption += " – " + QFileInfo(programFileName).fileName();
  if (modified) caption += " *";
  return caption;
}

// An empty appDir means the application's folder, resolved in the other constructor.
TForm1::TForm1(std::unique_ptr<TDialogs> dialogs, QWidget* parent)
    : TForm1(std::move(dialogs), QString(), parent) {}

// The file filters are "description|pattern" pairs. A null dialogs argument falls back to
// TQtDialogs.
TForm1::TForm1(std::unique_ptr<TDialogs> dialogs, const QString& appDir, QWidget* parent)
    : QMainWindow(parent),
      OpenDialog1{"Otvoriť", "Programy pre Robota Zubla (*.zpp)|*.zpp|Všetky súbory (*.*)|*.*"},
      SaveDialog1{"Uložiť pod názvom",
                  "Programy pre Robota Zubla (*.zpp)|*.zpp|Všetky súbory (*.*)|*.*"},
      OpenDialog2{"Otvoriť", "Miestnost Robota Zubla (*.zmm)|*.zmm|Všetky súbory (*.*)|*.*"},
      SaveDialog2{"Uložiť pod názvom",
                  "Miestnost Robota Zubla (*.zmm)|*.zmm|Všetky súbory (*.*)|*.*"},
      DialogsImpl(dialogs ? std::move(dialogs) : std::make_unique<TQtDialogs>()) {
  setObjectName("Form1");
  setWindowTitle("Zubal++");
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  setFont(font);
  resize(809, 502);

  // 1. The folder every resource and the settings file are looked up in.
  AppDirValue = appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
  // Later paths are built by appending file names, so the folder must end with a separator.
  if (!AppDirValue.endsWith('/')) AppDirValue += '/';
  // An installed workbench keeps its resources in share/zubal/.
  if (appDir.isEmpty())
    AppDirValue = QString::fromStdString(ResourceDir(QFile::encodeName(AppDirValue).toStdString()));

  // BuildLayout creates the editor, the room pane and the lists that Startup and everything after
  // it use.
  BuildLayout();
  BuildCommands();
  Startup();
  ShowProgramName();
  // The title is refreshed whenever the editor's modified flag flips, adding or removing the
  // trailing " *".
  connect(EditorImpl, &QsciScintilla::modificationChanged, this, [this] { ShowProgramName(); });
  CreateDialogs();
  // The task controller must exist before ConnectClass, which connects its signals and looks for
  // its menu.
  Tasks = new TTaskController(*this);
  ConnectClass();
  ShowPosition(0, 0);
  ShowRunState();
}

TImageView* TForm1::Zubal3d() const {
  return Pane->Zubal3d();
}

TZubal_Parser* TForm1::RunParser() const {
  return Run->RunParser();
}

TForm1::~TForm1() {
  // Written while the areas still have their sizes; the window closes either way.
  WriteSettingsFile();
  // DebugPlugin is cleared only while it still points at this window's plugin, so a pointer set
  // elsewhere is left alone.
  if (DebugPlugin == DebugPluginImpl.get()) DebugPlugin = nullptr;
  // The browser holds the tree view; the room's renderer reports to Zubal3d. Both go
  // before the widgets do.
  Browser.reset();
  // The preview paints with SynEditPrint1, a member that goes before the child windows.
  delete PreviewFormImpl;
  PreviewFormImpl = nullptr;
  // The run parser points at the room, which goes with the room pane.
  Run->ReleaseRoom();
}

void TForm1::Startup() {
  // 2. No files yet; ImgPanel is white from its construction.
  ProgramFileNameValue.clear();
  RoomFileNameValue.clear();
  // 3. The message collector, writing into ListBox1.
  MessageSink = std::make_unique<TFormMessageSink>(*this);
  // ErrorList reports through MessageSink, so the sink is created first.
  ErrorList = std::make_unique<TZubal_Parser_Error>(MessageSink.get());
  // 4. The start-up room, drawn into Zubal3d.
  Pane->MakeRoom(5, 10, 6);
  // 5. The run parser bound to the room, the position display and ErrorList, with the
  // interpreter and its host.
  Run = new TRunController(AppDirValue, *ErrorList, *MessageSink, this);
  // ConnectParts connects Run's signals, so it runs right after Run exists and before the room is
  // bound.
  ConnectParts();
  Run->BindRoom(*Pane->Room());
  // 6. The room is drawn.
  Pane->Room()->Redraw();
  // 7. The browser's parser: no room, no position, messages dropped.
  BrowserParser =
      std::make_unique<TZubal_Parser>(nullptr, nullptr, [](int, int, const std::string&) {});
  // 8. The current-line mark the interpreter writes and the gutter shows.
  DebugPluginImpl = std::make_unique<TDebugSupportPlugin>();
  // The interpreter's line counts from 1, as PaintExecutionMark expects; the first argument is not
  // used.
  DebugPluginImpl->OnChange = [this](int, int line) { SetExecutionLine(line); };
  DebugPlugin = DebugPluginImpl.get();
  // 9. The program browser, then the room view's scroll bars.
  Browser = std::make_unique<TProgramBrowser>(*TreeView1Impl);
  RefreshBrowser();
  Pane->SetupScrollBars();
  // 10. The editor templates.
  LoadTemplates();
  // 11. The settings.
  ReadSettingsFile();
  // 12.
  FirstShow = true;
}

void TForm1::CreateDialogs() {
  // In the order the process makes its windows after the main one; they live as long
  // as the window and are reused.
  PreviewFormImpl = new TPreviewForm(Dialogs(), this);
  dlgGotoImpl = new TdlgGoto(this);
  About_BoxImpl = new TAbout_Box(Dialogs(), AppDirValue, this);
  connect(About_BoxImpl, &TAbout_Box::ManualRequested, this, &TForm1::Otvorinpovedu1Click);
  NewRoomDlgImpl = new TNewRoomDlg(Dialogs(), this);
  SettingsDlgImpl = new TSettingsDlg(Dialogs(), this);
  TipsFormImpl = new TTipsForm(Dialogs(), AppDirValue, this);
}

void TForm1::LoadTemplates() {
  AutoCompleteImpl = new TAutoComplete(this);
  AutoCompleteImpl->Attach(EditorImpl);
  // A missing file is reported and leaves the editor without templates; start-up goes
  // on, so the settings are still read.
  LoadEditorTemplates(*AutoCompleteImpl, AppDirValue, Dialogs(), this);
}

void TForm1::ReadSettingsFile() {
  // The path combines the application folder with the user's settings folder.
  const TZubalSettings s = ReadSettings(SettingsFilePath(AppDirValue, UserSettingsDir()));
  LastTipValue = s.LastTip;
  ShowTipsValue = s.ShowTips;
  SetEditorWidth(s.EditorWidth);
  SetBottomHeight(s.BottomHeight);
  // Only the maximised bit is changed; any other window state bits stay as they were.
  setWindowState(s.Maximized ? (windowState() | Qt::WindowMaximized)
                             : (windowState() & ~Qt::WindowMaximized));
  SetCodeViewWidth(s.CodeViewWidth);
  Run->SetDelay(s.Delay);
  SetEditorFontPixels(EditorImpl, s.EditorFontSize);
  // The zoom is set only when it differs from 1, so the default leaves the tools untouched.
  if (s.RoomZoom != 1) Pane->Tools()->SetZoom(s.RoomZoom);
}

void TForm1::WriteSettingsFile() {
  const QString path = SettingsFilePath(AppDirValue, UserSettingsDir());
  // The user's configuration folder may not exist yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // These are positional aggregate fields, so their order must match the declaration of
  // TZubalSettings.
  TZubalSettings settings{LastTipValue,
                          ShowTipsValue,
                          EditorWidth(),
                          BottomHeight(),
                          bool(windowState() & Qt::WindowMaximized),
                          CodeViewWidth(),
                          Run->Delay(),
                          EditorFontPixels(EditorImpl)};
  settings.RoomZoom = Pane->Tools()->Zoom();
  // Without a class controller, the class fields keep TZubalSettings' defaults.
  if (Class) {
    settings.ClassServer = Class->LastLogin().Server;
    settings.ClassCode = Class->LastLogin().Code;
    settings.ClassName = Class->LastLogin().Name;
  }
  WriteSettings(path, settings, Dialogs(), this);
}

void TForm1::RefreshBrowser() {
  // The browser parses the editor text as converted for the compiler, and is told whether a
  // program is running.
  Browser->Refresh(*BrowserParser, TextForCompiler(EditorImpl->text()), ProgramRunning());
}

void TFormMessageSink::ClearMessages() {
  Form.ClearMessages();
}

void TFormMessageSink::AddMessage(const std::string& line) {
  // Messages arrive in CP1250 and are converted to UTF-8 before QString takes them.
  Form.AddMessage(QString::fromStdString(Cp1250ToUtf8(line)));
}

void TForm1::BuildLayout() {
  MainMenu1Impl = Named(new QMenuBar(this), "MainMenu1");
  setMenuBar(MainMenu1Impl);

  Splitter2Impl = MakeSplitter("Splitter2", Qt::Vertical);
  PanelTopImpl = Named(new QWidget, "PanelTop");
  auto* topLayout = new QHBoxLayout(PanelTopImpl);
  topLayout->setContentsMargins(0, 0, 0, 0);
  Splitter4Impl = MakeSplitter("Splitter4", Qt::Horizontal);
  topLayout->addWidget(Splitter4Impl);
  BuildEditorArea();
  BuildRoomArea();
  BuildBottomArea();

  Splitter2Impl->addWidget(PanelTopImpl);
  Splitter2Impl->addWidget(BottomPanelImpl);
  // Extra height goes to the top area; the bottom panel keeps its height.
  Splitter2Impl->setStretchFactor(0, 1);
  Splitter2Impl->setStretchFactor(1, 0);
  setCentralWidget(Splitter2Impl);
  // Short notes to the pupil, such as why a command did nothing.
  setStatusBar(Named(new QStatusBar, "StatusBar1"));
}

// The caption sits at the right after a stretch, bold and maroon. silver also fills the bar's
// background.
QFrame* TForm1::MakeToolBar(const char* name, const QString& caption, bool silver) {
  auto* bar = MakePanel(name, QFrame::Panel);
  bar->setFrameShadow(QFrame::Raised);
  bar->setFixedHeight(kBarHeight);
  if (silver) {
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, kSilver);
    bar->setPalette(palette);
    bar->setAutoFillBackground(true);
  }
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(0);
  layout->addStretch(1);
  // The caption label is named after its bar, for example "Panel2Caption".
  auto* label = Named(new QLabel(caption), (QByteArray(name) + "Caption").constData());
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kMaroon);
  label->setPalette(palette);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(label);
  return bar;
}

void TForm1::BuildEditorArea() {
  PanelProgramImpl = MakePanel("PanelProgram");
  PanelProgramImpl->setMinimumSize(50, 50);
  auto* layout = new QVBoxLayout(PanelProgramImpl);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  EditorImpl = Named(new QsciScintilla, "Editor");
  ZubalHighlighter1Impl = new TZubalLexer(EditorImpl);
  SetupEditorControl(EditorImpl, ZubalHighlighter1Impl);
  // Reserved words are black in the main window.
  ZubalHighlighter1Impl->Highlighter().KeyAttri.SetForeground(TZubalColor::Rgb(0, 0, 0));
  BindEditorKeys(EditorImpl);
  SynCompletionProposal1 = new TCompletionProposal(this);
  SynCompletionProposal1->Attach(EditorImpl);
  BookmarksImpl = new TEditorBookmarks(EditorImpl);
  connect(EditorImpl, &QsciScintilla::marginClicked, this, &TForm1::EditorGutterClick);
  // The browser follows the text once the pupil pauses in typing, not at every key.
  BrowserTimerImpl = new QTimer(this);
  BrowserTimerImpl->setObjectName("BrowserTimer");
  BrowserTimerImpl->setSingleShot(true);
  BrowserTimerImpl->setInterval(kBrowserRefreshDelayMs);
  connect(BrowserTimerImpl, &QTimer::timeout, this, &TForm1::RefreshBrowser);
  // Every textChanged restarts the timer, so typing "abc" in quick keystrokes gives one refresh
  // 600 ms after the "c".
  connect(EditorImpl, &QsciScintilla::textChanged, BrowserTimerImpl, qOverload<>(&QTimer::start));
  layout->addWidget(EditorImpl, 1);

  PanelProgramNavigatorImpl = MakeToolBar("PanelProgramNavigator", "Editor   ", true);
  layout->addWidget(PanelProgramNavigatorImpl);
  Splitter4Impl->addWidget(PanelProgramImpl);
}

void TForm1::BuildRoomArea() {
  Pane = new TRoomPane(AppDirValue, Dialogs(),
                       MakeToolBar("PanelZubal3dNavigator", "Zubal    ", false));
  Splitter4Impl->addWidget(Pane);
  // The editor keeps its width, and the room pane takes any extra width.
  Splitter4Impl->setStretchFactor(0, 0);
  Splitter4Impl->setStretchFactor(1, 1);
}

// The parts tell the window what it shows beside them; the run's callbacks reach the room
// pane only through here.
void TForm1::ConnectParts() {
  // The pane asks the window whether a program runs and whether it runs fast, rather than holding
  // the run controller.
  Pane->SetRunQueries([this] { return ProgramRunning(); }, [this] { return Run->Fast(); });
  connect(Pane, &TRoomPane::PositionShown, this, &TForm1::ShowPosition);
  connect(Pane, &TRoomPane::StatusMessage, statusBar(), &QStatusBar::showMessage);
  // A change made by hand in the room ends the run's history.
  connect(Pane, &TRoomPane::ChangedByHand, Run, &TRunController::EndHistory);
  connect(Pane, &TRoomPane::StatementChosen, Run,
          [this](quint64 statement) { Run->GoToStatement(statement); });
  connect(Run, &TRunController::StateChanged, this, &TForm1::EnableCommands);
  connect(Run, &TRunController::TimelineChanged, Pane, &TRoomPane::ShowTimeline);
  connect(Run, &TRunController::PositionReported, this, &TForm1::OnVozadStep);
  // At the start of a run the editor is held, old messages are cleared, the task gets its pre-run
  // step, and the room tools learn that the room changes outside their undo steps.
  connect(Run, &TRunController::RunStarting, this, [this] {
    HoldEditor(true);
    ClearMessages();
    // A run after a failed check starts where the check started, not where it failed.
    if (Tasks) Tasks->BeforeRun();
    // The run changes the room outside the mouse's undo steps.
    Pane->Tools()->ChangedElsewhere();
  });
  connect(Run, &TRunController::RunFailed, this,
          [this](const QString& text) { Dialogs().Error(this, text); });
  // RunFinished releases the editor before the post-run handling.
  connect(Run, &TRunController::RunFinished, this, [this] {
    HoldEditor(false);
    RunAfterRun();
  });
}

void TForm1::ConnectClass() {
  Class = new TClassController(*this);
  // The settings file is read again here, because ReadSettingsFile keeps no class login.
  const TZubalSettings s = ReadSettings(SettingsFilePath(AppDirValue, UserSettingsDir()));
  Class->SetLastLogin({s.ClassServer, s.ClassCode, s.ClassName});
  connect(Tasks, &TTaskController::TaskChanged, Class, &TClassController::TaskChanged);
  connect(Tasks, &TTaskController::Checked, Class, &TClassController::HandIn);
  // A class state change re-enables the commands for the current run state.
  connect(Class, &TClassController::StateChanged, this, [this] { EnableCommands(Run->State()); });
  // The class menu stands after the task menu, whose tasks it brings.
  const QList<QAction*> top = MainMenu1Impl->actions();
  QAction* classMenu = nullptr;
  QAction* after = nullptr;
  // This finds the "Trieda" menu and the action just after the task menu. The class menu is then
  // inserted before that action, which places it directly after the task menu. Nothing moves when
  // it is already there or the task menu is last.
  for (qsizetype i = 0; i < top.size(); ++i) {
    if (top[i]->menu() && top[i]->menu()->title() == "Trieda") classMenu = top[i];
    if (top[i]->menu() == Tasks->Menu() && i + 1 < top.size()) after = top[i + 1];
  }
  if (classMenu && after && after != classMenu) MainMenu1Impl->insertAction(after, classMenu);
  EnableCommands(Run->State());
}

void TForm1::BuildBottomArea() {
  BottomPanelImpl = MakePanel("BottomPanel");
  auto* bottomLayout = new QHBoxLayout(BottomPanelImpl);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  Splitter1Impl = MakeSplitter("Splitter1", Qt::Horizontal);
  bottomLayout->addWidget(Splitter1Impl);

  Panel1Impl = MakePanel("Panel1");
  auto* browserLayout = new QVBoxLayout(Panel1Impl);
  browserLayout->setContentsMargins(0, 0, 0, 0);
  browserLayout->setSpacing(0);
  TreeView1Impl = Named(new QTreeWidget, "TreeView1");
  TreeView1Impl->setHeaderHidden(true);
  TreeView1Impl->setIndentation(19);
  browserLayout->addWidget(TreeView1Impl, 1);
  Panel2Impl = MakeToolBar("Panel2", "Prehliadač   ", false);
  browserLayout->addWidget(Panel2Impl);

  Panel3Impl = MakePanel("Panel3");
  ListBox1Impl = Named(new QListWidget(Panel3Impl), "ListBox1");
  ListBox1Impl->setUniformItemSizes(true);
  // A right click pops up the compiler menu at the clicked point, mapped from the list's viewport
  // to the screen.
  ListBox1Impl->setContextMenuPolicy(Qt::CustomContextMenu);
  CompilerPopupMenuImpl = Named(new QMenu(this), "CompilerPopupMenu");
  connect(ListBox1Impl, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox1DblClick);
  connect(ListBox1Impl, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    CompilerPopupMenuImpl->popup(ListBox1Impl->viewport()->mapToGlobal(at));
  });

  // One loop builds both boxes. isX selects which members receive the box and the value label.
  const std::pair<const char*, const char*> boxes[] = {{"Panel5", "Pozícia X:"},
                                                       {"Panel7", "Pozícia Y:"}};
  for (const auto& [name, caption] : boxes) {
    auto* box = MakePanel(name, QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setParent(Panel3Impl);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(4, 0, 4, 0);
    boxLayout->setSpacing(6);
    const bool isX = QByteArray(name) == "Panel5";
    boxLayout->addWidget(Named(new QLabel(caption), isX ? "Label1" : "Label2"));
    auto* value = Named(new QLabel("1"), isX ? "StaticTextXPos" : "StaticTextYPos");
    boxLayout->addWidget(value, 1);
    (isX ? Panel5Impl : Panel7Impl) = box;
    (isX ? StaticTextXPosImpl : StaticTextYPosImpl) = value;
  }
  // Panel3 has no layout. Its children are placed by LayoutBottomPanel on every resize, through
  // eventFilter.
  Panel3Impl->installEventFilter(this);

  Splitter1Impl->addWidget(Panel1Impl);
  Splitter1Impl->addWidget(Panel3Impl);
  Splitter1Impl->setStretchFactor(0, 0);
  Splitter1Impl->setStretchFactor(1, 1);
}

void TForm1::LayoutBottomPanel() {
  // Example: Panel3 400×200 gives the list 400×173, the boxes at y 178, X at x 8 with width 188,
  // and Y at x 200 with width 194. Below 230 px the boxes are laid out as if the panel were 230
  // wide.
  const int width = std::max(Panel3Impl->width(), 230);
  const int height = Panel3Impl->height();
  const int half = width / 2;
  const int listHeight = height - 27;
  ListBox1Impl->setGeometry(0, 0, Panel3Impl->width(), std::max(listHeight, 0));
  const int top = listHeight + 5;
  Panel5Impl->setGeometry(8, top, half - 12, kPositionBoxHeight);
  Panel7Impl->setGeometry(half, top, half - 6, kPositionBoxHeight);
}

// --- Area sizes ------------------------------------------------------------------------

int TForm1::EditorWidth() const {
  // Before the sizes are applied, the getters return the wanted values, so settings written
  // without a first show keep what was read.
  return AreaSizesApplied ? PanelProgramImpl->width() : WantedEditorWidth;
}

int TForm1::BottomHeight() const {
  return AreaSizesApplied ? BottomPanelImpl->height() : WantedBottomHeight;
}

int TForm1::CodeViewWidth() const {
  return AreaSizesApplied ? Panel1Impl->width() : WantedCodeViewWidth;
}

void TForm1::SetEditorWidth(int width) {
  WantedEditorWidth = width;
  if (AreaSizesApplied) ApplyAreaSizes();
}

void TForm1::SetBottomHeight(int height) {
  WantedBottomHeight = height;
  if (AreaSizesApplied) ApplyAreaSizes();
}

void TForm1::SetCodeViewWidth(int width) {
  WantedCodeViewWidth = width;
  if (AreaSizesApplied) ApplyAreaSizes();
}

// A splitter divides its own size in proportion to the sizes it is given, so the
// fixed area's size is set against the splitter's real size once that is known.
void TForm1::ApplyAreaSizes() {
  // Example: a horizontal splitter 803 px wide with a 3 px handle gives a total of 800. A fixed
  // size of 250 gives {250, 550}. A fixed size larger than the total leaves the other pane 0.
  auto place = [](QSplitter* splitter, int fixed, bool fixedFirst) {
    const int total =
        (splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height()) -
        splitter->handleWidth();
    const int rest = std::max(total - fixed, 0);
    splitter->setSizes(fixedFirst ? QList<int>{fixed, rest} : QList<int>{rest, fixed});
  };
  place(Splitter4Impl, WantedEditorWidth, true);
  // Here the fixed pane is the second one: the bottom panel keeps its height.
  place(Splitter2Impl, WantedBottomHeight, false);
  place(Splitter1Impl, WantedCodeViewWidth, true);
  AreaSizesApplied = true;
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first show is when the splitters have real sizes. After that, each Set call applies its
  // size at once.
  if (!AreaSizesApplied) ApplyAreaSizes();
  if (FirstShow) {
    FirstShow = false;
    // Only exactly "TRUE" asks for the tips. They open from the event loop, over a
    // window that is already on the screen.
    if (ShowTipsValue == "TRUE")
      QTimer::singleShot(0, this, [this] { TipsFormImpl->Execute(LastTipValue, ShowTipsValue); });
  }
}

void TForm1::ShowProgramName() {
  setWindowTitle(WindowCaption(ProgramFileNameValue, EditorImpl->isModified()));
}

// --- Messages and position --------------------------------------------------------------

void TForm1::AddMessage(const QString& line) {
  auto* item = new QListWidgetItem(line, ListBox1Impl);
  // Every row gets a fixed height of 13 px.
  item->setSizeHint(QSize(0, 13));
}

void TForm1::ClearMessages() {
  ListBox1Impl->clear();
}

void TForm1::ListBox1DblClick(QListWidgetItem* item) {
  // The line number taken from the message counts from 1. A 0 or a line past the text's end does
  // nothing.
  const int line = item ? MessageLine(item->text()) : 0;
  if (line < 1 || line > EditorImpl->lines()) return;
  // The whole line selected, the caret at its start, in view; the pupil types at once.
  const int index = line - 1;
  const long start = EditorImpl->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, index);
  const long end = EditorImpl->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, index);
  // The anchor goes at the line's end and the caret at its start, so the whole line is selected
  // with the caret at its beginning.
  EditorImpl->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
  EditorImpl->ensureLineVisible(index);
  // A disabled editor is not given focus.
  if (EditorImpl->isEnabled()) EditorImpl->setFocus(Qt::OtherFocusReason);
}

void TForm1::ShowPosition(int x, int y) {
  StaticTextXPosImpl->setText(QString::number(x + 1));
  StaticTextYPosImpl->setText(QString::number(y + 1));
}

void TForm1::OnVozadStep(int x, int y) {
  // Lines here count from 1, the editor's from 0.
  const int line = ExecutionLine();
  const int lines =
      static_cast<int>(EditorImpl->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  // This applies when the mark lies below the visible lines.
  if (EditorImpl->firstVisibleLine() + 1 + lines < line)
    EditorImpl->setFirstVisibleLine(line + 10 - 1);
  if (line < EditorImpl->firstVisibleLine() + 1)
    EditorImpl->setFirstVisibleLine(std::max(line - 11, 0));
  // The viewport is repainted so the moved marker shows at once.
  EditorImpl->viewport()->update();
  ShowPosition(x, y);
  Pane->FollowVozad();
}

// --- Current-statement mark -------------------------------------------------------------

void TForm1::SetExecutionLine(int line) {
  ExecutionLineValue = line;
  PaintExecutionMark();
  // The interpreter moves the mark as the run state changes (a run begins or ends).
  ShowRunState();
}

void TForm1::PaintExecutionMark() {
  EditorImpl->markerDeleteAll(kExecutionMarker);
  if (ExecutionLineValue >= 1 && ExecutionLineValue <= EditorImpl->lines())
    EditorImpl->markerAdd(ExecutionLineValue - 1, kExecutionMarker);
}

void TForm1::EditorGutterClick(int, int, Qt::KeyboardModifiers) {
  // No breakpoints: a gutter click only repaints.
  EditorImpl->viewport()->update();
}

// --- Room view events -------------------------------------------------------------------

void TForm1::Zubal3dClick() {
  Pane->Zubal3dClick();
}

void TForm1::ImgPanelClick() {
  Pane->ImgPanelClick();
}

void TForm1::ImgPanelResize() {
  Pane->ImgPanelResize();
}

void TForm1::DummyEditKeyDown(int key) {
  Pane->RobotKey(key);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Every resize of Panel3 relays out its children.
  if (watched == Panel3Impl && event->type() == QEvent::Resize) LayoutBottomPanel();
  return QMainWindow::eventFilter(watched, event);
}

// --- Closing ----------------------------------------------------------------------------

bool TForm1::CloseQuery() {
  // A running program refuses the close with a warning and asks nothing.
  if (ProgramRunning()) {
    Dialogs().Warning(this, RunningText());
    return false;
  }
  // && short-circuits, so the room question comes only after the program question allowed closing.
  return AskToSaveChanges(
             "Program nebol uložený. Ak zatvoríte program, všetky zmeny budú stratené. Chcete "
             "program uložiť?") &&
         AskToSaveRoom(CloseRoomSaveQuestion());
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (CloseQuery())
    event->accept();
  else
    event->ignore();
}
