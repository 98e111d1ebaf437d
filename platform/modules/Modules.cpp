/*
 * Carries the Windows module calls over to the dynamic loader: a name is mapped to a lower-case
 * .so file in the library folder, opened with dlopen and represented by the address of its link
 * map. LoadLibraryA and FreeLibrary share a table of open counts, guarded by the loader mutex. The
 * lookups walk the loader's own chain from the main program instead, so they also find objects the
 * table does not hold. A caller's handle is looked up in the chain or the table before anything is
 * read through it.
 */
#include "platform/modules/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/LastError.h"
#include "platform/base/MachineRoot.h"

namespace quillon {

namespace {

// handle is the single dlopen reference the table owns; count is the number of LoadLibraryA calls
// not yet undone. A fresh entry has count 0, which is how LoadLibraryA recognises a first load.
struct Loaded {
    void* handle = nullptr;
    int count = 0;
};

// Recursive: a module's start-up code may itself look up modules while LoadLibraryA holds it.
std::recursive_mutex& LoaderMutex() {
    // Built on first use, so start-up code in another file can call in before this file's globals
    // would be ready.
    static std::recursive_mutex mutex;
    return mutex;
}

// Objects opened by LoadLibraryA, by link map, each with its open count.
std::map<const link_map*, Loaded>& LoadedTable() {
    static std::map<const link_map*, Loaded> table;
    return table;
}

// The start of the loader's chain, fetched once and kept, so later calls cost no dlopen. It stays
// null if the first attempt fails, and walks that begin here then find nothing.
link_map* MainMap() {
    static link_map* map = [] {
        link_map* lm = nullptr;
        void* self = dlopen(nullptr, RTLD_LAZY);
        if (self)
            dlinfo(self, RTLD_DI_LINKMAP, &lm);
        return lm;
    }();
    return map;
}

std::string ProgramPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    return std::string(path, static_cast<size_t>(n));
}

std::string PathOf(const link_map* lm) {
    // The loader gives the main program an empty l_name, so its path is read from /proc/self/exe.
    if (lm == MainMap() || !lm->l_name || !*lm->l_name)
        return ProgramPath();
    return lm->l_name;
}

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string BaseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "lantern.so" and "lantern.dll" both become "lantern"; a program "vellum" stays "vellum".
std::string Stem(const std::string& fileName) {
    std::string base = Lower(BaseName(fileName));
    auto dot = base.rfind('.');
    // Only the last extension goes, so "a.b.dll" gives "a.b"; a dot in first place starts no
    // extension, and ".dll" stays whole.
    return (dot == std::string::npos || dot == 0) ? base : base.substr(0, dot);
}

} // namespace

std::string ModuleFileNameFor(const char* moduleName) {
    if (!moduleName || !*moduleName)
        return std::string();
    std::string name(moduleName);
    // Must run before Stem, which would drop the folder and turn "a/b.dll" into an acceptable "b".
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return std::string();
    // Unsigned, since bytes from 0x80 up could be negative as plain char and would then pass for
    // control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == ':')
            return std::string();
    std::string stem = Stem(name);
    if (stem.empty())
        return std::string();
    return stem + ".so";
}

bool IsLoadedModule(HMODULE module) {
    if (!module)
        return false;
    // Our FreeLibrary cannot unlink an object while the chain is walked.
    std::lock_guard<std::recursive_mutex> lock(LoaderMutex());
    // Compares addresses only, so a stale or made-up handle is never read through.
    for (link_map* lm = MainMap(); lm; lm = lm->l_next)
        if (reinterpret_cast<HMODULE>(lm) == module)
            return true;
    return false;
}

HMODULE ModuleOfAddress(const void* address) {
    Dl_info info{};
    link_map* lm = nullptr;
    // dladdr1 hands back the link map of the object whose mapped range holds the address, the same
    // pointer that serves as the handle.
    if (!address || !dladdr1(address, &info, reinterpret_cast<void**>(&lm), RTLD_DL_LINKMAP) || !lm)
        return nullptr;
    return reinterpret_cast<HMODULE>(lm);
}

// The object file name the handle stands for; used by the version functions to match names.
std::string ModulePath(HMODULE module) {
    if (!module)
        return ProgramPath();
    if (!IsLoadedModule(module))
        return std::string();
    return PathOf(reinterpret_cast<const link_map*>(module));
}

