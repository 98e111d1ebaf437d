// The whole road as a person walks it: a demo suite set up by quillon-admin, vellum's panel
// driven by clicks and keys, statmon's spool-saving simulation answering, and quillon-admin
// again to see what the printer made of it.

#include <cstring>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include "platform/statmon/StatusStore.h"
#include "platform/system/System.h"
#include "platform/text/Cp932.h"
#include "platform/ui/user/Testing.h"
#include "reprint/MessageTable.h"
#include "reprint/PageRangeDlg.h"
#include "reprint/ProgressDlg.h"
#include "reprint/StatusClient.h"
#include "reprint/tests/PanelFixture.h"
#include "shared/StatusItems.h"
#include "tools/quillon-web/tests/HostProcess.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that
// quillon-admin runs in the same environment as the test.
extern char** environ;

namespace vellum::testing {
namespace {

using namespace quillon::reprint;
using namespace quillon::status;
namespace ui = quillon::ui::testing;

// The demo's printers and documents (ids are handed out from 101 in the demo's order).
constexpr char kAccounts[] = "経理部 Scribeline 742V";
constexpr char kDevelopment[] = "開発部 Scribeline 761N";
constexpr DWORD kQuote = 101;   // 山田太郎, 3 pages, 2 hours old
constexpr DWORD kMeeting = 102; // 佐藤花子, 18 pages, separable
constexpr DWORD kTrip = 103;    // 山田太郎, 4 pages, separable
constexpr DWORD kInvoice = 104; // 佐藤花子, 2 pages
constexpr DWORD kDesign = 106;  // 佐藤花子, 42 pages, separable, on 761N
constexpr DWORD kWeekly = 107;  // 山田太郎, 2 pages, on 761N

// The names and texts in these tests are code page 932, while quillon-admin takes its arguments
// and prints its output in UTF-8. Text crossing that border, and text shown in a failure message,
// goes through here.
std::string Utf8(const std::string& cp932) {
    return quillon::Cp932ToUtf8(cp932).text;
}

struct AdminRun {
    // Stays -1 if the program could not be started or did not exit normally, so a test that
    // expects 0 fails in those cases too.
    int code = -1;
    std::string out;
};

// quillon-admin as the person types it: arguments in the terminal's UTF-8.
AdminRun Admin(const std::string& root, const std::vector<std::string>& words) {
    // Output goes to a file rather than a pipe, so the child can write as much as it likes while
    // the parent just waits for it.
    std::string outPath = root + "/admin-out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // Has to come after the open: standard error then follows standard output into the same file,
    // and error text turns up in the failure messages.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv{const_cast<char*>(QUILLON_ADMIN_PROGRAM)};
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    // The argument array must end with a null pointer. The entries before it point into the
    // caller's strings, which outlive the spawn.
    argv.push_back(nullptr);
    pid_t child = 0;
    AdminRun run;
    if (posix_spawn(&child, QUILLON_ADMIN_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The file is read only after the child has ended, when its output is complete.
        waitpid(child, &status, 0);
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (FILE* file = std::fopen(outPath.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            run.out.append(buffer, n);
        std::fclose(file);
    }
    return run;
}

// Acts inside the modal loops a click opens, as the person in front of the screen would: the
// step waits, on a timer of its own window, until the window it needs is there.
class Person {
public:
    Person() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.lpszClassName = "VellumTestPerson";
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, "VellumTestPerson", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, nullptr, nullptr);
        // The window procedure is a static function and finds its object through this pointer, so
        // only one Person may exist at a time.
        s_person = this;
    }
    ~Person() {
        s_person = nullptr;
        DestroyWindow(m_window);
    }
    // Must be called before the click that opens the modal loop, because that click does not
    // return until the loop is over. The timer keeps firing inside the loop and looks for the
    // window every 10 ms.
    void When(std::function<HWND()> find, std::function<void(HWND)> act) {
        m_find = std::move(find);
        m_act = std::move(act);
        SetTimer(m_window, 1, 10, nullptr);
    }
    // The action is cleared just before it runs, so an empty one means that the awaited window was
    // found.
    bool Done() const { return !m_act; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_TIMER && s_person != nullptr && s_person->m_act) {
            if (HWND found = s_person->m_find()) {
                // The timer is stopped and the action taken out of the object before it runs. The
                // action sends input and may dispatch messages itself, and another tick must not
                // start it a second time.
                KillTimer(window, 1);
                auto act = std::move(s_person->m_act);
                // A moved-from std::function is valid but not certain to be empty, and Done relies
                // on it being empty.
                s_person->m_act = nullptr;
                act(found);
            }
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    static inline Person* s_person = nullptr;
    HWND m_window = nullptr;
    std::function<HWND()> m_find;
    std::function<void(HWND)> m_act;
};

// Sets up the demo suite, starts the panel on it and offers the steps of a person at the screen.
// Each step waits for its visible effect before it returns, so the next one does not overtake the
// panel.
class ReprintEndToEndTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        // The demo has to be in place before Start, since the panel picks its default printer and
        // shows that printer's documents from there.
        AdminRun demo = Admin(m_root.Path(), {"demo"});
        ASSERT_EQ(demo.code, 0) << demo.out;
        // Message boxes are answered at once with m_answer, which tests may change between clicks,
        // and their texts are kept in order. Without this a box would hold up the test.
        ui::SetMessageBoxAnswerer([this](const ui::MessageBoxCall& call) {
            m_messages.push_back(call.text);
            return m_answer;
        });
        ASSERT_NE(Start(), nullptr);
        // Tests that never call ChoosePrinter depend on this printer being chosen.
        ASSERT_STREQ(m_panel->GetSettings()->printerName, kAccounts) << "the default printer";
        char name[32] = {};
        DWORD size = sizeof name;
        ASSERT_TRUE(GetComputerNameA(name, &size));
        m_computer = name;
    }

    // The printer key, then the arrow keys in the list it drops down to the printer, then Enter.
    void ChoosePrinter(const std::string& printer) {
        HWND list = Control(IDC_PRINTER_LIST);
        int wanted = -1;
        Person person;
        person.When(
            [list] { return SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0) ? list : nullptr; },
            [&](HWND) {
                int count = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
                int current = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
                for (int i = 0; i < count; ++i) {
                    char text[512] = {};
                    SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
                    if (printer == text)
                        wanted = i;
                }
                // At most one of the two loops runs. From entry 0 to entry 2 it is Down twice, and
                // from 2 to 0 Up twice.
                for (int at = current; wanted != -1 && at < wanted; ++at)
                    ui::PressKey(list, VK_DOWN);
                for (int at = current; wanted != -1 && at > wanted; --at)
                    ui::PressKey(list, VK_UP);
                // Escape closes the list when the printer is missing, so the click below can
                // return and the assertion can name the printer.
                ui::PressKey(list, wanted != -1 ? VK_RETURN : VK_ESCAPE);
            });
        ClickControl(IDC_PRINTER_KEY);
        ASSERT_TRUE(person.Done()) << "the printer list never dropped down";
        ASSERT_NE(wanted, -1) << Utf8(printer) << " is not in the list";
        // The name changes before the documents arrive, so both are awaited; otherwise the next
        // step could look for a row in an empty list.
        ASSERT_TRUE(PumpUntil(
            [&] { return printer == m_panel->GetSettings()->printerName && !ListIds().empty(); }));
        EXPECT_FALSE(Visible(IDC_PRINTER_LIST));
        PumpFor(100); // the connection's first refresh
    }

