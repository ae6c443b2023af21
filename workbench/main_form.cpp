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
#include "execution/interpreter.h"
#include "language/cp1250.h"
#include "language/parser.h"
#include "tasks/run_history.h"
#include "view/room_renderer.h"
#include "workbench/dlgAbout.h"
#include "workbench/dlgGotoLine.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/dlgSettings.h"
#include "workbench/dlgTips.h"
#include "workbench/editor_completion.h"
#include "workbench/editor_setup.h"
#include "workbench/image_view.h"
#include "workbench/message_line.h"
#include "workbench/print_preview.h"
#include "workbench/program_browser.h"
#include "workbench/program_text.h"
#include "workbench/qt_run_host.h"
#include "workbench/room_tools.h"
#include "workbench/run_timeline.h"
#include "workbench/settings_file.h"
#include "workbench/task_controller.h"
#include "workbench/zubal_highlighter.h"
#include "workbench/zubal_lexer.h"
#include "world/engine.h"
#include "world/resource_dir.h"

namespace {

const QColor kMaroon(128, 0, 0);
const QColor kSilver(192, 192, 192);
constexpr int kBarHeight = 27;
constexpr int kSplitterWidth = 3;
constexpr int kPositionBoxHeight = 19;
constexpr int kBrowserRefreshDelayMs = 600;

template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QSplitter* MakeSplitter(const char* name, Qt::Orientation orientation) {
  auto* splitter = Named(new QSplitter(orientation), name);
  splitter->setHandleWidth(kSplitterWidth);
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

QString WindowCaption(const QString& programFileName, bool modified) {
  QString caption = "Zubal++";
  if (!programFileName.isEmpty()) caption += " – " + QFileInfo(programFileName).fileName();
  if (modified) caption += " *";
  return caption;
}

TForm1::TForm1(std::unique_ptr<TDialogs> dialogs, QWidget* parent)
    : TForm1(std::move(dialogs), QString(), parent) {}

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
  AppDir = appDir.isEmpty() ? QCoreApplication::applicationDirPath() : appDir;
  if (!AppDir.endsWith('/')) AppDir += '/';
  // An installed workbench keeps its resources in share/zubal/.
  if (appDir.isEmpty())
    AppDir = QString::fromStdString(ResourceDir(QFile::encodeName(AppDir).toStdString()));

  BuildLayout();
  BuildCommands();
  RoomTools = new TRoomTools(*this);
  Startup();
  ShowProgramName();
  connect(Editor, &QsciScintilla::modificationChanged, this, [this] { ShowProgramName(); });
  CreateDialogs();
  TaskController = new TTaskController(*this);
  ShowPosition(0, 0);
  ShowRunState();
}

TForm1::~TForm1() {
  // Written while the areas still have their sizes; the window closes either way.
  WriteSettingsFile();
  if (DebugPlugin == DebugPluginImpl.get()) DebugPlugin = nullptr;
  // The browser holds the tree view; the room's renderer reports to Zubal3d. Both go
  // before the widgets do.
  Browser.reset();
  // The preview paints with SynEditPrint1, a member that goes before the child windows.
  delete PreviewForm;
  PreviewForm = nullptr;
  Interpreter.reset();
  RunParser.reset();
  Room.reset();
}

void TForm1::Startup() {
  // 2. No files yet; ImgPanel is white from its construction.
  ProgramFileName.clear();
  RoomFileName.clear();
  // 3. The message collector, writing into ListBox1.
  MessageSink = std::make_unique<TFormMessageSink>(*this);
  ErrorList = std::make_unique<TZubal_Parser_Error>(MessageSink.get());
  // 4. The start-up room, drawn into Zubal3d.
  MakeRoom(5, 10, 6);
  // 5. The run parser bound to the room, the position display and ErrorList, with the
  // interpreter and its host.
  RunHost = std::make_unique<TQtRunHost>(AppDir);
  RunHost->OnPause = [this] { RunPaused(); };
  MakeRunParser();
  // 6. The room is drawn.
  Room->Redraw();
  // 7. The browser's parser: no room, no position, messages dropped.
  BrowserParser =
      std::make_unique<TZubal_Parser>(nullptr, nullptr, [](int, int, const std::string&) {});
  // 8. The current-line mark the interpreter writes and the gutter shows.
  DebugPluginImpl = std::make_unique<TDebugSupportPlugin>();
  DebugPluginImpl->OnChange = [this](int, int line) { SetExecutionLine(line); };
  DebugPlugin = DebugPluginImpl.get();
  // 9. The program browser, then the room view's scroll bars.
  Browser = std::make_unique<TProgramBrowser>(*TreeView1);
  RefreshBrowser();
  SetupScrollBars();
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
  PreviewForm = new TPreviewForm(Dialogs(), this);
  dlgGoto = new TdlgGoto(this);
  About_Box = new TAbout_Box(Dialogs(), AppDir, this);
  connect(About_Box, &TAbout_Box::ManualRequested, this, &TForm1::Otvorinpovedu1Click);
  NewRoomDlg = new TNewRoomDlg(Dialogs(), this);
  SettingsDlg = new TSettingsDlg(Dialogs(), this);
  TipsForm = new TTipsForm(Dialogs(), AppDir, this);
}

void TForm1::LoadTemplates() {
  AutoComplete = new TAutoComplete(this);
  AutoComplete->Attach(Editor);
  // A missing file is reported and leaves the editor without templates; start-up goes
  // on, so the settings are still read.
  LoadEditorTemplates(*AutoComplete, AppDir, Dialogs(), this);
}

void TForm1::ReadSettingsFile() {
  const TZubalSettings s = ReadSettings(SettingsFilePath(AppDir, UserSettingsDir()));
  LastTip = s.LastTip;
  ShowTips = s.ShowTips;
  SetEditorWidth(s.EditorWidth);
  SetBottomHeight(s.BottomHeight);
  setWindowState(s.Maximized ? (windowState() | Qt::WindowMaximized)
                             : (windowState() & ~Qt::WindowMaximized));
  SetCodeViewWidth(s.CodeViewWidth);
  Delay = s.Delay;
  RunParser->SetDelay(Delay);
  SetEditorFontPixels(Editor, s.EditorFontSize);
  if (s.RoomZoom != 1) RoomTools->SetZoom(s.RoomZoom);
}

void TForm1::WriteSettingsFile() {
  const QString path = SettingsFilePath(AppDir, UserSettingsDir());
  // The user's configuration folder may not exist yet.
  QDir().mkpath(QFileInfo(path).absolutePath());
  TZubalSettings settings{LastTip,
                          ShowTips,
                          EditorWidth(),
                          BottomHeight(),
                          bool(windowState() & Qt::WindowMaximized),
                          CodeViewWidth(),
                          Delay,
                          EditorFontPixels(Editor)};
  settings.RoomZoom = RoomTools->Zoom();
  WriteSettings(path, settings, Dialogs(), this);
}

void TForm1::RefreshBrowser() {
  Browser->Refresh(*BrowserParser, TextForCompiler(Editor->text()), ProgramRunning());
}

void TFormMessageSink::ClearMessages() {
  Form.ClearMessages();
}

void TFormMessageSink::AddMessage(const std::string& line) {
  Form.AddMessage(QString::fromStdString(Cp1250ToUtf8(line)));
}

void TForm1::BuildLayout() {
  MainMenu1 = Named(new QMenuBar(this), "MainMenu1");
  setMenuBar(MainMenu1);

  Splitter2 = MakeSplitter("Splitter2", Qt::Vertical);
  PanelTop = Named(new QWidget, "PanelTop");
  auto* topLayout = new QHBoxLayout(PanelTop);
  topLayout->setContentsMargins(0, 0, 0, 0);
  Splitter4 = MakeSplitter("Splitter4", Qt::Horizontal);
  topLayout->addWidget(Splitter4);
  BuildEditorArea();
  BuildRoomArea();
  BuildBottomArea();

  Splitter2->addWidget(PanelTop);
  Splitter2->addWidget(BottomPanel);
  // Extra height goes to the top area; the bottom panel keeps its height.
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);
  setCentralWidget(Splitter2);
  // Short notes to the pupil, such as why a command did nothing.
  setStatusBar(Named(new QStatusBar, "StatusBar1"));
}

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
  PanelProgram = MakePanel("PanelProgram");
  PanelProgram->setMinimumSize(50, 50);
  auto* layout = new QVBoxLayout(PanelProgram);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Editor = Named(new QsciScintilla, "Editor");
  ZubalHighlighter1 = new TZubalLexer(Editor);
  SetupEditorControl(Editor, ZubalHighlighter1);
  // Reserved words are black in the main window.
  ZubalHighlighter1->Highlighter().KeyAttri.SetForeground(TZubalColor::Rgb(0, 0, 0));
  BindEditorKeys(Editor);
  SynCompletionProposal1 = new TCompletionProposal(this);
  SynCompletionProposal1->Attach(Editor);
  BookmarksImpl = new TEditorBookmarks(Editor);
  connect(Editor, &QsciScintilla::marginClicked, this, &TForm1::EditorGutterClick);
  // The browser follows the text once the pupil pauses in typing, not at every key.
  BrowserTimer = new QTimer(this);
  BrowserTimer->setObjectName("BrowserTimer");
  BrowserTimer->setSingleShot(true);
  BrowserTimer->setInterval(kBrowserRefreshDelayMs);
  connect(BrowserTimer, &QTimer::timeout, this, &TForm1::RefreshBrowser);
  connect(Editor, &QsciScintilla::textChanged, BrowserTimer, qOverload<>(&QTimer::start));
  layout->addWidget(Editor, 1);

  PanelProgramNavigator = MakeToolBar("PanelProgramNavigator", "Editor   ", true);
  layout->addWidget(PanelProgramNavigator);
  Splitter4->addWidget(PanelProgram);
}