HMODULE FindModuleByName(const char* name) {
    if (!name || !*name)
        return nullptr;
    std::string wanted(name);
    bool isPath = wanted.find('/') != std::string::npos;
    std::string stem = Stem(wanted);
    std::lock_guard<std::recursive_mutex> lock(LoaderMutex());
    for (link_map* lm = MainMap(); lm; lm = lm->l_next) {
        std::string path = PathOf(lm);
        if (path.empty())
            continue;
        // A name with a slash must equal the whole path, case included; otherwise the stems are
        // compared. The main program comes first in the chain, so it wins over a library with the
        // same stem.
        if (isPath ? path == wanted : Stem(path) == stem)
            return reinterpret_cast<HMODULE>(lm);
    }
    return nullptr;
}

} // namespace quillon

using quillon::LoadedTable;
using quillon::LoaderMutex;

HMODULE LoadLibraryA(LPCSTR fileName) {
    std::string file = quillon::ModuleFileNameFor(fileName);
    if (file.empty()) {
        // A name the mapping refused is invalid, whereas a null or empty one is reported as not
        // found.
        SetLastError(fileName && *fileName ? ERROR_INVALID_NAME : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::string dir = quillon::LibraryDir();
    if (dir.empty() || dir[0] != '/') {
        // A relative library folder would make the load depend on the current folder.
        char cwd[PATH_MAX];
        if (dir.empty() || !getcwd(cwd, sizeof cwd)) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        dir = std::string(cwd) + "/" + dir;
    }
    std::string path = dir + "/" + file;
    std::lock_guard<std::recursive_mutex> lock(LoaderMutex());
    // The path contains a slash, so dlopen does not search for it. RTLD_NOW makes an unresolved
    // symbol fail here and not at some later call; RTLD_LOCAL keeps the module's exports out of
    // other objects' symbol lookup.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Bad format stands for every refusal of a file that exists, a missing dependency
        // included.
        SetLastError(access(path.c_str(), F_OK) == 0 ? ERROR_BAD_FORMAT : ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    link_map* lm = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &lm) != 0 || !lm) {
        dlclose(handle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Opening a loaded object again yields the same link map, so a repeated load lands on its
    // existing entry.
    auto& entry = LoadedTable()[lm];
    if (entry.count > 0)
        dlclose(handle); // one dlopen reference per loaded entry; the count is ours
    else
        entry.handle = handle;
    ++entry.count;
    return reinterpret_cast<HMODULE>(lm);
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard<std::recursive_mutex> lock(LoaderMutex());
    auto it = LoadedTable().find(reinterpret_cast<const link_map*>(module));
    if (!module || it == LoadedTable().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--it->second.count == 0) {
        void* handle = it->second.handle;
        // The entry goes before dlclose, because the module's shutdown code may call back in on
        // this thread and must not find it. The handle is copied first, as erase destroys it.
        LoadedTable().erase(it);
        dlclose(handle);
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!module)
        module = GetModuleHandleA(nullptr);
    if (!quillon::IsLoadedModule(module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The order matters: an ordinal is a small number in the pointer, so it must be refused before
    // *procName reads through it.
    if (!procName || IS_INTRESOURCE(procName) || !*procName) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    const link_map* lm = reinterpret_cast<const link_map*>(module);
    const char* file = lm == quillon::MainMap() ? nullptr : lm->l_name;
    // RTLD_NOLOAD only finds an object already in memory, but still takes a reference, which the
    // dlclose below returns. The symbol's address stays valid only while someone else keeps the
    // module loaded.
    void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* symbol = dlsym(handle, procName);
    dlclose(handle);
    // dlsym also searches the object's dependencies; only the module's own exports count.
    if (!symbol || quillon::ModuleOfAddress(symbol) != module) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (!moduleName)
        return reinterpret_cast<HMODULE>(quillon::MainMap());
    HMODULE found = nullptr;
    std::string file = quillon::ModuleFileNameFor(moduleName);
    if (!file.empty())
        found = quillon::FindModuleByName(file.c_str());
    if (!found)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return found;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size) {
    if (module && !quillon::IsLoadedModule(module)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    std::string path = quillon::ModulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Strictly less leaves room for the terminator: with size 8 a path of 7 characters fits and
    // one of 8 is cut.
    if (path.size() < size) {
        std::memcpy(fileName, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    std::memcpy(fileName, path.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}
