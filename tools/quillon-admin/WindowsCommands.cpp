// The Windows version the machine root reports to the suite.

#include <ostream>

#include "platform/system/System.h"
#include "tools/quillon-admin/Admin.h"

namespace quillon::admin {

namespace {

struct Known {
    const char* name;
    KnownWindows which;
};
// The words are matched exactly, including case. The usage text in WindowsCommand repeats them, so
// a new row needs a change there too.
const Known kKnown[] = {
    {"win32s", KnownWindows::Win32s}, {"win95", KnownWindows::Win95},
    {"win98", KnownWindows::Win98},   {"me", KnownWindows::WinMe},
    {"nt351", KnownWindows::Nt351},   {"nt4", KnownWindows::Nt4},
    {"nt5", KnownWindows::Nt5},
};

void Show(Context& context) {
    // Read afresh instead of taken from the caller, so that "set" prints what the root now
    // reports.
    WindowsVersion version = CurrentWindowsVersion();
    // A platform that is neither of the two named families is shown as Win32s. The service pack
    // text appears in quotes, and only when there is one.
    context.out << "Windows " << version.major << "." << version.minor << " build " << version.build
                << ", "
                << (version.platform == VER_PLATFORM_WIN32_NT        ? "NT family"
                    : version.platform == VER_PLATFORM_WIN32_WINDOWS ? "95 family"
                                                                     : "Win32s")
                << (version.csdVersion.empty() ? "" : ", \"" + ToUtf8(version.csdVersion) + "\"")
                << "\n";
}

} // namespace

int WindowsCommand(const std::string& verb, const std::vector<std::string>& words,
                   Context& context) {
    if (verb == "show") {
        Arguments args(words, {}, {});
        args.Expect(0, "windows show");
        Show(context);
        return 0;
    }
    // Every verb other than "show" is handled as "set".
    Arguments args(words, {"service-pack"}, {});
    args.Expect(1, "windows set (win32s|win95|win98|me|nt351|nt4|nt5) [--service-pack T]");
    const Known* known = nullptr;
    for (const Known& k : kKnown) {
        // The loop runs on after a match, which changes nothing because the names in the table are
        // all different.
        if (args.At(0) == k.name)
            known = &k;
    }
    if (known == nullptr)
        throw InputError("unknown Windows version '" + args.At(0) + "'");
    // Starts from the complete entry for that Windows, and only the service pack text can be
    // overridden, with at most 127 bytes after conversion.
    WindowsVersion version = KnownWindowsVersion(known->which);
    if (auto pack = args.Value("service-pack"))
        version.csdVersion = ToCp932(*pack, 127, "--service-pack");
    if (!SetWindowsVersion(version))
        throw StoreError("the Windows version could not be written");
    Show(context);
    return 0;
}

} // namespace quillon::admin