    int Row(DWORD id) const {
        std::vector<DWORD> ids = ListIds();
        for (size_t row = 0; row < ids.size(); ++row)
            if (ids[row] == id)
                return static_cast<int>(row);
        return -1;
    }
    RECT RowRect(DWORD id, int part) const {
        RECT rect{};
        // LVM_GETITEMRECT takes the wanted part of the row in the rectangle's left member and then
        // overwrites it with the result.
        rect.left = part;
        SendMessageA(Control(IDC_DOCUMENT_LIST), LVM_GETITEMRECT, Row(id),
                     reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    // A click on the document's name.
    void SelectDocument(DWORD id) {
        ASSERT_NE(Row(id), -1) << id;
        RECT label = RowRect(id, LVIR_LABEL);
        ui::Click(Control(IDC_DOCUMENT_LIST),
                  POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2});
        // Waits until the panel's print options belong to this document, so that copies and pages
        // keyed in next are meant for it.
        ASSERT_TRUE(PumpUntil([&] { return m_panel->GetPrintOptions()->documentId == id; }));
    }
    // A click on the document's check box, left of its icon.
    void CheckDocument(DWORD id) {
        ASSERT_NE(Row(id), -1) << id;
        RECT bounds = RowRect(id, LVIR_BOUNDS);
        RECT icon = RowRect(id, LVIR_ICON);
        // Read before the click, as the click is known to have counted when the number of chosen
        // documents has grown by exactly one.
        DWORD before = m_app->GetStatusClient().GetPrintOrderCount();
        ui::Click(Control(IDC_DOCUMENT_LIST),
                  POINT{(bounds.left + icon.left) / 2, (icon.top + icon.bottom) / 2});
        ASSERT_TRUE(
            PumpUntil([&] { return m_app->GetStatusClient().GetPrintOrderCount() == before + 1; }));
    }
    void KeyInCopies(int copies) {
        ClickControl(IDC_DIGIT_CLEAR);
        std::string digits = std::to_string(copies);
        // The keys 1 to 9 have consecutive ids and 0 has its own: '7' gives IDC_DIGIT_1 + 6. For
        // 12 copies the keys are clear, 1, 2.
        for (char d : digits)
            ClickControl(d == '0' ? IDC_DIGIT_0 : IDC_DIGIT_1 + (d - '1'));
        ASSERT_EQ(m_panel->GetPrintOptions()->copies, static_cast<DWORD>(copies));
    }
    void KeyInPageRange(int first, int last) {
        Person person;
        person.When(
            [] { return FindWindowA("#32770", "ページ指定"); },
            [&](HWND dialog) {
                HWND range = GetDlgItem(dialog, IDC_PAGE_RANGE);
                // The page range choice is clicked first, before its two fields are filled in.
                ui::Click(range, POINT{4, 4});
                const std::pair<UINT, int> fields[] = {{IDC_PAGE_FROM, first}, {IDC_PAGE_TO, last}};
                for (auto [id, value] : fields) {
                    HWND field = GetDlgItem(dialog, static_cast<int>(id));
                    // Selects what the field already holds, so the first typed digit replaces it
                    // instead of being added to it.
                    SendMessageA(field, EM_SETSEL, 0, -1);
                    for (char c : std::to_string(value))
                        ui::TypeChar(field, c);
                }
                RECT ok{};
                GetClientRect(GetDlgItem(dialog, IDOK), &ok);
                // Closes the dialog and with it the modal loop, which lets the click on the page
                // range key return.
                ui::Click(GetDlgItem(dialog, IDOK), POINT{ok.right / 2, ok.bottom / 2});
            });
        ClickControl(IDC_PAGE_RANGE_KEY);
        ASSERT_TRUE(person.Done()) << "the page range dialog never opened";
    }
    // Start, then the progress dialog's run until it ends; the ticks around it.
    std::pair<DWORD, DWORD> PressStart() {
        // Taken before the click, so that together with the ticks at the end it encloses the
        // moment the request was stamped.
        DWORD before = GetTickCount();
        ClickControl(IDC_START);
        // A success keeps the progress dialog up for at least its first second, so the limit of
        // 5000 ms leaves ample room.
        EXPECT_TRUE(PumpUntil([&] { return m_panel->GetProgressDlg() == nullptr; }, 5000));
        return {before, GetTickCount()};
    }

    std::vector<quillon::statmon::RequestRecord> Log() {
        std::vector<quillon::statmon::RequestRecord> records;
        EXPECT_EQ(m_store.ListRequests("", &records), 0u);
        return records;
    }
    ReprintRequest Expected(DWORD id, DWORD code) const {
        // Everything starts at zero, so a test sets only the fields it expects to differ. The
        // zeros also end the computer name, which is copied without its terminator.
        ReprintRequest request{};
        request.documentId = id;
        std::memcpy(request.computerName, m_computer.c_str(), m_computer.size());
        request.code = code;
        return request;
    }
    // The bytes as written, with the stamp checked to lie within the ticks and taken over.
    static void ExpectBytes(const ReprintRequest& logged, ReprintRequest expected,
                            std::pair<DWORD, DWORD> ticks) {
        // Unsigned differences stay right when the tick count wraps. With ticks 0xFFFFFFF0 to 0x10
        // and stamp 0x05 it compares 0x15 with 0x20. A stamp from before the click becomes a huge
        // number and fails.
        EXPECT_LE(logged.stamp - ticks.first, ticks.second - ticks.first) << "stamp of the send";
        expected.stamp = logged.stamp;
        // The whole structure is compared, including the bytes behind the computer name, so stray
        // data there fails as well.
        EXPECT_EQ(std::memcmp(&logged, &expected, sizeof expected), 0)
            << "id " << logged.documentId << " code " << std::hex << logged.code << " pages "
            << std::dec << logged.firstPage << "-" << logged.lastPage << " copies " << logged.copies
            << " options " << std::hex << logged.options << " sequence " << logged.sequence
            << " computer " << logged.computerName;
    }
    // Rebuilds the dump that quillon-admin prints for --bytes, so the layout must match it
    // character by character: 16 bytes to a line, each line led by its offset, as in "    10:" for
    // the second.
    static std::string Hex(const ReprintRequest& request) {
        std::string text;
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&request);
        // The offset takes four spaces, two digits and a colon, which with the terminator fills
        // all eight bytes. That fits offsets up to ff.
        char line[8];
        for (size_t i = 0; i < sizeof request; ++i) {
            if (i % 16 == 0) {
                std::snprintf(line, sizeof line, "    %02zx:", i);
                text += (i == 0 ? "" : "\n") + std::string(line);
            }
            std::snprintf(line, sizeof line, " %02x", bytes[i]);
            text += line;
        }
        return text + "\n";
    }

