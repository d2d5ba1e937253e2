// Puts the shipped data files into the program folder: the records table
// (scrambled) and "showuser.mem" (plain Windows-1251). A file that already
// exists is never replaced: it may hold a player's records.
#include <filesystem>
#include <iostream>

#include "persistence/cp1251.h"
#include "persistence/scrambler.h"
#include "persistence/text_files.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_data_files RECORDS.txt OUT.rec SHOWUSER.txt OUT.mem\n";
    return 2;
  }
  try {
    if (!std::filesystem::exists(argv[2])) {
      kap::SaveScrambledLines(argv[2], kap::ReadPlainLinesUtf8(argv[1]));
    }
    if (!std::filesystem::exists(argv[4])) {
      std::string text;
      for (const auto& line : kap::ReadPlainLinesUtf8(argv[3])) text += line + "\r\n";
      kap::WriteFileAtomically(argv[4], kap::Utf8ToCp1251(text));
    }
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return 0;
}
