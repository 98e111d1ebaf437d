/*
 * Checks how CPrinterList admits installed printers, picks the current one and follows changes in
 * the spooler. A test typically adds printers, calls Built to load the models and make the list,
 * changes the spooler and then calls RefreshPrinters with the current name, which the call may
 * replace. Bucket and IterationOrder work out the map's order independently, because that order
 * decides the last fallback of ChoosePrinter. Two tests repeat a refresh with a later allocation
 * failing in each round, until a round completes without a failure.
 */
#include <algorithm>
#include <vector>

#include "platform/modules/Modules.h"
#include "platform/spooler/Spooler.h"
#include "platform/statmon/ItemValues.h"
#include "platform/testing/AllocationFaults.h"
#include "reprint/PrinterList.h"
#include "reprint/tests/VellumFixture.h"
#include "shared/StatusItems.h"

namespace vellum::testing {
namespace {

using quillon::status::kPrinterExtStatus;

// The maps' bucket of a name, computed here on its own: h = 33h + the byte as a signed number.
unsigned Bucket(const std::string& name) {
    // Unsigned arithmetic lets the sum wrap at 32 bits. "AB" gives 33 * 65 + 66 = 2211, and 2211 %
    // 17 = 1. A byte such as 0x83 enters as -125, not as 131.
    std::uint32_t h = 0;
    for (char c : name)
        h = 33 * h + static_cast<std::uint32_t>(static_cast<signed char>(c));
    return h % 17;
}

// The iteration order of names added in the given order: by bucket, later additions first.
std::vector<std::string> IterationOrder(const std::vector<std::string>& added) {
    // Walking the additions backwards models a map that puts a new entry at the head of its
    // bucket. "A" (65) and "R" (82) both fall in bucket 14, so adding A and then R gives R, A.
    std::vector<std::string> order;
    for (unsigned bucket = 0; bucket < 17; ++bucket)
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            if (Bucket(*it) == bucket)
                order.push_back(*it);
    return order;
}

std::vector<std::string> MapKeys(const CPrinterMap& map) {
    std::vector<std::string> keys;
    // GetNextAssoc moves the position on and leaves it null after the last entry, which ends the
    // loop. The keys come out in map order, so tests that don't care about it sort them first.
    POSITION position = map.GetStartPosition();
    while (position != nullptr) {
        CString key;
        CReprintPrinter* printer = nullptr;
        map.GetNextAssoc(position, key, printer);
        keys.push_back(key.Str());
    }
    return keys;
}

// Provides Windows NT 5 and two models, known by their driver names "Qor LX" and "Qor MX". LX has
// both optional values, 3 and 4; MX has the first one alone.
class PrinterListTest : public VellumTest {
protected:
    void SetUp() override {
        VellumTest::SetUp();
        // The system must be chosen before DetectWindows reads it into m_version.
        ASSERT_TRUE(quillon::SetWindowsVersion(quillon::KnownWindows::Nt5));
        m_version.DetectWindows();
        AddModel("LX", true, 3, 4);
        AddModel("MX", true, 1, std::nullopt);
    }
    // Loads the models first, because a printer is admitted by its driver's model and without
    // models none is enumerated. The checks are EXPECT because gtest's ASSERT can't be used in a
    // function that returns a value.
    std::unique_ptr<CPrinterList> Built() {
        auto list = std::make_unique<CPrinterList>(m_version);
        EXPECT_TRUE(list->LoadPrinterModels());
        EXPECT_TRUE(list->BuildPrinterList());
        return list;
    }
    COsVersion m_version;
};

TEST_F(PrinterListTest, ModelsWithoutPrintersGiveAnEmptyListAndAnEmptyChoice) {
    auto list = Built();
    EXPECT_TRUE(list->GetPrinters().IsEmpty());
    CString name = "Saved";
    // Having nothing to choose from counts as success and clears the saved name. Sorting reports
    // an empty list as FALSE instead.
    EXPECT_TRUE(list->ChoosePrinter(name));
    EXPECT_TRUE(name.IsEmpty());
    CStringArray sorted;
    EXPECT_FALSE(list->GetSortedPrinterNames(sorted));
}

TEST_F(PrinterListTest, NoModelsMeansNoEnumerationAndNoRefreshAdmission) {
    AddPrinter("Desk", "Qor LX");
    CPrinterList list(m_version);
    // LoadPrinterModels is deliberately not called here. The build succeeds without looking at the
    // spooler, so the installed names stay null.
    ASSERT_TRUE(list.BuildPrinterList());
    EXPECT_EQ(list.GetInstalledNames(), nullptr);
    CString name;
    // The refresh does enumerate, so Desk is counted as installed, but its driver matches no model
    // and it stays out of the list.
    EXPECT_TRUE(list.RefreshPrinters(name));
    EXPECT_EQ(list.GetInstalledCount(), 1);
    EXPECT_TRUE(list.GetPrinters().IsEmpty());
    EXPECT_TRUE(name.IsEmpty());
}

// Each rejected printer fails for one reason: a status bit, no status session, the letter case of
// the driver name, the print processor or a driver without a model.
TEST_F(PrinterListTest, OnlyEligiblePrintersAreAdmitted) {
    AddPrinter("Good", "Qor LX");
    AddPrinter("Flagged", "Qor LX", "WinPrint", true, 0x08);
    // 0xF7 is every bit of the low byte except 0x08. Admitting this printer and refusing the one
    // above shows that 0x08 alone decides.
    AddPrinter("OtherBits", "Qor LX", "WinPrint", true, 0xF7);
    AddPrinter("NoSession", "Qor LX", "WinPrint", false);
    AddPrinter("CaseDiffers", "qor LX");
    AddPrinter("Excluded", "Qor MX", "qordrv");
    AddPrinter("Foreign", "Acme 3000");
    // Connected from a print server: NT lists connections with the local printers.
    AddPrinterAt("Annex", "Qor LX", "Ne00:", PRINTER_ATTRIBUTE_NETWORK);
    auto list = Built();
    // The installed count covers all eight printers, whether admitted or not.
    EXPECT_EQ(list->GetInstalledCount(), 8);
    std::vector<std::string> keys = MapKeys(list->GetPrinters());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Annex", "Good", "OtherBits"}));
    const CReprintPrinter* good = list->GetPrinters().Lookup("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetDriverName(), CString("Qor LX"));
    // The flags are 1 for the model itself, 2 for its first value and 4 for its second, so LX has
    // 1 + 2 + 4 = 7.
    EXPECT_EQ(good->GetCaps().modelFlags, 7u);
    EXPECT_EQ(good->GetCaps().standardValue, 3u);
    EXPECT_EQ(good->GetCaps().jobCombineValue, 4u);

    PrinterCaps caps{};
    list->GetPrinterCaps("Good", &caps);
    EXPECT_EQ(caps.modelFlags, 7u);
    EXPECT_EQ(caps.jobCombineValue, 4u);
}

TEST_F(PrinterListTest, MapOrderFollowsTheBucketsAlsoForBytesAbove0x7F) {
    // Multi-byte names contain bytes with the top bit set, which enter the hash as negative
    // numbers. Plain ASCII names are mixed in so that both kinds share one map.
    const std::vector<std::string> names = {"プリンタA", "経理部", "Front", "ﾌﾟﾘﾝﾀ",
                                            "第２営業",  "Lab-3",  "倉庫"};
    for (const std::string& name : names)
        AddPrinter(name, "Qor LX");
    auto list = Built();
    EXPECT_EQ(MapKeys(list->GetPrinters()), IterationOrder(names));

    // With no saved name and no default, the first in that order is chosen.
    CString chosen;
    ASSERT_TRUE(list->ChoosePrinter(chosen));
    EXPECT_EQ(chosen.Str(), IterationOrder(names).front());
}

TEST_F(PrinterListTest, ChoosePrinterFallsBackInOrder) {
    AddPrinter("Alpha", "Qor LX");
    AddPrinter("Bravo", "Qor LX");
    AddPrinter("Charlie", "Qor LX");
    AddPrinter("Plain", "Acme 3000");
    // Bravo falls in bucket 8, Alpha in 11 and Charlie in 12, so Bravo comes first although Alpha
    // was added before it.
    const std::string first = IterationOrder({"Alpha", "Bravo", "Charlie"}).front();
    struct Case {
        const char* what;
        std::string saved;
        std::string device;
        std::string expected;
    };
    // The order is the saved name, then the default printer, then the first in map order. The
    // default is the part of the device entry before the first comma, and it counts only if that
    // printer is in the list.
    const Case cases[] = {
        {"saved name kept over the default", "Bravo", "Charlie,Qor LX,LPT1:", "Bravo"},
        {"saved gone, default is a reprint printer", "Gone", "Charlie,Qor LX,LPT1:", "Charlie"},
        {"empty saved, default is a reprint printer", "", "Alpha,Qor LX,LPT1:", "Alpha"},
        {"default not a reprint printer", "Gone", "Plain,Acme 3000,LPT1:", first},
        {"no default at all", "", "", first},
    };
    // One list serves all the cases. The device entry changes between calls, so ChoosePrinter has
    // to read it anew each time.
    auto list = Built();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDeviceEntry(c.device);
        CString name = c.saved.c_str();
        EXPECT_TRUE(list->ChoosePrinter(name));
        EXPECT_EQ(name.Str(), c.expected);
    }
}

TEST_F(PrinterListTest, ASingleReprintPrinterIsChosenWhateverWasSaved) {
    AddPrinter("Only", "Qor LX");
    AddPrinter("Plain", "Acme 3000");
    auto list = Built();
    // The saved names are empty, a printer that is installed but not in the list, and one that
    // does not exist. With a single candidate none of them matters.
    for (const char* saved : {"", "Plain", "Elsewhere"}) {
        SCOPED_TRACE(saved);
        CString name = saved;
        EXPECT_TRUE(list->ChoosePrinter(name));
        EXPECT_EQ(name, CString("Only"));
    }
}

TEST_F(PrinterListTest, RenameOfAReprintPrinterCarriesItsRecordUntested) {
    AddPrinter("P", "Qor LX");
    AddPrinter("R", "Qor MX");
    auto list = Built();
    ASSERT_EQ(list->GetPrinters().GetCount(), 2);
    // The new name is unknown to statmon, so only an untested take-over can admit it.
    ASSERT_EQ(quillon::spooler::RenamePrinter("P", "Q"), quillon::spooler::Result::Ok);
    CString name = "R";
    EXPECT_TRUE(list->RefreshPrinters(name));
    // The renamed printer becomes the current one, even though R was passed in and is still
    // listed.
    EXPECT_EQ(name, CString("Q"));
    EXPECT_EQ(list->GetPrinters().Lookup("P"), nullptr);
    const CReprintPrinter* renamed = list->GetPrinters().Lookup("Q");
    ASSERT_NE(renamed, nullptr);
    // The record's own name has to change along with its key in the map; the driver and the
    // capabilities stay those of P.
    EXPECT_EQ(renamed->GetPrinterName(), CString("Q"));
    EXPECT_EQ(renamed->GetDriverName(), CString("Qor LX"));
    EXPECT_EQ(renamed->GetCaps().modelFlags, 7u);
}

TEST_F(PrinterListTest, RenameOfAnOtherPrinterChangesNothing) {
    AddPrinter("R", "Qor LX");
    AddPrinter("Plain", "Acme 3000");
    auto list = Built();
    // One non-reprint printer goes and a reprint-capable one comes in the same notice.
    ASSERT_EQ(quillon::spooler::RemovePrinter("Plain"), quillon::spooler::Result::Ok);
    // One name gone and one arrived looks just like a rename. Plain had no record to carry over,
    // so Capable is not admitted although it would pass the tests.
    AddPrinter("Capable", "Qor LX");
    CString name = "R";
    EXPECT_TRUE(list->RefreshPrinters(name));
    EXPECT_EQ(name, CString("R"));
    EXPECT_EQ(MapKeys(list->GetPrinters()), std::vector<std::string>{"R"});
}

TEST_F(PrinterListTest, AddedPrintersAreTestedAndThenChosenFrom) {
    AddPrinter("Old", "Qor LX");
    auto list = Built();
    // Names arrive and none disappears, so this can't be taken for a rename and the newcomers are
    // tested one by one. NewFlagged fails on bit 0x08 but still counts as installed.
    AddPrinter("New1", "Qor LX");
    AddPrinter("New2", "Qor MX");
    AddPrinter("NewFlagged", "Qor MX", "WinPrint", true, 0x08);
    CString name = "Old";
    EXPECT_TRUE(list->RefreshPrinters(name));
    std::vector<std::string> keys = MapKeys(list->GetPrinters());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"New1", "New2", "Old"}));
    EXPECT_EQ(name, CString("Old"));
    EXPECT_EQ(list->GetInstalledCount(), 4);
}

