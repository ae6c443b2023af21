/*
 * Converts between request bodies and typed values, and from stored records to JSON answers. Each
 * reader throws TServiceError(Invalid), with a code and a Slovak message, as soon as a field is
 * missing or has the wrong type. Writers build Boost.JSON objects that the routes may extend
 * before ZubalJsonResponse serializes them. Program bytes go out twice: as UTF-8 text through the
 * CP1250 conversion, and as base64 of the stored bytes. Base64 in both directions uses libsodium's
 * original variant.
 */
#include "server/routes/json_io.h"

#include <sodium.h>

#include <boost/json.hpp>

#include "language/cp1250.h"
#include "language/program_file_text.h"
#include "server/services/service_error.h"
#include "server/services/text_rules.h"

namespace json = boost::json;

namespace {

// Declared noreturn so that readers such as ZubalJsonInt may end on a call to it without a return.
[[noreturn]] void Invalid(const std::string& code, const std::string& message) {
  throw TServiceError(TFault::Invalid, code, message);
}

// Returns nullptr for an absent key. Callers decide whether a JSON null counts as missing.
const json::value* Field(const json::object& o, const char* key) {
  const auto it = o.find(key);
  return it == o.end() ? nullptr : &it->value();
}

std::string Unbase64(const std::string& text, const std::string& name) {
  // The buffer is sized for the largest output the text could decode to, plus slack: a 4-character
  // text gets 6 bytes, and the real length is set after decoding.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  // CR and LF are ignored, so line-wrapped base64 is accepted. With no end pointer, anything left
  // over that is not base64 fails the whole decode.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), "\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    Invalid("bad_base64", "Obsah súboru " + name + " nie je platný base64.");
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

json::object ZubalJsonBody(const THttpRequest& request) {
  // UTF-8 is checked before parsing, so bad encoding gets its own code, bad_utf8, rather than
  // bad_json.
  if (!ZubalIsUtf8(request.Body)) {
    Invalid("bad_utf8", "Telo požiadavky nie je platný text UTF-8.");
  }
  boost::system::error_code ec;
  json::value value = json::parse(request.Body, ec);
  if (ec) Invalid("bad_json", "Telo požiadavky nie je platný JSON.");
  if (!value.is_object()) Invalid("bad_json", "Telo požiadavky má byť objekt JSON.");
  return std::move(value.as_object());
}

std::string ZubalJsonString(const json::object& o, const char* key, bool required) {
  const json::value* v = Field(o, key);
  // A JSON null counts the same as a missing field.
  if (!v || v->is_null()) {
    if (required) Invalid("missing_field", std::string("Chýba pole ") + key + ".");
    return {};
  }
  if (!v->is_string()) Invalid("bad_field", std::string("Pole ") + key + " má byť text.");
  return std::string(v->as_string());
}

bool ZubalJsonBool(const json::object& o, const char* key) {
  const json::value* v = Field(o, key);
  // Only absence is missing here: {"open": null} fails as bad_field, not missing_field.
  if (!v) Invalid("missing_field", std::string("Chýba pole ") + key + ".");
  if (!v->is_bool()) Invalid("bad_field", std::string("Pole ") + key + " má byť true alebo false.");
  return v->as_bool();
}

std::optional<std::int64_t> ZubalJsonInt(const json::object& o, const char* key) {
  const json::value* v = Field(o, key);
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_int64()) return v->as_int64();
  // Boost.JSON may hold large non-negative numbers as uint64. They are accepted only while they
  // still fit in int64.
  if (v->is_uint64() && v->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
    return static_cast<std::int64_t>(v->as_uint64());
  }
  Invalid("bad_field", std::string("Pole ") + key + " má byť celé číslo.");
}

std::optional<std::vector<TId>> ZubalJsonIds(const json::object& o, const char* key) {
  const json::value* v = Field(o, key);
  if (!v || v->is_null()) return std::nullopt;
  const std::string wrong = std::string("Pole ") + key + " má byť zoznam čísel.";
  if (!v->is_array()) Invalid("bad_field", wrong);
  std::vector<TId> ids;
  for (const json::value& item : v->as_array()) {
    // Signed ids must be positive, so 0 or -3 fails the whole list. Once one item is bad, nothing
    // is returned.
    if (item.is_int64() && item.as_int64() > 0) {
      ids.push_back(item.as_int64());
    } else if (item.is_uint64() && item.as_uint64() <= static_cast<std::uint64_t>(INT64_MAX)) {
      ids.push_back(static_cast<TId>(item.as_uint64()));
    } else {
      Invalid("bad_field", wrong);
    }
  }
  return ids;
}

std::vector<TTaskFile> ZubalJsonFiles(const json::object& o) {
  const json::value* v = Field(o, "files");
  // A "files" value that is not an array is reported the same way as a missing one.
  if (!v || !v->is_array()) Invalid("missing_field", "Chýba pole files (zoznam súborov).");
  std::vector<TTaskFile> files;
  for (const json::value& item : v->as_array()) {
    if (!item.is_object()) Invalid("bad_field", "Každý súbor má byť objekt {name, data}.");
    const std::string name = ZubalJsonString(item.as_object(), "name");
    // The name is read first, so that a bad data field's message names the file. Both fields are
    // required.
    files.push_back(TTaskFile{name, Unbase64(ZubalJsonString(item.as_object(), "data"), name)});
  }
  return files;
}

THttpResponse ZubalJsonResponse(const json::value& value, int status) {
  THttpResponse r;
  r.Status = status;
  r.Body = json::serialize(value);
  return r;
}

THttpResponse ZubalNoContent() {
  THttpResponse r;
  r.Status = 204;
  // A 204 has no body, so the JSON content type is dropped.
  r.ContentType.clear();
  return r;
}

std::string ZubalBase64(const std::string& bytes) {
  // ENCODED_LEN counts the terminating NUL: 3 bytes give 5, and the resize below leaves the 4 text
  // characters.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

json::object ZubalClassJson(const TClass& c) {
  return {{"id", c.Id}, {"name", c.Name}, {"joinCode", c.JoinCode}, {"created", c.Created}};
}

json::object ZubalPupilJson(const TPupil& p) {
  return {{"id", p.Id}, {"classId", p.ClassId}, {"name", p.Name}, {"created", p.Created}};
}

json::object ZubalPupilJson(const TPupilWithWord& p) {
  json::object o = ZubalPupilJson(p.Pupil);
  o["word"] = p.Word;
  return o;
}

json::object ZubalTaskJson(const TTask& t) {
  return {{"id", t.Id},
          {"name", t.Name},
          {"description", t.Description},
          {"mainFile", t.MainFile},
          {"rooms", t.Rooms},
          {"maxSteps", t.MaxSteps},
          {"version", t.Version},
          {"created", t.Created}};
}

json::object ZubalAssignmentJson(const TAssignment& a) {
  json::object o{
      {"taskId", a.TaskId}, {"classId", a.ClassId}, {"open", a.Open}, {"changed", a.Changed}};
  // A missing deadline is written as an explicit null, so the key is always present.
  o["deadline"] = a.Deadline ? json::value(*a.Deadline) : json::value(nullptr);
  return o;
}

json::value ZubalVerdictJson(const std::optional<TVerdict>& v) {
  // With no verdict, the field becomes JSON null rather than being left out.
  if (!v) return nullptr;
  return json::object{{"status", v->Status},
                      {"roomsSolved", v->RoomsSolved},
                      {"roomsTotal", v->RoomsTotal},
                      {"steps", v->Steps},
                      {"firstMessage", v->FirstMessage},
                      {"firstDifference", v->FirstDifference},
                      {"taskVersion", v->TaskVersion},
                      {"checked", v->Checked}};
}

json::object ZubalSubmissionJson(const TSubmissionWithVerdict& s, bool withProgram) {
  json::object o{{"id", s.Submission.Id},
                 {"pupilId", s.Submission.PupilId},
                 {"taskId", s.Submission.TaskId},
                 {"classId", s.Submission.ClassId},
                 {"created", s.Submission.Created},
                 {"bytes", s.Submission.Program.size()},
                 {"verdict", ZubalVerdictJson(s.Verdict)}};
  if (withProgram) {
    // The text as the compiler reads it, in UTF-8; the bytes as stored, in base64.
    o["program"] = Cp1250ToUtf8(ZubalTextToCp1250(s.Submission.Program));
    o["programBase64"] = ZubalBase64(s.Submission.Program);
  }
  return o;
}

json::object ZubalDraftJson(const TDraft& d) {
  return {{"taskId", d.TaskId},
          {"program", Cp1250ToUtf8(ZubalTextToCp1250(d.Program))},
          {"programBase64", ZubalBase64(d.Program)},
          {"saved", d.Saved}};
}

json::object ZubalProgressJson(const TProgress& p) {
  // The state goes out as the code string from ZubalProgressStateCode.
  return {{"pupilId", p.PupilId}, {"taskId", p.TaskId}, {"state", ZubalProgressStateCode(p.State)},
          {"tries", p.Tries},     {"opened", p.Opened}, {"lastSubmitted", p.LastSubmitted},
          {"solved", p.Solved}};
}

json::object ZubalFilesJson(const std::vector<TTaskFile>& files) {
  json::array list;
  for (const TTaskFile& f : files)
    list.push_back(json::object{{"name", f.Name}, {"data", ZubalBase64(f.Bytes)}});
  return {{"files", std::move(list)}};
}

// Unlike the other writers, this returns the serialized text. "status" is present only when the
// event has one.
std::string ZubalEventJson(const TEvent& e) {
  json::object o{{"kind", e.Kind},     {"classId", e.ClassId},           {"pupilId", e.PupilId},
                 {"taskId", e.TaskId}, {"submissionId", e.SubmissionId}, {"time", e.Time}};
  if (!e.Status.empty()) o["status"] = e.Status;
  return json::serialize(o);
}
