/*
 * Picks the program a class task opens with, comparing decoded text first so only a real
 * difference brings in the clocks.
 */
#include "workbench/class_work_choice.h"

#include "workbench/program_text.h"

namespace {

bool SameText(const QByteArray& a, const QByteArray& b) {
  return DecodeProgramFile(a) == DecodeProgramFile(b);
}

bool HasText(const QByteArray& program) {
  return !DecodeProgramFile(program).join(QString()).trimmed().isEmpty();
}

}  // namespace

TWorkChoice ChooseTaskWork(const std::optional<TLocalWork>& local,
                           const std::optional<TServerWork>& server) {
  using F = TWorkChoice::TFrom;
  if (!local && !server) return {};
  if (!server) return {local->Program, F::Local, std::nullopt};
  if (!local) return {server->Program, F::Server, std::nullopt};
  if (SameText(local->Program, server->Program)) return {local->Program, F::Local, std::nullopt};
  // Example: the copy last matched server time 500 and the server still reports 500, so the copy
  // wins whatever the clocks say; otherwise a copy saved at 900 beats server time 800 and loses to
  // 1000.
  const bool localNewer = (local->MatchedServer && server->Time <= *local->MatchedServer) ||
                          local->Saved > server->Time;
  const QByteArray& taken = localNewer ? local->Program : server->Program;
  const QByteArray& other = localNewer ? server->Program : local->Program;
  return {taken, localNewer ? F::Local : F::Server,
          HasText(other) ? std::optional<QByteArray>(other) : std::nullopt};
}