TEST_F(PrinterListTest, CurrentPrinterRemovedWithAnotherFallsBackToTheDefault) {
    AddPrinter("A", "Qor LX");
    AddPrinter("B", "Qor LX");
    AddPrinter("C", "Qor LX");
    AddPrinter("D", "Qor LX");
    auto list = Built();
    SetDeviceEntry("D,Qor LX,LPT1:");
    // Two names gone and none arrived is a plain removal. The current name A no longer has a
    // record, so the choice moves on to the default printer.
    ASSERT_EQ(quillon::spooler::RemovePrinter("A"), quillon::spooler::Result::Ok);
    ASSERT_EQ(quillon::spooler::RemovePrinter("B"), quillon::spooler::Result::Ok);
    CString name = "A";
    EXPECT_TRUE(list->RefreshPrinters(name));
    EXPECT_EQ(name, CString("D"));
    EXPECT_EQ(list->GetPrinters().GetCount(), 2);
}

TEST_F(PrinterListTest, RefreshWithoutChangeStillChooses) {
    AddPrinter("A", "Qor LX");
    auto list = Built();
    // The empty name stands for no current printer. Choosing must run even when the installed
    // names are unchanged, or it would stay empty.
    CString name;
    EXPECT_TRUE(list->RefreshPrinters(name));
    EXPECT_EQ(name, CString("A"));
}

