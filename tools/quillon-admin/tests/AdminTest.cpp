/*
 * Drives the tool by its command words and checks exit codes, messages and effects. Most tests
 * start from the model and printer made in SetUp and run in-process; one starts the real program.
 * Effects are checked in two ways: by listing them with the tool itself, and by reading them
 * through the suite's printer status functions, which shows that the stored bytes have the layout
 * its clients expect. Exit code 2 stands for bad input and 1 for a machine root that cannot be
 * read.
 */
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/spooler/Spooler.h"
#include "platform/statmon/ItemValues.h"
#include "platform/testing/EnvironmentGuard.h"
#include "platform/text/Cp932.h"
#include "shared/StatusItems.h"
#include "shared/StatusManager.h"
#include "tools/quillon-admin/tests/AdminFixture.h"

// Declared by hand, as POSIX leaves it to the program. The spawned tool gets no --root, so its
// surroundings come from this environment alone.
extern char** environ;

namespace quillon::admin::testing {
namespace {

using namespace quillon::status;

// Commands take UTF-8, while stored records and the functions ending in A use Shift-JIS, so
// expected text is converted before it is compared.
std::string Sjis(const std::string& utf8) {
    return Utf8ToCp932(utf8).text;
}

class AdminCommandTest : public AdminTest {
protected:
    // The printer's name mixes two-byte characters with a blank, so every test that uses it also
    // covers conversion and names of several words.
    void SetUp() override {
        Ok({"model", "add", "Scribeline 742V", "--vault-support", "5", "--webqv-support", "3"});
        Ok({"printer", "add", "経理部 LP", "--model", "Scribeline 742V", "--location", "3F"});
    }
    // Everything the tool can show, to see that a command changed nothing.
    std::string Snapshot() {
        // Sees only what these five listings print. Each goes through Ok, so a listing that fails
        // is reported as well.
        std::string all;
        for (const auto& command :
             std::vector<std::vector<std::string>>{{"model", "list"},
                                                   {"printer", "list"},
                                                   {"status", "list", "経理部 LP"},
                                                   {"request", "list"},
                                                   {"windows", "show"}})
            all += Ok(command);
        return all;
    }
    // The caller closes the handle with CloseManager. A failure to open is recorded, but the test
    // goes on with handle 0.
    DWORD OpenSession() {
        DWORD handle = 0;
        EXPECT_EQ(OpenManagerExA(Sjis("経理部 LP").c_str(), nullptr, 11, &handle), 0u);
        return handle;
    }
};

TEST_F(AdminCommandTest, BadInputGetsOneLineAndWritesNothing) {
    std::string before = Snapshot();
    // Seventeen characters of two bytes each, so the length that counts here is the encoded one.
    const std::string longOwner = "山田太郎あいうえおかきくけこさしす"; // 34 bytes in Shift-JIS
    // Many cases sit one step past a limit: 4294967296 for a DWORD, 256 for a byte, 65536 for an
    // option, 256 characters for a document name. Others have the right form but no meaning: 30
    // February is no date, and the emoji has no Shift-JIS code. "+ready +no-such-bit" puts a good
    // change before a bad one, to show that the good one is not kept.
    const std::vector<std::vector<std::string>> cases = {
        {"nonsense"},
        {"printer", "fly"},
        {"printer", "add", "LP2", "--model", "No Such Model"},
        {"printer", "add", "LP2"},
        {"printer", "add", "a\\b", "--model", "Scribeline 742V"},
        {"printer", "add", "経理部 LP", "--model", "Scribeline 742V"},
        {"printer", "default", "LP9"},
        {"model", "add", "Scribeline 742V"},
        {"model", "add", "X", "--vault-support", "-1"},
        {"status", "set", "LP9", "LMStatus", "1"},
        {"status", "set", "経理部 LP", "NoSuchItem", "1"},
        {"status", "set", "経理部 LP", "LMStatus", "4294967296"},
        {"status", "set", "経理部 LP", "LMStatus", "12abc"},
        {"status", "set", "経理部 LP", "Port", "256"},
        {"status", "set", "経理部 LP", "LMStatus", "1", "--user", "someone"},
        {"status", "set", "経理部 LP", "PrivateSpoolInfo", "1"},
        {"status", "bits", "経理部 LP", "PrinterStatus", "+ready", "+no-such-bit"},
        {"status", "bits", "経理部 LP", "PrinterStatus", "ready"},
        {"status", "job", "経理部 LP", "SendingJobInfo", "--document", "a", "--owner", "b"},
        {"document", "add", "経理部 LP", "--name", "a", "--owner", longOwner, "--pages", "1"},
        {"document", "add", "経理部 LP", "--name", std::string(256, 'n'), "--owner", "o", "--pages",
         "1"},
        {"document", "add", "経理部 LP", "--name", "a", "--owner", "o"},
        {"document", "add", "経理部 LP", "--name", "a", "--owner", "o", "--pages", "two"},
        {"document", "add", "経理部 LP", "--name", "a", "--owner", "o", "--pages", "1", "--created",
         "2026-02-30 10:00:00"},
        {"document", "add", "経理部 LP", "--name", "😀", "--owner", "o", "--pages", "1"},
        {"document", "remove", "経理部 LP", "5"},
        {"job", "remove", "経理部 LP", "5"},
        {"config", "slot", "経理部 LP", "--slot", "1", "--kind", "1", "--paper", "9", "--level",
         "256"},
        {"config", "option", "経理部 LP", "65536"},
        {"printer", "simulate", "経理部 LP", "--answers", "maybe"},
        {"windows", "set", "win2000"},
        {"printer", "list", "--colour"},
        {"printer", "remove"},
    };
    for (const auto& args : cases) {
        // The command is put back together as one line, so that a failure names the case it came
        // from.
        std::string line;
        for (const std::string& word : args)
            line += word + " ";
        SCOPED_TRACE(line);
        Outcome outcome = Run(args);
        EXPECT_EQ(outcome.code, 2);
        // A result of 0 from rfind means that the text starts with the prefix. Together with the
        // single line break counted below, this rules out a usage dump after the message.
        EXPECT_EQ(outcome.err.rfind("quillon-admin: ", 0), 0u) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    // Compared once after all cases: a write by any of them shows up here, though not which one
    // made it.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(AdminCommandTest, FailureInsideACommandRollsItBackWhole) {
    // Takes id 7, so that the next command clashes with it.
    Ok({"document", "add", "経理部 LP", "--name", "a", "--owner", "o", "--pages", "1", "--id",
        "7"});
    std::string before = Snapshot();
    // The id is taken: found only inside the transaction, after the list was read.
    EXPECT_EQ(Run({"document", "add", "経理部 LP", "--name", "b", "--owner", "o", "--pages", "1",
                   "--id", "7"})
                  .code,
              2);
    // Document "b" must be missing and "a" unchanged, so the failed command left no part of its
    // work behind.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(AdminCommandTest, AMachineRootThatCannotBeReadIsAnErrorNotAnEmptyList) {
    // A file where the root's folder should be: nothing can be opened below it.
    const std::string blocked = m_root.Path() + "/blocked";
    { std::ofstream(blocked) << "not a folder"; }
    for (const char* noun : {"printer", "model"}) {
        SCOPED_TRACE(noun);
        // Created in each pass, so the variable is restored when the pass ends. The check after
        // the loop needs the fixture's root again.
        quillon::testing::EnvironmentGuard environment; // --root sets QUILLON_ROOT
        Outcome outcome = Run({"--root", blocked + "/root", noun, "list"});
        // 1, not the 2 of bad input: the command was well formed, but its data could not be read.
        EXPECT_EQ(outcome.code, 1);
        // Nothing may be printed, because "no printers" would present the failure as an empty
        // list.
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err.rfind("quillon-admin: the registry could not be read", 0), 0u)
            << outcome.err;
    }
    // The usable root of the fixture still lists.
    EXPECT_NE(Ok({"printer", "list"}).find("LPT1:"), std::string::npos);
}

TEST_F(AdminCommandTest, EveryCommandHasHelp) {
    // Kept by hand, so a new command has to be added here to be covered. "demo" is the one entry
    // without a verb.
    const std::vector<std::vector<std::string>> commands = {
        {"model", "add"},      {"model", "remove"}, {"model", "list"},      {"printer", "add"},
        {"printer", "remove"}, {"printer", "list"}, {"printer", "default"}, {"printer", "simulate"},
        {"status", "list"},    {"status", "set"},   {"status", "bits"},     {"status", "job"},
        {"status", "clear"},   {"document", "add"}, {"document", "remove"}, {"document", "list"},
        {"job", "add"},        {"job", "remove"},   {"job", "list"},        {"config", "slot"},
        {"config", "option"},  {"config", "font"},  {"config", "memory"},   {"config", "clear"},
        {"request", "list"},   {"windows", "set"},  {"windows", "show"},    {"demo"},
    };
    // Taken by value, because "--help" is appended to it.
    for (auto args : commands) {
        std::string name = args[0] + (args.size() > 1 ? " " + args[1] : "");
        SCOPED_TRACE(name);
        args.push_back("--help");
        Outcome outcome = Run(args);
        EXPECT_EQ(outcome.code, 0);
        EXPECT_NE(outcome.out.find("quillon-admin " + name), std::string::npos) << outcome.out;
    }
    // The bit names come from the table behind FindStatusBit, so the help has to list what the
    // command accepts.
    EXPECT_NE(Ok({"status", "bits", "--help"}).find("paper-jam"), std::string::npos);
    EXPECT_EQ(Ok({"--help"}).rfind("usage: quillon-admin", 0), 0u);
}

TEST_F(AdminCommandTest, ItemsSetByNameAreWhatStatmonReads) {
    // Written in hexadecimal and read back below as a number, which also shows that the prefix is
    // accepted.
    Ok({"status", "set", "経理部 LP", "SpoolerStatus", "0x8"});
    Ok({"status", "bits", "経理部 LP", "PrinterStatus", "+ready", "+paper-jam", "+offline"});
    // A second command removes one of three bits. The checks below expect ready and offline to
    // survive, so it has to edit the stored value and not replace it.
    Ok({"status", "bits", "経理部 LP", "PrinterStatus", "-paper-jam"});
    Ok({"status", "set", "経理部 LP", "UserAuthority", "4", "--user", "佐藤花子"});
    Ok({"status", "set", "経理部 LP", "Port", "8"});
    Ok({"status", "job", "経理部 LP", "PrintingJobInfo", "--document", "会議資料.ppt", "--owner",
        "佐藤花子", "--job", "12", "--printed", "3"});
    Ok({"document", "add", "経理部 LP", "--name", "見積書.xls", "--owner", "山田太郎", "--pages",
        "4", "--separable", "--created", "2026-12-01 09:30:00"});
    Ok({"job", "add", "経理部 LP", "--document", "見積書.xls", "--owner", "山田太郎"});
    Ok({"config", "slot", "経理部 LP", "--slot", "1", "--kind", "2", "--paper", "9", "--level",
        "100"});
    Ok({"config", "memory", "経理部 LP", "16384"});

    // From here the items are read through the suite's own interface, so agreement between the
    // tool's writer and its reader is not enough to pass.
    DWORD session = OpenSession();
    DWORD value = 0, needed = 0;
    GetPrinterStatusA(session, kSpoolerStatus, reinterpret_cast<BYTE*>(&value), 4, &needed);
    EXPECT_EQ(value, 0x8u);
    PrinterStatusWords words{};
    // Twelve bytes are three DWORDs. Bits changes DWORD 1 at offset 4 and DWORD 2 at offset 8, and
    // the two checks below show that word1 and word2 lie there.
    GetPrinterStatusA(session, kPrinterStatus, reinterpret_cast<BYTE*>(&words), 12, &needed);
    EXPECT_EQ(words.word1, kStatus1Offline);
    EXPECT_EQ(words.word2, kStatus2Ready);
    BYTE port[260] = {};
    GetPrinterStatusA(session, kPort, port, sizeof port, &needed);
    EXPECT_EQ(port[0], 8);
    PrintingJobEntry printing{};
    GetPrinterStatusA(session, kPrintingJobInfo, reinterpret_cast<BYTE*>(&printing),
                      sizeof printing, &needed);
    EXPECT_EQ(printing.job.jobId, 12u);
    EXPECT_EQ(printing.printedPages, 3u);
    // Building a string from the field stops at its first zero, so the padding does not take part
    // in the comparison.
    EXPECT_EQ(std::string(printing.job.owner), Sjis("佐藤花子"));

    // Asks for the size alone, with no buffer. The test stops on failure, since the next step
    // allocates by that size.
    ASSERT_EQ(GetPrinterStatusA(session, kPrivateSpoolInfo, nullptr, 0, &needed), 0u);
    std::string list(needed, '\0');
    GetPrinterStatusA(session, kPrivateSpoolInfo, reinterpret_cast<BYTE*>(list.data()), needed,
                      &needed);
    auto documents = statmon::DecodeList<SpoolInfoEntry>(list);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(std::string(documents[0].name), Sjis("見積書.xls"));
    // --separable accounts for one flag; the command sets the other without being asked.
    EXPECT_EQ(documents[0].flags, kDocumentListed | kDocumentSeparable);
    EXPECT_EQ(documents[0].pages, 4u);
    // 2026-12-01 09:30:00 UTC
    std::uint64_t created = (std::uint64_t(documents[0].created.dwHighDateTime) << 32) |
                            documents[0].created.dwLowDateTime;
    // A FILETIME counts steps of 100 ns from 1601. The time is 1796117400 seconds after 1970, the
    // years from 1601 to 1970 add 11644473600, and each second has 10000000 steps.
    EXPECT_EQ(created, (1796117400ULL + 11644473600ULL) * 10000000ULL);
    CloseManager(session);

    // The user's authority and the paper slot were not read above, so they are checked through the
    // listing.
    std::string shown = Ok({"status", "list", "経理部 LP"});
    for (const char* text : {"ready", "offline", "見積書.xls", "山田太郎", "会議資料.ppt",
                             "UserAuthority of 佐藤花子: 0x00000004", "slot 1, kind 2, paper 9"}) {
        EXPECT_NE(shown.find(text), std::string::npos) << text << "\n" << shown;
    }
}

TEST_F(AdminCommandTest, PrintersAreInstalledRemovedAndMadeDefault) {
    Ok({"printer", "add", "営業部 LP", "--model", "Scribeline 742V", "--port", "\\\\SERVER\\LP"});
    Ok({"printer", "default", "営業部 LP"});
    char device[512] = {};
    GetProfileStringA("windows", "device", "", device, sizeof device);
    // The default printer is stored as name, driver and port with commas between them. The driver
    // is the model name with "Qor " in front, and the whole text is Shift-JIS.
    EXPECT_EQ(std::string(device), Sjis("営業部 LP,Qor Scribeline 742V,\\\\SERVER\\LP"));
    std::string listed = Ok({"printer", "list"});
    // The star marks the default printer.
    EXPECT_NE(listed.find("* 営業部 LP"), std::string::npos) << listed;
    Ok({"printer", "remove", "営業部 LP"});
    DWORD handle = 0;
    // The removal must also hold for clients of the suite, which can no longer open the printer.
    EXPECT_NE(OpenManagerExA(Sjis("営業部 LP").c_str(), nullptr, 11, &handle), 0u);
    // Removing it again is bad input, not a silent success.
    EXPECT_EQ(Run({"printer", "remove", "営業部 LP"}).code, 2);
}

TEST_F(AdminCommandTest, ModelKeysHoldTheValuesGiven) {
    Ok({"model", "add", "Scribeline 761N", "--web-lookout", "lanternx", "--webqv-installed", "1",
        "--no-status-variables"});
    std::string shown = Ok({"model", "list"});
    EXPECT_NE(shown.find("WebLookout = \"lanternx\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("Status Variables: missing"), std::string::npos) << shown;
    // SetUp gave this value to its own model, so the list must still show that model next to the
    // new one.
    EXPECT_NE(shown.find("VaultSupport = 5"), std::string::npos) << shown;
    Ok({"model", "remove", "Scribeline 761N"});
    EXPECT_EQ(Ok({"model", "list"}).find("761N"), std::string::npos);
}

TEST_F(AdminCommandTest, SimulationSettingsReachTheRefresh) {
    // With answers switched off, the direct refresh below has to fail.
    Ok({"printer", "simulate", "経理部 LP", "--answers", "no"});
    DWORD session = OpenSession();
    EXPECT_NE(SetPrinterStatusDirectA(session, kRefreshStatus, "PrinterStatus", 13), 0u);
    CloseManager(session);
    // No delay, so the refresh does not keep the test waiting.
    Ok({"printer", "simulate", "経理部 LP", "--answers", "yes", "--answer-delay", "0"});
    session = OpenSession();
    EXPECT_EQ(SetPrinterStatusDirectA(session, kRefreshStatus, "PrinterStatus", 13), 0u);
    CloseManager(session);
    // Two refreshes were asked for but only the second was answered, so the count is 1.
    EXPECT_NE(Ok({"status", "list", "経理部 LP"}).find("1 refresh(es)"), std::string::npos);
}

TEST_F(AdminCommandTest, WindowsVersionIsSetForTheRoot) {
    // "set" ends by printing the version, so its own output can be checked.
    EXPECT_NE(Ok({"windows", "set", "win95"}).find("95 family"), std::string::npos);
    // A separate command has to find the version again, which shows that it was stored in the
    // root.
    EXPECT_NE(Ok({"windows", "show"}).find("Windows 4.0"), std::string::npos);
}

TEST_F(AdminCommandTest, RootOptionChoosesTheMachineRoot) {
    // A second root without any printers, so the two listings cannot be confused.
    quillon::testing::TempRoot other;
    Ok({"--root", m_root.Path(), "printer", "list"});
    std::string listed = Ok({"--root", m_root.Path(), "printer", "list"});
    EXPECT_NE(listed.find("経理部 LP"), std::string::npos);
    // The option also works as one word with an equals sign, and then has to lead to the empty
    // root.
    listed = Ok({"--root=" + other.Path(), "printer", "list"});
    EXPECT_NE(listed.find("no printers"), std::string::npos);
}

// Runs the built program, because the in-process tests cannot show that the exit code and the
// message leave main as they should.
TEST_F(AdminCommandTest, ProgramExitsNonZeroWithOneLineOnBadInput) {
    std::string errors = m_root.Path() + "/errors.txt";
    std::vector<std::string> words{QUILLON_ADMIN_PROGRAM, "status", "set", "LP9", "LMStatus", "1"};
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not change or go away before the
    // spawn.
    for (std::string& word : words)
        argv.push_back(word.data());
    // The spawned program finds the end of its arguments by this null.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the error stream; it goes to a file that is read after the program has
    // ended.
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t child = 0;
    // The test stops here if the program did not start, as there would be no child to wait for.
    ASSERT_EQ(posix_spawn(&child, QUILLON_ADMIN_PROGRAM, &actions, nullptr, argv.data(), environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status has a meaning only after a normal end, not after a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    std::ifstream file(errors);
    std::string line, extra;
    std::getline(file, line);
    EXPECT_EQ(line, "quillon-admin: no printer 'LP9' in the status store");
    // A second read must fail, which proves that there was exactly one line.
    EXPECT_FALSE(std::getline(file, extra));
}

// Documents and jobs use the same ids, 1 and 2, and a different one is removed from each. A
// removal that reached into the other list would take away an entry that the checks below expect.
TEST_F(AdminCommandTest, RemovingADocumentOrJobDropsOnlyThatOne) {
    for (const char* id : {"1", "2"}) {
        Ok({"document", "add", "経理部 LP", "--name", std::string("doc") + id, "--owner", "o",
            "--pages", "1", "--id", id});
        Ok({"job", "add", "経理部 LP", "--document", std::string("job") + id, "--owner", "o",
            "--id", id});
    }
    EXPECT_EQ(Ok({"document", "remove", "経理部 LP", "1"}), "経理部 LP: document 1 removed\n");
    EXPECT_EQ(Ok({"job", "remove", "経理部 LP", "2"}), "経理部 LP: job 2 removed\n");
    std::string documents = Ok({"document", "list", "経理部 LP"});
    EXPECT_EQ(documents.find("doc1"), std::string::npos) << documents;
    EXPECT_NE(documents.find("doc2"), std::string::npos) << documents;
    std::string jobs = Ok({"job", "list", "経理部 LP"});
    EXPECT_NE(jobs.find("job1"), std::string::npos) << jobs;
    EXPECT_EQ(jobs.find("job2"), std::string::npos) << jobs;
}

// Uses the plain fixture, so the root holds no model but the one added here.
TEST_F(AdminTest, ModelNamesMayHoldCharactersWhoseSecondByteIsABackslash) {
    // "ソ" and "表" end in 0x5C in Shift-JIS; they are characters, not key separators.
    Ok({"model", "add", "ソフト表示"});
    EXPECT_NE(Ok({"model", "list"}).find("ソフト表示  (driver \"Qor ソフト表示\")"),
              std::string::npos);
    // A real backslash would split the name into two registry keys, so it has to be refused.
    Outcome split = Run({"model", "add", "Scribe\\line"});
    EXPECT_NE(split.code, 0);
    EXPECT_NE(split.err.find("cannot hold"), std::string::npos) << split.err;
}

} // namespace
} // namespace quillon::admin::testing
