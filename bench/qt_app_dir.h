// For the benchmarks that open the main window.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A folder standing in for the executable's, so the window's settings file goes there.
inline QString MakeAppDir(QTemporaryDir& dir) {
  const QDir bin(QCoreApplication::applicationDirPath());
  QDir(dir.path()).mkpath("imgs");
  const QDir imgs(bin.filePath("imgs"));
  for (const QString& name : imgs.entryList(QDir::Files))
    QFile::copy(imgs.filePath(name), dir.filePath("imgs/" + name));
  // The templates and the tips too: a missing one is reported in a box that waits for a
  // person.
  for (const char* name : {"pip.wav", "zubalpp.dci", "tips.txt"})
    QFile::copy(bin.filePath(name), dir.filePath(name));
  // No tips at the first show: their modal dialog would wait for a person for ever.
  QFile ini(dir.filePath("zubal.ini"));
  if (ini.open(QIODevice::WriteOnly)) ini.write("[Tips]\r\nShowTips=FALSE\r\n");
  return dir.path() + "/";
}
