// A server with the people of the authorization table: the class's teacher with class X
// (pupils Ann and Bob) and task T open for X; another teacher with class Y (pupil Cyril).
// Ann has one submission of T. Shared by the tests of a suite (starting a server and
// hashing passwords take their time).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/server/http_client.h"
#include "tests/server/server_process.h"

// The files of an example task, as {"files": [...]} JSON; `zul` replaces the .zul's text
// when given.
std::string TaskJson(const std::string& prefix, const std::string& zulName = "",
                     const std::string& zulText = "");
std::string ExampleFile(const std::string& name);
// {"files": [...]} of (name, bytes).
std::string FilesJson(const std::vector<std::pair<std::string, std::string>>& files);
// A program that solves example task 01 (walk to the wall, mark the square), in cp1250.
extern const char* const kSolvingProgram;
// Waits until the submission has a verdict; returns its status ("" on timeout).
std::string WaitForVerdict(THttpClient& client, const std::string& submissionId, int ms = 10000);

struct TClassWorld {
  TServerProcess Server;
  std::unique_ptr<THttpClient> Teacher, OtherTeacher, Ann, Cyril, Anonymous;
  std::string ClassX, ClassY, CodeX, CodeY, TaskT, AnnId, BobId, CyrilId, AnnWord, BobWord,
      CyrilWord, AnnSubmission;

  void SetUp(const std::vector<std::string>& extra = {});
  // A client of its own for the same server.
  std::unique_ptr<THttpClient> Client() const;
};

// The JSON array's items' `key` fields.
std::vector<std::string> JsonItems(const std::string& arrayJson, const std::string& key);
