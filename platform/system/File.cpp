/*
 * Opens existing files for CreateFileA on top of open(), turning the CP932 name into UTF-8 and the
 * access flags into an open mode. The descriptor goes into a FileObject in the handle table, so it
 * is closed once the handle is closed and no caller still holds the object. Failures give
 * INVALID_HANDLE_VALUE with the last error set.
 */
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/LastError.h"
#include "platform/system/FileErrors.h"
#include "platform/system/KernelObject.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"

namespace quillon::system {
namespace {

// Owns the descriptor. It keeps the base class's Wait, so waiting on a file handle fails.
class FileObject : public KernelObject {
public:
    explicit FileObject(int fd) : m_fd(fd) {}
    ~FileObject() override { close(m_fd); }

private:
    int m_fd;
};

} // namespace
} // namespace quillon::system

HANDLE CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD, HANDLE) {
    if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (creationDisposition != OPEN_EXISTING) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    if (fileName == nullptr || fileName[0] == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    quillon::ConversionResult path = quillon::Cp932ToUtf8(fileName);
    if (!path.ok) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    bool read = (desiredAccess & GENERIC_READ) != 0;
    bool write = (desiredAccess & GENERIC_WRITE) != 0;
    // With neither access flag set the file is opened read-only.
    int mode = (read && write) ? O_RDWR : (write ? O_WRONLY : O_RDONLY);
    int fd = open(path.text.c_str(), mode | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetLastError(quillon::system::ErrorFromFileErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info {};
    // open() accepts a directory for reading, so it is turned away here, with the same error that
    // EISDIR gives when writing was asked for.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return quillon::system::InsertHandle(std::make_shared<quillon::system::FileObject>(fd));
}
