// Library inclusion with real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "language/parser.h"
#include "language/parser_error.h"
#include "tests/language/fake_runtime.h"
#include "tests/language/language_test_util.h"

namespace fs = std::filesystem;
using zubal_test::FakeRuntime;
using zubal_test::Lines;
using zubal_test::M;
using zubal_test::Recorder;
using zubal_test::Show;

namespace {

// Each test gets a fresh folder under the system temp directory. It writes library files there and
// compiles through one parser whose runtime is a FakeRuntime and whose messages go to a Recorder,
// so the tests can check the tree, source, definitions and message codes.
class Libraries : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // Two random numbers in the name keep repeated or parallel runs from sharing a folder and
    // finding each other's library files.
    dir_ = fs::temp_directory_path() /
           ("zubal_language_" + std::to_string(random()) + "_" + std::to_string(random()));
    fs::create_directories(dir_);
    // The parser reports BeginRun, Execute and EndRun to the fake, which keeps the tree, source
    // and definitions it saw during Execute.
    parser_.Runtime = &runtime_;
  }
  void TearDown() override {
    // The error_code overload of remove_all does not throw, so a folder that cannot be removed
    // does not fail an otherwise passing test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  void Write(const std::string& name, const std::string& content) {
    // Binary mode writes the bytes unchanged, so a test decides exactly which of CR, LF or CR LF a
    // library file holds.
    std::ofstream out(dir_ / name, std::ios::binary);
    out << content;
  }
  // Only the path is used, and the program file is never written; it places the program in the
  // folder so libraries are looked up beside it.
  std::string Program() const { return (dir_ / "program.zpp").string(); }

  // Runs `text` as a program saved in the folder; returns the messages.
  std::string Run(const std::string& text) {
    // Clears what the previous Run in the same test left behind; definitions and source are not
    // cleared and keep their old values whenever Execute is not reached.
    recorder_.messages.clear();
    runtime_.calls.clear();
    runtime_.tree.clear();
    parser_.CompileAndRun(text, Program(), TZubal_RunMode::Running);
    std::string codes = recorder_.Codes();
    // Drops the first code and its following blank, the "-1@-1" that starts each compile's
    // messages. For "-1@-1 9@0" it returns "9@0"; for "-1@-1" alone, min(5, 6) = 5 gives "".
    return codes.substr(std::min(codes.size(), std::string("-1@-1").size() + 1));
  }
  bool Executed() const {
    // The fake records Execute only when the parser reached the runtime, so this tells a failed
    // compile from a run.
    return std::find(runtime_.calls.begin(), runtime_.calls.end(), "Execute") !=
           runtime_.calls.end();
  }

  fs::path dir_;
  Recorder recorder_;
  FakeRuntime runtime_;
  // Members are built in declaration order, so recorder_ exists before its Handler is taken; the
  // handler keeps recorder_'s address, so the fixture must not be copied.
  TZubal_Parser parser_{nullptr, nullptr, recorder_.Handler()};
};

TEST_F(Libraries, ProgramCanCallCommandOfLibrary) {
  Write("TVARY.ZPP", Lines({"PRIKAZ STVOREC", "  OPAKUJ 4 KRAT KROK VLAVO *", "*PRIKAZ"}));
  EXPECT_EQ(Run(Lines({"POUZI TVARY *", "STVOREC"})), "");
  ASSERT_TRUE(Executed());
  EXPECT_EQ(runtime_.definitions, "STVOREC");
  // The block's line held nothing else; library statements get the CurrentLine left over.
  EXPECT_EQ(Show(runtime_.source),
            "PRIKAZ STVOREC OPAKUJ 4 KRAT KROK VLAVO * *PRIKAZ  |2| STVOREC ");
  EXPECT_EQ(runtime_.tree, "PRIKAZ(STVOREC)@0 {OPAKUJ(4)@0 {KROK(1)@0; VLAVO(1)@0}}; STVOREC@2");
}

TEST_F(Libraries, LowerCaseFileNameIsFound) {
  Write("tvary.zpp", Lines({"PRIKAZ STVOREC KROK *"}));
  EXPECT_EQ(Run(Lines({"POUZI tvary *", "STVOREC"})), "");
  EXPECT_EQ(runtime_.definitions, "STVOREC");
}

