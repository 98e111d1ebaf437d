/*
 * Turns a command line into one call of a command function and an exit code. RunAdmin first moves
 * leading --root options into the environment, then finds the noun in kNouns, checks noun and verb
 * against kHelp and hands the remaining words on. kHelp is both the help text and the list of
 * accepted commands, so a new command needs its row there and its noun in kNouns. The functions
 * report trouble by throwing, and the type of the exception picks the exit code here.
 */
#include "tools/quillon-admin/Admin.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace quillon::admin {

namespace {

// The verb is an empty string for a command that consists of its noun alone, as demo does. The
// usage goes without the program name, which PrintHelp puts in front.
struct CommandHelp {
    const char* noun;
    const char* verb;
    const char* usage;
    const char* text;
};

// One row per command, in the order --help lists them.
const CommandHelp kHelp[] = {
    {"model", "add",
     "model add <model> [--vspool TEXT] [--vault-support N] [--vault-support-cj N]\n"
     "      [--web-lookout LIB] [--web-helm LIB] [--wvspec T] [--lookoutmain T] [--helmroot T]\n"
     "      [--webqv-installed N] [--webqv-support N] [--no-status-variables]",
     "Installs a printer model key (its printers' driver is \"Qor <model>\")."},
    {"model", "remove", "model remove <model>", "Removes a printer model key."},
    {"model", "list", "model list", "Lists the printer model keys and their values."},
    {"printer", "add",
     "printer add <name> (--model M | --driver D) [--port P] [--processor P] [--location L]",
     "Installs a printer (port \"\\\\server\\queue\" for a network printer) and gives it a "
     "status store."},
    {"printer", "remove", "printer remove <name>", "Removes an installed printer."},
    {"printer", "list", "printer list", "Lists the installed printers; * marks the default."},
    {"printer", "default", "printer default <name>", "Makes an installed printer the default."},
    {"printer", "simulate", "printer simulate <name> [--answer-delay MS] [--answers yes|no]",
     "Sets how the simulated printer answers refresh requests."},
    {"status", "list", "status list <printer>", "Shows every status item of a printer."},
    {"status", "set", "status set <printer> <item> <value> [--user U]",
     "Sets a DWORD item (a number), PrinterStatus (WORD1,WORD2), PrinterName (a text) or Port "
     "(the number of its first byte); --user sets UserAuthority for one user."},
    {"status", "bits", "status bits <printer> <item> (+name | -name)...",
     "Sets or clears named bits of PrinterStatus, SpoolerStatus or JobStatus; "
     "'status bits --help' lists the names."},
    {"status", "job",
     "status job <printer> (SendingJobInfo | PrintingJobInfo) --document D --owner O --job N\n"
     "      [--printed N]",
     "Sets the job being sent or printed."},
    {"status", "clear", "status clear <printer> <item> [--user U]",
     "Resets an item to its default, or drops a user's own UserAuthority."},
    {"document", "add",
     "document add <printer> --name N --owner O --pages N [--id N] [--unlisted] [--separable]\n"
     "      [--created \"YYYY-MM-DD HH:MM:SS\"]",
     "Adds a stored document (creation time in UTC, now by default)."},
    {"document", "remove", "document remove <printer> <id>", "Removes a stored document."},
    {"document", "list", "document list <printer>", "Lists the stored documents."},
    {"job", "add", "job add <printer> --document D --owner O [--id N]",
     "Adds a job to the end of the spooler queue."},
    {"job", "remove", "job remove <printer> <id>", "Removes a job from the spooler queue."},
    {"job", "list", "job list <printer>", "Lists the spooler queue."},
    {"config", "slot", "config slot <printer> --slot N --kind N --paper N --level N",
     "Adds a paper feed slot (slot id, kind, DMPAPER paper code, paper level)."},
    {"config", "option", "config option <printer> <code>", "Adds an installed option."},
    {"config", "font", "config font <printer> <code>", "Adds an installed font card."},
    {"config", "memory", "config memory <printer> <KB>", "Sets the installed memory."},
    {"config", "clear", "config clear <printer>", "Removes every feed slot, option and font card."},
    {"request", "list", "request list [<printer>] [--bytes]",
     "Lists the accepted reprint and delete requests; --bytes adds the 64 bytes of each."},
    {"windows", "set", "windows set (win32s|win95|win98|me|nt351|nt4|nt5) [--service-pack T]",
     "Sets the Windows version the machine root reports."},
    {"windows", "show", "windows show", "Shows the Windows version the machine root reports."},
    {"demo", "", "demo", "Fills an empty machine root with a small, realistic suite."},
};

struct Noun {
    const char* name;
    CommandFunction run;
};

// The functions get the verb as text and choose among their own commands. A noun listed here
// without a row in kHelp is still refused, because KnownCommand looks there.
const Noun kNouns[] = {
    {"model", ModelCommand},       {"printer", PrinterCommand}, {"status", StatusCommand},
    {"document", DocumentCommand}, {"job", JobCommand},         {"config", ConfigCommand},
    {"request", RequestCommand},   {"windows", WindowsCommand}, {"demo", DemoCommand},
};

// An empty noun or verb means no filter: with both empty the general usage and the whole table are
// printed, with a noun alone just the rows of that noun.
void PrintHelp(std::ostream& out, const std::string& noun, const std::string& verb) {
    if (noun.empty()) {
        out << "usage: quillon-admin [--root DIR] <noun> <verb> [arguments]\n"
               "Sets up the machine root (QUILLON_ROOT, or --root) for the Quillon suite.\n\n";
    }
    for (const CommandHelp& help : kHelp) {
        if (!noun.empty() && noun != help.noun)
            continue;
        if (!verb.empty() && verb != help.verb)
            continue;
        out << "  quillon-admin " << help.usage << "\n      " << help.text << "\n";
    }
}

// Both words must match the same row, so "job" with "default" is unknown although each word occurs
// in the table. A bare "demo" arrives with an empty verb and matches its row's empty verb.
bool KnownCommand(const std::string& noun, const std::string& verb) {
    return std::any_of(std::begin(kHelp), std::end(kHelp), [&](const CommandHelp& help) {
        return noun == help.noun && (verb == help.verb || (verb.empty() && !*help.verb));
    });
}

} // namespace

