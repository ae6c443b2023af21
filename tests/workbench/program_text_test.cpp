/*
 * Tests how program files, editor text and compiler text are converted into each other.
 * DecodeProgramFile splits file bytes into lines at CR LF, LF or CR, reading them as UTF-8 (with
 * or without a BOM) when they are valid UTF-8 and as code page 1250 otherwise. EncodeProgramFile
 * writes every line in code page 1250 followed by CR LF. EditorLines, TextWithCrLf and
 * TextForCompiler prepare the editor's text for saving and compiling, and the last test covers
 * file extensions.
 */
#include "workbench/program_text.h"

#include <gtest/gtest.h>

#include "tests/workbench/qt_printers.h"

namespace {

// Slovak letters and their code page 1250 bytes.
const QString kSlovak = QString::fromUtf8("ľščťžýáíéúäôňŕĺďĽŠČŤŽÝÁÍÉÚÄÔŇŔĹĎ");
const QByteArray kSlovak1250(
    "\xBE\x9A\xE8\x9D\x9E\xFD\xE1\xED\xE9\xFA\xE4\xF4\xF2\xE0\xE5\xEF"
    "\xBC\x8A\xC8\x8D\x8E\xDD\xC1\xCD\xC9\xDA\xC4\xD4\xD2\xC0\xC5\xCF");

struct TLinesCase {
  const char* Name;
  QByteArray File;
  QStringList Lines;
};

TEST(ProgramText, FileLinesEndAtCrLfLfOrCr) {
  // A final line end adds no empty line, so "\r\n" gives one empty line, but LF then CR counts as
  // two ends, unlike CR LF.
  const TLinesCase cases[] = {
      {"empty", "", {}},
      {"crlf", "KROK\r\nVLAVO\r\n", {"KROK", "VLAVO"}},
      {"lf", "KROK\nVLAVO\n", {"KROK", "VLAVO"}},
      {"cr", "KROK\rVLAVO\r", {"KROK", "VLAVO"}},
      {"mixed", "A\r\nB\nC\rD", {"A", "B", "C", "D"}},
      {"no final end", "A\r\nB", {"A", "B"}},
      {"empty lines kept", "A\r\n\r\n\nB\r\r\n", {"A", "", "", "B", ""}},
      {"lf cr is two ends", "A\n\rB", {"A", "", "B"}},
      {"only an end", "\r\n", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeProgramFile(c.File), c.Lines) << c.Name;
}

TEST(ProgramText, SlovakLettersRoundTripThroughCodePage1250) {
  const QByteArray file = "PRIKAZ " + kSlovak1250 + "\r\n{ " + kSlovak1250 + " }\r\n";
  const QStringList lines = DecodeProgramFile(file);
  ASSERT_EQ(lines, (QStringList{"PRIKAZ " + kSlovak, "{ " + kSlovak + " }"}));
  EXPECT_EQ(EncodeProgramFile(lines), file);
}

// A program saved as UTF-8 by another editor opens with its letters right; saving
// writes code page 1250 with CR LF, as always.
TEST(ProgramText, Utf8FilesOpenWithTheirLettersAndSaveAsCodePage1250) {
  const QByteArray utf8 = kSlovak.toUtf8();
  const QStringList lines{"PRIKAZ " + kSlovak, "{ " + kSlovak + " }"};
  const QByteArray asCodePage = "PRIKAZ " + kSlovak1250 + "\r\n{ " + kSlovak1250 + " }\r\n";
  const TLinesCase cases[] = {
      {"utf-8, lf", "PRIKAZ " + utf8 + "\n{ " + utf8 + " }\n", lines},
      {"utf-8, crlf", "PRIKAZ " + utf8 + "\r\n{ " + utf8 + " }\r\n", lines},
      {"utf-8 with bom", "\xEF\xBB\xBFPRIKAZ " + utf8 + "\n{ " + utf8 + " }", lines},
      {"bom, plain ascii", "\xEF\xBB\xBFKROK\r\nVLAVO", {"KROK", "VLAVO"}},
      {"code page 1250", asCodePage, lines},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodeProgramFile(c.File), c.Lines) << c.Name;
    // Only the cases with Slovak letters are saved again; whatever their encoding, BOM or line
    // ends, they must all give the same code page 1250 bytes.
    if (c.Lines == lines) {
      EXPECT_EQ(EncodeProgramFile(DecodeProgramFile(c.File)), asCodePage) << c.Name;
    }
  }
  // A UTF-8 sequence broken off halfway is not UTF-8: code page 1250 reads it.
  EXPECT_EQ(DecodeProgramFile("A \xC5\xBE \xC5"), QStringList{QString::fromUtf8("A Ĺľ Ĺ")});
}

TEST(ProgramText, EveryByteButTheLineEndsSurvivesLoadAndSave) {
  // Bytes 1 to 255 except CR and LF, so the line is not valid UTF-8 and must be read as code page
  // 1250 and written back unchanged.
  QByteArray line;
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '\r' && byte != '\n') line += static_cast<char>(byte);
  const QByteArray file = line + "\r\n";
  EXPECT_EQ(EncodeProgramFile(DecodeProgramFile(file)), file);
}

