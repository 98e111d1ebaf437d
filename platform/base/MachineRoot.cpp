/*
 * Chooses the folders for machine state and for loadable modules from the environment, with
 * fallbacks. RuntimeDir builds on MachineRoot, so one call creates both folders. Neither reports a
 * failed creation, and no result is cached, so a changed variable counts from the next call.
 */
#include "platform/base/MachineRoot.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return (value && *value) ? std::string(value) : fallback;
}

std::string ExecutableDir() {
    char path[PATH_MAX];
    // readlink writes no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    path[n] = '\0';
    std::string full(path);
    auto slash = full.rfind('/');
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash);
}

} // namespace

bool MakeDirectories(const std::string& path) {
    if (path.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b" once find
        // returns npos.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    // EEXIST also comes back for a plain file, so the end result is checked here.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string MachineRoot() {
    std::string root = EnvOr("QUILLON_ROOT", "");
    if (root.empty()) {
        std::string data = EnvOr("XDG_DATA_HOME", EnvOr("HOME", "/tmp") + "/.local/share");
        root = data + "/quillon";
    }
    MakeDirectories(root);
    return root;
}

std::string RuntimeDir() {
    std::string dir = MachineRoot() + "/run";
    MakeDirectories(dir);
    return dir;
}

std::string LibraryDir() {
    std::string dir = EnvOr("QUILLON_LIBDIR", "");
    if (!dir.empty())
        return dir;
    return ExecutableDir() + "/../lib";
}

} // namespace quillon
