/*
 * Tests BoundModules, which binds each ModuleSpec to a shared library in a folder and calls its
 * entry. A failed bind throws one ModuleBindError whose text names the module and its ordinal,
 * together with a reason and a request to reinstall. Binding is all or nothing over the spec list.
 * The module table is checked for sixteen distinct ordinals and for lookup by id or name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "bridge/installation.h"
#include "bridge/module_binding.h"
#include "tests/support/temp_dir.h"

namespace kap {
namespace {

// KAP_TEST_MODULES_DIR is set at build time; it holds the folders "good", "missing",
// "wrong-ordinal" and "no-descriptor".
const std::filesystem::path kModuleFolders = KAP_TEST_MODULES_DIR;
const std::array<ModuleSpec, 1> kCasinoOnly = {SpecOf(ModuleId::CardWin)};

// Returns the bind error text so the tests can search it; "no error" marks a bind that succeeded,
// and exceptions of other types propagate.
std::string BindError(const std::filesystem::path& folder, std::span<const ModuleSpec> specs) {
  try {
    BoundModules::Bind(folder, specs);
  } catch (const ModuleBindError& e) {
    return e.what();
  }
  return "no error";
}

// The test module in "good" answers through the store: it sets "Casino" to 1, adds 1000 to
// "Stavka" and writes the owner it was called with to "TestOwner".
TEST(ModuleBindingTest, ACallWritesInputsCallsTheEntryAndReadsTheAnswers) {
  testing::TempDir dir;
  GameStore store;
  EnsureGameKey(store);
  BoundModules modules = BoundModules::Bind(kModuleFolders / "good", kCasinoOnly);
  EXPECT_TRUE(modules.IsBound(ModuleId::CardWin));
  EXPECT_FALSE(modules.IsBound(ModuleId::LoanDesk));

  store.WriteInt("Stavka", 5000);  // input
  modules.Call(ModuleId::CardWin, 0x1234);
  EXPECT_EQ(store.ReadInt("Casino"), 1);  // answers, read at once
  EXPECT_EQ(store.ReadInt("Stavka"), 6000);
  EXPECT_EQ(store.ReadInt("TestOwner"), 0x1234);

  // kNoOwner reaches the module as 0.
  modules.Call(ModuleId::CardWin, kNoOwner);
  EXPECT_EQ(store.ReadInt("TestOwner"), 0);
  // A module left out of the bound specs throws on call rather than being skipped.
  EXPECT_THROW(modules.Call(ModuleId::LoanDesk, 0), ModuleBindError);
}

// Each case puts a different non-library object at cardwin.so, and each must produce the full
// error message, not a hang or a crash.
TEST(ModuleBindingTest, AModuleThatIsNoRegularFileIsRefusedLikeAnyBrokenOne) {
  const struct {
    const char* what;
    const char* why;
  } cases[] = {
      {"named pipe", "не обычный файл"},  // dlopen would wait for a writer for ever
      {"link loop", "по кругу"},
      {"folder", "не обычный файл"},
      {"unreadable", "нет доступа"},
  };
  for (const auto& c : cases) {
    if (std::string(c.what) == "unreadable" && geteuid() == 0) continue;  // root reads anything
    testing::TempDir dir;
    const std::filesystem::path file = dir.Path() / "cardwin.so";
    const std::string what = c.what;
    if (what == "named pipe") {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    }
    // A link to its own name forms a loop that cannot be resolved.
    if (what == "link loop") std::filesystem::create_symlink("cardwin.so", file);
    if (what == "folder") std::filesystem::create_directory(file);
    if (what == "unreadable") {
      std::filesystem::copy_file(kModuleFolders / "good" / "cardwin.so", file);
      // Removing every permission leaves the file present but unreadable.
      std::filesystem::permissions(file, std::filesystem::perms::none);
    }
    const std::string error = BindError(dir.Path(), kCasinoOnly);
    // The same three parts are required in every case: module name with ordinal, reason, and the
    // reinstall request.
    EXPECT_NE(error.find("\"cardwin\" (ординал 7)"), std::string::npos) << what << ": " << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << what << ": " << error;
    EXPECT_NE(error.find("Переустановите игру"), std::string::npos) << what << ": " << error;
  }
}

TEST(ModuleBindingTest, EveryBindingFaultStopsWithOneMessageNamingModuleAndOrdinal) {
  const struct {
    const char* folder;
    const char* why;
  } cases[] = {
      {"missing", "нет файла"},
      {"wrong-ordinal", "ординалом 8"},
      {"no-descriptor", "не описывает"},
  };
  for (const auto& c : cases) {
    const std::string error = BindError(kModuleFolders / c.folder, kCasinoOnly);
    EXPECT_NE(error.find("\"cardwin\" (ординал 7)"), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  // All or nothing: the second module of the table is missing.
  const std::array<ModuleSpec, 2> two = {SpecOf(ModuleId::CardWin), SpecOf(ModuleId::LoanDesk)};
  // This bind must fail even though cardwin itself would bind, so nothing is returned partly
  // bound.
  EXPECT_NE(BindError(kModuleFolders / "good", two).find("\"loandesk\" (ординал 26)"),
            std::string::npos);
}

// Ordinals must be distinct, because sixteen entries give a set of sixteen only when none repeats.
TEST(ModuleTableTest, SixteenModulesWithDistinctOrdinals) {
  std::set<std::uint32_t> ordinals;
  for (const auto& spec : kap::kModules) ordinals.insert(spec.ordinal);
  EXPECT_EQ(ordinals.size(), 16u);
  EXPECT_EQ(SpecOf(ModuleId::LoanDesk).ordinal, 26u);
  EXPECT_EQ(SpecOf(ModuleId::LoanDesk).entry, "OpenLoanDesk");
  EXPECT_EQ(SpecOf(ModuleId::CardRoom).entry, "poker");
  EXPECT_EQ(SpecOf(ModuleId::InfoPane).ordinal, 15u);
  EXPECT_EQ(FindModule("swapdesk")->ordinal, 27u);
  // FindModule returns nullptr for an unknown name instead of throwing.
  EXPECT_EQ(FindModule("nothing"), nullptr);
}

}  // namespace
}  // namespace kap
