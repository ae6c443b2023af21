// The statement compiler: trees, message sequences, the mended marker fault and the bound on
// nesting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/parser.h"
#include "language/parser_error.h"
#include "tests/language/language_test_util.h"

using zubal_test::DefinitionNames;
using zubal_test::Dump;
using zubal_test::Lines;
using zubal_test::Recorder;

namespace {

// One row: tree is the expected Dump of the root's Body and messages the expected "code@line"
// list.
struct CompileCase {
  const char* name;
  std::string text;
  std::string tree;      // Dump of the root's Body
  std::string messages;  // Recorder::Codes
};

// Names the row in failure output instead of dumping its strings.
void PrintTo(const CompileCase& c, std::ostream* os) {
  *os << c.name;
}

class CompileTable : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileTable, GivesTreeAndMessages) {
  const auto& c = GetParam();
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  // CompileForBrowser returns the whole tree, so each row can check the root and its body.
  auto root = parser.CompileForBrowser(c.text);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Command, "PROGRAM");
  EXPECT_EQ(root->Line, 1);
  EXPECT_EQ(root->Parent, nullptr);
  EXPECT_EQ(Dump(root->Body.get()), c.tree);
  EXPECT_EQ(recorder.Codes(), c.messages);
  // LastMessage is set exactly when some message was reported.
  EXPECT_EQ(parser.LastMessage.empty(), c.messages.empty());
}

