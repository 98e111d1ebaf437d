// Installed printers: the spooler's keys, the default printer and each printer's status store.

#include <ostream>
#include <string>

#include "platform/base/LastError.h"
#include "platform/spooler/Spooler.h"
#include "tools/quillon-admin/Admin.h"
#include "tools/quillon-admin/Models.h"
#include "tools/quillon-admin/Printers.h"
#include "tools/quillon-admin/StoreAccess.h"

namespace quillon::admin {

namespace {

// Turns each spooler result but Ok into an exception, so callers carry on only after success. Bad
// names, duplicates and missing printers become InputError, since different words on the command
// line can cure them; a failed registry write becomes StoreError. The name is put into the message
// as given, so it has to be UTF-8 already.
void CheckSpooler(spooler::Result result, const std::string& name) {
    switch (result) {
    case spooler::Result::Ok:
        return;
    case spooler::Result::InvalidName:
        throw InputError("'" + name + "' cannot be a printer name");
    case spooler::Result::AlreadyExists:
        throw InputError("a printer '" + name + "' is already installed");
    case spooler::Result::NotFound:
        throw InputError("no printer '" + name + "' is installed");
    case spooler::Result::StoreFailed:
        throw StoreError(std::string("the registry could not be written: ") +
                         spooler::ResultText(result));
    }
}

// Builds a PrinterSpec from the words and leaves the writing to InstallPrinter. All options are
// checked and converted first, so bad input throws before anything is stored.
int Add(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"model", "driver", "port", "processor", "location"}, {});
    args.Expect(1, "printer add <name> (--model M | --driver D) [--port P] [--processor P] "
                   "[--location L]");
    PrinterSpec spec;
    spec.name = ToCp932(args.At(0), statmon::kMaxPrinterName, "the printer name");
    // Equal answers mean both options were given or neither was; exactly one has to name the
    // driver.
    if (args.Has("model") == args.Has("driver"))
        throw InputError("give either --model or --driver");
    if (auto model = args.Value("model")) {
        // ModelName already returns Shift-JIS, so the name goes into the driver string without
        // ToCp932. A model X100 gives the driver "Qor X100", the form ModelSpec describes.
        std::string name = ModelName(*model);
        if (!ModelExists(name))
            throw InputError("no printer model '" + *model + "' (add it with 'model add')");
        spec.driver = "Qor " + name;
    } else {
        // The check above guarantees that --driver is present here, so the optional can be
        // dereferenced.
        spec.driver = ToCp932(*args.Value("driver"), 259, "--driver");
        if (spec.driver.empty())
            throw InputError("--driver cannot be empty");
    }
    spec.port = ToCp932(args.Value("port").value_or("LPT1:"), 259, "--port");
    spec.processor = ToCp932(args.Value("processor").value_or("WinPrint"), 259, "--processor");
    spec.location = ToCp932(args.Value("location").value_or(""), 259, "--location");
    InstallPrinter(spec);
    // Comes after InstallPrinter has returned, so a failed installation, which throws, announces
    // nothing.
    AnnouncePrinterChange();
    context.out << "printer " << args.At(0) << " added (driver \"" << ToUtf8(spec.driver)
                << "\", port \"" << ToUtf8(spec.port) << "\")\n";
    return 0;
}

// Takes the printer out of the spooler first and drops its status second, the reverse of
// InstallPrinter. When the spooler refuses, CheckSpooler throws and the status stays untouched.
int Remove(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(1, "printer remove <name>");
    std::string name = ToCp932(args.At(0), statmon::kMaxPrinterName, "the printer name");
    CheckSpooler(spooler::RemovePrinter(name), args.At(0));
    // Without a store there is no status to drop, and the removal still counts as done.
    if (statmon::StatusStore* store = ExistingStore()) {
        // A printer can be installed without having a status, the case List marks "no status
        // store", so an unknown name is accepted here. Other errors are still reported, though the
        // spooler's entry is gone by then.
        DWORD result = store->RemovePrinter(name);
        if (result != ERROR_INVALID_PRINTER_NAME)
            CheckStore(result, "removing the printer's status");
    }
    AnnouncePrinterChange();
    context.out << "printer " << args.At(0) << " removed\n";
    return 0;
}

// Asks only the spooler about the name; the status store is not consulted, so a printer without a
// status can be the default too.
int Default(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(1, "printer default <name>");
    std::string name = ToCp932(args.At(0), statmon::kMaxPrinterName, "the printer name");
    CheckSpooler(spooler::SetDefaultPrinter(name), args.At(0));
    AnnouncePrinterChange();
    context.out << "default printer: " << args.At(0) << "\n";
    return 0;
}

// Changes how a refresh of the printer is answered. Options left out keep their stored values, so
// with neither option the command writes the settings back as read and prints them.
int Simulate(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {"answer-delay", "answers"}, {});
    args.Expect(1, "printer simulate <name> [--answer-delay MS] [--answers yes|no]");
    // An optional keeps "not given" apart from 0, which is a valid delay.
    std::optional<DWORD> delay;
    if (auto text = args.Value("answer-delay"))
        delay = ParseNumber(*text, 0, 60000, "--answer-delay");
    // Here too an absent option must differ from "no", which sets the field to false.
    std::optional<bool> answers;
    if (auto text = args.Value("answers")) {
        if (*text != "yes" && *text != "no")
            throw InputError("--answers must be yes or no");
        answers = *text == "yes";
    }
    std::string name = KnownPrinter(args.At(0));
    statmon::PrinterSettings settings;
    // The whole record is read before it is written, so the fields the options do not name keep
    // their values.
    CheckStore(ExistingStore()->ReadSettings(name, &settings), "reading the printer's settings");
    if (delay)
        settings.answerDelayMs = *delay;
    if (answers)
        settings.answers = *answers;
    CheckStore(ExistingStore()->WriteSettings(name, settings), "writing the printer's settings");
    context.out << args.At(0) << ": refresh answered "
                << (settings.answers ? "after " + std::to_string(settings.answerDelayMs) + " ms"
                                     : std::string("never"))
                << "\n";
    return 0;
}