    std::string m_computer;
    std::vector<std::string> m_messages;
    int m_answer = IDOK;
};

TEST_F(ReprintEndToEndTest, StandardReprintWithCopiesAndPageRangeReachesThePrinter) {
    ChoosePrinter(kDevelopment);
    SelectDocument(kDesign);
    KeyInCopies(12);
    KeyInPageRange(3, 17);
    // The panel shows the chosen range against the document's 42 pages before anything is sent.
    EXPECT_EQ(Text(IDC_TXT_DOCPAGE), "3/42 - 17/42 ページ指定");
    auto ticks = PressStart();
    EXPECT_TRUE(m_messages.empty());

    std::vector<quillon::statmon::RequestRecord> log = Log();
    ASSERT_EQ(log.size(), 1u);
    ReprintRequest expected = Expected(kDesign, kRequestReprint);
    expected.firstPage = 3;
    expected.lastPage = 17;
    expected.copies = 12;
    // 761N collates with both bits and separates; the document allows separation.
    expected.options = kOptionCollate | kOptionCollateAlt | kOptionJobSeparation;
    ExpectBytes(log[0].request, expected, ticks);

    AdminRun requests = Admin(m_root.Path(), {"request", "list", "--bytes"});
    ASSERT_EQ(requests.code, 0);
    EXPECT_NE(requests.out.find(Utf8("reprint of document 106 \"設計仕様書 v2.1.doc\"")),
              std::string::npos)
        << requests.out;
    EXPECT_NE(requests.out.find("12 copies, pages 3-17, options 0x00007"), std::string::npos)
        << requests.out;
    // The listing must hold the very bytes read from the store, stamp included, and not merely the
    // same fields in words.
    EXPECT_NE(requests.out.find(Hex(log[0].request)), std::string::npos) << requests.out;

    AdminRun jobs = Admin(m_root.Path(), {"job", "list", Utf8(kDevelopment)});
    EXPECT_NE(jobs.out.find(Utf8("設計仕様書 v2.1.doc")), std::string::npos) << jobs.out;
    EXPECT_NE(jobs.out.find("1 job(s)"), std::string::npos) << jobs.out;

    // The printer's job page (761N's pages come from lanternx) lists the new job.
    namespace web = quillon::web::testing;
    web::HostProcess host(m_root.Path());
    ASSERT_TRUE(host.Started()) << host.Errors();
    web::HttpAnswer page =
        web::Fetch(host.Url("/quillon/lanternx.dll?SendingJob?" + web::QueryEncode(kDevelopment)));
    EXPECT_EQ(page.status, 200) << page.statusLine;
    // The page is searched with the text as it stands, since it comes in code page 932; only the
    // failure message is converted.
    EXPECT_NE(page.body.find("設計仕様書 v2.1.doc"), std::string::npos) << Utf8(page.body);
    // The notice that there are no documents must be gone now that the job is listed.
    EXPECT_EQ(page.body.find("（ドキュメントはありません）"), std::string::npos) << Utf8(page.body);
    EXPECT_EQ(host.Stop(), 0) << host.Errors();
}

TEST_F(ReprintEndToEndTest, JobCombineSendsThreeDocumentsInTheChosenOrder) {
    ClickControl(IDC_MODE_JOB_COMBINE);
    ASSERT_EQ(m_panel->GetModeId(), static_cast<int>(IDC_MODE_JOB_COMBINE));
    // Deliberately not in the order of the ids (103, 101, 102), so requests sorted by id would be
    // noticed.
    const DWORD order[] = {kTrip, kQuote, kMeeting};
    for (DWORD id : order)
        CheckDocument(id);
    EXPECT_EQ(Text(IDC_TXT_DOCNUM), "3 ドキュメント");
    auto ticks = PressStart();
    EXPECT_TRUE(m_messages.empty());

    std::vector<quillon::statmon::RequestRecord> log = Log();
    ASSERT_EQ(log.size(), 3u);
    for (DWORD i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ReprintRequest expected = Expected(order[i], kRequestReprint);
        expected.copies = 1;
        // 742V's job-combine value only collates, and one copy is not collated.
        expected.options = kOptionJoinedJob;
        // Numbers the requests 0x200, 0x201 and 0x202 in the order in which the boxes were
        // checked.
        expected.sequence = 0x200 + i;
        ExpectBytes(log[i].request, expected, ticks);
        EXPECT_EQ(log[i].request.stamp, log[0].request.stamp) << "one stamp for the job";
    }
    AdminRun jobs = Admin(m_root.Path(), {"job", "list", Utf8(kAccounts)});
    // The three new jobs join the two this printer has from the demo; the last test finds those
    // two when nothing is added.
    EXPECT_NE(jobs.out.find("5 job(s)"), std::string::npos) << jobs.out;
}

TEST_F(ReprintEndToEndTest, DeleteConfirmedGoesAndDeleteCancelledStays) {
    SelectDocument(kInvoice);
    m_answer = IDCANCEL;
    ClickControl(IDC_DELETE);
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgDeleteConfirm});
    // Leaves time for a request sent by mistake to arrive before the log is found empty.
    PumpFor(300);
    EXPECT_TRUE(Log().empty());
    EXPECT_NE(Row(kInvoice), -1);

    // Forgets the first confirmation, so the next comparison shows that the second click asked
    // exactly once.
    m_messages.clear();
    m_answer = IDOK;
    auto before = GetTickCount();
    ClickControl(IDC_DELETE);
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgDeleteConfirm});
    // The row goes when statmon's next stored-document list leaves the document out.
    EXPECT_TRUE(PumpUntil([&] { return Row(kInvoice) == -1; }));
    std::vector<quillon::statmon::RequestRecord> log = Log();
    ASSERT_EQ(log.size(), 1u);
    // A delete request carries no pages, copies, options or sequence, so the expected fields stay
    // zero.
    ExpectBytes(log[0].request, Expected(kInvoice, kRequestDelete), {before, GetTickCount()});
    AdminRun documents = Admin(m_root.Path(), {"document", "list", Utf8(kAccounts)});
    // Another document must still be listed. This also shows that the command really printed the
    // list, without which the next check would prove nothing.
    EXPECT_NE(documents.out.find(Utf8("会議資料")), std::string::npos) << documents.out;
    EXPECT_EQ(documents.out.find(Utf8("請求書 No.1208.pdf")), std::string::npos) << documents.out;
}