// Dump writes a node as its command, its parameter in parentheses, "@" and its line; siblings are
// joined by "; ", a body stands in braces, an AK's other branch in "else {...}", and a condition
// as name[parameter]. The defaults the rows show: KROK takes 1, CAKAJ 1000, SKONCI 0 and a
// condition 0.
const CompileCase kCompileCases[] = {
    // Empty programs.
    {"Empty", "", "", ""},
    {"OnlyCommentsAndBlankLines", Lines({"// nic", "", "{ vobec nic }"}), "", ""},
    // Simple statements and their parameters.
    {"KrokWithParameter", Lines({"KROK(5)"}), "KROK(5)@1", ""},
    {"KrokParameterAfterSpace", Lines({"KROK (5)"}), "KROK(5)@1", ""},
    {"KrokHexParameter", Lines({"KROK(X1F)"}), "KROK(X1F)@1", ""},
    {"KrokNumberWithoutParenthesesIgnored", Lines({"KROK 5"}), "KROK(1)@1", ""},
    {"KrokBadParameter", Lines({"KROK(X)"}), "KROK(1)@1", "13@1"},
    {"KrokParameterWithTrailingSpace", Lines({"KROK(3 )"}), "KROK(1)@1", "13@1"},
    {"KrokMinusIsRemoved", Lines({"KROK(-3)"}), "KROK(3)@1", ""},
    {"CakajBadParameter", Lines({"CAKAJ(pol)"}), "CAKAJ(1000)@1", "14@1"},
    {"CakajAlone", Lines({"CAKAJ"}), "CAKAJ(1000)@1", ""},
    {"CakajWithParameter", Lines({"cakaj(250)"}), "CAKAJ(250)@1", ""},
    {"VlavoParameterIgnored", Lines({"VLAVO(3)"}), "VLAVO(1)@1", ""},
    {"BasicCommands", Lines({"VLAVO VPRAVO POLOZ ZOBER OZNAC ODZNAC"}),
     "VLAVO(1)@1; VPRAVO(1)@1; POLOZ(1)@1; ZOBER(1)@1; OZNAC(1)@1; ODZNAC(1)@1", ""},
    {"ParameterlessCommands", Lines({"RYCHLO;POMALY;PIP;SKONCI;PRAVDA;NEPRAVDA"}),
     "RYCHLO@1; POMALY@1; PIP@1; SKONCI(0)@1; PRAVDA@1; NEPRAVDA@1", ""},
    {"CallOfUserCommand", Lines({"Dopredu(7)"}), "DOPREDU@1", ""},
    {"StatementsOnSeveralLines", Lines({"KROK", "", "VLAVO KROK"}),
     "KROK(1)@1; VLAVO(1)@3; KROK(1)@3", ""},
    {"FirstStatementOnLineFour", Lines({"", "", "", "KROK"}), "KROK(1)@4", ""},
    {"NumbersAndParenthesesBetweenStatementsIgnored", Lines({"3 (4) KROK ) 5"}), "KROK(1)@1", ""},
    {"DigitCannotBeginStatement", Lines({"PRIKAZ 2KROKY *", "2KROKY"}), "PRIKAZ(2KROKY)@1; KROKY@2",
     ""},
    // Loops.
    {"OpakujUnterminated", Lines({"OPAKUJ 3 KRAT KROK"}), "OPAKUJ(3)@1 {KROK(1)@1}", ""},
    {"OpakujTerminated", Lines({"OPAKUJ 3 KRAT KROK *OPAKUJ VLAVO"}),
     "OPAKUJ(3)@1 {KROK(1)@1}; VLAVO(1)@1", ""},
    {"OpakujStarTerminator", Lines({"OPAKUJ 3 KRAT KROK * VLAVO"}),
     "OPAKUJ(3)@1 {KROK(1)@1}; VLAVO(1)@1", ""},
    {"OpakujHexCount", Lines({"OPAKUJ X10 KRAT *"}), "OPAKUJ(X10)@1", ""},
    {"OpakujEmptyBody", Lines({"OPAKUJ 3 KRAT *"}), "OPAKUJ(3)@1", ""},
    {"OpakujWrongTerminator", Lines({"OPAKUJ 3 KRAT KROK *KYM"}), "OPAKUJ(3)@1 {KROK(1)@1}", "7@1"},
    {"OpakujHeadOnThreeLines", Lines({"OPAKUJ", "3", "KRAT", "KROK", "*"}),
     "OPAKUJ(3)@1 {KROK(1)@4}", ""},
    {"OpakujWithoutCount", Lines({"OPAKUJ KRAT"}), "", "3@1"},
    {"OpakujWithoutKrat", Lines({"OPAKUJ 3 KROK"}), "", "4@1"},
    {"KymLoop", Lines({"KYM JE VOLNO ROB KROK *KYM"}), "KYM(JE) VOLNO[0]@1 {KROK(1)@1}", ""},
    {"KymNegated", Lines({"KYM NIE JE STENA ROB KROK *"}), "KYM(NIE JE) STENA[0]@1 {KROK(1)@1}",
     ""},
    {"KymWithoutJe", Lines({"KYM VOLNO ROB"}), "OB@1", "5@1"},
    {"KymWithoutRob", Lines({"KYM JE VOLNO KROK"}), "", "6@1"},
    // Branches.
    {"AkThenElse", Lines({"AK JE STENA TAK VLAVO INAK KROK *AK"}),
     "AK(JE) STENA[0]@1 {VLAVO(1)@1} else {KROK(1)@1}", ""},
    {"AkNegated", Lines({"AK NIE JE STENA TAK KROK *"}), "AK(NIE JE) STENA[0]@1 {KROK(1)@1}", ""},
    {"AkNieAnyWord", Lines({"AK NIE BOL STENA TAK KROK *"}), "AK(NIE BOL) STENA[0]@1 {KROK(1)@1}",
     ""},
    {"AkConditionParameter", Lines({"AK JE TEHLA(2) TAK KROK *"}), "AK(JE) TEHLA[2]@1 {KROK(1)@1}",
     ""},
    {"AkEndedByTakTerminator", Lines({"AK JE STENA TAK VLAVO *TAK KROK"}),
     "AK(JE) STENA[0]@1 {VLAVO(1)@1}; KROK(1)@1", "7@1"},
    {"AkWithoutJeReportsTwice", Lines({"AK STENA TAK"}), "", "2@1 2@1"},
    {"AkWithoutTak", Lines({"AK JE STENA KROK"}), "", "1@1"},
    {"InakInLoopEndsLoopAndGivesAkItsElse",
     Lines({"AK JE STENA TAK OPAKUJ 2 KRAT VLAVO INAK KROK *AK VPRAVO *AK"}),
     "AK(JE) STENA[0]@1 {OPAKUJ(2)@1 {VLAVO(1)@1}; KROK(1)@1} else {VPRAVO(1)@1}", ""},
    {"NestedAk", Lines({"AK JE A TAK AK JE B TAK KROK INAK VLAVO * INAK VPRAVO *"}),
     "AK(JE) A[0]@1 {AK(JE) B[0]@1 {KROK(1)@1} else {VLAVO(1)@1}} else {VPRAVO(1)@1}", ""},
    // Definitions.
    {"DefinitionThenCall", Lines({"PRIKAZ DOPREDU KROK KROK *PRIKAZ DOPREDU"}),
     "PRIKAZ(DOPREDU)@1 {KROK(1)@1; KROK(1)@1}; DOPREDU@1", ""},
    {"DefinitionNameOnNextLine", Lines({"PRIKAZ", "DOPREDU", "KROK", "*PRIKAZ"}),
     "PRIKAZ(DOPREDU)@1 {KROK(1)@3}", ""},
    {"DefinitionEmptyBody", Lines({"PRIKAZ NIC *"}), "PRIKAZ(NIC)@1", ""},
    {"Condition", Lines({"PODMIENKA VOLNO2 PRAVDA *PODMIENKA"}), "PODMIENKA(VOLNO2)@1 {PRAVDA@1}",
     ""},
    {"KeywordDefinedAsCommandStaysKeyword", Lines({"PRIKAZ KROK VLAVO * KROK"}),
     "PRIKAZ(KROK)@1 {VLAVO(1)@1}; KROK(1)@1", ""},
    // Ends of the main program.
    {"StarEndsMainProgram", Lines({"KROK * VLAVO"}), "KROK(1)@1", ""},
    {"ProgramTerminatorEndsMainProgram", Lines({"KROK *PROGRAM VLAVO"}), "KROK(1)@1", ""},
    {"MismatchedTerminatorEndsMainProgram", Lines({"KROK *OPAKUJ VLAVO(X)"}), "KROK(1)@1", "7@1"},
    {"InakEndsMainProgram", Lines({"KROK INAK VLAVO"}), "KROK(1)@1", ""},
    {"BrowserCompileOfPouzi", Lines({"POUZI KNIZNICA *", "KROK"}), "", ""},
    {"PouziDropsOneWord", Lines({"POUZI A B"}), "B@1", ""},
    // Messages name their lines, in order.
    {"TwoBadKrokParameters", Lines({"VLAVO", "KROK(A)", "VLAVO", "KROK(B)"}),
     "VLAVO(1)@1; KROK(1)@2; VLAVO(1)@3; KROK(1)@4", "13@2 13@4"},
    {"ErrorsInsideBlocksAreListedAll", Lines({"OPAKUJ 2 KRAT", "KROK(A)", "AK JE X KROK", "*"}),
     "OPAKUJ(2)@1 {KROK(1)@2}", "13@2 1@3"},
    // The mended fault: a statement compiler that reports on a word ending its line must not
    // make the rest of the program vanish into line-number text.
    {"MessageThreeAtLineEndThenMore", Lines({"OPAKUJ KRAT", "KROK(X)", "VLAVO"}),
     "KROK(1)@2; VLAVO(1)@3", "3@1 13@2"},
    {"MessageTwoAtLineEndThenMore", Lines({"AK STENA", "KROK(X)", "VLAVO"}),
     "KROK(1)@2; VLAVO(1)@3", "2@1 13@2"},
    {"MessageFiveAtLineEndThenMore", Lines({"KYM VOLNO", "KYM JE VOLNO KROK", "VLAVO"}),
     "VLAVO(1)@3", "5@1 6@2"},
    {"MessageAtLineEndBeforeDistantLine", Lines({"OPAKUJ X", "", "", "KROK(Y)", "*OPAKUJ"}),
     "KROK(1)@4", "3@1 13@4 7@5"},
};