void TForm1::BuildRoomArea() {
  PanelZubal3d = MakePanel("PanelZubal3d");
  auto* layout = new QVBoxLayout(PanelZubal3d);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel6 = MakePanel("Panel6", QFrame::Box);
  Panel6->setLineWidth(1);
  auto* grid = new QGridLayout(Panel6);
  grid->setContentsMargins(1, 1, 1, 1);
  grid->setSpacing(0);

  ImgPanel = Named(new QWidget, "ImgPanel");
  QPalette white = ImgPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  ImgPanel->setPalette(white);
  ImgPanel->setAutoFillBackground(true);
  ImgPanel->installEventFilter(this);

  Zubal3d = Named(new TImageView(ImgPanel), "Zubal3d");
  Zubal3d->move(0, 0);
  connect(Zubal3d, &TImageView::Clicked, this, &TForm1::Zubal3dClick);

  // Takes the keyboard focus for the robot keys, unseen.
  DummyEdit = Named(new QLineEdit(ImgPanel), "DummyEdit");
  DummyEdit->setMaxLength(1);
  DummyEdit->setText("DummyEdit");
  DummyEdit->setFrame(false);
  DummyEdit->setGeometry(0, 0, 0, 21);
  DummyEdit->installEventFilter(this);

  VScrollB = Named(new QScrollBar(Qt::Vertical), "VScrollB");
  HScrollB = Named(new QScrollBar(Qt::Horizontal), "HScrollB");
  connect(VScrollB, &QScrollBar::valueChanged, this, &TForm1::VScrollbChange);
  connect(HScrollB, &QScrollBar::valueChanged, this, &TForm1::HScrollbScroll);
  grid->addWidget(ImgPanel, 0, 0);
  grid->addWidget(VScrollB, 0, 1);
  grid->addWidget(HScrollB, 1, 0);
  layout->addWidget(Panel6, 1);

  Timeline = new TRunTimeline;
  Timeline->hide();
  connect(Timeline, &TRunTimeline::StatementChosen, this,
          [this](quint64 statement) { GoToStatement(statement); });
  layout->addWidget(Timeline);

  PanelZubal3dNavigator = MakeToolBar("PanelZubal3dNavigator", "Zubal    ", false);
  layout->addWidget(PanelZubal3dNavigator);
  Splitter4->addWidget(PanelZubal3d);
  Splitter4->setStretchFactor(0, 0);
  Splitter4->setStretchFactor(1, 1);
}