TEST_F(PrinterListTest, EveryPrinterRemovedEmptiesTheList) {
    AddPrinter("A", "Qor LX");
    AddPrinter("B", "Qor LX");
    auto list = Built();
    ASSERT_EQ(quillon::spooler::RemovePrinter("A"), quillon::spooler::Result::Ok);
    ASSERT_EQ(quillon::spooler::RemovePrinter("B"), quillon::spooler::Result::Ok);
    CString name = "A";
    EXPECT_TRUE(list->RefreshPrinters(name));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(list->GetPrinters().IsEmpty());
    // With no printer left the names are null, not an empty array, so callers have to check the
    // pointer before using it.
    EXPECT_EQ(list->GetInstalledNames(), nullptr);
    EXPECT_EQ(list->GetInstalledCount(), 0);
}

TEST_F(PrinterListTest, SortedNamesFollowTheLocaleCollation) {
    // Byte order would put "Bravo" before "alpha" and the kanji before the katakana.
    const std::vector<std::string> names = {"Zulu", "経理", "alpha", "プリンタ", "Mike", "Bravo"};
    for (const std::string& name : names)
        AddPrinter(name, "Qor LX");
    auto list = Built();
    CStringArray sorted;
    // The map yields names in bucket order, so this order can come only from the sort. Letter case
    // does not separate "alpha" from "Bravo" here.
    ASSERT_TRUE(list->GetSortedPrinterNames(sorted));
    std::vector<std::string> got;
    for (int i = 0; i < sorted.GetSize(); ++i)
        got.push_back(sorted[i].Str());
    EXPECT_EQ(got,
              (std::vector<std::string>{"alpha", "Bravo", "Mike", "Zulu", "プリンタ", "経理"}));
}

