#pragma once
#include <string>

// Every piece of machine state (registry, status store, runtime files) lives under one folder,
// so that a test or a demo can have a machine of its own.
namespace quillon {

// QUILLON_ROOT, else $XDG_DATA_HOME/quillon, else ~/.local/share/quillon. Created on demand.
std::string MachineRoot();

// <root>/run: mutex files, the window directory and sockets. Created on demand.
std::string RuntimeDir();

// The install's library folder, where loadable modules live: QUILLON_LIBDIR, else the folder
// lib/ beside the running program's bin/ folder.
std::string LibraryDir();

// Creates a folder and its parents; true when it exists afterwards.
bool MakeDirectories(const std::string& path);

} // namespace quillon