// Declared outside the unnamed namespace because its definition lies in another source file and
// needs external linkage.
void PrintStatusBitNames(std::ostream& out);

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // A working copy, since the root options are erased from its front while args stays as the
    // caller passed it.
    std::vector<std::string> words = args;
    try {
        // The machine root comes first, so that every later step uses it.
        while (!words.empty() && words[0].compare(0, 6, "--root") == 0) {
            std::string root;
            if (words[0] == "--root") {
                if (words.size() < 2)
                    throw InputError("--root needs a folder");
                root = words[1];
                words.erase(words.begin(), words.begin() + 2);
            } else if (words[0].compare(0, 7, "--root=") == 0) {
                root = words[0].substr(7);
                words.erase(words.begin());
            } else {
                break;
            }
            // Catches "--root=" as well as an empty word after "--root", before the environment is
            // changed.
            if (root.empty())
                throw InputError("--root needs a folder");
            // The 1 asks for overwriting, so the option beats a QUILLON_ROOT inherited from the
            // shell.
            setenv("QUILLON_ROOT", root.c_str(), 1);
        }
        if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
            PrintHelp(out, "", "");
            // A call without words gets the same help as --help but counts as a usage mistake,
            // hence 2 instead of 0.
            return words.empty() ? 2 : 0;
        }
        std::string noun = words[0];
        const Noun* found = nullptr;
        for (const Noun& candidate : kNouns) {
            if (noun == candidate.name)
                found = &candidate;
        }
        if (found == nullptr)
            throw InputError("unknown command '" + noun + "' (see quillon-admin --help)");
        std::string verb;
        size_t rest = 1;
        // demo has no verb, so its arguments start at word 1. For the other nouns word 1 is the
        // verb and the arguments start at word 2.
        if (noun != "demo") {
            if (words.size() < 2 || words[1] == "--help") {
                PrintHelp(out, noun, "");
                if (noun == "status")
                    PrintStatusBitNames(out);
                // Here too the help is printed either way, and the code tells a missing verb (2)
                // from a request for help (0).
                return words.size() < 2 ? 2 : 0;
            }
            verb = words[1];
            rest = 2;
        }
        // The pair is checked before the command runs, so a command function can rely on getting a
        // verb that kHelp lists for its noun. ModelCommand does so when it treats whatever is not
        // add or remove as list.
        if (!KnownCommand(noun, verb))
            throw InputError("unknown command '" + noun + " " + verb + "' (see quillon-admin " +
                             noun + " --help)");
        std::vector<std::string> tail(words.begin() + rest, words.end());
        // A "--help" after a bare "--" is plain data: "printer remove -- --help" names a printer.
        // Without a "--", end is the end of tail and the whole of it is searched. The search looks
        // at words alone, so a "--help" standing where an option's value would be also asks for
        // help.
        auto end = std::find(tail.begin(), tail.end(), "--");
        if (std::find(tail.begin(), end, "--help") != end) {
            PrintHelp(out, noun, verb);
            if (noun == "status" && verb == "bits")
                PrintStatusBitNames(out);
            return 0;
        }
        // Holds references to the caller's streams, so it must not outlive this call.
        Context context{out, err};
        return found->run(verb, tail, context);
    } catch (const InputError& error) {
        // InputError and StoreError are siblings under runtime_error, so the order of the two
        // handlers does not matter. Exceptions of other types pass through to the caller.
        err << "quillon-admin: " << error.what() << "\n";
        return 2;
    } catch (const StoreError& error) {
        err << "quillon-admin: " << error.what() << "\n";
        return 1;
    }
}

} // namespace quillon::admin
