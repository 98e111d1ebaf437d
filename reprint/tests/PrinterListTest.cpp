#include <algorithm>
#include <vector>

#include "platform/nls/Nls.h"
#include "platform/spooler/Spooler.h"
#include "reprint/PrinterList.h"
#include "reprint/tests/VellumFixture.h"
#include "shared/StatusItems.h"

namespace vellum::testing {
namespace {

using quillon::status::kPrinterExtStatus;

// The maps' bucket of a name, computed here on its own: h = 33h + the byte as a signed number.
unsigned Bucket(const std::string& name) {
    std::uint32_t h = 0;
    for (char c : name)
        h = 33 * h + static_cast<std::uint32_t>(static_cast<signed char>(c));
    return h % 17;
}

// The iteration order of names added in the given order: by bucket, later additions first.
std::vector<std::string> IterationOrder(const std::vector<std::string>& added) {
    std::vector<std::string> order;
    for (unsigned bucket = 0; bucket < 17; ++bucket)
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            if (Bucket(*it) == bucket)
                order.push_back(*it);
    return order;
}

std::vector<std::string> MapKeys(const CPrinterMap& map) {
    std::vector<std::string> keys;
    POSITION position = map.GetStartPosition();
    while (position != nullptr) {
        CString key;
        CReprintPrinter* printer = nullptr;
        map.GetNextAssoc(position, key, printer);
        keys.push_back(key.Str());
    }
    return keys;
}

class PrinterListTest : public VellumTest {
protected:
    void SetUp() override {
        VellumTest::SetUp();
        ASSERT_TRUE(quillon::SetWindowsVersion(quillon::KnownWindows::Nt5));
        m_version.DetectWindows();
        AddModel("LX", true, 3, 4);
        AddModel("MX", true, 1, std::nullopt);
    }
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
    EXPECT_TRUE(list->ChoosePrinter(name));
    EXPECT_TRUE(name.IsEmpty());
    CStringArray sorted;
    EXPECT_FALSE(list->GetSortedPrinterNames(sorted));
}

TEST_F(PrinterListTest, NoModelsMeansNoEnumerationAndNoRefreshAdmission) {
    AddPrinter("Desk", "Qor LX");
    CPrinterList list(m_version);
    ASSERT_TRUE(list.BuildPrinterList());
    EXPECT_EQ(list.GetInstalledNames(), nullptr);
    CString name;
    EXPECT_TRUE(list.RefreshPrinters(name));
    EXPECT_EQ(list.GetInstalledCount(), 1);
    EXPECT_TRUE(list.GetPrinters().IsEmpty());
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(PrinterListTest, OnlyEligiblePrintersAreAdmitted) {
    AddPrinter("Good", "Qor LX");
    AddPrinter("Flagged", "Qor LX", "WinPrint", true, 0x08);
    AddPrinter("OtherBits", "Qor LX", "WinPrint", true, 0xF7);
    AddPrinter("NoSession", "Qor LX", "WinPrint", false);
    AddPrinter("CaseDiffers", "qor LX");
    AddPrinter("Excluded", "Qor MX", "qordrv");
    AddPrinter("Foreign", "Acme 3000");
    auto list = Built();
    EXPECT_EQ(list->GetInstalledCount(), 7);
    std::vector<std::string> keys = MapKeys(list->GetPrinters());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"Good", "OtherBits"}));
    const CReprintPrinter* good = list->GetPrinters().Lookup("Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetDriverName(), CString("Qor LX"));
    EXPECT_EQ(good->GetCaps().modelFlags, 7u);
    EXPECT_EQ(good->GetCaps().standardValue, 3u);
    EXPECT_EQ(good->GetCaps().jobCombineValue, 4u);

    PrinterCaps caps{};
    list->GetPrinterCaps("Good", &caps);
    EXPECT_EQ(caps.modelFlags, 7u);
    EXPECT_EQ(caps.jobCombineValue, 4u);
}

TEST_F(PrinterListTest, MapOrderFollowsTheBucketsAlsoForBytesAbove0x7F) {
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
    const std::string first = IterationOrder({"Alpha", "Bravo", "Charlie"}).front();
    struct Case {
        const char* what;
        std::string saved;
        std::string device;
        std::string expected;
    };
    const Case cases[] = {
        {"saved name kept over the default", "Bravo", "Charlie,Qor LX,LPT1:", "Bravo"},
        {"saved gone, default is a reprint printer", "Gone", "Charlie,Qor LX,LPT1:", "Charlie"},
        {"empty saved, default is a reprint printer", "", "Alpha,Qor LX,LPT1:", "Alpha"},
        {"default not a reprint printer", "Gone", "Plain,Acme 3000,LPT1:", first},
        {"no default at all", "", "", first},
    };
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
    EXPECT_EQ(name, CString("Q"));
    EXPECT_EQ(list->GetPrinters().Lookup("P"), nullptr);
    const CReprintPrinter* renamed = list->GetPrinters().Lookup("Q");
    ASSERT_NE(renamed, nullptr);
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
    AddPrinter("Capable", "Qor LX");
    CString name = "R";
    EXPECT_TRUE(list->RefreshPrinters(name));
    EXPECT_EQ(name, CString("R"));
    EXPECT_EQ(MapKeys(list->GetPrinters()), std::vector<std::string>{"R"});
}

TEST_F(PrinterListTest, AddedPrintersAreTestedAndThenChosenFrom) {
    AddPrinter("Old", "Qor LX");
    auto list = Built();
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
    EXPECT_EQ(list->GetInstalledNames(), nullptr);
    EXPECT_EQ(list->GetInstalledCount(), 0);
}

TEST_F(PrinterListTest, SortedNamesFollowTheLocaleCollation) {
    const std::vector<std::string> names = {"Zulu", "alpha", "Mike", "経理", "Bravo"};
    for (const std::string& name : names)
        AddPrinter(name, "Qor LX");
    auto list = Built();
    CStringArray sorted;
    ASSERT_TRUE(list->GetSortedPrinterNames(sorted));
    ASSERT_EQ(sorted.GetSize(), 5);
    for (int i = 0; i + 1 < sorted.GetSize(); ++i) {
        SCOPED_TRACE(sorted[i].Str());
        EXPECT_NE(CompareStringA(LOCALE_JAPANESE, 0, sorted[i + 1], -1, sorted[i], -1),
                  CSTR_LESS_THAN);
    }
}

TEST_F(PrinterListTest, UnreadableExtStatusKeepsThePrinterOut) {
    AddPrinter("Mute", "Qor LX", "WinPrint", false);
    UseFakeStatusManager("scripted");
    auto list = Built();
    EXPECT_TRUE(list->GetPrinters().IsEmpty());
}

TEST_F(PrinterListTest, ReplacingAMapEntryDeletesTheEarlierRecord) {
    // A record that counts its own destruction.
    static int destroyed = 0;
    struct Counted : CReprintPrinter {
        using CReprintPrinter::CReprintPrinter;
        ~Counted() override { ++destroyed; }
    };
    destroyed = 0;
    {
        CPrinterMap map;
        PrinterCaps caps{};
        map.SetAt("Same", new Counted(caps, "Qor LX", "Same"));
        map.SetAt("Same", new Counted(caps, "Qor MX", "Same"));
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(map.GetCount(), 1);
        EXPECT_EQ(map.Lookup("Same")->GetDriverName(), CString("Qor MX"));
    }
    EXPECT_EQ(destroyed, 2);
}

} // namespace
} // namespace vellum::testing