TEST_F(Libraries, MixedCaseFileNameIsFound) {
  Write("Tvary.Zpp", Lines({"PRIKAZ STVOREC KROK *"}));
  EXPECT_EQ(Run(Lines({"POUZI Tvary *", "STVOREC"})), "");
  EXPECT_EQ(runtime_.definitions, "STVOREC");
}

TEST_F(Libraries, ExactCapitalNameIsPreferred) {
  Write("A.ZPP", Lines({"PRIKAZ VELKE *"}));
  Write("a.zpp", Lines({"PRIKAZ MALE *"}));
  EXPECT_EQ(Run(Lines({"POUZI A *"})), "");
  EXPECT_EQ(runtime_.definitions, "VELKE");
}

TEST_F(Libraries, OneLineAndThreeLinesIncludeTheSameFiles) {
  Write("A.ZPP", Lines({"PRIKAZ PA *"}));
  Write("B.ZPP", Lines({"PRIKAZ PB *"}));
  EXPECT_EQ(Run(Lines({"KROK", "POUZI A B *POUZI"})), "");
  EXPECT_EQ(runtime_.definitions, "PA,PB");
  EXPECT_EQ(Show(runtime_.source), "|1| KROK PRIKAZ PA * PRIKAZ PB *  ");
  // Spreading the block over three lines removes all three markers, so the source is identical to
  // the one-line form.
  EXPECT_EQ(Run(Lines({"KROK", "POUZI", "A B", "*POUZI"})), "");
  EXPECT_EQ(runtime_.definitions, "PA,PB");
  EXPECT_EQ(Show(runtime_.source), "|1| KROK PRIKAZ PA * PRIKAZ PB *  ");
}

TEST_F(Libraries, MissingLibraryIsMessageNineOnceAndNothingIsCompiled) {
  // KROK(X) would be message 13, but it never appears because nothing is compiled once a library
  // is missing.
  EXPECT_EQ(Run(Lines({"POUZI NEEXISTUJE *", "KROK(X)"})), "9@0");
  EXPECT_FALSE(Executed());
  EXPECT_EQ(parser_.LastMessage, ZubalMessageText(9));
}

// The names a compile would look for, without any file: each one missing here is one
// message 9 of the compile.
TEST_F(Libraries, NamesOfTheBlocksWithoutReadingFiles) {
  // Each row holds the program lines and the names ZubalLibraryNames should return, joined by
  // blanks. A word after "*" is no name; after a bad terminator like "*KONIEC", every later word
  // is one; "POUZIT" does not open a block.
  const struct {
    std::vector<std::string> lines;
    std::string names;
  } cases[] = {
      {{"KROK", "VLAVO"}, ""},
      {{"POUZI A B *", "KROK"}, "A B"},
      {{"KROK", "POUZI A * VPRAVO", "POUZI B *POUZI C"}, "A B"},
      {{"POUZI A *KONIEC", "KROK VLAVO"}, "A KROK VLAVO"},
      {{"KROK POUZIT A *"}, ""},
  };
  for (const auto& c : cases) {
    const std::string text = Lines(c.lines);
    SCOPED_TRACE(text);
    std::string names;
    for (const std::string& name : ZubalLibraryNames(text))
      names += (names.empty() ? "" : " ") + name;
    EXPECT_EQ(names, c.names);
    // The folder holds no library, so every name is missing; the leading blank lets the first
    // message match " 9@" too, e.g. "9@0 9@0" becomes " 9@0 9@0" and counts 2.
    const std::string messages = " " + Run(text);
    std::size_t missing = 0;
    for (std::size_t at = messages.find(" 9@"); at != std::string::npos;
         at = messages.find(" 9@", at + 1))
      ++missing;
    EXPECT_EQ(missing, ZubalLibraryNames(text).size());
  }
}

TEST_F(Libraries, BadTerminatorThenEveryWordIsALibraryName) {
  Write("A.ZPP", Lines({"PRIKAZ PA *"}));
  Write("VLAVO.ZPP", Lines({"PRIKAZ PV *"}));
  // "*KONIEC" gives message 8, and all later words are names: A and VLAVO exist, but KROK and
  // KROK(3) do not, giving two messages 9.
  EXPECT_EQ(Run(Lines({"POUZI A *KONIEC", "KROK VLAVO KROK(3)"})), "8@0 9@0 9@0");
  EXPECT_FALSE(Executed());
}

