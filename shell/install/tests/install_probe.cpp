// Stands in for a program in an installed tree: prepares the working folder
// as the game does and reports where it ended up.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

#include "shell/install/working_folder.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const kap::PreparedFolder folder = kap::PrepareWorkingFolder();
  if (!folder.ok()) {
    std::fprintf(stderr, "%s\n", folder.error.toUtf8().constData());
    return 1;
  }
  // Something written relative to the working folder, as the store is.
  QFile mark(QStringLiteral("probe.txt"));
  if (!mark.open(QIODevice::WriteOnly)) return 2;
  mark.write("written");
  const bool user = folder.kind == kap::PreparedFolder::Kind::kUserFolder;
  std::printf("%s %s\n", user ? "user" : "program", QDir::currentPath().toUtf8().constData());
  return 0;
}
