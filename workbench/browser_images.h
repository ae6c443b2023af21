// ImageList1: the program browser's five 16 x 16 pictures, numbered 0 to 4.
#pragma once

#include <QIcon>
#include <QList>

// Picture numbers as the browser uses them (1 exists but is not used).
enum TBrowserPicture {
  BrowserPictureStatement = 0,  // a statement without nested items; every basic or own command
  BrowserPictureUnused = 1,
  BrowserPictureBasicCommands = 2,  // the root item "Základné príkazy"
  BrowserPictureOwnCommands = 3,    // the root item "Vlastné príkazy"
  BrowserPictureBlock = 4,          // a statement with nested items
};
inline constexpr int BrowserPictureCount = 5;

// Draws the five pictures. Needs a QGuiApplication.
QList<QIcon> MakeBrowserImageList();