TEST_F(Libraries, MissingLibraryAndBadTerminatorInTextOrder) {
  // The missing name and the bad terminator are reported in the order they appear, so swapping
  // them swaps the codes.
  EXPECT_EQ(Run(Lines({"POUZI CHYBA *ZLE *"})), "9@0 8@0");
  EXPECT_EQ(Run(Lines({"POUZI *ZLE CHYBA *"})), "8@0 9@0");
}

TEST_F(Libraries, LibraryStatementsRunAtThePlaceOfTheBlock) {
  Write("KROKY.ZPP", Lines({"KROK", "KROK(2)"}));
  EXPECT_EQ(Run(Lines({"VLAVO", "POUZI KROKY *", "VPRAVO"})), "");
  EXPECT_EQ(runtime_.tree, "VLAVO(1)@1; KROK(1)@1; KROK(2)@1; VPRAVO(1)@3");
}

TEST_F(Libraries, ErrorInLibraryNamesTheProgramLineBeforeTheBlock) {
  Write("CHYBA.ZPP", Lines({"PRIKAZ ZLY", "  KROK(Y)", "*"}));
  EXPECT_EQ(Run(Lines({"VLAVO", "", "POUZI CHYBA *", "VPRAVO"})), "13@1");
  EXPECT_FALSE(Executed());
}

TEST_F(Libraries, BlockOnFirstLineGivesLineZeroToLibraryMessages) {
  Write("CHYBA.ZPP", Lines({"KROK(Y)"}));
  // No marker precedes a block on the first line, so library messages carry 0.
  EXPECT_EQ(Run(Lines({"POUZI CHYBA *", "KROK"})), "13@0");
}

TEST_F(Libraries, LineZeroBeforeFirstMarkerAlsoAfterAnEarlierCompile) {
  Write("CHYBA.ZPP", Lines({"KROK(Y)", "VLAVO"}));
  // Four empty lines then KROK(Z): 13@5, and CurrentLine keeps "5" after the compile.
  EXPECT_EQ(Run(Lines({"", "", "", "", "KROK(Z)"})), "13@5");
  EXPECT_EQ(parser_.CurrentLine, "5");
  EXPECT_EQ(Run(Lines({"POUZI CHYBA *", "KROK"})), "13@0");
  Write("DOBRA.ZPP", Lines({"VLAVO"}));
  EXPECT_EQ(Run(Lines({"POUZI DOBRA *", "KROK"})), "");
  EXPECT_EQ(runtime_.tree, "VLAVO(1)@0; KROK(1)@2");
}

TEST_F(Libraries, BlockNotBeginningItsLineCutsNothing) {
  Write("A.ZPP", Lines({"VLAVO"}));
  EXPECT_EQ(Run(Lines({"KROK", "KROK POUZI A * KROK(2)", "VPRAVO"})), "");
  EXPECT_EQ(Show(runtime_.source), "|1| KROK |2| KROK VLAVO  KROK(2) |3| VPRAVO ");
  EXPECT_EQ(runtime_.tree, "KROK(1)@1; KROK(1)@2; VLAVO(1)@2; KROK(2)@2; VPRAVO(1)@3");
}

TEST_F(Libraries, WordsAfterTheTerminatorTakeTheLineBeforeTheBlock) {
  Write("A.ZPP", Lines({"VLAVO"}));
  EXPECT_EQ(Run(Lines({"KROK", "POUZI A * VPRAVO", "KROK"})), "");
  EXPECT_EQ(runtime_.tree, "KROK(1)@1; VLAVO(1)@1; VPRAVO(1)@1; KROK(1)@3");
}

TEST_F(Libraries, BlockWithoutTerminatorEndsAtEndOfText) {
  Write("A.ZPP", Lines({"VLAVO"}));
  EXPECT_EQ(Run(Lines({"KROK", "POUZI A"})), "");
  // A block that runs to the end of the text without "*" gives no message 8.
  EXPECT_EQ(runtime_.tree, "KROK(1)@1; VLAVO(1)@1");
}

