#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "bridge/module_table.h"
#include "core/action_images.h"
#include "sim/script.h"

namespace kap::sim {

// Reading the words of a script line; each failure is a ScriptError naming
// the line.
int Number(const ScriptLine& line, std::size_t index);
const std::string& WordAt(const ScriptLine& line, std::size_t index, const char* what);
void RequireCount(const ScriptLine& line, std::size_t count);
int Player(const ScriptLine& line, std::size_t index);
Action ActionNamed(const ScriptLine& line, std::size_t index);
ModuleId ModuleNamed(const ScriptLine& line, const std::string& name);
// A path inside the scenario's folder; anything that could leave it is a
// script error.
std::filesystem::path FolderPath(const ScriptLine& line, const std::string& text);

}  // namespace kap::sim
