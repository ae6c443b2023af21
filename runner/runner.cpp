/*
 * Runs one program from the command line. Pack and task commands are handed off first. Otherwise
 * the options are parsed, the file is read, and the program is compiled and run in a room, with
 * messages and trace lines written to out. After the run the room may be saved, rendered, printed
 * as a pose and compared with a goal, and the exit status is chosen in the order the usage text
 * lists.
 */
#include "runner/runner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "execution/interpreter.h"
#include "execution/run_host.h"
#include "language/cp1250.h"
#include "language/parser.h"
#include "language/parser_error.h"
#include "language/program_file_text.h"
#include "runner/task_mode.h"
#include "scene/room_scene.h"
#include "tasks/class_check.h"
#include "view/room_renderer.h"
#include "world/engine.h"
#include "world/file_error.h"
#include "world/file_messages.h"

namespace {

// The exit values are listed in the order ZubalRunMain applies them: a file error after the run
// replaces any status, and a room difference replaces only 0.
const char* const kUsage =
    "Použitie: zubal-run [voľby] PROGRAM.zpp\n"
    "          zubal-run --task ULOHA.zul [--report F.html] [--csv F.csv] [--threads N] "
    "PROGRAM.zpp...\n"
    "          zubal-run --pack ULOHA.zul -o BALIK.zulp\n"
    "  --room FILE.zmm       začať v tejto miestnosti (inak 5 x 10 x 6, Zubal na (1, 1) smerom "
    "JUH)\n"
    "  --save-room FILE.zmm  po behu uložiť miestnosť\n"
    "  --expect GOAL.zmm     po behu porovnať miestnosť s GOAL\n"
    "  --max-steps N         ukončiť beh pred príkazom N+1 (krokom je aj každé opakovanie\n"
    "                        prázdneho cyklu); N najviac 9223372036854775807\n"
    "  --time-limit SEKUNDY  ukončiť beh po toľkých sekundách (aj počas CAKAJ)\n"
    "  --delay MS            pauza po každom príkaze v milisekundách (0)\n"
    "  --no-wait             CAKAJ nečaká\n"
    "  --trace               \"#N\" pre každý začatý príkaz z riadku N\n"
    "  --pose                po behu vypísať polohu Zubala\n"
    "  --render FILE.png     po behu uložiť obraz miestnosti\n"
    "  --zoom Z              obraz v zväčšení Z (0.03 až 4; 1: pôvodná veľkosť)\n"
    "  --help\n"
    "  --                    koniec volieb (PROGRAM sa môže začínať \"-\")\n"
    "Návratová hodnota, prvá, ktorá platí:\n"
    "  2 chyba použitia alebo súboru (aj pri ukladaní po behu)\n"
    "  1 chyby prekladu (nič nebežalo)\n"
    "  3 --max-steps alebo --time-limit ukončil beh\n"
    "  5 beh zastavil systém (priveľa vnorených volaní)\n"
    "  4 miestnosť sa líši od GOAL\n"
    "  0 program dobehol\n";

// The largest --max-steps: the count of statements begun is a 64-bit number.
constexpr std::uint64_t kMaxSteps = 9223372036854775807ull;
// The largest --time-limit, in seconds (68 years).
constexpr std::uint64_t kMaxSeconds = 2147483647;

struct Options {
  std::string program;
  std::optional<std::string> room, saveRoom, expect, render;
  // Empty unless the option was given; timeLimit is in seconds.
  std::optional<std::uint64_t> maxSteps, timeLimit;
  std::int32_t delay = 0;
  double zoom = 1;
  bool noWait = false, trace = false, pose = false, help = false;
};

// Accepts one or more decimal digits, leading zeros allowed, and fails instead of wrapping when
// the value would pass max; value is written only on success.
bool ParseCount(const std::string& text, std::uint64_t max, std::uint64_t& value) {
  if (text.empty()) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // With max 255 and v 25: digit 6 gives (255 - 6) / 10 = 24 < 25, refused; digit 5 gives 250 /
    // 10 = 25, accepted as 255.
    if (v > (max - digit) / 10) return false;  // beyond max, however many digits follow
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

// Returns an empty text on success, else what is wrong.
std::string Parse(const std::vector<std::string>& args, Options& o) {
  // Turns false after "--", so every later argument, even one starting with "-", is taken as the
  // program.
  bool options = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument, one not starting with "-", or exactly "-" is the program; a second such
    // argument is an error.
    if (!options || a.empty() || a[0] != '-' || a == "-") {
      if (!o.program.empty()) return "priveľa programov: " + a;
      o.program = a;
      continue;
    }
    // Takes the next argument as this option's value and steps past it; false when the option is
    // the last argument.
    auto value = [&](std::string& into) -> bool {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--") {
      options = false;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--no-wait") {
      o.noWait = true;
    } else if (a == "--trace") {
      o.trace = true;
    } else if (a == "--pose") {
      o.pose = true;
    } else if (a == "--room" || a == "--save-room" || a == "--expect" || a == "--render") {
      // The conditional picks which optional receives the value; a repeated option replaces the
      // earlier value.
      if (!value(v)) return "chýba hodnota voľby " + a;
      (a == "--room"        ? o.room
       : a == "--save-room" ? o.saveRoom
       : a == "--expect"    ? o.expect
                            : o.render) = v;
    } else if (a == "--max-steps") {
      std::uint64_t n = 0;
      if (!value(v) || !ParseCount(v, kMaxSteps, n))
        return "--max-steps potrebuje celé číslo 0 až " + std::to_string(kMaxSteps);
      o.maxSteps = n;
    } else if (a == "--time-limit") {
      std::uint64_t n = 0;
      // Zero seconds is refused here, while --max-steps accepts 0.
      if (!value(v) || !ParseCount(v, kMaxSeconds, n) || n == 0)
        return "--time-limit potrebuje počet sekúnd 1 až " + std::to_string(kMaxSeconds);
      o.timeLimit = n;
    } else if (a == "--zoom") {
      char* end = nullptr;
      // A missing value leaves v empty, which the check below reports; strtod must use up the
      // whole text, and the negated range test also refuses NaN.
      const double z = value(v) ? std::strtod(v.c_str(), &end) : 0;
      if (v.empty() || end != v.c_str() + v.size() || !(z >= MinZoom && z <= MaxZoom))
        return "--zoom potrebuje číslo 0.03 až 4";
      o.zoom = z;
    } else if (a == "--delay") {
      std::uint64_t n = 0;
      if (!value(v) || !ParseCount(v, 2147483647, n))
        return "--delay potrebuje počet milisekúnd 0 až 2147483647";
      // The cast keeps the value, since ParseCount capped it at the largest 32-bit signed number.
      o.delay = static_cast<std::int32_t>(n);
    } else {
      return "neznáma voľba " + a;
    }
  }
  // --help needs no program.
  if (!o.help && o.program.empty()) return "chýba PROGRAM.zpp";
  return {};
}

// Anything but a regular file, or a name whose status cannot be read, is refused before opening; a
// read error also fails and leaves bytes unchanged.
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
  // Messages are code page 1250 and are converted to UTF-8; clearing does nothing, so every
  // message stays in the output.
  void AddMessage(const std::string& line) override { out_ << Cp1250ToUtf8(line) << '\n'; }

