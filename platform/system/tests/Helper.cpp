// A second process for the tests: holds a named mutex until its input closes, or reports the
// arguments and folder it was started with.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/system/System.h"

namespace {

// Tests wait for this file to appear, so the text is finished under another name before the rename
// shows it. Exit code 3 means it could not be opened.
void WriteFileAtomically(const std::string& path, const std::string& text) {
    std::string temporary = path + ".part";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) {
        std::exit(3);
    }
    std::fputs(text.c_str(), f);
    std::fclose(f);
    std::rename(temporary.c_str(), path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "hold") == 0) {
        HANDLE mutex = CreateMutexA(nullptr, FALSE, argv[2]);
        if (mutex == nullptr) {
            WriteFileAtomically(argv[3], "failed\n");
            return 1;
        }
        // The last error is read before the file is written, while it still tells how CreateMutexA
        // went.
        WriteFileAtomically(argv[3],
                            GetLastError() == ERROR_ALREADY_EXISTS ? "exists\n" : "created\n");
        char c;
        // The read returns 0 once the write end of the pipe is closed, which is the signal to let
        // go of the mutex.
        while (read(0, &c, 1) > 0) {
        }
        CloseHandle(mutex);
        return 0;
    }
    const char* out = std::getenv("HELPER_OUT");
    if (out == nullptr) {
        return 2;
    }
    std::string report = std::to_string(argc) + "\n";
    for (int i = 1; i < argc; ++i) {
        report += std::string(argv[i]) + "\n";
    }
    char folder[4096] = {};
    if (getcwd(folder, sizeof folder) != nullptr) {
        report += std::string("cwd=") + folder + "\n";
    }
    WriteFileAtomically(out, report);
    // An unusual code, so a test can tell that this program ran to its end.
    return 7;
}