TEST_F(PrinterListTest, PrintersAddedByARefreshAreEachTestedTwice) {
    // The scripted stand-in logs every session; it is held loaded so that it keeps its items.
    UseFakeStatusManager("scripted");
    HMODULE held = LoadLibraryA("STATMON.DLL");
    ASSERT_NE(held, nullptr);
    // A readable value of 0 lets the printers pass the status check. They are added without a
    // status entry of their own, so this item answers for them.
    FakeItem(kPrinterExtStatus, quillon::statmon::EncodeDword(0));
    AddPrinter("Old", "Qor LX", "WinPrint", false);
    auto list = Built();
    AddPrinter("New1", "Qor LX", "WinPrint", false);
    AddPrinter("New2", "Qor MX", "WinPrint", false);
    // Building the list has already logged sessions for Old, so the log is compared from this
    // point on.
    const std::string before = FakeCallLog();
    CString name = "Old";
    EXPECT_TRUE(list->RefreshPrinters(name));
    // Two short sessions for each new printer: the first check, then the second one.
    EXPECT_EQ(FakeCallLog().substr(before.size()), "open close open close open close open close ");
    std::vector<std::string> keys = MapKeys(list->GetPrinters());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"New1", "New2", "Old"}));
    // The list goes first, while the library it works with is still held loaded.
    list.reset();
    FreeLibrary(held);
}