// Each row's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(Compiler, CompileTable, ::testing::ValuesIn(kCompileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Compiler, FiveLineExample) {
  TZubal_Parser parser;
  auto root =
      parser.CompileForBrowser(Lines({"PRIKAZ OTOC", "VLAVO VLAVO", "*PRIKAZ", "OPAKUJ 4 KRAT",
                                      "AK JE STENA TAK OTOC INAK KROK *AK *OPAKUJ"}));
  EXPECT_TRUE(parser.LastMessage.empty());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->Command, "PROGRAM");
  EXPECT_EQ(root->Kind, TZubal_Kind::Program);
  EXPECT_EQ(root->Line, 1);

  // The first statement is the PRIKAZ definition; it stays in the tree and root->Definitions
  // points to that same node.
  auto* prikaz = dynamic_cast<TZubal_Program_Top*>(root->Body.get());
  ASSERT_NE(prikaz, nullptr);
  ASSERT_EQ(root->Definitions.size(), 1u);
  EXPECT_EQ(root->Definitions[0], prikaz);
  EXPECT_EQ(prikaz->Command, "PRIKAZ");
  EXPECT_EQ(prikaz->Kind, TZubal_Kind::Prikaz);
  EXPECT_EQ(prikaz->Param, "OTOC");
  EXPECT_EQ(prikaz->Line, 1);
  EXPECT_EQ(prikaz->Parent, root.get());
  EXPECT_EQ(Dump(prikaz->Body.get()), "VLAVO(1)@2; VLAVO(1)@2");

  auto* opakuj = prikaz->Next.get();
  ASSERT_NE(opakuj, nullptr);
  EXPECT_EQ(opakuj->Command, "OPAKUJ");
  EXPECT_EQ(opakuj->Kind, TZubal_Kind::Opakuj);
  EXPECT_EQ(opakuj->Param, "4");
  EXPECT_EQ(opakuj->Line, 4);
  EXPECT_EQ(opakuj->Next, nullptr);

  auto* ak = dynamic_cast<TZubal_Program_Ak*>(opakuj->Body.get());
  ASSERT_NE(ak, nullptr);
  EXPECT_EQ(ak->Kind, TZubal_Kind::Ak);
  EXPECT_EQ(ak->Param, "JE");
  EXPECT_EQ(ak->CondName, "STENA");
  // The condition had no parameter, so it gets "0".
  EXPECT_EQ(ak->CondParam, "0");
  EXPECT_EQ(ak->Line, 5);
  ASSERT_NE(ak->Body, nullptr);
  EXPECT_EQ(ak->Body->Command, "OTOC");
  // OTOC is a user command, so its node is a Call.
  EXPECT_EQ(ak->Body->Kind, TZubal_Kind::Call);
  EXPECT_EQ(ak->Body->Line, 5);
  EXPECT_EQ(ak->Body->Next, nullptr);
  ASSERT_NE(ak->ElseBody, nullptr);
  EXPECT_EQ(ak->ElseBody->Command, "KROK");
  EXPECT_EQ(ak->ElseBody->Param, "1");
  EXPECT_EQ(ak->ElseBody->Line, 5);
}

