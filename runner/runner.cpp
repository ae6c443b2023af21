#include "runner/runner.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/cp1250.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "runner/task_mode.h"
#include "view/room_renderer.h"
#include "world/engine.h"
#include "world/file_error.h"

namespace {

const char* const kUsage =
    "Použitie: zubal-run [voľby] PROGRAM.zpp\n"
    "          zubal-run --task ULOHA.zul [--report F.html] [--csv F.csv] [--threads N] "
    "PROGRAM.zpp...\n"
    "  --room FILE.zmm       začať v tejto miestnosti (inak 5 x 10 x 6, Zubal na (1, 1) smerom "
    "JUH)\n"
    "  --save-room FILE.zmm  po behu uložiť miestnosť\n"
    "  --expect GOAL.zmm     po behu porovnať miestnosť s GOAL\n"
    "  --max-steps N         ukončiť beh pred príkazom N+1\n"
    "  --delay MS            pauza po každom príkaze v milisekundách (0)\n"
    "  --no-wait             CAKAJ nečaká\n"
    "  --trace               \"#N\" pre každý začatý príkaz z riadku N\n"
    "  --pose                po behu vypísať polohu Zubala\n"
    "  --render FILE.png     po behu uložiť obraz miestnosti\n"
    "  --help\n"
    "Návratová hodnota: 0 dobehol, 1 chyby prekladu, 2 chyba použitia alebo "
    "súboru, 3 --max-steps, 4 miestnosť sa líši od GOAL\n";

struct Options {
  std::string program;
  std::optional<std::string> room, saveRoom, expect, render;
  std::optional<std::uint64_t> maxSteps;
  std::int32_t delay = 0;
  bool noWait = false, trace = false, pose = false, help = false;
};

bool ParseCount(const std::string& text, std::uint64_t max, std::uint64_t& value) {
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > max) return false;
  value = v;
  return true;
}

// Returns an empty text on success, else what is wrong.
std::string Parse(const std::vector<std::string>& args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& into) -> bool {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help") {
      o.help = true;
    } else if (a == "--no-wait") {
      o.noWait = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--pose") {
      o.pose = true;
    } else if (a == "--room" || a == "--save-room" || a == "--expect" || a == "--render") {
      if (!value(v)) return "chýba hodnota voľby " + a;
      (a == "--room"        ? o.room
       : a == "--save-room" ? o.saveRoom
       : a == "--expect"    ? o.expect
                            : o.render) = v;
    } else if (a == "--max-steps") {
      std::uint64_t n = 0;
      if (!value(v) || !ParseCount(v, UINT64_MAX / 2, n))
        return "--max-steps potrebuje celé číslo 0 alebo "
               "väčšie";
      o.maxSteps = n;
    } else if (a == "--delay") {
      std::uint64_t n = 0;
      if (!value(v) || !ParseCount(v, 2147483647, n))
        return "--delay potrebuje počet milisekúnd 0 až 2147483647";
      o.delay = static_cast<std::int32_t>(n);
    } else if (a.size() > 1 && a[0] == '-') {
      return "neznáma voľba " + a;
    } else if (o.program.empty()) {
      o.program = a;
    } else {
      return "priveľa programov: " + a;
    }
  }
  if (!o.help && o.program.empty()) return "chýba PROGRAM.zpp";
  return {};
}

bool ReadFile(const std::string& name, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(all).str();
  return true;
}

// Messages as the message list shows them, one per line, in UTF-8.
class StreamSink : public TZubal_Message_Sink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void ClearMessages() override {}
  void AddMessage(const std::string& line) override { out_ << Cp1250ToUtf8(line) << '\n'; }

 private:
  std::ostream& out_;
};

// The line report of every statement becomes a "#N" line with --trace.
class RunnerHost : public TZubal_Headless_Host {
 public:
  RunnerHost(std::ostream& out, bool trace) : out_(out), trace_(trace) {}
  void MarkLine(std::int32_t line) override {
    if (trace_ && line > 0) out_ << '#' << line << '\n';
  }
  void ShowPosition(TZubal_Parser&, std::int32_t, std::int32_t) override {}

 private:
  std::ostream& out_;
  bool trace_;
};

const char* LayerName(std::uint8_t layer) {
  switch (layer) {
    case LayerNic:
      return "nic";
    case LayerTehla:
      return "tehla";
    case LayerKvader:
      return "kvader";
    default:
      return "?";
  }
}

std::string Square(std::int32_t x, std::int32_t y) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "(" + std::to_string.
  std::string text = "(";
  text += std::to_string(x + 1);
  text += ", ";
  text += std::to_string(y + 1);
  text += ")";
  return text;
}

}  // namespace

std::string ZubalEditorText(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16 + 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += "\r\n";
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  return text;
}

