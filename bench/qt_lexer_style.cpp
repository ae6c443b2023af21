// Styling speed of the editor lexer: a 1 MB program with Slovak letters in a real
// editor, styled from the first line to the last (what opening a file costs at most).

#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <memory>

#include "workbench/zubal_lexer.h"

namespace {

QString MakeProgram(int bytes) {
  static const char* const kBlock[] = {
      "{ Zubal postaví múr okolo izby",
      "  a označí rohy }",
      "PRIKAZ POSTAV_MUR",
      "  OPAKUJ 4 KRAT",
      "    KYM NIE JE STENA ROB",
      "      POLOZ KROK   // jedna tehla na každom kroku",
      "    *KYM",
      "    VLAVO OZNAC",
      "  *OPAKUJ",
      "*PRIKAZ",
      "PODMIENKA VOLNO",
      "  AK JE STENA TAK NEPRAVDA INAK PRAVDA *AK",
      "*PODMIENKA",
      "",
      "RYCHLO POSTAV_MUR POMALY",
      "AK VOLNO TAK KROK ZOBER INAK VPRAVO VPRAVO *AK",
      "CAKAJ 250 PIP \"hotovo \"\"dobre\"\"\" \t// koniec",
      "OPAKUJ 10 KRAT KROK POLOZ *OPAKUJ { krátky } KROK",
  };
  QByteArray text;
  while (text.size() < bytes) {
    for (const char* line : kBlock) {
      text += line;
      text += '\n';
    }
  }
  return QString::fromUtf8(text);
}

void BM_StyleWholeProgram(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench_qt_lexer_style";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);

  QsciScintilla editor;
  editor.setUtf8(true);
  auto* lexer = new TZubalLexer(&editor);
  editor.setLexer(lexer);
  editor.setText(MakeProgram(1 << 20));
  const long bytes = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);

  for (auto _ : state) {
    // Marks the whole text as needing style again and styles it.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
}
BENCHMARK(BM_StyleWholeProgram)->Unit(benchmark::kMillisecond);

}  // namespace