 private:
  std::ostream& out_;
};

// The line report of every statement becomes a "#N" line with --trace.
class RunnerHost : public TZubal_Headless_Host {
 public:
  RunnerHost(std::ostream& out, bool trace) : out_(out), trace_(trace) {}
  void MarkLine(std::int32_t line) override {
    // Line numbers of 0 or below give no trace line.
    if (trace_ && line > 0) out_ << '#' << line << '\n';
  }
  // Position reports are dropped; --pose prints the pose once, after the run.
  void ShowPosition(TZubal_Parser&, std::int32_t, std::int32_t) override {}

 private:
  std::ostream& out_;
  bool trace_;
};

}  // namespace

int ZubalRunMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const std::string& appDir) {
  // Pack and task commands are recognised before Parse, which would refuse their options.
  if (ZubalIsPackCommand(args)) return ZubalRunPackMain(args, out, err);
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
  std::error_code sizeError;
  // The size is checked first, so an oversized file is never read; when the size cannot be found,
  // ReadFile below decides.
  if (const auto size = std::filesystem::file_size(o.program, sizeError);
      !sizeError && size > kZubalMaxProgramText) {
    err << "zubal-run: " << FileTooLargeText(o.program, kZubalMaxProgramText) << "\n";
    return kRunUsageOrFile;
  }
  if (!ReadFile(o.program, bytes)) {
    err << "zubal-run: súbor nemožno čítať: " << o.program << "\n";
    return kRunUsageOrFile;
  }
  try {
    // Without --room the run starts in a 5 x 10 x 6 room; the goal is made with a minimal size and
    // then loaded from its file.
    TMiestnost room(5, 10, 6);
    if (o.room) room.LoadFromFile(*o.room);
    std::optional<TMiestnost> goal;
    if (o.expect) {
      goal.emplace(1, 1, 1);
      goal->LoadFromFile(*o.expect);
    }

    StreamSink sink(out);
    // Compile and run messages go through the collector to the sink, one line each on out.
    TZubal_Parser_Error collector(&sink);
    TZubal_Parser parser(&room, nullptr, collector.Handler());
    RunnerHost host(out, o.trace);
    TZubal_Interpreter interp(parser, host);
    if (o.maxSteps) interp.StatementLimit = *o.maxSteps;
    // Deadline is an absolute time in the host's milliseconds: --time-limit 3 gives NowMs() +
    // 3000. Even the largest limit, times 1000, fits in 64 bits.
    if (o.timeLimit) interp.Deadline = host.NowMs() + *o.timeLimit * 1000;
    interp.CakajWaits = !o.noWait;
    parser.SetDelay(o.delay);
    // The limits, CakajWaits and the delay are all set above, before this call compiles and runs
    // the program.
    parser.CompileAndRun(ZubalProgramFileText(bytes), o.program, TZubal_RunMode::Running);

    int status = kRunOk;
    // Executed false means the program did not run; the flags are tested in this order, so only
    // one of them sets the status.
    if (!interp.Executed) {
      status = kRunCompileErrors;
    } else if (interp.LimitReached) {
      status = kRunStepLimit;
      err << "zubal-run: Program sa nezastavil po " << *o.maxSteps << " krokoch.\n";
    } else if (interp.TimeLimitReached) {
      status = kRunStepLimit;
      err << "zubal-run: Program sa nezastavil po " << *o.timeLimit << " s.\n";
    } else if (interp.NestingLimitReached) {
      status = kRunStoppedBySystem;
    }
    // A failure to save or render is reported and makes the status 2, but the later steps still
    // run.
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
        SaveRoomImage(room, appDir, *o.render, o.zoom);
      } catch (const TFileError& e) {
        fileProblem(e);
      } catch (const std::range_error&) {
        // The picture's coordinates would not fit in 32 bits: no picture can be made.
        fileProblem(
            TFileError(CannotCreateFileText(*o.render) + ": miestnosť je na obrázok príliš veľká"));
      }
    }
    if (o.pose) out << ZubalPoseLine(room) << "\n";
    if (goal) {
      const std::vector<std::string> diffs = ZubalCompareRooms(room, *goal);
      if (!diffs.empty()) {
        err << "zubal-run: miestnosť sa líši od " << *o.expect << ":\n";
        for (const auto& d : diffs) err << "  " << d << "\n";
        // Only status 0 becomes 4, so any earlier status wins.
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
