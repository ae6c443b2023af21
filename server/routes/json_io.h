// Reading request bodies and writing answers in JSON (Boost.JSON), with the Slovak messages
// a malformed body gets, and the JSON form of each stored thing.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/events/event_bus.h"
#include "server/routes/http_types.h"
#include "server/services/class_service.h"
#include "server/services/progress_service.h"
#include "server/storage/storage.h"

// The body as a JSON object; throws TServiceError(Invalid) for bad UTF-8, bad JSON or
// another value than an object.
boost::json::object ZubalJsonBody(const THttpRequest& request);
// A string field (required: missing is Invalid); "" for an optional one that is missing.
std::string ZubalJsonString(const boost::json::object& o, const char* key, bool required = true);
bool ZubalJsonBool(const boost::json::object& o, const char* key);
// An integer field, or nullopt when it is missing or null.
std::optional<std::int64_t> ZubalJsonInt(const boost::json::object& o, const char* key);
// A list of ids, or nullopt when the field is missing or null.
std::optional<std::vector<TId>> ZubalJsonIds(const boost::json::object& o, const char* key);
// {"files": [{"name": ..., "data": base64}, ...]}
std::vector<TTaskFile> ZubalJsonFiles(const boost::json::object& o);

THttpResponse ZubalJsonResponse(const boost::json::value& value, int status = 200);
THttpResponse ZubalNoContent();

std::string ZubalBase64(const std::string& bytes);
boost::json::object ZubalClassJson(const TClass& c);
// A pupil never with his word; with it only when it is new (TPupilWithWord).
boost::json::object ZubalPupilJson(const TPupil& p);
boost::json::object ZubalPupilJson(const TPupilWithWord& p);
boost::json::object ZubalTaskJson(const TTask& t);
boost::json::object ZubalAssignmentJson(const TAssignment& a);
boost::json::value ZubalVerdictJson(const std::optional<TVerdict>& v);
boost::json::object ZubalSubmissionJson(const TSubmissionWithVerdict& s, bool withProgram);
// {"taskId", "program" (UTF-8 text), "programBase64" (the bytes as stored), "saved"}
boost::json::object ZubalDraftJson(const TDraft& d);
boost::json::object ZubalProgressJson(const TProgress& p);
boost::json::object ZubalFilesJson(const std::vector<TTaskFile>& files);
std::string ZubalEventJson(const TEvent& e);