TEST(Compiler, DefinitionInsideLoopBelongsToRoot) {
  TZubal_Parser parser;
  auto root = parser.CompileForBrowser(Lines({"OPAKUJ 2 KRAT", "PRIKAZ A KROK *", "A", "*"}));
  ASSERT_EQ(root->Definitions.size(), 1u);
  // The definition stays in the loop's body in the tree, but it is listed on the root and has the
  // root as Parent.
  EXPECT_EQ(root->Definitions[0], root->Body->Body.get());
  EXPECT_EQ(root->Definitions[0]->Parent, root.get());
  EXPECT_EQ(Dump(root->Body.get()), "OPAKUJ(2)@1 {PRIKAZ(A)@2 {KROK(1)@2}; A@3}");
}

TEST(Compiler, TwoDefinitionsOfOneNameInTextOrder) {
  TZubal_Parser parser;
  auto root = parser.CompileForBrowser(Lines({"PRIKAZ A KROK *", "PRIKAZ A VLAVO *"}));
  // Both definitions of A are kept, in the order of the text.
  ASSERT_EQ(root->Definitions.size(), 2u);
  EXPECT_EQ(root->Definitions[0]->Body->Command, "KROK");
  EXPECT_EQ(root->Definitions[1]->Body->Command, "VLAVO");
}

