#include "workbench/program_browser.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "language/cp1250.h"
#include "language/parser.h"
#include "language/words.h"
#include "workbench/browser_images.h"

namespace {

QString Text(const std::string& cp1250) {
  return QString::fromStdString(Cp1250ToUtf8(cp1250));
}

// The words joined by blanks (an empty word still gets its blanks); at least one word.
QString Joined(std::initializer_list<std::string_view> words) {
  std::string text;
  for (const std::string_view word : words) {
    text += word;
    text += ' ';
  }
  text.pop_back();
  return Text(text);
}

// The words of the word table that have a place among the basic commands, in small
// letters, in their places.
const QStringList& BasicCommands() {
  static const QStringList commands = [] {
    std::vector<const TZubal_Word*> words;
    for (const TZubal_Word& word : ZubalWords()) {
      if (word.BrowserPlace != 0) words.push_back(&word);
    }
    std::ranges::sort(words, {}, [](const TZubal_Word* word) { return word->BrowserPlace; });
    QStringList list;
    for (const TZubal_Word* word : words) {
      list << QString::fromLatin1(word->Text.data(), static_cast<qsizetype>(word->Text.size()))
                  .toLower();
    }
    return list;
  }();
  return commands;
}

// The label of a statement: the keyword and what tells the statement apart, but never a
// command's count or a condition's parenthesised parameter.
QString StatementLabel(const TZubal_Program& node) {
  const std::string& c = node.Command;
  switch (node.Kind) {
    case TZubal_Kind::Program:
      return QStringLiteral("Tento program");
    case TZubal_Kind::Opakuj:
      return Joined({c, node.Param, kZubalWordKrat});
    case TZubal_Kind::Kym:
      return Joined({c, node.Param, node.CondName, kZubalWordRob});
    case TZubal_Kind::Ak:
      return Joined({c, node.Param, node.CondName, kZubalWordTak});
    case TZubal_Kind::Prikaz:
    case TZubal_Kind::Podmienka:
      return Text(c + ' ' + node.Param);
    default:
      return Text(c);
  }
}

}  // namespace

TProgramBrowser::TProgramBrowser(QTreeWidget& tree) : Tree(tree), Images(MakeBrowserImageList()) {
  Tree.setHeaderHidden(true);
  Tree.setColumnCount(1);
  Tree.setIndentation(19);
  Tree.setIconSize(QSize(16, 16));
}

bool TProgramBrowser::Refresh(TZubal_Parser& browserParser, const std::string& text,
                              bool runActive) {
  if (runActive) return false;
  // The compiled tree is ours until the items are built; it goes with this scope.
  const std::unique_ptr<TZubal_Program_Top> root = browserParser.CompileForBrowser(text);
  Fill(*root);
  return true;
}

void TProgramBrowser::Fill(const TZubal_Program_Top& root) {
  const auto newItem = [this](QTreeWidgetItem* parent, const QString& label, int picture) {
    auto* item = new QTreeWidgetItem(QStringList(label));
    item->setIcon(0, Images.value(picture));
    item->setData(0, PictureRole, picture);
    if (parent != nullptr) parent->addChild(item);
    return item;
  };
  const auto setPicture = [this](QTreeWidgetItem* item, int picture) {
    item->setIcon(0, Images.value(picture));
    item->setData(0, PictureRole, picture);
  };

  // The three top-level items are built apart from the view and added at the end, so a
  // large program does not update the view item by item.
  QTreeWidgetItem* basic =
      newItem(nullptr, QStringLiteral("Základné príkazy"), BrowserPictureBasicCommands);
  for (const QString& command : BasicCommands()) newItem(basic, command, BrowserPictureStatement);

  // Statement walk. Nesting is bounded by the compiler, but an explicit stack costs no
  // more than recursion and does not depend on that bound. Each entry is a chain and the
  // item its statements go under; a Body chain is popped before the ElseBody chain of the
  // same statement, so INAK statements follow the TAK statements under one item.
  QList<QTreeWidgetItem*> top{basic};
  std::vector<std::pair<const TZubal_Program*, QTreeWidgetItem*>> chains;
  chains.emplace_back(&root, nullptr);
  while (!chains.empty()) {
    auto [node, parent] = chains.back();
    chains.pop_back();
    for (; node != nullptr; node = node->Next.get()) {
      QTreeWidgetItem* item = newItem(parent, StatementLabel(*node), BrowserPictureStatement);
      if (parent == nullptr) top.append(item);  // "Tento program"
      const auto* ak = dynamic_cast<const TZubal_Program_Ak*>(node);
      if (ak != nullptr && ak->ElseBody) {
        setPicture(item, BrowserPictureBlock);
        chains.emplace_back(ak->ElseBody.get(), item);
      }
      if (node->Body) {
        setPicture(item, BrowserPictureBlock);
        chains.emplace_back(node->Body.get(), item);
      }
    }
  }

  // Definition walk: each scope's definitions by their names, nested as they are written.
  QTreeWidgetItem* own =
      newItem(nullptr, QStringLiteral("Vlastné príkazy"), BrowserPictureOwnCommands);
  std::vector<std::pair<const TZubal_Program_Top*, QTreeWidgetItem*>> scopes;
  scopes.emplace_back(&root, own);
  while (!scopes.empty()) {
    auto [scope, parent] = scopes.back();
    scopes.pop_back();
    for (const TZubal_Program_Top* definition : scope->Definitions) {
      if (definition == nullptr) continue;
      QTreeWidgetItem* item = newItem(parent, Text(definition->Param), BrowserPictureStatement);
      scopes.emplace_back(definition, item);
    }
  }

  top.append(own);

  Tree.clear();
  Tree.addTopLevelItems(top);
}
