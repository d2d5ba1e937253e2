#pragma once

#include <optional>
#include <string>

namespace kap::scores {

// The new record as the game hands it over ("NameSend", "KapitalSend",
// "TimeSend").
struct Submission {
  std::string name;
  std::string capital;  // decimal whole number
  std::string time;     // game clock "hh:mm:ss"
};

// Why the record cannot be sent as it is (nullopt when it can).
std::optional<std::string> SubmissionProblem(const Submission& s);

// The request body: {"name":"…","capital":123,"time":"01:02:03"}.
std::string SubmissionJson(const Submission& s);

}  // namespace kap::scores
