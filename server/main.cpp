// zubal-server: the class server. One command serves a school:
//   zubal-server --data DIR --port 8080
// and `zubal-server teacher add NAME` makes a teacher's login. A region adds machines that
// only check: zubal-server --database postgresql://… --worker-only
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "server/app/server_app.h"
#include "server/net/http_server.h"
#include "server/services/auth_service.h"
#include "server/storage/postgres_storage.h"
#include "server/storage/sqlite_storage.h"

namespace {

// Printed alone for --help and after any usage error.
const char* const kUsage =
    "Použitie:\n"
    "  zubal-server [voľby]                    spustí server\n"
    "  zubal-server teacher add MENO [voľby]   pridá učiteľa (alebo mu zmení heslo)\n"
    "  zubal-server backup SÚBOR [--data DIR]  zapíše zálohu databázy (aj keď server beží)\n"
    "  zubal-server restore SÚBOR [--data DIR] obnoví databázu zo zálohy (server musí stáť)\n"
    "Voľby:\n"
    "  --data DIR               priečinok s údajmi (zubal-data)\n"
    "  --database ADRESA        databáza PostgreSQL (postgresql://…) spoločná pre viac\n"
    "                           serverov; bez nej SQLite v priečinku s údajmi\n"
    "  --host ADRESA            adresa, na ktorej server počúva (0.0.0.0: všetky)\n"
    "  --port N                 port (8080; 0: ľubovoľný voľný)\n"
    "  --web DIR                priečinok webovej stránky (web/dist)\n"
    "  --workers N              počet vlákien na kontrolu programov (jedno na jadro);\n"
    "                           0 s --database: kontrolujú iné servery alebo --worker-only\n"
    "  --worker-only            len kontroluje programy z databázy PostgreSQL (--database),\n"
    "                           bez HTTP: ďalší počítač pre kontroly v regióne\n"
    "  --threads N              počet vlákien pre HTTP (4)\n"
    "  --check-time-limit S     najdlhšia kontrola jedného programu v sekundách (10)\n"
    "  --secure-cookies         cookies len cez https (za proxy s TLS)\n"
    "  --password-file SÚBOR    heslo pre teacher add z prvého riadku súboru\n";

// The positional words pick the command: none to serve or check, teacher add NAME, or backup or
// restore FILE; the other fields go to the app and the listener.
struct TOptions {
  std::vector<std::string> words;
  TServerOptions server;
  TListenOptions listen;
  std::optional<std::string> passwordFile;
  bool workerOnly = false;
};

// Only 1 to 9 decimal digits pass, so std::stoul never overflows or sees a sign or spaces. Leading
// zeros are allowed: "0080" gives 80, while "", "-1" and "1e3" fail.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoul(text);
  return value <= max;
}

// Returns an empty string on success, the sentinel "help", or the first problem's message. Any
// other word starting with two dashes takes the next argument before its name is checked, so an
// unknown option given last is reported as missing its value.
std::string Parse(int argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advancing i here makes the loop skip the consumed value.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    unsigned long n = 0;
    if (a == "--help" || a == "-h") {
      return "help";
    } else if (a == "--secure-cookies") {
      o.server.SecureCookies = true;
    } else if (a == "--worker-only") {
      o.workerOnly = true;
    } else if (a.rfind("--", 0) == 0) {
      const auto v = value();
      if (!v) return "chýba hodnota voľby " + a;
      if (a == "--data") {
        o.server.Data = *v;
      } else if (a == "--database") {
        if (!ZubalIsPostgresConninfo(*v))
          return "--database potrebuje adresu postgresql://… alebo reťazec host=… dbname=…";
        o.server.Database = *v;
      } else if (a == "--web") {
        o.server.Web = *v;
      } else if (a == "--host") {
        o.listen.Host = *v;
      } else if (a == "--password-file") {
        o.passwordFile = *v;
      } else if (a == "--port") {
        if (!ParseNumber(*v, 65535, n)) return "--port potrebuje číslo 0 až 65535";
        o.listen.Port = static_cast<std::uint16_t>(n);
      } else if (a == "--workers") {
        if (!ParseNumber(*v, 256, n)) return a + " potrebuje číslo 0 až 256";
        o.server.Workers = static_cast<unsigned>(n);
      } else if (a == "--threads") {
        if (!ParseNumber(*v, 256, n) || n == 0) return a + " potrebuje číslo 1 až 256";
        o.listen.Threads = static_cast<unsigned>(n);
      } else if (a == "--check-time-limit") {
        if (!ParseNumber(*v, 3600, n) || n == 0) return a + " potrebuje počet sekúnd 1 až 3600";
        // The bound 3600 s gives at most 3,600,000 ms.
        o.server.CheckWallMs = static_cast<TTimeMs>(n) * 1000;
      } else {
        return "neznáma voľba " + a;
      }
    } else {
      o.words.push_back(a);
    }
  }
  // The embedded database belongs to one process, which must check what it is handed.
  if (o.server.Database.empty() && o.workerOnly) return "--worker-only potrebuje --database";
  // Workers is optional: unset compares unequal to 0u, so only an explicit --workers 0 is refused,
  // and the default of one per core passes.
  if (o.server.Database.empty() && o.server.Workers == 0u)
    return "--workers 0 sa dá len s --database (inak by programy nikto nekontroloval)";
  if (o.workerOnly && o.server.Workers == 0u) return "--worker-only potrebuje --workers aspoň 1";
  return {};
}