// Names too long for a string's inline buffer, so that every copy of them allocates.
constexpr char kLongP[] = "Reprint printer P on the second floor";
constexpr char kLongQ[] = "Reprint printer Q on the second floor";
constexpr char kLongR[] = "Reprint printer R by the east stairs";

// A refresh whose allocation number n fails. False when the failure came out of a platform call
// as an exception (the registry and spooler stand-ins do not turn it into an error code); the
// list's own handling is then not what is looked at.
bool RefreshFailingAt(long n, CPrinterList& list, CString& name, BOOL& result, bool& failed) {
    // The fault is in force until this function returns, so the caller's own checks can allocate
    // again.
    quillon::testing::FailingAllocation fail(n);
    try {
        result = list.RefreshPrinters(name);
    } catch (const std::bad_alloc&) {
        failed = true;
        return false;
    }
    // False here means that the refresh finished before reaching allocation n, which tells the
    // calling loops to stop.
    failed = fail.Failed();
    return true;
}

// Fails allocation 0, then 1 and so on during the refresh after a rename, and accepts a fixed set
// of outcomes. Each round builds a fresh list and names the printer back to P at its end, so that
// all rounds start alike.
TEST_F(PrinterListTest, RenameThatRunsOutOfMemoryDropsTheRecordOnceAndEmptiesTheName) {
    AddPrinter(kLongP, "Qor LX");
    AddPrinter(kLongR, "Qor MX");
    bool renameFailed = false;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        auto list = Built();
        ASSERT_EQ(quillon::spooler::RenamePrinter(kLongP, kLongQ), quillon::spooler::Result::Ok);
        // The short name matches no printer in the list, so whatever name comes back was set by
        // the refresh.
        CString name = "R";
        BOOL result = FALSE;
        bool failed = false;
        if (!RefreshFailingAt(n, *list, name, result, failed)) {
            // An enumeration ended by an exception leaves the list as it was.
            EXPECT_EQ(list->GetInstalledCount(), 2);
            EXPECT_NE(list->GetPrinters().Lookup(kLongP), nullptr);
            EXPECT_NE(list->GetPrinters().Lookup(kLongR), nullptr);
            ASSERT_EQ(quillon::spooler::RenamePrinter(kLongQ, kLongP),
                      quillon::spooler::Result::Ok);
            continue;
        }
        // Once the refresh has returned, with success or not, no record may remain under the old
        // name.
        EXPECT_EQ(list->GetPrinters().Lookup(kLongP), nullptr);
        const CReprintPrinter* renamed = list->GetPrinters().Lookup(kLongQ);
        // The branches are told apart by what was lost: the whole enumeration, the recording of
        // the new name, nothing, or the take-over of the record. The last one alone makes the
        // refresh return FALSE.
        if (list->GetInstalledCount() == 0) {
            // The enumeration itself ran out: taken as no printers.
            EXPECT_TRUE(result);
            EXPECT_TRUE(list->GetPrinters().IsEmpty());
            EXPECT_TRUE(name.IsEmpty());
        } else if (result && renamed == nullptr) {
            // The new name could not be recorded and was ignored: P went as removed.
            EXPECT_EQ(name, CString(kLongR));
            EXPECT_NE(list->GetPrinters().Lookup(kLongR), nullptr) << "the other printer stays";
        } else if (result) {
            EXPECT_EQ(renamed->GetPrinterName(), CString(kLongQ));
            EXPECT_EQ(name, CString(kLongQ));
            EXPECT_NE(list->GetPrinters().Lookup(kLongR), nullptr) << "the other printer stays";
        } else {
            EXPECT_EQ(renamed, nullptr);
            EXPECT_TRUE(name.IsEmpty());
            EXPECT_NE(list->GetPrinters().Lookup(kLongR), nullptr) << "the other printer stays";
            // Remembers that the take-over failure occurred at least once; otherwise the loop
            // could pass without ever reaching that branch.
            renameFailed = true;
        }
        ASSERT_EQ(quillon::spooler::RenamePrinter(kLongQ, kLongP), quillon::spooler::Result::Ok);
        if (!failed)
            break;
    }
    EXPECT_TRUE(renameFailed) << "no allocation of the take-over was made to fail";
}

