#include "workbench/editor_completion.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

#include "language/words.h"
#include "workbench/dialogs.h"
#include "world/file_messages.h"

namespace {

using Sci = QsciScintillaBase;

// The editor's bytes from..to; QsciScintilla::bytes adds a terminating zero byte.
QByteArray TextBytes(QsciScintilla* editor, long from, long to) {
  QByteArray bytes = editor->bytes(static_cast<int>(from), static_cast<int>(to));
  bytes.truncate(static_cast<qsizetype>(to - from));
  return bytes;
}

// Our id for the word list among the editor's user lists.
constexpr int WordListId = 1;

bool IsKey(const QEvent* event, Qt::KeyboardModifiers modifiers) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                         Qt::AltModifier | Qt::MetaModifier);
  return key->key() == Qt::Key_Space && mods == modifiers;
}

// Watches both the editor and its viewport, whichever gets the keys.
void Watch(QsciScintilla* editor, QObject* filter) {
  editor->installEventFilter(filter);
  if (editor->viewport()) editor->viewport()->installEventFilter(filter);
}

QsciScintilla* EditorOf(QObject* watched) {
  if (auto* e = qobject_cast<QsciScintilla*>(watched)) return e;
  return watched ? qobject_cast<QsciScintilla*>(watched->parent()) : nullptr;
}

// Replaces the bytes from..to of the editor by text as one undo step, leaving the caret
// after the new text.
void ReplaceRange(QsciScintilla* editor, long from, long to, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  editor->beginUndoAction();
  editor->SendScintilla(Sci::SCI_SETTARGETSTART, from);
  editor->SendScintilla(Sci::SCI_SETTARGETEND, to);
  editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                        bytes.constData());
  editor->SendScintilla(Sci::SCI_GOTOPOS, from + static_cast<long>(bytes.size()));
  editor->endUndoAction();
}

}  // namespace

// ---- Word list ----

TCompletionProposal::TCompletionProposal(QObject* parent)
    : QObject(parent), ItemList(DefaultItems()) {}

QStringList TCompletionProposal::DefaultItems() {
  // The language's word table says which words the list holds and in which groups.
  QStringList items;
  int group = 0;
  for (const TZubal_Word& word : ZubalWords()) {
    if (word.ListGroup == 0) continue;
    if (group != 0 && word.ListGroup != group) items << QString();
    group = word.ListGroup;
    items << QString::fromLatin1(word.Text.data(), static_cast<qsizetype>(word.Text.size()))
                 .toLower();
  }
  return items;
}

void TCompletionProposal::Attach(QsciScintilla* editor) {
  Watch(editor, this);
  connect(editor, &QsciScintilla::userListActivated, this,
          [this, editor](int id, const QString& entry) {
            if (id == WordListId) ReplaceWordAtCaret(editor, entry);
          });
}

void TCompletionProposal::Execute(QsciScintilla* editor) {
  // The list keeps its own order instead of the editor's sorted one.
  editor->SendScintilla(Sci::SCI_AUTOCSETORDER, Sci::SC_ORDER_CUSTOM);
  editor->SendScintilla(Sci::SCI_AUTOCSETMAXHEIGHT, NbLinesInWindow);
  const int charWidth = std::max(1, QFontMetrics(editor->font()).averageCharWidth());
  editor->SendScintilla(Sci::SCI_AUTOCSETMAXWIDTH, std::max(1, Width / charWidth));
  // Typing goes on choosing in the list; what is already typed of the word chooses first.
  editor->SendScintilla(Sci::SCI_AUTOCSETIGNORECASE, 1L);
  editor->showUserList(WordListId, ItemList);
  // Scintilla sizes the list to its longest word (about 100 pixels here); the list is as
  // wide as designed, so the words do not look cramped.
  for (QListWidget* list : editor->findChildren<QListWidget*>())
    if (list->isVisible()) list->resize(Width, list->height());
  const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const QByteArray before = TextBytes(editor, WordStart(editor, caret), caret);
  if (!before.isEmpty()) editor->SendScintilla(Sci::SCI_AUTOCSELECT, 0UL, before.constData());
}

long TCompletionProposal::WordStart(QsciScintilla* editor, long pos) const {
  while (pos > 0) {
    const QByteArray c = TextBytes(editor, pos - 1, pos);
    if (static_cast<unsigned char>(c[0]) <= ' ' || EndOfTokenChr.contains(QLatin1Char(c[0]))) break;
    --pos;
  }
  return pos;
}

void TCompletionProposal::ReplaceWordAtCaret(QsciScintilla* editor, const QString& entry) const {
  if (entry.isEmpty()) return;
  const QByteArray text = TextBytes(editor, 0, editor->length());
  const auto isWordByte = [&](long pos) {
    const auto c = static_cast<unsigned char>(text[static_cast<int>(pos)]);
    return c > ' ' && !EndOfTokenChr.contains(QLatin1Char(static_cast<char>(c)));
  };
  const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  long from = caret;
  long to = caret;
  while (from > 0 && isWordByte(from - 1)) --from;
  while (to < text.size() && isWordByte(to)) ++to;
  ReplaceRange(editor, from, to, entry);
}

