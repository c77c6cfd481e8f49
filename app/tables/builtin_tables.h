// The built-in copies of the remote tables, enciphered from content/tables/ at build time and compiled
// into the library floebolt_builtin_tables. Link it and call this once the resource registry exists.
#pragma once

namespace engine {
class ResourceRegistry;
}

// Registers every built-in copy as the text resource "Ver3/<name>".
void RegisterBuiltinTables(engine::ResourceRegistry& registry);
