// The program browser: the tree view that lists the basic commands, the statements of the
// program in the editor and the pupil's own commands and conditions. It only displays; it
// keeps no reference to the compiled program.
#pragma once

#include <QIcon>
#include <QList>
#include <Qt>
#include <string>

class QTreeWidget;
class TZubal_Parser;
class TZubal_Program_Top;

class TProgramBrowser {
 public:
  // Each item keeps its picture number (0 to 4) under this role beside its icon.
  static constexpr int PictureRole = Qt::UserRole;

  // Sets up tree (no header, indent 19, 16 x 16 pictures) and draws ImageList1. The tree
  // is not owned and must outlive this object.
  explicit TProgramBrowser(QTreeWidget& tree);

  // RefreshBrowser: unless runActive (a program is running, fast running, stepping or
  // paused, when the tree keeps its items and the result is false), compiles text (code
  // page 1250) with browserParser's CompileForBrowser, rebuilds the tree from the result
  // and destroys the compiled tree. Compile errors go to the parser's own sink (the
  // browser's drops them) and do not stop the refresh.
  bool Refresh(TZubal_Parser& browserParser, const std::string& text, bool runActive);

  // Replaces every item by the three top-level items built from root.
  void Fill(const TZubal_Program_Top& root);

  const QList<QIcon>& ImageList1() const { return Images; }

 private:
  QTreeWidget& Tree;
  QList<QIcon> Images;
};