bool TCompletionProposal::eventFilter(QObject* watched, QEvent* event) {
  if (IsKey(event, Qt::ControlModifier)) {
    QsciScintilla* editor = EditorOf(watched);
    if (editor) {
      // Claim the key before any short-cut sees it; act on the key press itself.
      event->accept();
      if (event->type() == QEvent::KeyPress) Execute(editor);
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// ---- Templates ----

TAutoComplete::TAutoComplete(QObject* parent) : QObject(parent) {}

// Two formats. When the first line begins with "[", each line beginning with "[" starts
// a template: "[name | description]" (the name ends at the first blank or control
// character; blanks and one "|" after it are skipped; a final "]" is dropped), and the
// lines up to the next "[" line are its text. Otherwise each line not beginning with
// "=" names a template and the "=" lines after it, less the "=", are its text.
QList<TCodeTemplate> TAutoComplete::ParseTemplates(const QStringList& lines) {
  QList<TCodeTemplate> result;
  if (lines.isEmpty()) return result;
  const bool bracketed = lines.first().startsWith(QLatin1Char('['));
  QStringList body;
  bool open = false;
  const auto close = [&] {
    if (open) result.last().Text = body.join(QLatin1Char('\n'));
    body.clear();
  };
  for (const QString& line : lines) {
    if (bracketed ? line.startsWith(QLatin1Char('[')) : !line.startsWith(QLatin1Char('='))) {
      close();
      TCodeTemplate t;
      if (bracketed) {
        int i = 1;
        while (i < line.size() && line[i] > QLatin1Char(' ')) ++i;
        t.Name = line.mid(1, i - 1);
        while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
        if (i < line.size() && line[i] == QLatin1Char('|')) ++i;
        while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
        t.Description = line.mid(i);
        if (t.Description.endsWith(QLatin1Char(']'))) t.Description.chop(1);
      } else {
        t.Name = line;
      }
      result.append(t);
      open = true;
    } else if (open) {
      body << (bracketed ? line : line.mid(1));
    }
  }
  close();
  return result;
}

bool TAutoComplete::LoadFromFile(const QString& path) {
  List.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QStringDecoder decode("windows-1250");
  QString contents = decode(file.readAll());
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = contents.split(lineBreak);
  // A final line break ends the last line; it does not start an empty one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  List = ParseTemplates(lines);
  return true;
}

const TCodeTemplate* TAutoComplete::Find(const QString& name) const {
  for (const TCodeTemplate& t : List)
    if (t.Name == name) return &t;
  for (const TCodeTemplate& t : List)
    if (t.Name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

void TAutoComplete::Attach(QsciScintilla* editor) {
  Watch(editor, this);
}

bool TAutoComplete::Execute(QsciScintilla* editor) const {
  const long caret = editor->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long lineStart = editor->SendScintilla(
      Sci::SCI_POSITIONFROMLINE, editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, caret));
  const QString before = QString::fromUtf8(TextBytes(editor, lineStart, caret));
  qsizetype start = before.size();
  while (start > 0 &&
         (before[start - 1].isLetterOrNumber() || before[start - 1] == QLatin1Char('_')))
    --start;
  const QString word = before.mid(start);
  if (word.isEmpty()) return false;
  const TCodeTemplate* t = Find(word);
  if (!t) return false;
  QString eol = QStringLiteral("\n");
  if (editor->eolMode() == QsciScintilla::EolWindows) eol = QStringLiteral("\r\n");
  if (editor->eolMode() == QsciScintilla::EolMac) eol = QStringLiteral("\r");
  QString text = t->Text;
  text.replace(QLatin1Char('\n'), eol);
  const long from = caret - static_cast<long>(word.toUtf8().size());
  ReplaceRange(editor, from, caret, text);
  return true;
}

bool TAutoComplete::eventFilter(QObject* watched, QEvent* event) {
  if (IsKey(event, Qt::ShiftModifier)) {
    if (QsciScintilla* editor = EditorOf(watched)) {
      if (event->type() == QEvent::ShortcutOverride) {
        // Keep the key for the editor, so that it can still type a space.
        event->accept();
        return true;
      }
      // Without a template the key types its space as usual, so nothing typed is lost.
      if (Execute(editor)) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

bool LoadEditorTemplates(TAutoComplete& autoComplete, const QString& appDir, TDialogs& dialogs,
                         QWidget* parent) {
  const QString path = appDir + QStringLiteral("zubalpp.dci");
  if (autoComplete.LoadFromFile(path)) return true;
  dialogs.Error(parent, QString::fromStdString(CannotOpenFileText(path.toStdString())));
  return false;
}