void TForm1::BuildBottomArea() {
  BottomPanel = MakePanel("BottomPanel");
  auto* bottomLayout = new QHBoxLayout(BottomPanel);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  Splitter1 = MakeSplitter("Splitter1", Qt::Horizontal);
  bottomLayout->addWidget(Splitter1);

  Panel1 = MakePanel("Panel1");
  auto* browserLayout = new QVBoxLayout(Panel1);
  browserLayout->setContentsMargins(0, 0, 0, 0);
  browserLayout->setSpacing(0);
  TreeView1 = Named(new QTreeWidget, "TreeView1");
  TreeView1->setHeaderHidden(true);
  TreeView1->setIndentation(19);
  browserLayout->addWidget(TreeView1, 1);
  Panel2 = MakeToolBar("Panel2", "Prehliadač   ", false);
  browserLayout->addWidget(Panel2);

  Panel3 = MakePanel("Panel3");
  ListBox1 = Named(new QListWidget(Panel3), "ListBox1");
  ListBox1->setUniformItemSizes(true);
  ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  CompilerPopupMenu = Named(new QMenu(this), "CompilerPopupMenu");
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox1DblClick);
  connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    CompilerPopupMenu->popup(ListBox1->viewport()->mapToGlobal(at));
  });

  const std::pair<const char*, const char*> boxes[] = {{"Panel5", "Pozícia X:"},
                                                       {"Panel7", "Pozícia Y:"}};
  for (const auto& [name, caption] : boxes) {
    auto* box = MakePanel(name, QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setParent(Panel3);
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(4, 0, 4, 0);
    boxLayout->setSpacing(6);
    const bool isX = QByteArray(name) == "Panel5";
    boxLayout->addWidget(Named(new QLabel(caption), isX ? "Label1" : "Label2"));
    auto* value = Named(new QLabel("1"), isX ? "StaticTextXPos" : "StaticTextYPos");
    boxLayout->addWidget(value, 1);
    (isX ? Panel5 : Panel7) = box;
    (isX ? StaticTextXPos : StaticTextYPos) = value;
  }
  Panel3->installEventFilter(this);

  Splitter1->addWidget(Panel1);
  Splitter1->addWidget(Panel3);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
}