std::vector<std::string> ZubalCompareRooms(const TMiestnost& room, const TMiestnost& goal,
                                           std::size_t limit) {
  std::vector<std::string> diffs;
  if (room.SizeX != goal.SizeX || room.SizeY != goal.SizeY || room.SizeZ != goal.SizeZ) {
    auto sizes = [](const TMiestnost& r) {
      return std::to_string(r.SizeX) + " x " + std::to_string(r.SizeY) + " x " +
             std::to_string(r.SizeZ);
    };
    diffs.push_back("rozmery " + sizes(room) + ", v cieli " + sizes(goal));
    return diffs;
  }
  for (std::int32_t x = 0; x < room.SizeX && diffs.size() < limit; ++x) {
    for (std::int32_t y = 0; y < room.SizeY && diffs.size() < limit; ++y) {
      const TCell& a = room.Grid[x][y];
      const TCell& b = goal.Grid[x][y];
      for (std::int32_t z = 0; z < LevelCount && diffs.size() < limit; ++z) {
        if (a.Layer[z] != b.Layer[z]) {
          diffs.push_back("štvorec " + Square(x, y) +
                          ": úro"
                          "veň " +
                          std::to_string(z + 1) + " " + LayerName(a.Layer[z]) + ", v cieli " +
                          LayerName(b.Layer[z]));
        }
      }
      if (a.Marked != b.Marked && diffs.size() < limit) {
        diffs.push_back("štvorec " + Square(x, y) + ": značka " + (a.Marked ? "áno" : "nie") +
                        ", v cieli " + (b.Marked ? "áno" : "nie"));
      }
    }
  }
  const TZubal& r = *room.Vozad;
  const TZubal& g = *goal.Vozad;
  if ((r.X != g.X || r.Y != g.Y) && diffs.size() < limit) {
    diffs.push_back("Zubal na štvorci " + Square(r.X, r.Y) + ", v cieli " + Square(g.X, g.Y));
  }
  return diffs;
}

std::string ZubalPoseLine(const TMiestnost& room) {
  static const char* const kDirections[] = {"JUH", "ZAPAD", "SEVER", "VYCHOD"};
  const TZubal& z = *room.Vozad;
  return "Zubal: X=" + std::to_string(z.X + 1) + " Y=" + std::to_string(z.Y + 1) +
         " smer=" + kDirections[z.Direction & 3];
}

int ZubalRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::string& appDir) {
  if (ZubalIsTaskCommand(args)) return ZubalRunTaskMain(args, out, err, appDir);
  Options o;
  if (const std::string problem = Parse(args, o); !problem.empty()) {
    err << "zubal-run: " << problem << "\n" << kUsage;
    return kRunUsageOrFile;
  }
  if (o.help) {
    out << kUsage;
    return kRunOk;
  }
  std::string bytes;
  if (!ReadFile(o.program, bytes)) {
    err << "zubal-run: súbor nemožno čítať: " << o.program << "\n";
    return kRunUsageOrFile;
  }
  try {
    TMiestnost room(5, 10, 6);
    if (o.room) room.LoadFromFile(*o.room);
    std::optional<TMiestnost> goal;
    if (o.expect) {
      goal.emplace(1, 1, 1);
      goal->LoadFromFile(*o.expect);
    }

    StreamSink sink(out);
    TZubal_Parser_Error collector(&sink);
    TZubal_Parser parser(&room, nullptr, collector.Handler());
    RunnerHost host(out, o.trace);
    TZubal_Interpreter interp(parser, host);
    if (o.maxSteps) interp.StatementLimit = *o.maxSteps;
    interp.CakajWaits = !o.noWait;
    parser.SetDelay(o.delay);
    parser.CompileAndRun(ZubalEditorText(bytes), o.program, 1);

    int status = !interp.Executed      ? kRunCompileErrors
                 : interp.LimitReached ? kRunStepLimit
                                       : kRunOk;
    auto fileProblem = [&](const std::exception& e) {
      err << "zubal-run: " << e.what() << "\n";
      status = kRunUsageOrFile;
    };
    if (o.saveRoom) {
      try {
        room.SaveToFile(*o.saveRoom);
      } catch (const TFileError& e) {
        fileProblem(e);
      }
    }
    if (o.render) {
      try {
        SaveRoomImage(room, appDir, *o.render);
      } catch (const TFileError& e) {
        fileProblem(e);
      }
    }
    if (o.pose) out << ZubalPoseLine(room) << "\n";
    if (goal) {
      const std::vector<std::string> diffs = ZubalCompareRooms(room, *goal);
      if (!diffs.empty()) {
        err << "zubal-run: miestnosť sa líši od " << *o.expect << ":\n";
        for (const auto& d : diffs) err << "  " << d << "\n";
        if (status == kRunOk) status = kRunDiffers;
      }
    }
    out.flush();
    return status;
  } catch (const std::exception& e) {
    // A room or goal that cannot be read (TFileError), or a failure of the machine itself.
    err << "zubal-run: " << e.what() << "\n";
    return kRunUsageOrFile;
  }
}