// Looks for index.html near the real executable, resolved through /proc/self/exe, or near argv0's
// folder when that fails. For /usr/bin/zubal-server it tries /usr/bin/../share/zubal/web, then
// /usr/bin/web, and falls back to the compile-time path.
std::filesystem::path DefaultWeb(const char* argv0) {
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  const std::filesystem::path base =
      ec ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
  for (const auto& candidate : {base / ".." / "share" / "zubal" / "web", base / "web"}) {
    if (std::filesystem::is_regular_file(candidate / "index.html", ec)) return candidate;
  }
  return ZUBAL_SOURCE_WEB_DIST;
}

// Returns nullopt when no line can be read or when the two typed entries differ. A carriage return
// is stripped from a file's line, so a file with CRLF endings gives the intended password; a piped
// line is taken as it is.
std::optional<std::string> ReadPassword(const TOptions& o) {
  std::string password;
  if (o.passwordFile) {
    std::ifstream in(*o.passwordFile);
    if (!in || !std::getline(in, password)) return std::nullopt;
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
  }
  if (!isatty(STDIN_FILENO)) {
    // A pipe: the first line is the password.
    if (!std::getline(std::cin, password)) return std::nullopt;
    return password;
  }
  // Echo is off only while each line is typed and restored right after, so the terminal is left as
  // it was.
  termios old{};
  tcgetattr(STDIN_FILENO, &old);
  termios quiet = old;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  auto ask = [&](const char* prompt) {
    std::cerr << prompt << std::flush;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << "\n";
    return line;
  };
  password = ask("Heslo: ");
  if (ask("Heslo ešte raz: ") != password) {
    std::cerr << "zubal-server: heslá sa nezhodujú\n";
    return std::nullopt;
  }
  return password;
}

// The password is read and checked before TServerApp opens the database, so a rejected entry
// changes nothing. The 8-character minimum counts bytes. SetTeacher answers true for a new teacher
// and false for a changed password.
int TeacherAdd(const TOptions& o) {
  const std::string& name = o.words[2];
  const std::optional<std::string> password = ReadPassword(o);
  if (!password) {
    std::cerr << "zubal-server: heslo sa nedá prečítať\n";
    return 2;
  }
  if (password->size() < 8) {
    std::cerr << "zubal-server: heslo musí mať aspoň 8 znakov\n";
    return 2;
  }
  TServerApp app(o.server);
  const bool added = app.Auth().SetTeacher(name, *password);
  std::cout << (added ? "Učiteľ " + name + " bol pridaný.\n"
                      : "Heslo učiteľa " + name + " bolo zmenené.\n");
  return 0;
}