// Prints the local printers and the connections, marking the default with a star and noting those
// the status store does not know.
int List(const std::vector<std::string>& words, Context& context) {
    Arguments args(words, {}, {});
    args.Expect(0, "printer list");
    DWORD needed = 0, returned = 0;
    // The first call passes no buffer and only asks for the size. It succeeds when there is
    // nothing to list and otherwise fails with ERROR_INSUFFICIENT_BUFFER, so another error means
    // the list could not be read.
    if (!EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, nullptr, 0,
                       &needed, &returned) &&
        GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        // An unreadable machine root is no empty one.
        throw StoreError("the registry could not be read (error " + std::to_string(GetLastError()) +
                         ")");
    // The added structure keeps the buffer from being empty even when needed is 0.
    std::vector<BYTE> buffer(needed + sizeof(PRINTER_INFO_2A));
    if (needed == 0 ||
        !EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 2, buffer.data(),
                       static_cast<DWORD>(buffer.size()), &needed, &returned) ||
        returned == 0) {
        context.out << "no printers installed\n";
        return 0;
    }
    // The profile entry holds the printer, driver and port separated by commas, and the name ends
    // at the first one: "Office,winspool,LPT1:" gives "Office". Without a comma the whole text is
    // taken.
    char device[512] = {};
    GetProfileStringA("windows", "device", "", device, sizeof device);
    std::string defaultName(device, std::string_view(device).find(',') == std::string::npos
                                        ? std::string_view(device).size()
                                        : std::string_view(device).find(','));
    // The strings these structures point to lie in the same buffer, so it has to outlive the loop.
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i) {
        const PRINTER_INFO_2A& p = printers[i];
        std::string name = p.pPrinterName ? p.pPrinterName : "";
        // Stays false when there is no store at all, so each printer is then marked as having no
        // status.
        bool known = false;
        if (statmon::StatusStore* store = ExistingStore())
            store->PrinterExists(name, &known);
        // Null pointers are replaced by empty text, because a std::string cannot be built from a
        // null pointer. The names are compared before conversion, both in the system's code page.
        context.out << (name == defaultName ? "* " : "  ") << ToUtf8(name) << "\n"
                    << "      driver \"" << ToUtf8(p.pDriverName ? p.pDriverName : "")
                    << "\", port \"" << ToUtf8(p.pPortName ? p.pPortName : "") << "\", processor \""
                    << ToUtf8(p.pPrintProcessor ? p.pPrintProcessor : "") << "\", location \""
                    << ToUtf8(p.pLocation ? p.pLocation : "") << "\""
                    << (known ? "" : ", no status store") << "\n";
    }
    return 0;
}

} // namespace

void InstallPrinter(const PrinterSpec& spec) {
    // The status comes before the registry's keys, and goes after them (Remove), so that a tool
    // killed between the two writes leaves at most an unlisted status, never a listed printer
    // without one.
    if (!spooler::IsValidPrinterName(spec.name))
        CheckSpooler(spooler::Result::InvalidName, ToUtf8(spec.name));
    // OpenPrinterA takes a pointer to non-const text, hence the copy.
    std::string name = spec.name;
    HANDLE installed = nullptr;
    // Opening serves as the test for existence, and the handle is closed at once. After a failure
    // the error code tells a missing printer from one that could not be checked, so no other call
    // may come between the open and GetLastError.
    if (OpenPrinterA(name.data(), &installed, nullptr)) {
        ClosePrinter(installed);
        CheckSpooler(spooler::Result::AlreadyExists, ToUtf8(spec.name));
    }
    // Only a printer known to be missing may have its status made afresh.
    if (GetLastError() != ERROR_INVALID_PRINTER_NAME)
        CheckSpooler(spooler::Result::StoreFailed, ToUtf8(spec.name));
    DWORD result = Store().AddPrinter(spec.name);
    if (result == ERROR_ALREADY_EXISTS) {
        // Left over from a printer removed behind the tool's back: start afresh.
        result = Store().RemovePrinter(spec.name);
        // The second attempt runs only after a successful removal, so result holds the first
        // failure for the check below.
        if (result == 0)
            result = Store().AddPrinter(spec.name);
    }
    CheckStore(result, "making the printer's status store");
    spooler::Result added =
        spooler::AddPrinter(spec.name, spec.driver, spec.port, spec.processor, spec.location);
    if (added != spooler::Result::Ok) {
        // Takes back the status made above, so a refused printer leaves nothing behind. The result
        // of this removal is dropped, and the user sees the spooler's reason instead.
        Store().RemovePrinter(spec.name);
        CheckSpooler(added, ToUtf8(spec.name));
    }
}

// Whatever is not one of the four named verbs is handled as a list, so a new verb needs its branch
// before the last line.
int PrinterCommand(const std::string& verb, const std::vector<std::string>& words,
                   Context& context) {
    if (verb == "add")
        return Add(words, context);
    if (verb == "remove")
        return Remove(words, context);
    if (verb == "default")
        return Default(words, context);
    if (verb == "simulate")
        return Simulate(words, context);
    return List(words, context);
}

} // namespace quillon::admin
