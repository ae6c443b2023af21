// The node classes: ownership, and destruction without deep recursion.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "language/parser.h"

namespace {

// Shared by every test in the file. Each test that checks it sets it to zero first, since all the
// tests run in one process.
int destroyed = 0;

// A node that counts its own destruction; plain TZubal_Program_Top nodes are not counted.
struct Counted : TZubal_Program {
  ~Counted() override { ++destroyed; }
};
struct CountedAk : TZubal_Program_Ak {
  ~CountedAk() override { ++destroyed; }
};

TEST(ProgramModel, DestroyingRootDestroysEveryChain) {
  destroyed = 0;
  {
    auto root = std::make_unique<TZubal_Program_Top>();
    auto ak = std::make_unique<CountedAk>();
    ak->Body = std::make_unique<Counted>();
    ak->Body->Next = std::make_unique<Counted>();
    ak->ElseBody = std::make_unique<Counted>();
    ak->ElseBody->Body = std::make_unique<Counted>();
    ak->Next = std::make_unique<Counted>();
    root->Body = std::move(ak);
    auto definition = std::make_unique<TZubal_Program_Top>();
    // Definitions receives only the raw pointer. The definition node is owned through the Next
    // chain assigned below.
    root->Definitions.push_back(definition.get());
    definition->Parent = root.get();
    root->Body->Next->Next = std::move(definition);
  }
  // The six counted nodes: ak, its Body and that Body's Next, ElseBody and its Body, and ak's
  // Next. The two Top nodes are not counted.
  EXPECT_EQ(destroyed, 6);
}

TEST(ProgramModel, DefaultsOfANewNode) {
  TZubal_Program_Bool node;
  EXPECT_TRUE(node.Command.empty());
  EXPECT_EQ(node.Line, 0);
  EXPECT_TRUE(node.Param.empty());
  EXPECT_TRUE(node.CondName.empty());
  EXPECT_TRUE(node.CondParam.empty());
  EXPECT_EQ(node.Next, nullptr);
  EXPECT_EQ(node.Body, nullptr);
  EXPECT_TRUE(node.Definitions.empty());
  EXPECT_EQ(node.Parent, nullptr);
  EXPECT_FALSE(node.Result);
  EXPECT_EQ(node.Kind, TZubal_Kind::Call);
  TZubal_Program_Ak ak;
  EXPECT_EQ(ak.ElseBody, nullptr);
}

constexpr int kMillion = 1'000'000;

// A destructor that recursed along Next would need a million nested frames. The test checks that
// all million nodes are destroyed.
TEST(ProgramModel, MillionLongNextChainIsDestroyedIteratively) {
  destroyed = 0;
  auto head = std::make_unique<Counted>();
  TZubal_Program* tail = head.get();
  for (int i = 1; i < kMillion; ++i) {
    tail->Next = std::make_unique<Counted>();
    tail = tail->Next.get();
  }
  head.reset();
  EXPECT_EQ(destroyed, kMillion);
}

TEST(ProgramModel, MillionDeepBodyChainIsDestroyedIteratively) {
  destroyed = 0;
  auto head = std::make_unique<Counted>();
  TZubal_Program* tail = head.get();
  for (int i = 1; i < kMillion; ++i) {
    tail->Body = std::make_unique<Counted>();
    tail = tail->Body.get();
  }
  head.reset();
  EXPECT_EQ(destroyed, kMillion);
}

TEST(ProgramModel, MillionDeepElseChainIsDestroyedIteratively) {
  destroyed = 0;
  auto head = std::make_unique<CountedAk>();
  TZubal_Program_Ak* tail = head.get();
  for (int i = 1; i < kMillion; ++i) {
    auto next = std::make_unique<CountedAk>();
    auto* raw = next.get();
    // Body and ElseBody links alternate, so destruction must follow both kinds of link within one
    // chain.
    if (i % 2 == 0) {
      tail->ElseBody = std::move(next);
    } else {
      tail->Body = std::move(next);  // mixed links
    }
    tail = raw;
  }
  head.reset();
  EXPECT_EQ(destroyed, kMillion);
}

TEST(ProgramModel, DestroyTreeDestroysEveryChainAndNilIsNothing) {
  destroyed = 0;
  auto ak = std::make_unique<CountedAk>();
  ak->Body = std::make_unique<Counted>();
  ak->ElseBody = std::make_unique<Counted>();
  ak->ElseBody->Next = std::make_unique<Counted>();
  // ZubalDestroyTree takes ownership, so all four counted nodes are gone after the call.
  ZubalDestroyTree(std::move(ak));
  EXPECT_EQ(destroyed, 4);
  // A null tree changes nothing: the count stays at 4.
  ZubalDestroyTree(nullptr);
  EXPECT_EQ(destroyed, 4);
}

}  // namespace

namespace {

TEST(ProgramModel, RecycledMemoryCanBeReleased) {
  TZubal_Parser parser;
  for (int round = 0; round < 3; ++round) {
    auto root = parser.CompileForBrowser("PRIKAZ A KROK * OPAKUJ 2 KRAT AK JE X TAK A *\r\n");
    ASSERT_NE(root->Body, nullptr);
  }
  // Called after three compilations have created and freed nodes; the next compilation must still
  // build a correct tree.
  ZubalReleaseNodeMemory();
  auto root = parser.CompileForBrowser("KROK\r\n");
  EXPECT_EQ(root->Body->Command, "KROK");
}

TEST(ProgramModel, TreeMadeInOneThreadIsDestroyedInAnother) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the WebAssembly build has no threads";
#else
  TZubal_Parser parser;
  std::unique_ptr<TZubal_Program_Top> root;
  // The tree is built in one thread. join orders the build before the destruction in the second
  // thread.
  std::thread maker([&] { root = parser.CompileForBrowser("KROK VLAVO AK JE X TAK *\r\n"); });
  maker.join();
  ASSERT_NE(root, nullptr);
  std::thread destroyer([&] { root.reset(); });
  destroyer.join();
  EXPECT_EQ(root, nullptr);
#endif
}

}  // namespace