TEST_F(Libraries, SameLibraryTwiceIsInsertedTwice) {
  Write("A.ZPP", Lines({"PRIKAZ PA *"}));
  EXPECT_EQ(Run(Lines({"POUZI A A *"})), "");
  // Names are not deduplicated: each mention inserts the file again.
  EXPECT_EQ(runtime_.definitions, "PA,PA");
}

TEST_F(Libraries, PouziInLibraryIsNotExpanded) {
  Write("A.ZPP", Lines({"POUZI B", "KROK"}));
  Write("B.ZPP", Lines({"PRIKAZ PB *"}));
  EXPECT_EQ(Run(Lines({"POUZI A *"})), "");
  // The library's "POUZI B" adds no node, no definition and no message; only KROK reaches the
  // tree.
  EXPECT_EQ(runtime_.tree, "KROK(1)@0");
  EXPECT_EQ(runtime_.definitions, "");
}

TEST_F(Libraries, StarAtTopOfLibraryEndsEnclosingBlock) {
  Write("L.ZPP", Lines({"KROK *"}));
  EXPECT_EQ(Run(Lines({"OPAKUJ 2 KRAT", "POUZI L *", "VPRAVO", "*"})), "");
  EXPECT_EQ(runtime_.tree, "OPAKUJ(2)@1 {KROK(1)@1}; VPRAVO(1)@3");
}

TEST_F(Libraries, BlockInsideDefinitionAddsToThatScope) {
  Write("A.ZPP", Lines({"PRIKAZ VNUTORNY KROK *"}));
  EXPECT_EQ(Run(Lines({"PRIKAZ VONKAJSI", "POUZI A *", "VNUTORNY", "*"})), "");
  EXPECT_EQ(runtime_.definitions, "VONKAJSI");
  // Definitions lists only the root scope, so VNUTORNY, inserted inside VONKAJSI, appears only in
  // that body.
  EXPECT_EQ(runtime_.tree, "PRIKAZ(VONKAJSI)@1 {PRIKAZ(VNUTORNY)@1 {KROK(1)@1}; VNUTORNY@3}");
}

TEST_F(Libraries, FileLinesInAnyEndingAndWithoutFinalBreak) {
  // LF, lone CR, CR LF, a comment line, a braced body and a missing final break in one file.
  Write("A.ZPP", "PRIKAZ PA\nKROK\r*\r\n// x\nPRIKAZ PB {\r\n} *");
  EXPECT_EQ(Run(Lines({"POUZI A *"})), "");
  EXPECT_EQ(runtime_.definitions, "PA,PB");
}

TEST_F(Libraries, EmptyLibraryContributesNothing) {
  Write("PRAZDNA.ZPP", "");
  EXPECT_EQ(Run(Lines({"POUZI PRAZDNA *", "KROK"})), "");
  EXPECT_EQ(runtime_.tree, "KROK(1)@2");
}

TEST_F(Libraries, FolderNamedLikeLibraryIsMessageNine) {
  // A folder carrying a library's name, in either case, counts as missing, one message 9 per name.
  fs::create_directories(dir_ / "ZLOZKA.ZPP");
  fs::create_directories(dir_ / "ina.zpp");
  EXPECT_EQ(Run(Lines({"POUZI ZLOZKA INA *"})), "9@0 9@0");
}

TEST_F(Libraries, UnsavedProgramLooksInCurrentFolder) {
  Write("A.ZPP", Lines({"PRIKAZ PA *"}));
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  // Run is not used because it passes Program(); here the program path is empty and the search
  // falls to the current folder, which is restored right after the compile.
  recorder_.messages.clear();
  parser_.CompileAndRun(Lines({"POUZI A *"}), "", TZubal_RunMode::Running);
  fs::current_path(before);
  // Only the clear signal arrives: the library was found.
  EXPECT_EQ(recorder_.Codes(), "-1@-1");
  EXPECT_EQ(runtime_.definitions, "PA");
}

TEST_F(Libraries, BrowserCompileDoesNotExpand) {
  Write("A.ZPP", Lines({"PRIKAZ PA *"}));
  // A default-constructed parser, without the fixture's runtime or recorder.
  TZubal_Parser browser;
  auto root = browser.CompileForBrowser(Lines({"POUZI A *", "KROK"}));
  // Nothing from A.ZPP reaches the browser's tree or definitions.
  EXPECT_EQ(root->Body, nullptr);
  EXPECT_TRUE(root->Definitions.empty());
}

