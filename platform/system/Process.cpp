#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/system/Backoff.h"
#include "platform/system/FileErrors.h"
#include "platform/system/KernelObject.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"

extern char** environ;

namespace quillon::system {
namespace {

inline constexpr DWORD kErrorDirectory = 267;

class ProcessObject : public KernelObject {
public:
    explicit ProcessObject(pid_t pid) : m_pid(pid) {}
    ~ProcessObject() override;

    DWORD Wait(DWORD milliseconds) override;
    DWORD ExitCode();

private:
    // True once the child has been reaped; m_lock held.
    bool Reap(bool block);

    pid_t m_pid;
    std::mutex m_lock;
    bool m_ended = false;
    DWORD m_exitCode = STILL_ACTIVE;
};

ProcessObject::~ProcessObject() {
    std::lock_guard guard(m_lock);
    if (!Reap(false)) {
        // Nobody waits for a child whose handles are closed; reap it when it ends so that it
        // does not linger as a zombie.
        pid_t pid = m_pid;
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
}

bool ProcessObject::Reap(bool block) {
    if (m_ended) {
        return true;
    }
    int status = 0;
    pid_t r;
    do {
        r = waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == m_pid) {
        m_ended = true;
        m_exitCode = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                                       : 128u + static_cast<DWORD>(WTERMSIG(status));
    } else if (r < 0) {
        // Reaped elsewhere (or not our child): report it as ended, with no code of its own.
        m_ended = true;
        m_exitCode = 0;
    }
    return m_ended;
}

DWORD ProcessObject::Wait(DWORD milliseconds) {
    std::unique_lock lock(m_lock);
    if (milliseconds == INFINITE) {
        if (!m_ended) {
            // Waits for the end without reaping and without the lock, so that other threads
            // can still ask for the exit code meanwhile.
            lock.unlock();
            siginfo_t info{};
            while (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT) < 0 &&
                   errno == EINTR) {
            }
            lock.lock();
        }
        Reap(true);
        return WAIT_OBJECT_0;
    }
    Backoff backoff(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
    while (!Reap(false)) {
        lock.unlock();
        bool again = backoff.Pause();
        lock.lock();
        if (!again) {
            return WAIT_TIMEOUT;
        }
    }
    return WAIT_OBJECT_0;
}

DWORD ProcessObject::ExitCode() {
    std::lock_guard guard(m_lock);
    Reap(false);
    return m_exitCode;
}

// File names are UTF-8 on this side; text that is not CP932 is taken as it is.
std::string ToHostText(const char* text) {
    quillon::ConversionResult r = quillon::Cp932ToUtf8(text);
    return r.ok ? r.text : std::string(text);
}

} // namespace
} // namespace quillon::system

using namespace quillon::system;

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA, LPPROCESS_INFORMATION processInformation) {
    bool haveApplication = applicationName != nullptr && applicationName[0] != '\0';
    bool haveCommandLine = commandLine != nullptr && commandLine[0] != '\0';
    if ((!haveApplication && !haveCommandLine) || processInformation == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string program = ToHostText(haveApplication ? applicationName : commandLine);
    std::vector<std::string> arguments{program};
    if (haveApplication && haveCommandLine) {
        arguments.push_back(ToHostText(commandLine));
    }
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // The platform's environment block: "name=value\0...\0\0".
    std::vector<char*> envp;
    if (environment != nullptr) {
        for (char* p = static_cast<char*>(environment); *p != '\0'; p += std::strlen(p) + 1) {
            envp.push_back(p);
        }
        envp.push_back(nullptr);
    }

    std::string folder;
    if (currentDirectory != nullptr && currentDirectory[0] != '\0') {
        folder = ToHostText(currentDirectory);
        struct stat info {};
        if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            SetLastError(kErrorDirectory);
            return FALSE;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    }
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(),
                         environment != nullptr ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        SetLastError(ErrorFromFileErrno(rc));
        return FALSE;
    }
    auto process = std::make_shared<ProcessObject>(pid);
    processInformation->hProcess = InsertHandle(process);
    // The program's one thread stands for it: waiting on it waits for the process.
    processInformation->hThread = InsertHandle(process);
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode) {
    auto process = std::dynamic_pointer_cast<ProcessObject>(FindHandle(handle));
    if (!process || exitCode == nullptr) {
        SetLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = process->ExitCode();
    return TRUE;
}