// The interpreter finds names through this index: the first definition of a name wins,
// whatever its kind, and a condition look-up passes over a PRIKAZ of the same name.
TEST(Compiler, DefinitionsIndexedByNameFirstWins) {
  TZubal_Parser parser;
  auto root = parser.CompileForBrowser(
      Lines({"PODMIENKA A PRAVDA *", "PRIKAZ B KROK *", "PRIKAZ A VLAVO *", "PODMIENKA B *",
             "PODMIENKA B NEPRAVDA *", "PRIKAZ C PRIKAZ D * *"}));
  // d[0] is PODMIENKA A, d[1] PRIKAZ B, d[2] PRIKAZ A, d[3] and d[4] both PODMIENKA B, d[5] PRIKAZ
  // C holding D. So A finds d[0] either way, a condition B skips d[1] and finds d[3], and C has no
  // condition.
  ASSERT_EQ(root->Definitions.size(), 6u);
  const auto& d = root->Definitions;
  EXPECT_EQ(root->FindDefinition("A"), d[0]);
  EXPECT_EQ(root->FindCondition("A"), d[0]);
  EXPECT_EQ(root->FindDefinition("B"), d[1]);
  EXPECT_EQ(root->FindCondition("B"), d[3]);
  EXPECT_EQ(root->FindCondition("C"), nullptr);
  EXPECT_EQ(root->FindDefinition("D"), nullptr);  // it belongs to C's scope
  EXPECT_EQ(d[5]->FindDefinition("D"), d[5]->Definitions[0]);
  EXPECT_EQ(d[0]->FindDefinition("A"), nullptr);  // a scope without definitions
}

TEST(Compiler, NestedScopes) {
  TZubal_Parser parser;
  auto root = parser.CompileForBrowser(
      Lines({"PRIKAZ A", "  PODMIENKA B", "    PRIKAZ C *", "    AK JE STENA TAK PRIKAZ D * *",
             "  PRAVDA *", "*", "PRIKAZ E *"}));
  EXPECT_TRUE(parser.LastMessage.empty());
  EXPECT_EQ(DefinitionNames(root.get()), "A,E");
  auto* a = root->Definitions[0];
  EXPECT_EQ(DefinitionNames(a), "B");
  auto* b = a->Definitions[0];
  // A PODMIENKA node is a TZubal_Program_Bool whose Result is false after compiling.
  auto* asBool = dynamic_cast<TZubal_Program_Bool*>(b);
  ASSERT_NE(asBool, nullptr);
  EXPECT_FALSE(asBool->Result);
  EXPECT_EQ(b->Command, "PODMIENKA");
  EXPECT_EQ(b->Kind, TZubal_Kind::Podmienka);
  EXPECT_EQ(b->Parent, a);
  EXPECT_EQ(DefinitionNames(b), "C,D");  // the branch opens no scope
  EXPECT_EQ(b->Definitions[0]->Parent, b);
  EXPECT_EQ(b->Definitions[1]->Parent, b);
  EXPECT_EQ(root->Definitions[1]->Parent, root.get());
}

TEST(Compiler, KindsFollowCommands) {
  TZubal_Parser parser;
  auto root = parser.CompileForBrowser(Lines(
      {"KROK VLAVO VPRAVO POLOZ ZOBER OZNAC ODZNAC SKONCI RYCHLO POMALY PIP CAKAJ PRAVDA",
       "NEPRAVDA OPAKUJ 1 KRAT * KYM JE X ROB * AK JE X TAK * PRIKAZ P * PODMIENKA Q *", "VOLAJ"}));
  const std::vector<TZubal_Kind> expected = {
      TZubal_Kind::Krok,   TZubal_Kind::Vlavo,    TZubal_Kind::Vpravo,    TZubal_Kind::Poloz,
      TZubal_Kind::Zober,  TZubal_Kind::Oznac,    TZubal_Kind::Odznac,    TZubal_Kind::Skonci,
      TZubal_Kind::Rychlo, TZubal_Kind::Pomaly,   TZubal_Kind::Pip,       TZubal_Kind::Cakaj,
      TZubal_Kind::Pravda, TZubal_Kind::Nepravda, TZubal_Kind::Opakuj,    TZubal_Kind::Kym,
      TZubal_Kind::Ak,     TZubal_Kind::Prikaz,   TZubal_Kind::Podmienka, TZubal_Kind::Call};
  std::vector<TZubal_Kind> kinds;
  for (auto* n = root->Body.get(); n != nullptr; n = n->Next.get()) {
    kinds.push_back(n->Kind);
    // The compiler's kind agrees with ZubalKindOf on each command's name.
    EXPECT_EQ(n->Kind, ZubalKindOf(n->Command)) << n->Command;
  }
  EXPECT_EQ(kinds, expected);
  EXPECT_EQ(ZubalKindOf("PROGRAM"), TZubal_Kind::Program);
  // ZubalKindOf takes upper case only: "krok" is a Call.
  EXPECT_EQ(ZubalKindOf("krok"), TZubal_Kind::Call);
}