TEST_F(Libraries, FindLibraryGivesThePath) {
  Write("x.Zpp", "");
  // The lookup ignores case in both name and extension and returns the spelling on disk.
  EXPECT_EQ(ZubalFindLibrary(Program(), "X"), (dir_ / "x.Zpp").string());
  EXPECT_EQ(ZubalFindLibrary(Program(), "Y"), "");
  // A program in a folder that does not exist finds nothing, and no exception is expected.
  EXPECT_EQ(ZubalFindLibrary((dir_ / "missing" / "p.zpp").string(), "X"), "");
}

// A task's folder is looked in first; a name it lacks is still found beside the program.
TEST_F(Libraries, FirstLibraryFolderBeforeTheProgramsOwn) {
  const fs::path task = dir_ / "uloha";
  fs::create_directories(task);
  // The task folder holds a lower-case chod.zpp with different content from the program folder's
  // CHOD.ZPP.
  std::ofstream(task / "chod.zpp", std::ios::binary) << Lines({"PRIKAZ ZULOHY *"});
  Write("CHOD.ZPP", Lines({"PRIKAZ ZPROGRAMU *"}));
  Write("INA.ZPP", Lines({"PRIKAZ INA *"}));
  parser_.FirstLibraryFolder = task.string();
  EXPECT_EQ(Run(Lines({"POUZI CHOD INA *"})), "");
  // CHOD comes from the task folder, while INA, which only the program folder has, is still found.
  EXPECT_EQ(runtime_.definitions, "ZULOHY,INA");
  // With the first folder cleared, CHOD comes from beside the program again.
  parser_.FirstLibraryFolder.clear();
  EXPECT_EQ(Run(Lines({"POUZI CHOD *"})), "");
  EXPECT_EQ(runtime_.definitions, "ZPROGRAMU");
}

// ExpandLibraries on a hand-made normalised Source.
// One block naming a library many times would otherwise take gigabytes before compiling.
TEST_F(Libraries, LibraryTextBeyondTheBoundIsMessageSeventeenOnceAndNothingRuns) {
  // A single 1 MiB line, so each inclusion adds at least that much text.
  const std::string line = std::string(std::size_t{1} << 20, 'X');  // one long call
  Write("A.ZPP", line + "\r\n");
  // Each name adds the line and at most a blank or two.
  const auto names = [](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += "A ";
    return text;
  };
  // bound / size + 1 names add at least (bound / size + 1) × size bytes, which always exceeds the
  // bound.
  EXPECT_EQ(Run(Lines({"POUZI " + names(kZubalMaxLibraryText / line.size() + 1) + "*", "KROK"})),
            "17@0");
  EXPECT_FALSE(Executed());
  EXPECT_EQ(parser_.LastMessage, ZubalMessageText(kZubalMsgLibrariesTooLarge));
  // Below the bound it is included.
  EXPECT_EQ(Run(Lines({"POUZI " + names(kZubalMaxLibraryText / (line.size() + 2)) + "*", "KROK"})),
            "");
  EXPECT_TRUE(Executed());
}

TEST_F(Libraries, LibraryFileLargerThanTheBoundIsNotRead) {
  Write("A.ZPP", "");
  // resize_file gives the file its size without writing data, so message 17 must come from the
  // size alone, before any reading.
  fs::resize_file(dir_ / "A.ZPP", kZubalMaxLibraryText + 1);  // sparse: nothing is written
  EXPECT_EQ(Run(Lines({"POUZI A *"})), "17@0");
  EXPECT_FALSE(Executed());
}

TEST_F(Libraries, ExpandLibrariesLeavesTextWithoutBlocksAlone) {
  // "POUZIT", "XPOUZI" and "POUZI;A" are not taken as blocks, so Source must come back byte for
  // byte and no message is set.
  parser_.Source = M("|1| POUZIT KROK XPOUZI |2| POUZI;A ");
  const std::string before = parser_.Source;
  parser_.ExpandLibraries();
  EXPECT_EQ(parser_.Source, before);
  EXPECT_TRUE(parser_.LastMessage.empty());
}

}  // namespace