// Start binds before the workers start, so a port that cannot be taken throws before any check
// runs. It also reports the real port when --port 0 asked for any. Workers stop only after Run
// returns on SIGINT or SIGTERM.
int Serve(const TOptions& o, const char* argv0) {
  TServerOptions options = o.server;
  if (options.Web.empty()) options.Web = DefaultWeb(argv0);
  TServerApp app(options);
  if (app.Storage().CountTeachers() == 0) {
    std::cout << "Zatiaľ tu nie je žiadny učiteľ. Pridajte ho príkazom:\n  zubal-server teacher "
                 "add MENO --data "
              << options.Data.string() << "\n";
  }
  THttpServer server(app.Router(), app.Events(), o.listen);
  const std::uint16_t port = server.Start();
  app.StartWorkers();
  std::cout << "zubal-server počúva na http://" << o.listen.Host << ":" << port << "/" << std::endl;
  std::cerr << "{\"level\":\"info\",\"event\":\"listening\",\"port\":" << port << "}" << std::endl;
  server.Run();
  app.StopWorkers();
  std::cerr << "{\"level\":\"info\",\"event\":\"stopped\"}" << std::endl;
  return 0;
}

// Checks programs from the region's database and serves nothing: its verdicts reach the
// teachers through the database's notifications. Ends on SIGTERM or SIGINT, after the
// checks in progress.
int WorkerOnly(const TOptions& o) {
  // One set serves both the blocking and the sigwait below, which returns on whichever signal
  // comes first.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // Blocked before any thread starts, so that every thread leaves the signals to sigwait.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  TServerApp app(o.server);
  app.StartWorkers();
  std::cout << "zubal-server kontroluje programy z databázy (" << app.WorkerCount()
            << " vlákien), HTTP nepočúva" << std::endl;
  std::cerr << "{\"level\":\"info\",\"event\":\"worker_only\",\"workers\":" << app.WorkerCount()
            << "}" << std::endl;
  int signal = 0;
  sigwait(&stop, &signal);
  app.StopWorkers();
  std::cerr << "{\"level\":\"info\",\"event\":\"stopped\"}" << std::endl;
  return 0;
}

}  // namespace

// Exits 0 on success or help, 2 on a usage error, a rejected password or an unknown command, and 1
// on any exception, such as a storage error or a port that cannot be bound.
int main(int argc, char** argv) {
  TOptions o;
  const std::string problem = Parse(argc, argv, o);
  if (problem == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (!problem.empty()) {
    std::cerr << "zubal-server: " << problem << "\n" << kUsage;
    return 2;
  }
  try {
    if (o.words.empty()) return o.workerOnly ? WorkerOnly(o) : Serve(o, argv[0]);
    if (o.words.size() == 3 && o.words[0] == "teacher" && o.words[1] == "add") return TeacherAdd(o);
    // Backup and restore handle only the embedded SQLite file, so with --database they refuse and
    // point to the PostgreSQL tools.
    if (o.words.size() == 2 && (o.words[0] == "backup" || o.words[0] == "restore") &&
        !o.server.Database.empty()) {
      std::cerr << "zubal-server: databázu PostgreSQL zálohujte príkazom pg_dump a obnovte "
                   "príkazom pg_restore\n";
      return 2;
    }
    if (o.words.size() == 2 && o.words[0] == "backup") {
      // A second connection to the file: SQLite's backup reads one consistent snapshot
      // while the running server goes on writing.
      std::filesystem::create_directories(o.server.Data);
      TSqliteStorage(ZubalDatabaseFile(o.server.Data).string()).Backup(o.words[1]);
      std::cout << "Záloha je v " << o.words[1] << "\n";
      return 0;
    }
    if (o.words.size() == 2 && o.words[0] == "restore") {
      // The folder is created first so that a restore into a fresh data folder has a place for the
      // database file.
      std::filesystem::create_directories(o.server.Data);
      ZubalRestoreSqlite(o.words[1], ZubalDatabaseFile(o.server.Data).string());
      std::cout << "Databáza je obnovená zo zálohy " << o.words[1] << "\n";
      return 0;
    }
    std::cerr << "zubal-server: neznámy príkaz\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "zubal-server: " << e.what() << "\n";
    return 1;
  }
}