TEST(ProgramText, EditorLinesKeepATrailingEmptyLine) {
  // The file written from the editor reads back into the same editor text.
  const QString texts[] = {"", "A", "A\nB", "A\nB\n", "\n", "A\n\n"};
  for (const QString& text : texts) {
    // A text ending in a newline gives a last empty line, so "A\n" is written as "A\r\n\r\n" and
    // reads back as "A" and "", which joins to "A\n" again.
    const QStringList lines = EditorLines(text);
    EXPECT_EQ(lines.join('\n'), text);
    EXPECT_EQ(DecodeProgramFile(EncodeProgramFile(lines)).join('\n'), text) << text.toStdString();
  }
  EXPECT_EQ(EncodeProgramFile(EditorLines("A\nB")), QByteArray("A\r\nB\r\n"));
}

TEST(ProgramText, CompilerTextEndsEveryLineWithCrLf) {
  const std::pair<QString, QString> cases[] = {
      {"", ""},
      {"KROK", "KROK\r\n"},
      {"KROK\nVLAVO", "KROK\r\nVLAVO\r\n"},
      {"KROK\r\nVLAVO\rVPRAVO\n", "KROK\r\nVLAVO\r\nVPRAVO\r\n\r\n"},
  };
  // A trailing newline leaves an empty last line that gets its own CR LF, while empty text stays
  // empty.
  for (const auto& [text, expected] : cases) EXPECT_EQ(TextWithCrLf(text), expected);
  EXPECT_EQ(TextForCompiler(kSlovak + "\n" + kSlovak),
            (kSlovak1250 + "\r\n" + kSlovak1250 + "\r\n").toStdString());
}

TEST(ProgramText, FileExtensions) {
  const std::tuple<QString, bool, QString> cases[] = {
      {"/d/test", false, "/d/test.zmm"},    {"/d/test.zpp", true, "/d/test.zmm"},
      {"/d/test.txt", true, "/d/test.zmm"}, {"/d/a.b/test", false, "/d/a.b/test.zmm"},
      {"/d/x.y.zpp", true, "/d/x.y.zmm"},   {"test", false, "test.zmm"},
  };
  // Only the last path part counts: "/d/a.b/test" has no extension, so ".zmm" is appended, and in
  // "x.y.zpp" only ".zpp" is replaced.
  for (const auto& [path, has, changed] : cases) {
    EXPECT_EQ(HasFileExt(path), has) << path.toStdString();
    EXPECT_EQ(ChangeFileExt(path, ".zmm"), changed) << path.toStdString();
  }
}

}  // namespace