TEST(Compiler, StatementBeforeAnyMarkerHasLineZero) {
  // Only library text can stand before the first marker; compiled directly it shows how a
  // node and a message get line 0 from an empty CurrentLine.
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  // The source is set by hand, without markers, so CurrentLine stays empty and every line reads 0.
  parser.Source = "KROK(X) VLAVO ";
  std::size_t position = 1;
  bool elseFlag = false;
  TZubal_Program_Top owner;
  auto first = parser.CompileBlock(position, "PROGRAM", &owner, elseFlag);
  EXPECT_EQ(Dump(first.get()), "KROK(1)@0; VLAVO(1)@0");
  EXPECT_EQ(recorder.Codes(), "13@0");
}

TEST(Compiler, CurrentLineKeepsLastMarkerAndStartsEmptyInEachCompile) {
  TZubal_Parser parser;
  EXPECT_EQ(parser.CurrentLine, "");
  parser.CompileForBrowser(Lines({"", "KROK"}));
  EXPECT_EQ(parser.CurrentLine, "2");
  parser.CompileForBrowser("");
  // Each compile starts it empty again.
  EXPECT_EQ(parser.CurrentLine, "");
}

TEST(Compiler, BlockReturnsOneBeforeWhereEnclosingReaderGoesOn) {
  TZubal_Parser parser;
  parser.Source = zubal_test::M("|1| KROK *OPAKUJ VLAVO ");
  std::size_t position = 1;
  bool elseFlag = false;
  TZubal_Program_Top owner;
  auto first = parser.CompileBlock(position, "OPAKUJ", &owner, elseFlag, 1);
  EXPECT_EQ(Dump(first.get()), "KROK(1)@1");
  // The block ends at its own terminator "*OPAKUJ" and leaves position on the space after it, one
  // before the next word, so the enclosing reader's step lands on VLAVO.
  EXPECT_EQ(position, 17u);  // on the space after "*OPAKUJ"
  EXPECT_FALSE(elseFlag);
  position = 1;
  parser.Source = zubal_test::M("|1| KROK INAK VLAVO ");
  first = parser.CompileBlock(position, "AK", &owner, elseFlag, 1);
  // INAK ends an AK block and sets elseFlag, so the caller compiles the other branch next.
  EXPECT_TRUE(elseFlag);
}

TEST(Compiler, BrowserCompileResetsLastMessageAndStopped) {
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  parser.LastMessage = "stara";
  parser.Stopped = true;
  parser.RunMode = TZubal_RunMode::Paused;
  parser.ProgramFileName = "x.zpp";
  auto root = parser.CompileForBrowser(Lines({"KROK"}));
  // The browser's compile clears LastMessage and Stopped but leaves RunMode and ProgramFileName
  // alone.
  EXPECT_TRUE(parser.LastMessage.empty());
  EXPECT_FALSE(parser.Stopped);
  EXPECT_EQ(parser.RunMode, TZubal_RunMode::Paused);
  EXPECT_EQ(parser.ProgramFileName, "x.zpp");
  // Unlike CompileAndRun, it sends no -1 clear signal to the sink.
  EXPECT_TRUE(recorder.messages.empty());  // no clear signal either
}

// ---------------------------------------------------------------------------------------
// Nesting bound and large programs

std::string NestedLoops(int depth, const std::string& inner = "KROK") {
  std::string text;
  // Each loop head on its own line, so head k stands on line k; depth 2 gives "OPAKUJ 1 KRAT"
  // twice, the inner statement, then two "*" lines.
  for (int i = 0; i < depth; ++i) text += "OPAKUJ 1 KRAT\r\n";
  text += inner + "\r\n";
  for (int i = 0; i < depth; ++i) text += "*\r\n";
  return text;
}

