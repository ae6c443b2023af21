// Task packages: a packed task opens as the task file did and checks the same; the library a
// task names is found beside the task (or in the package) before the program's folder;
// damaged packages and paths leaving the package are refused.
#include "tasks/task_package.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "tasks/task_checker.h"
#include "tasks_test_util.h"

using namespace tasks_test;
namespace fs = std::filesystem;

namespace {

TCheckResult CheckText(const TUloha& task, const std::string& utf8Program,
                       const fs::path& programFile) {
  TCheckHost host;
  TTaskChecker checker(task, host);
  return checker.Check(Program(utf8Program), programFile.string());
}

// A zip of the given (name, bytes), written with the library itself.
void WriteZip(const fs::path& file,
              const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* zip = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(zip, nullptr);
  for (const auto& [name, bytes] : entries) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

const char* const kRoom = "1 3 3 0 0 nic nic nic false nic nic nic false nic nic nic false ";

// A task needing the library STAVBA, which lies beside the task only.
fs::path TaskWithLibrary(const fs::path& dir) {
  fs::create_directories(dir / "uloha" / "miestnosti");
  WriteFile(dir / "uloha" / "miestnosti" / "a.zmm", ReadFile(ExamplesDir() / "01_k_stene1.zmm"));
  WriteFile(dir / "uloha" / "miestnosti" / "a.ciel.zmm",
            ReadFile(ExamplesDir() / "01_k_stene1.ciel.zmm"));
  WriteFile(dir / "uloha" / "Stavba.zpp",
            "PRIKAZ KSTENE\r\n  KYM NIE JE STENA ROB KROK *KYM\r\n*PRIKAZ\r\n");
  WriteFile(dir / "uloha" / "stena.zul",
            "[Uloha]\nNazov=Stena\nPouzi=stavba\n[Miestnost1]\nStart=miestnosti/a.zmm\n"
            "Ciel=miestnosti/a.ciel.zmm\n");
  fs::create_directories(dir / "ziak");
  return dir / "uloha" / "stena.zul";
}

const char* const kUsesLibrary = "POUZI STAVBA *\nKSTENE\nOZNAC\n";

}  // namespace

TEST(TaskPackage, PackedExampleOpensAndChecksAsTheTaskFile) {
  const fs::path dir = TempDir("PackedExample");
  const fs::path package = dir / "k_stene.zulp";
  ZubalPackTask(ExamplesDir() / "01_k_stene.zul", package);
  const TUloha plain = ZubalLoadTask(ExamplesDir() / "01_k_stene.zul");
  const TUloha packed = ZubalOpenTask(package);
  EXPECT_EQ(packed.Name, plain.Name);
  EXPECT_EQ(packed.MaxSteps, plain.MaxSteps);
  ASSERT_EQ(packed.Rooms.size(), plain.Rooms.size());
  for (std::size_t i = 0; i < plain.Rooms.size(); ++i) {
    EXPECT_EQ(packed.Rooms[i].Start.Grid.Cells(), plain.Rooms[i].Start.Grid.Cells());
    EXPECT_EQ(packed.Rooms[i].Goal.Grid.Cells(), plain.Rooms[i].Goal.Grid.Cells());
    EXPECT_EQ(packed.Rooms[i].StartFile.filename(), plain.Rooms[i].StartFile.filename());
  }
  for (const char* program : {"KYM NIE JE STENA ROB KROK *KYM\nOZNAC\n", "KROK\nOZNAC\n"}) {
    const TCheckResult a = CheckText(plain, program, dir / "p.zpp");
    const TCheckResult b = CheckText(packed, program, dir / "p.zpp");
    EXPECT_EQ(a.Status, b.Status) << program;
    EXPECT_EQ(a.RoomsSolved, b.RoomsSolved) << program;
    EXPECT_EQ(a.Steps, b.Steps) << program;
  }
}

TEST(TaskPackage, TheTasksLibraryIsFoundBeforeTheProgramsFolder) {
  const fs::path dir = TempDir("TaskLibrary");
  const fs::path taskFile = TaskWithLibrary(dir);
  // The pupil's folder has a library of the same name that does something else.
  WriteFile(dir / "ziak" / "STAVBA.ZPP", "PRIKAZ KSTENE\r\n  VLAVO\r\n*PRIKAZ\r\n");
  const fs::path program = dir / "ziak" / "riesenie.zpp";

  // Solved without a message, of compiling or of a room's run: a message does not fail
  // the check by itself.
  const auto expectSolved = [&](const TUloha& task) {
    const TCheckResult result = CheckText(task, kUsesLibrary, program);
    EXPECT_EQ(result.FirstMessage(), "");
    EXPECT_EQ(result.Status, TCheckStatus::Solved);
  };
  expectSolved(ZubalOpenTask(taskFile));

  const fs::path package = dir / "stena.zulp";
  ZubalPackTask(taskFile, package);
  fs::remove_all(dir / "uloha");  // the package alone
  const TUloha packed = ZubalOpenTask(package);
  ASSERT_EQ(packed.Libraries.count("STAVBA"), 1u);
  expectSolved(packed);
}

TEST(TaskPackage, BadPackagesAndPathsAreRefused) {
  const fs::path dir = TempDir("BadPackages");
  const std::string task = ReadFile(ExamplesDir() / "01_k_stene.zul");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* message;
  };
  const std::vector<Case> cases{
      {"up.zulp", {{"../01_k_stene.zul", task}}, "leží mimo priečinka úlohy"},
      {"absolute.zulp", {{"/tmp/01_k_stene.zul", task}}, "leží mimo priečinka úlohy"},
      {"empty.zulp", {{"a.zmm", kRoom}}, "neobsahuje súbor úlohy"},
      {"norooms.zulp", {{"01_k_stene.zul", task}}, "01_k_stene1.zmm"},
  };
  for (const Case& c : cases) {
    WriteZip(dir / c.name, c.entries);
    try {
      ZubalOpenTask(dir / c.name);
      ADD_FAILURE() << c.name << " opened";
    } catch (const TTaskError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("zubal-uloha-"), std::string::npos) << e.what();
    }
  }
  WriteFile(dir / "text.zulp", "[Uloha]\nNazov=x\n");
  EXPECT_THROW(ZubalOpenTask(dir / "text.zulp"), TTaskError);

  // Packing a task whose room lies outside its folder.
  fs::create_directories(dir / "t");
  WriteFile(dir / "spolocna.zmm", kRoom);
  WriteFile(dir / "t" / "u.zul",
            "[Uloha]\nNazov=U\n[Miestnost1]\nStart=../spolocna.zmm\nCiel=../spolocna.zmm\n");
  try {
    ZubalPackTask(dir / "t" / "u.zul", dir / "u.zulp");
    ADD_FAILURE() << "packed a room outside the task";
  } catch (const TTaskError& e) {
    EXPECT_NE(std::string(e.what()).find("mimo priečinka úlohy"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(dir / "u.zulp"));
}

namespace {

// Makes every entry of the zip `file` claim `size` unpacked bytes, in its local header and
// in the central directory, as a crafted package (a zip bomb) would.
void ClaimSize(const fs::path& file, std::uint32_t size) {
  std::string bytes = ReadFile(file);
  const auto patch = [&](const std::string& signature, std::size_t offset) {
    for (std::size_t at = bytes.find(signature); at != std::string::npos;
         at = bytes.find(signature, at + 4)) {
      for (int b = 0; b < 4; ++b)
        bytes[at + offset + b] = static_cast<char>((size >> (8 * b)) & 0xff);
    }
  };
  patch(std::string("PK\x03\x04", 4), 22);  // local header: uncompressed size
  patch(std::string("PK\x01\x02", 4), 24);  // central directory: uncompressed size
  WriteFile(file, bytes);
}

}  // namespace

TEST(TaskPackage, PackagesBeyondTheirBoundsAreRefusedBeforeUnpacking) {
  const fs::path dir = TempDir("Bounds");
  const std::string task = ReadFile(ExamplesDir() / "01_k_stene.zul");
  std::vector<std::pair<std::string, std::string>> manyRooms, tooMany;
  for (int i = 0; i < 20; ++i) manyRooms.emplace_back("r" + std::to_string(i) + ".zmm", kRoom);
  for (int i = 0; i < 300; ++i) tooMany.emplace_back("r" + std::to_string(i) + ".zmm", kRoom);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    std::uint32_t claimed;  // 0: the true sizes
    const char* message;
  };
  const std::vector<Case> cases{
      // A room of a few bytes that claims 3 GB: refused, nothing allocated for it.
      {"bomb.zulp", {{"a.zmm", kRoom}}, 3u << 30, "súbor a.zmm má po rozbalení viac ako 4 MB"},
      {"zul.zulp", {{"u.zul", task}}, 2u << 20, "súbor u.zul má po rozbalení viac ako 1 MB"},
      {"library.zulp", {{"STAVBA.ZPP", "X"}}, (1u << 20) + 1, "viac ako 1 MB"},
      // Each within its bound (4 MB), together beyond 64 MB.
      {"total.zulp", manyRooms, 4u << 20, "má po rozbalení viac ako 64 MB"},
      {"many.zulp", tooMany, 0, "má viac ako 256 súborov"},
  };
  for (const Case& c : cases) {
    WriteZip(dir / c.name, c.entries);
    if (c.claimed) ClaimSize(dir / c.name, c.claimed);
    try {
      ZubalOpenTask(dir / c.name);
      ADD_FAILURE() << c.name << " opened";
    } catch (const TTaskError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // Within every bound, a room as large as the room reader takes still opens.
  std::string room = ReadFile(ExamplesDir() / "01_k_stene1.zmm");
  WriteZip(dir / "fine.zulp",
           {{"01_k_stene.zul", task},
            {"01_k_stene1.zmm", room},
            {"01_k_stene1.ciel.zmm", ReadFile(ExamplesDir() / "01_k_stene1.ciel.zmm")},
            {"01_k_stene2.zmm", ReadFile(ExamplesDir() / "01_k_stene2.zmm")},
            {"01_k_stene2.ciel.zmm", ReadFile(ExamplesDir() / "01_k_stene2.ciel.zmm")},
            {"poznamky.txt", std::string(1 << 20, 'x')}});
  EXPECT_NO_THROW(ZubalOpenTask(dir / "fine.zulp"));
}