TEST_F(ReprintEndToEndTest, RequestWithoutTheRightShowsMessageFourAndLogsNothing) {
    // The person's right to others' documents is taken away; the list they were shown stays
    // until it next changes.
    char user[512] = {};
    DWORD size = sizeof user;
    ASSERT_TRUE(GetUserNameA(user, &size));
    AdminRun set = Admin(m_root.Path(), {"status", "set", Utf8(kAccounts), "UserAuthority", "1",
                                         "--user", Utf8(user)});
    ASSERT_EQ(set.code, 0) << set.out;
    // The new right has to reach the panel's status client before Start is pressed. The item may
    // be absent for a while, hence the null check.
    ASSERT_TRUE(PumpUntil([&] {
        DWORD* authority = m_app->GetStatusClient().LookupDwordItem(kUserAuthority);
        return authority != nullptr && *authority == kAuthorityOwn;
    }));
    PumpFor(100);
    SelectDocument(kMeeting);
    auto ticks = PressStart();
    // A success would hold the dialog for a full second, so a shorter run shows that it was ended
    // by the abort.
    EXPECT_LT(ticks.second - ticks.first, 1000u) << "the progress dialog closes at once";
    EXPECT_EQ(m_messages, std::vector<std::string>{kMsgReprintFailed});
    EXPECT_TRUE(Log().empty());
    AdminRun jobs = Admin(m_root.Path(), {"job", "list", Utf8(kAccounts)});
    // Still the demo's two jobs: the refused request reached neither the log nor the printer.
    EXPECT_NE(jobs.out.find("2 job(s)"), std::string::npos) << jobs.out;
}

} // namespace
} // namespace vellum::testing
