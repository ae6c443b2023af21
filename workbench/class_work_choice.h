// Which program a class task opens with when this computer and the class server each keep
// one. The computer's copy knows when it was last saved (by this computer's clock) and the
// server's time of the version it last matched; the server's newest is its draft or the
// last submission, whichever came later (by the server's clock). Knows no widget.
#pragma once

#include <QByteArray>
#include <optional>

struct TLocalWork {
  QByteArray Program;
  qint64 Saved = 0;                     // the file's time, milliseconds since 1970
  std::optional<qint64> MatchedServer;  // the server's time of the version it last matched
};

struct TServerWork {
  QByteArray Program;
  qint64 Time = 0;
};

struct TWorkChoice {
  enum class TFrom { None, Local, Server };
  QByteArray Program;
  TFrom From = TFrom::None;
  // The program not taken, when it has text and differs: kept in reach, never dropped.
  std::optional<QByteArray> Other;
};

// Nothing reached the server since the copy last matched it: the copy is newer. Only when
// both changed do the two clocks decide. Programs are compared as text (line ends aside).
TWorkChoice ChooseTaskWork(const std::optional<TLocalWork>& local,
                           const std::optional<TServerWork>& server);
