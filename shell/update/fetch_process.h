#pragma once

// The game downloads the update list in a process of its own,
// "kapitalia-fetch" beside the program, so the network and TLS libraries
// never load into the game. Its exit code carries the outcome; its one line
// on stderr says why it failed.
//   kapitalia-fetch SERVER-ADDRESS PATH-ON-SERVER TARGET TIMEOUT-MS DEADLINE-MS MAX-BYTES
// The address is judged by the helper with the usual rule (AcceptedServer):
// a refused one sends nothing.

#include "shell/update/fetch.h"

namespace kap::update {

inline constexpr const char* kFetchProgram = "kapitalia-fetch";
inline constexpr int kFetchUsage = 64;
// At most this much of the helper's stderr is read.
inline constexpr int kFetchMessageLimit = 4096;

constexpr int FetchExitCode(FetchResult::Failure failure) {
  switch (failure) {
    case FetchResult::Failure::None:
      return 0;
    case FetchResult::Failure::Network:
      return 1;
    case FetchResult::Failure::Refused:
      return 2;
    case FetchResult::Failure::Disk:
      return 3;
    case FetchResult::Failure::Interrupted:
      return 4;
  }
  return 1;
}

constexpr FetchResult::Failure FetchFailureOf(int exit_code) {
  for (auto failure :
       {FetchResult::Failure::None, FetchResult::Failure::Network, FetchResult::Failure::Refused,
        FetchResult::Failure::Disk, FetchResult::Failure::Interrupted}) {
    if (FetchExitCode(failure) == exit_code) return failure;
  }
  return FetchResult::Failure::Network;  // a crash, or the usage code
}

}  // namespace kap::update
