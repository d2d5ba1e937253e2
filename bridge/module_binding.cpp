/*
 * Loads module libraries from the program folder and binds each one's entry point into a table
 * indexed by ModuleId. Bind checks each file with LibraryFileProblem before dlopen, then checks
 * the exported descriptor against the spec: ABI version, ordinal, and that its entry pointer
 * equals the named symbol. Any mismatch throws ModuleBindError, so the caller gets either a fully
 * checked table or an exception. Call then dispatches through the table, and an empty slot throws
 * instead of calling a null pointer.
 */
#include "bridge/module_binding.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kap {
namespace {

std::string Describe(const ModuleSpec& spec) {
  return "модуль \"" + std::string(spec.file) + "\" (ординал " + std::to_string(spec.ordinal) + ")";
}

[[noreturn]] void Fail(const ModuleSpec& spec, const std::string& why) {
  throw ModuleBindError("Не удаётся подключить " + Describe(spec) + ": " + why +
                        ". Переустановите игру.");
}

}  // namespace

std::string LibraryFileProblem(const std::filesystem::path& file) {
  // O_NONBLOCK makes open return at once on a named pipe instead of waiting for a writer; the
  // descriptor is only used for fstat.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    switch (error) {
      case ENOENT:
        return "нет файла " + file.string();
      case ELOOP:
        return "файл " + file.string() + " - ссылка, ведущая по кругу";
      case EACCES:
      case EPERM:
        return "нет доступа к файлу " + file.string();
      default:
        return "файл " + file.string() + " не открывается: " + std::strerror(error);
    }
  }
  struct stat info {};
  // fstat on the opened descriptor looks at the file actually reached after symlinks, so
  // directories, pipes and devices are rejected here.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  ::close(fd);
  if (!regular) return file.string() + " - не обычный файл";
  return {};
}

BoundModules BoundModules::Bind(const std::filesystem::path& folder,
                                std::span<const ModuleSpec> specs) {
  BoundModules bound;
  for (const ModuleSpec& spec : specs) {
    // Always an absolute path inside the program folder: the loader's search
    // path is never consulted for a module.
    std::error_code ignored;
    std::filesystem::path file = folder / (std::string(spec.file) + ".so");
    if (const auto absolute = std::filesystem::absolute(file, ignored); !ignored) file = absolute;
    if (const std::string problem = LibraryFileProblem(file); !problem.empty()) Fail(spec, problem);
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at
    // the first call.
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* error = dlerror();
      Fail(spec, error != nullptr ? error : "библиотека не загружается");
    }
    const auto* descriptor =
        static_cast<const KapModuleDescriptor*>(dlsym(library, KAP_MODULE_DESCRIPTOR_SYMBOL));
    if (descriptor == nullptr) Fail(spec, "библиотека не описывает свою точку входа");
    if (descriptor->abi_version != KAP_MODULE_ABI_VERSION) {
      Fail(spec, "несовместимая версия модуля");
    }
    if (descriptor->ordinal != spec.ordinal) {
      Fail(spec, "точка входа объявлена под ординалом " + std::to_string(descriptor->ordinal));
    }
    const std::string entry_name(spec.entry);
    void* entry = dlsym(library, entry_name.c_str());
    // The descriptor must point at the very symbol the spec names, so a module cannot export that
    // name and route the descriptor elsewhere.
    if (entry == nullptr || descriptor->entry == nullptr ||
        reinterpret_cast<void*>(descriptor->entry) != entry) {
      Fail(spec, "нет точки входа " + entry_name);
    }
    // If a later spec fails, this local table is thrown away with the exception, while libraries
    // already opened stay loaded.
    bound.entries_[static_cast<int>(spec.id)] = descriptor->entry;
    // The handle is kept open on purpose: modules stay loaded for the whole run.
  }
  return bound;
}

void BoundModules::Call(ModuleId id, std::uint32_t owner) {
  KapModuleEntry entry = entries_[static_cast<int>(id)];
  if (entry == nullptr) {
    throw ModuleBindError("Модуль \"" + std::string(SpecOf(id).file) + "\" не подключён");
  }
  entry(owner);
}

bool BoundModules::IsBound(ModuleId id) const {
  return entries_[static_cast<int>(id)] != nullptr;
}

std::filesystem::path ProgramFolder() {
  std::error_code error;
  // When /proc/self/exe cannot be read, the working folder is used instead.
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path();
  return self.parent_path();
}

}  // namespace kap
