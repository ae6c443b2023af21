/*
 * Test fixtures for a server running with a fixed set of people, tasks and one submission, plus
 * helpers that build upload JSON and poll for verdicts. SetUp starts the server, logs in both
 * teachers, creates their classes and pupils, uploads and opens task T, joins Ann and Cyril and
 * files Ann's solving submission, keeping every id and join word in TClassWorld's fields. Each
 * step needs the ids of the one before, so the order is fixed. Each person gets a THttpClient of
 * their own, so each holds a separate session cookie and CSRF token.
 */
#include "tests/server/class_world.h"

#include <boost/json.hpp>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

const char* const kSolvingProgram = "KYM NIE JE STENA ROB\r\n  KROK\r\n*KYM\r\nOZNAC\r\n";

std::string ExampleFile(const std::string& name) {
  // A file that cannot be opened leaves the stream failed, so the iterators meet at once and the
  // result is an empty string.
  std::ifstream in(std::string(ZUBAL_EXAMPLES_DIR) + "/ulohy/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

std::string Base64(const std::string& bytes) {
  static const char* const kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Only whole three-byte groups go through here: for 5 bytes, i stops at 3 and the last two bytes
  // go to the padded tail below.
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                       (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(n >> s) & 63];
  }
  // Tail of one or two bytes gets one or two '='; "M" (0x4D) gives "TQ==" and "Ma" gives "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// JsonField serializes non-string values, so a numeric id comes back as its digits, ready to paste
// into paths.
std::string Id(const std::string& json) {
  return JsonField(json, "id");
}

}  // namespace

std::string FilesJson(const std::vector<std::pair<std::string, std::string>>& files) {
  boost::json::array list;
  for (const auto& [name, bytes] : files)
    list.push_back(boost::json::object{{"name", name}, {"data", Base64(bytes)}});
  return boost::json::serialize(boost::json::object{{"files", std::move(list)}});
}

std::string TaskJson(const std::string& prefix, const std::string& zulName,
                     const std::string& zulText) {
  boost::json::array files;
  // Each task is sent as five files named after the prefix; only the .zul can be overridden.
  for (const char* suffix : {".zul", "1.zmm", "1.ciel.zmm", "2.zmm", "2.ciel.zmm"}) {
    const std::string name = prefix + suffix;
    const bool zul = std::string(suffix) == ".zul";
    // An empty zulText means the example file is read, so an empty .zul text cannot be sent this
    // way.
    const std::string bytes = zul && !zulText.empty() ? zulText : ExampleFile(name);
    files.push_back(boost::json::object{{"name", zul && !zulName.empty() ? zulName : name},
                                        {"data", Base64(bytes)}});
  }
  return boost::json::serialize(boost::json::object{{"files", std::move(files)}});
}

std::vector<std::string> JsonItems(const std::string& arrayJson, const std::string& key) {
  std::vector<std::string> out;
  boost::system::error_code ec;
  const auto v = boost::json::parse(arrayJson, ec);
  // Unparsable or non-array input gives an empty vector; items without the key give "".
  if (ec || !v.is_array()) return out;
  for (const auto& item : v.as_array()) out.push_back(JsonField(boost::json::serialize(item), key));
  return out;
}

// Polls every 20 ms until `ms` has passed; a failed request returns a non-JSON body, so polling
// goes on.
std::string WaitForVerdict(THttpClient& client, const std::string& submissionId, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    const TReply r = client.Get("/api/submissions/" + submissionId);
    const std::string verdict = JsonField(r.Body, "verdict");
    // A pending submission's verdict is JSON null, which JsonField turns into "null"; a real
    // verdict object comes back as JSON text and its status is read from it.
    if (verdict != "null" && !verdict.empty()) return JsonField(verdict, "status");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

// A new client starts without a cookie, so it is anonymous until it logs in or joins.
std::unique_ptr<THttpClient> TClassWorld::Client() const {
  return std::make_unique<THttpClient>(Server.Port());
}

// A failed ASSERT only returns from SetUp, so callers must check for fatal failures before using
// the fields.
void TClassWorld::SetUp(const std::vector<std::string>& extra) {
  // Teachers are added before Start, while the server is not running.
  ASSERT_EQ(Server.AddTeacher("ucitel", "tajne-heslo-1"), 0);
  ASSERT_EQ(Server.AddTeacher("ina", "tajne-heslo-2"), 0);
  Server.Start(extra);
  Teacher = Client();
  OtherTeacher = Client();
  Anonymous = Client();
  ASSERT_EQ(Teacher->LoginTeacher("ucitel", "tajne-heslo-1"), 200);
  ASSERT_EQ(OtherTeacher->LoginTeacher("ina", "tajne-heslo-2"), 200);

  TReply r = Teacher->Post("/api/classes", R"({"name":"5.A"})");
  ASSERT_EQ(r.Status, 201) << r.Body;
  ClassX = Id(r.Body);
  CodeX = JsonField(r.Body, "joinCode");
  r = OtherTeacher->Post("/api/classes", R"({"name":"5.B"})");
  ClassY = Id(r.Body);
  CodeY = JsonField(r.Body, "joinCode");

  r = Teacher->Post("/api/classes/" + ClassX + "/pupils", R"({"names":"Ann\nBob\n"})");
  ASSERT_EQ(r.Status, 201) << r.Body;
  // Ann is taken as the first item and Bob as the second, in the order the names were sent; at()
  // throws if fewer come back.
  const auto ids = JsonItems(JsonField(r.Body, "pupils"), "id");
  const auto words = JsonItems(JsonField(r.Body, "pupils"), "word");
  AnnId = ids.at(0);
  BobId = ids.at(1);
  AnnWord = words.at(0);
  BobWord = words.at(1);
  r = OtherTeacher->Post("/api/classes/" + ClassY + "/pupils", R"({"names":"Cyril"})");
  CyrilId = JsonItems(JsonField(r.Body, "pupils"), "id").at(0);
  CyrilWord = JsonItems(JsonField(r.Body, "pupils"), "word").at(0);

  r = Teacher->Post("/api/tasks", TaskJson("01_k_stene"));
  ASSERT_EQ(r.Status, 201) << r.Body;
  TaskT = Id(r.Body);
  // The task must be open for class X before Ann can submit to it below.
  r = Teacher->Put("/api/classes/" + ClassX + "/tasks/" + TaskT, R"({"open":true})");
  ASSERT_EQ(r.Status, 200) << r.Body;

  Ann = Client();
  Cyril = Client();
  ASSERT_EQ(Ann->JoinPupil(CodeX, "Ann", AnnWord), 200);
  ASSERT_EQ(Cyril->JoinPupil(CodeY, "Cyril", CyrilWord), 200);
  // The submission body is the raw program text, not JSON.
  r = Ann->Post("/api/my/tasks/" + TaskT + "/submissions", kSolvingProgram);
  ASSERT_EQ(r.Status, 201) << r.Body;
  AnnSubmission = Id(r.Body);
}