// Removes two printers and adds one in the same refresh, so it is not taken for a rename and both
// the removal and the admission run under failing allocations.
TEST_F(PrinterListTest, RefreshThatRunsOutOfMemoryNeverKeepsARemovedPrinter) {
    const std::string goneA = std::string(kLongP) + " (gone)";
    const std::string goneB = std::string(kLongR) + " (gone)";
    const std::string kept = "Reprint printer that stays where it is";
    const std::string arriving = "Reprint printer that arrives meanwhile";
    AddPrinter(goneA, "Qor LX");
    AddPrinter(goneB, "Qor LX");
    AddPrinter(kept, "Qor MX");
    // The status entry exists before the spooler knows the printer, so inside the loop adding it
    // to the spooler is enough to make it eligible.
    AddStatusPrinter(arriving);
    SetDword(arriving, kPrinterExtStatus, 0);
    bool admittedAfterAFailure = false;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        auto list = Built();
        ASSERT_EQ(quillon::spooler::RemovePrinter(goneA), quillon::spooler::Result::Ok);
        ASSERT_EQ(quillon::spooler::RemovePrinter(goneB), quillon::spooler::Result::Ok);
        ASSERT_EQ(quillon::spooler::AddPrinter(arriving, "Qor LX", "LPT1:", "WinPrint", ""),
                  quillon::spooler::Result::Ok);
        CString name = goneA.c_str();
        BOOL result = FALSE;
        bool failed = false;
        if (!RefreshFailingAt(n, *list, name, result, failed)) {
            failed = true;
        } else {
            // Whatever ran out, a removed printer's record goes with it.
            EXPECT_EQ(list->GetPrinters().Lookup(goneA.c_str()), nullptr);
            EXPECT_EQ(list->GetPrinters().Lookup(goneB.c_str()), nullptr);
            // A name handed back with success must belong to a record in the list, because callers
            // look the record up by it.
            if (result && !name.IsEmpty())
                EXPECT_NE(list->GetPrinters().Lookup(name), nullptr) << name.Str();
            // Counts rounds in which an allocation failed and the new printer was still admitted.
            if (failed && result && list->GetPrinters().Contains(arriving.c_str()))
                admittedAfterAFailure = true;
        }
        // Puts the spooler back as it was before the round: the arrival goes and the two removed
        // printers return.
        ASSERT_EQ(quillon::spooler::RemovePrinter(arriving), quillon::spooler::Result::Ok);
        ASSERT_EQ(quillon::spooler::AddPrinter(goneA, "Qor LX", "LPT1:", "WinPrint", ""),
                  quillon::spooler::Result::Ok);
        ASSERT_EQ(quillon::spooler::AddPrinter(goneB, "Qor LX", "LPT1:", "WinPrint", ""),
                  quillon::spooler::Result::Ok);
        if (!failed)
            break;
    }
    // Running out while a removed name is recorded must not stop the new printer's admission.
    EXPECT_TRUE(admittedAfterAFailure);
}

TEST_F(PrinterListTest, UnreadableExtStatusKeepsThePrinterOut) {
    // No status item is set up for this printer, so reading its value fails. A failed read refuses
    // the printer instead of counting as 0.
    AddPrinter("Mute", "Qor LX", "WinPrint", false);
    UseFakeStatusManager("scripted");
    auto list = Built();
    EXPECT_TRUE(list->GetPrinters().IsEmpty());
}

TEST_F(PrinterListTest, ReplacingAMapEntryDeletesTheEarlierRecord) {
    // A record that counts its own destruction.
    static int destroyed = 0;
    // A class inside a function can't use the function's automatic variables, which is why the
    // counter is static.
    struct Counted : CReprintPrinter {
        using CReprintPrinter::CReprintPrinter;
        ~Counted() override { ++destroyed; }
    };
    // The static keeps its value if the test is run again in the same process.
    destroyed = 0;
    {
        CPrinterMap map;
        PrinterCaps caps{};
        map.SetAt("Same", new Counted(caps, "Qor LX", "Same"));
        map.SetAt("Same", new Counted(caps, "Qor MX", "Same"));
        // The map owns its records: the first one is deleted as soon as its key is set again, and
        // the count stays at 1.
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(map.GetCount(), 1);
        EXPECT_EQ(map.Lookup("Same")->GetDriverName(), CString("Qor MX"));
    }
    // The second record is deleted with the map at the end of the block.
    EXPECT_EQ(destroyed, 2);
}

} // namespace
} // namespace vellum::testing