void TForm1::LayoutBottomPanel() {
  const int width = std::max(Panel3->width(), 230);
  const int height = Panel3->height();
  const int half = width / 2;
  const int listHeight = height - 27;
  ListBox1->setGeometry(0, 0, Panel3->width(), std::max(listHeight, 0));
  const int top = listHeight + 5;
  Panel5->setGeometry(8, top, half - 12, kPositionBoxHeight);
  Panel7->setGeometry(half, top, half - 6, kPositionBoxHeight);
}

// --- Area sizes ------------------------------------------------------------------------

int TForm1::EditorWidth() const {
  return AreaSizesApplied ? PanelProgram->width() : WantedEditorWidth;
}

int TForm1::BottomHeight() const {
  return AreaSizesApplied ? BottomPanel->height() : WantedBottomHeight;
}

int TForm1::CodeViewWidth() const {
  return AreaSizesApplied ? Panel1->width() : WantedCodeViewWidth;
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
  auto place = [](QSplitter* splitter, int fixed, bool fixedFirst) {
    const int total =
        (splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height()) -
        splitter->handleWidth();
    const int rest = std::max(total - fixed, 0);
    splitter->setSizes(fixedFirst ? QList<int>{fixed, rest} : QList<int>{rest, fixed});
  };
  place(Splitter4, WantedEditorWidth, true);
  place(Splitter2, WantedBottomHeight, false);
  place(Splitter1, WantedCodeViewWidth, true);
  AreaSizesApplied = true;
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!AreaSizesApplied) ApplyAreaSizes();
  if (FirstShow) {
    FirstShow = false;
    // Only exactly "TRUE" asks for the tips. They open from the event loop, over a
    // window that is already on the screen.
    if (ShowTips == "TRUE")
      QTimer::singleShot(0, this, [this] { TipsForm->Execute(LastTip, ShowTips); });
  }
}