// Depth along Body and ElseBody links, walked without recursion.
int TreeDepth(const TZubal_Program* first) {
  // An explicit stack, so trees thousands of levels deep are measured without deep recursion.
  int deepest = 0;
  std::vector<std::pair<const TZubal_Program*, int>> pending;
  if (first) pending.push_back({first, 1});
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    // A sibling stays at its node's depth, while Body and ElseBody go one deeper; e.g.
    // OPAKUJ{KROK}; VLAVO gives 2.
    if (node->Next) pending.push_back({node->Next.get(), depth});
    if (node->Body) pending.push_back({node->Body.get(), depth + 1});
    if (const auto* ak = dynamic_cast<const TZubal_Program_Ak*>(node); ak && ak->ElseBody) {
      pending.push_back({ak->ElseBody.get(), depth + 1});
    }
  }
  return deepest;
}

TEST(Nesting, BoundIsAccepted) {
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  auto root = parser.CompileForBrowser(NestedLoops(kZubalMaxNesting));
  EXPECT_EQ(recorder.Codes(), "");
  // kZubalMaxNesting loops plus the KROK inside them.
  EXPECT_EQ(TreeDepth(root->Body.get()), kZubalMaxNesting + 1);  // the loops and the KROK
}

TEST(Nesting, OneLevelPastTheBoundIsMessageFifteen) {
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  auto root = parser.CompileForBrowser(NestedLoops(kZubalMaxNesting + 1));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].code, kZubalMsgTooDeep);
  // The loop past the bound is the (kZubalMaxNesting+1)th head, which stands on that line.
  EXPECT_EQ(recorder.messages[0].line, kZubalMaxNesting + 1);
  EXPECT_EQ(parser.LastMessage, ZubalMessageText(kZubalMsgTooDeep));
  // Nothing deeper than the bound is built.
  EXPECT_LE(TreeDepth(root->Body.get()), kZubalMaxNesting + 1);
}

TEST(Nesting, TenThousandNestedLoopsReportOnceAndDestroySafely) {
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  auto root = parser.CompileForBrowser(NestedLoops(10000));
  // Thousands of levels past the bound give one message, not one per level.
  EXPECT_EQ(recorder.Codes(), "15@" + std::to_string(kZubalMaxNesting + 1));
  EXPECT_LE(TreeDepth(root->Body.get()), kZubalMaxNesting + 1);
  // Destroying the cut-down tree.
  root.reset();
}

TEST(Nesting, DeepBranchesAndDefinitionsCountToo) {
  std::string text;
  for (int i = 0; i < 10000; ++i)
    text += i % 3 == 0 ? "AK JE X TAK " : i % 3 == 1 ? "INAK " : "PRIKAZ P ";
  Recorder recorder;
  TZubal_Parser parser(nullptr, nullptr, recorder.Handler());
  auto root = parser.CompileForBrowser(text + "\r\n");
  ASSERT_EQ(recorder.messages.size(), 1u);
  // Branches and definitions count towards the bound just as loops do, and it is still reported
  // only once.
  EXPECT_EQ(recorder.messages[0].code, kZubalMsgTooDeep);
  EXPECT_LE(TreeDepth(root->Body.get()), kZubalMaxNesting + 1);
}

// As many statements as the bound on a program's text allows (kZubalMaxProgramText).
TEST(LargePrograms, HalfAMillionStatementsCompileAndDestroy) {
  std::string text;
  // 500,000 two-byte "A " statements plus the closing "\r\n": 1,000,002 bytes.
  text.reserve(1'000'002);
  for (int i = 0; i < 500'000; ++i) text += "A ";
  TZubal_Parser parser;
  auto root = parser.CompileForBrowser(text + "\r\n");
  std::size_t count = 0;
  // Each "A" is a separate call, all chained along Next at one level.
  for (auto* n = root->Body.get(); n != nullptr; n = n->Next.get()) ++count;
  EXPECT_EQ(count, 500'000u);
  root.reset();  // must not recurse along Next
}

}  // namespace

namespace {

TEST(Compiler, BlockFromPositionZeroStartsAtOne) {
  TZubal_Parser parser;
  parser.Source = zubal_test::M("|1| KROK ");
  std::size_t position = 0;
  bool elseFlag = false;
  TZubal_Program_Top owner;
  // A start at position 0 is treated as position 1, so the first statement is still read.
  auto first = parser.CompileBlock(position, "PROGRAM", &owner, elseFlag);
  EXPECT_EQ(Dump(first.get()), "KROK(1)@1");
  EXPECT_EQ(position, parser.Source.size());  // one before the end: the reader goes on after it
}

}  // namespace