void TForm1::ShowProgramName() {
  setWindowTitle(WindowCaption(ProgramFileName, Editor->isModified()));
}

// --- Messages and position --------------------------------------------------------------

void TForm1::AddMessage(const QString& line) {
  auto* item = new QListWidgetItem(line, ListBox1);
  item->setSizeHint(QSize(0, 13));
}

void TForm1::ClearMessages() {
  ListBox1->clear();
}

void TForm1::ListBox1DblClick(QListWidgetItem* item) {
  const int line = item ? MessageLine(item->text()) : 0;
  if (line < 1 || line > Editor->lines()) return;
  // The whole line selected, the caret at its start, in view; the pupil types at once.
  const int index = line - 1;
  const long start = Editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, index);
  const long end = Editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, index);
  Editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
  Editor->ensureLineVisible(index);
  if (Editor->isEnabled()) Editor->setFocus(Qt::OtherFocusReason);
}

void TForm1::ShowPosition(int x, int y) {
  StaticTextXPos->setText(QString::number(x + 1));
  StaticTextYPos->setText(QString::number(y + 1));
}

void TForm1::OnVozadStep(int x, int y) {
  // Lines here count from 1, the editor's from 0.
  const int line = ExecutionLine();
  const int lines = static_cast<int>(Editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
  if (Editor->firstVisibleLine() + 1 + lines < line) Editor->setFirstVisibleLine(line + 10 - 1);
  if (line < Editor->firstVisibleLine() + 1) Editor->setFirstVisibleLine(std::max(line - 11, 0));
  Editor->viewport()->update();
  ShowPosition(x, y);
  FollowVozad();
}

// --- Current-statement mark -------------------------------------------------------------

void TForm1::SetExecutionLine(int line) {
  ExecutionLineValue = line;
  PaintExecutionMark();
  // The interpreter moves the mark as the run state changes (a run begins or ends).
  ShowRunState();
}

void TForm1::PaintExecutionMark() {
  Editor->markerDeleteAll(kExecutionMarker);
  if (ExecutionLineValue >= 1 && ExecutionLineValue <= Editor->lines())
    Editor->markerAdd(ExecutionLineValue - 1, kExecutionMarker);
}

void TForm1::EditorGutterClick(int, int, Qt::KeyboardModifiers) {
  // No breakpoints: a gutter click only repaints.
  Editor->viewport()->update();
}

// --- Room view events -------------------------------------------------------------------

void TForm1::Zubal3dClick() {
  DummyEdit->setFocus(Qt::MouseFocusReason);
}

void TForm1::ImgPanelClick() {
  DummyEdit->setFocus(Qt::MouseFocusReason);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel3 && event->type() == QEvent::Resize) {
    LayoutBottomPanel();
  } else if (watched == ImgPanel) {
    if (event->type() == QEvent::MouseButtonPress) ImgPanelClick();
    if (event->type() == QEvent::Resize) ImgPanelResize();
  } else if (watched == DummyEdit && event->type() == QEvent::KeyPress) {
    // The room's undo, redo and zoom keys come first; the robot keys ignore Ctrl.
    if (RoomTools->KeyPress(static_cast<QKeyEvent*>(event))) return true;
    DummyEditKeyDown(static_cast<QKeyEvent*>(event)->key());
  }
  return QMainWindow::eventFilter(watched, event);
}

// --- Closing ----------------------------------------------------------------------------

bool TForm1::CloseQuery() {
  if (ProgramRunning()) {
    Dialogs().Warning(this, RunningText());
    return false;
  }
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
