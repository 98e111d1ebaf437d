// The report list's scroll bars: when they stand, where their parts are, what a press on each of
// them, a drag, a held button and the wheel send the list, and that the rows and the header drawn
// follow.

#include "platform/ui/controls/tests/MessageLog.h"
#include "platform/ui/user/Testing.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace quillon::controls::testing {
namespace {

namespace ui = quillon::ui::testing;

constexpr int kList = 1037;
constexpr int kRowHeight = 12;
constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

// What arrives at the list itself: the WM_VSCROLL and WM_HSCROLL requests its own bars send it.
std::map<HWND, std::vector<Heard>>& Arrivals() {
    // Keyed by window because a window procedure is a plain function with no fixture to reach.
    // Entries are dropped at WM_NCDESTROY.
    static std::map<HWND, std::vector<Heard>> arrivals;
    return arrivals;
}
std::map<HWND, WNDPROC>& Originals() {
    static std::map<HWND, WNDPROC> originals;
    return originals;
}

// Notes the scroll requests and then passes every message on to the procedure it replaced, so the
// list still scrolls. The record therefore shows what was asked for, while Top() and ScrolledBy()
// show what came of it.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
        Heard heard;
        heard.message = message;
        heard.code = LOWORD(wParam);
        // The high word carries the thumb's position for SB_THUMBTRACK and SB_THUMBPOSITION, which
        // limits it to 16 bits.
        heard.a = HIWORD(wParam);
        heard.b = lParam;
        Arrivals()[hwnd].push_back(heard);
    }
    // Read before the entry is erased below, because the final call still needs it.
    const WNDPROC original = Originals()[hwnd];
    // This is the last message a window gets. Putting the old procedure back and erasing both
    // entries keeps a later window with a reused handle value from inheriting them.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        Originals().erase(hwnd);
        Arrivals().erase(hwnd);
    }
    return CallWindowProcA(original, hwnd, message, wParam, lParam);
}

// The position is left open unless a test names it, as it has meaning for the thumb codes alone.
// The lParam is expected to be 0, as it is from a window's standard bar; a separate scroll bar
// control would send its handle.
Expect Scroll(WORD code, LONG_PTR pos = kAny) {
    return Expect{WM_VSCROLL, code, pos, 0};
}

Expect ScrollAcross(WORD code, LONG_PTR pos = kAny) {
    return Expect{WM_HSCROLL, code, pos, 0};
}

// Puts a report list in a parent that answers its owner-draw questions and watches it from two
// sides: RecordingProc notes the requests reaching the list, and the parent's log shows whether
// anything leaked out. The helpers measure the live control and the system metrics, so expected
// values follow the header's and the bars' real sizes.
class ListViewScrollTest : public ControlTest {
protected:
    // The panel's document list: 437 x 76 with a sunken edge, owner-drawn rows 12 high.
    void SetUp() override {
        // Set before the list is made, because an LVS_OWNERDRAWFIXED list asks for its row height
        // while it is being created. An answer set later would come too late to make the rows 12
        // high.
        m_parent.SetAnswer([this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message == WM_MEASUREITEM) {
                reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kRowHeight;
                result = TRUE;
                return true;
            }
            // Drawing is noted but not claimed: true is returned for WM_MEASUREITEM alone. A row
            // drawn twice keeps its latest rectangle, so tests clear the maps before the paint
            // they compare.
            if (message == WM_DRAWITEM) {
                const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
                m_drawnTops[static_cast<int>(dis->itemID)] = dis->rcItem.top;
                m_drawnLefts[static_cast<int>(dis->itemID)] = dis->rcItem.left;
            }
            return false;
        });
        m_list =
            m_parent.AddControl(WC_LISTVIEWA, "List1",
                                LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED,
                                kList, 10, 10, 437, 76, WS_EX_CLIENTEDGE);
        // The columns add up to 400, less than the 433 of the client area, so the tests of this
        // fixture deal with the vertical bar alone.
        AddColumn(0, "name", 300);
        AddColumn(1, "pages", 100);
        // The call returns the procedure it replaces. RecordingProc looks it up for each message,
        // so it has to be stored before the list gets another one.
        Originals()[m_list] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
        Pump();
        // The parent has to listen for scrolling too; otherwise the later checks that its log is
        // empty would prove nothing about it.
        m_parent.Listen({WM_VSCROLL, WM_HSCROLL});
        m_parent.Clear();
    }

    void AddColumn(int i, const char* text, int cx) {
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<char*>(text);
        column.cx = cx;
        column.iSubItem = i;
        SendMessageA(m_list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&column));
    }

    // Inserts at indexes 0 to rows - 1. On a list that already has rows the new ones land in
    // front, which suits the callers that top up, as they depend on the count and not on which row
    // is which.
    void Fill(int rows) {
        for (int i = 0; i < rows; ++i) {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = const_cast<char*>("row");
            item.lParam = i;
            SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    }

    int Count() { return static_cast<int>(SendMessageA(m_list, LVM_GETITEMCOUNT, 0, 0)); }
    int Top() { return static_cast<int>(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0)); }
    int PerPage() { return static_cast<int>(SendMessageA(m_list, LVM_GETCOUNTPERPAGE, 0, 0)); }
    // Windows keeps WS_VSCROLL in the style while the standard bar is shown, so the style tells
    // whether it stands.
    bool BarShown() { return (GetWindowLongA(m_list, GWL_STYLE) & WS_VSCROLL) != 0; }
    RECT Client() {
        RECT rc{};
        GetClientRect(m_list, &rc);
        return rc;
    }
    int HeaderHeight() {
        RECT rc{};
        GetWindowRect(reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0)), &rc);
        return rc.bottom - rc.top;
    }
    // LVM_SCROLL moves by a distance in pixels, so row 0 is brought into view first to give a
    // known start: ScrollTo(5) then scrolls 5 * 12 = 60. The top must not exceed the row count
    // less a page. A failed ASSERT here leaves this helper but not the calling test.
    void ScrollTo(int top) {
        SendMessageA(m_list, LVM_ENSUREVISIBLE, 0, FALSE);
        SendMessageA(m_list, LVM_SCROLL, 0, top * kRowHeight);
        ASSERT_EQ(Top(), top);
    }
    // A point on the bar in the list's client coordinates: right of the client area, `y` down
    // from the bar's top.
    POINT OnBar(int y) { return POINT{Client().right + GetSystemMetrics(SM_CXVSCROLL) / 2, y}; }
    // A reference to the live record, so clear() on it starts a new count. The first use for a
    // window creates an empty entry.
    std::vector<Heard>& Requests() { return Arrivals()[m_list]; }
    // The row of the bar's middle column where the thumb's bottom edge lies (its only dark
    // pixel inside the track), in bar coordinates; -1 when none is drawn.
    int ThumbBottom() {
        Pump();
        // The pixels are read from the screen image, so pending painting has to be finished first.
        UpdateWindow(m_parent.Window());
        // The bar lies outside the client area, so a window DC is needed. Its origin is the
        // window's corner, and `origin` supplies the shift from client coordinates.
        HDC dc = GetWindowDC(m_list);
        RECT window{};
        GetWindowRect(m_list, &window);
        POINT origin{0, 0};
        ClientToScreen(m_list, &origin);
        const int x = origin.x - window.left + Client().right + GetSystemMetrics(SM_CXVSCROLL) / 2;
        const int top = origin.y - window.top;
        const int arrow = GetSystemMetrics(SM_CYVSCROLL);
        int found = -1;
        // The arrows are left out because they have dark edges of their own. The last match wins,
        // and y + 1 makes the result the first row below the thumb.
        for (int y = arrow; y < Client().bottom - arrow; ++y) {
            if (GetPixel(dc, x, top + y) == GetSysColor(COLOR_3DDKSHADOW)) {
                found = y + 1;
            }
        }
        ReleaseDC(m_list, dc);
        return found;
    }

    Parent m_parent{600, 300};
    HWND m_list = nullptr;
    // Row index to the top of the rectangle handed out with WM_DRAWITEM; m_drawnLefts holds the
    // left edge in the same way.
    std::map<int, LONG> m_drawnTops;
    std::map<int, LONG> m_drawnLefts;
};

TEST_F(ListViewScrollTest, BarStandsOnlyWhileRowsOutnumberThePageAndTakesItsWidthInside) {
    const RECT empty = Client();
    // 437 x 76 less the 2-pixel sunken edge; the header's height and 12-pixel rows.
    ASSERT_EQ(empty.right, 433);
    ASSERT_EQ(empty.bottom, 72);
    // Whole rows only: the division drops a row that is partly shown at the bottom.
    const int perPage = PerPage();
    ASSERT_EQ(perPage, (72 - HeaderHeight()) / kRowHeight);
    ASSERT_GE(perPage, 2);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);

    // The cases run on one list, growing to 20 rows and shrinking again, so the bar has to go as
    // well as come. A page exactly full is met from both directions and must show no bar.
    struct Case {
        int rows;
        bool shown;
    } cases[] = {{0, false}, {perPage, false}, {perPage + 1, true},
                 {20, true}, {perPage, false}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        while (Count() > c.rows) {
            // Taking the last row each time keeps the remaining indexes unchanged.
            SendMessageA(m_list, LVM_DELETEITEM, static_cast<WPARAM>(Count() - 1), 0);
        }
        if (Count() < c.rows) {
            Fill(c.rows - Count());
        }
        EXPECT_EQ(BarShown(), c.shown);
        EXPECT_EQ(Client().right, 433 - (c.shown ? bar : 0));
        EXPECT_EQ(Client().bottom, 72);
        // The control keeps its place and size: the bar is inside it.
        RECT window{};
        GetWindowRect(m_list, &window);
        EXPECT_EQ(window.right - window.left, 437);
        EXPECT_EQ(window.bottom - window.top, 76);
        // The vertical bar takes width and no height, so the page must stay the same with and
        // without it.
        EXPECT_EQ(SendMessageA(m_list, LVM_GETCOUNTPERPAGE, 0, 0), perPage);
        HWND header = reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0));
        RECT headerRect{};
        GetClientRect(header, &headerRect);
        EXPECT_EQ(headerRect.right, Client().right) << "the header stops at the bar";
    }
    SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_FALSE(BarShown());
    EXPECT_TRUE(m_parent.Log().empty()) << "the parent hears no scrolling";
}

TEST_F(ListViewScrollTest, APressOnAnArrowOrTheTrackScrollsARowOrAPage) {
    Fill(20);
    const int perPage = PerPage();
    const int last = 20 - perPage;
    const int height = Client().bottom;
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The points lie in the middle of an arrow, or 2 pixels inside the track beside it, where the
    // thumb is not: at the top it leaves the lower end free, at the last page the upper end. The
    // last two cases show that a request is still sent at an end, though the list does not move.
    struct Case {
        const char* what;
        int top;
        int y;
        WORD request;
        int expected;
    } cases[] = {
        {"down arrow", 0, height - arrow / 2, SB_LINEDOWN, 1},
        {"up arrow", 5, arrow / 2, SB_LINEUP, 4},
        {"track below the thumb", 0, height - arrow - 2, SB_PAGEDOWN, perPage},
        {"track above the thumb", last, arrow + 2, SB_PAGEUP, last - perPage},
        {"up arrow at the top", 0, arrow / 2, SB_LINEUP, 0},
        {"down arrow at the end", last, height - arrow / 2, SB_LINEDOWN, last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScrollTo(c.top);
        // ScrollTo has just moved the list; what is compared below must come from the click alone.
        Requests().clear();

        ui::Click(m_list, OnBar(c.y));
        Pump();

        EXPECT_TRUE(SequenceIs(Requests(), {Scroll(c.request), Scroll(SB_ENDSCROLL)}));
        EXPECT_EQ(Top(), c.expected);
        // A press that kept the capture would go on taking the mouse from other windows.
        EXPECT_EQ(GetCapture(), nullptr) << "the press ended with the button";
    }
    EXPECT_TRUE(m_parent.Log().empty()) << "the list's own bar tells only the list";
}

TEST_F(ListViewScrollTest, DraggingTheThumbScrollsAsItMovesAndStopsAtTheEnds) {
    Fill(20);
    const int last = 20 - PerPage();
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const int track = Client().bottom - 2 * arrow;
    // The thumb takes the page's share of the track, at least half an arrow. What is left is the
    // distance its top edge can travel.
    const int room = track - std::max(track * PerPage() / 20, arrow / 2); // less the thumb
    // With less than a pixel a row, some positions could not be reached by dragging.
    ASSERT_GT(room, last) << "a thumb that moves at least a pixel a row";
    Requests().clear();

    // Taken 3 pixels below its top edge, pulled down by the whole track and then some.
    ui::Drag(m_list, OnBar(arrow + 3), OnBar(arrow + 3 + room + 20), 4);
    Pump();

    // At least one tracking request, the final position and the end of scrolling. The loop below
    // leaves the last two out, and i + 2 < size() does so without subtracting from an unsigned
    // size.
    ASSERT_GE(Requests().size(), 3u);
    std::vector<LONG_PTR> tracked;
    for (size_t i = 0; i + 2 < Requests().size(); ++i) {
        EXPECT_EQ(Requests()[i].code, SB_THUMBTRACK) << i;
        tracked.push_back(Requests()[i].a);
    }
    EXPECT_TRUE(std::is_sorted(tracked.begin(), tracked.end()));
    EXPECT_EQ(tracked.back(), last) << "dragged past the end it stops at the last page";
    const std::vector<Heard> ending(Requests().end() - 2, Requests().end());
    EXPECT_TRUE(SequenceIs(ending, {Scroll(SB_THUMBPOSITION, last), Scroll(SB_ENDSCROLL)}));
    EXPECT_EQ(Top(), last);

    // And back up past the top edge.
    Requests().clear();
    // At the last page the thumb's top edge is a full `room` below the up arrow, and the grab is 2
    // pixels inside it.
    const int thumbTop = arrow + room;
    ui::Drag(m_list, OnBar(thumbTop + 2), OnBar(-30), 4);
    Pump();
    // One request comes on the way and one at 0. The pointer goes on to 30 pixels above the bar,
    // but staying at 0 brings no further tracking request.
    EXPECT_TRUE(SequenceIs(Requests(), {Scroll(SB_THUMBTRACK), Scroll(SB_THUMBTRACK, 0),
                                        Scroll(SB_THUMBPOSITION, 0), Scroll(SB_ENDSCROLL)}));
    EXPECT_EQ(Top(), 0);
}

TEST_F(ListViewScrollTest, AHeldArrowRepeatsWhileThePointerStaysOnIt) {
    // The test clock has to be in place before the press starts the repeat timing; from then on
    // time passes through AdvanceClock.
    ui::UseTestClock();
    Fill(20);
    const int height = Client().bottom;
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const POINT down = OnBar(height - arrow / 2);

    ui::PostMouse(m_list, WM_LBUTTONDOWN, down, MK_LBUTTON);
    Pump();
    EXPECT_EQ(Top(), 1) << "at once";
    // The first repeat is due at 250 ms: nothing at 249, a row at 250. After that 50 ms are enough
    // for the next.
    ui::AdvanceClock(249);
    Pump();
    EXPECT_EQ(Top(), 1) << "a pause before it repeats";
    ui::AdvanceClock(1);
    Pump();
    EXPECT_EQ(Top(), 2);
    ui::AdvanceClock(50);
    Pump();
    EXPECT_EQ(Top(), 3);
    // Off the arrow it waits; back on it, it goes on.
    ui::PostMouse(m_list, WM_MOUSEMOVE, OnBar(height / 2), MK_LBUTTON);
    // Twice the repeat interval passes with the pointer in the middle of the bar, and the list
    // must stand still although the button is down.
    ui::AdvanceClock(100);
    Pump();
    EXPECT_EQ(Top(), 3);
    ui::PostMouse(m_list, WM_MOUSEMOVE, down, MK_LBUTTON);
    ui::AdvanceClock(50);
    Pump();
    EXPECT_EQ(Top(), 4);
    ui::PostMouse(m_list, WM_LBUTTONUP, down, 0);
    Pump();
    ui::AdvanceClock(500);
    Pump();
    EXPECT_EQ(Top(), 4) << "let go, it stops";
    // Four rows, four requests: the press, 250 ms, 50 ms later, and once after the pointer came
    // back. The pause off the arrow adds none.
    EXPECT_TRUE(
        SequenceIs(Requests(), {Scroll(SB_LINEDOWN), Scroll(SB_LINEDOWN), Scroll(SB_LINEDOWN),
                                Scroll(SB_LINEDOWN), Scroll(SB_ENDSCROLL)}));
}

TEST_F(ListViewScrollTest, AHeldTrackPagesUntilTheThumbReachesThePointer) {
    ui::UseTestClock();
    Fill(20);
    const int perPage = PerPage();
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // One pixel above the down arrow, a place the thumb covers when it stands at the end of the
    // track.
    const POINT nearEnd = OnBar(Client().bottom - arrow - 1);

    ui::PostMouse(m_list, WM_LBUTTONDOWN, nearEnd, MK_LBUTTON);
    Pump();
    // Twenty rounds are more than the list has pages, so paging that failed to stop would show up
    // as extra requests.
    for (int i = 0; i < 20; ++i) {
        ui::AdvanceClock(250);
        Pump();
    }
    ui::PostMouse(m_list, WM_LBUTTONUP, nearEnd, 0);
    Pump();

    // The last page holds the pointer under the thumb: the pages stop there.
    const int last = 20 - perPage;
    // Division rounded up, since a short last step still needs a request. With 3 rows a page, last
    // is 17 and (17 + 2) / 3 gives 6.
    const size_t pages = static_cast<size_t>((last + perPage - 1) / perPage);
    ASSERT_EQ(Requests().size(), pages + 1);
    for (size_t i = 0; i < pages; ++i) {
        EXPECT_EQ(Requests()[i].code, SB_PAGEDOWN) << i;
    }
    EXPECT_EQ(Requests().back().code, SB_ENDSCROLL);
    EXPECT_EQ(Top(), last);
}

TEST_F(ListViewScrollTest, EachWheelNotchScrollsThreeRows) {
    Fill(20);
    const int last = 20 - PerPage();
    const POINT inside{50, 40};
    // The cases build on one another. Half a notch moves nothing and is kept, so the list stays at
    // 3 until the second half brings it to 6. Five notches down from 3 ask for 18 and stop at the
    // last page; ten up stop at 0.
    struct Case {
        int delta;
        int expected;
    } cases[] = {
        {-WHEEL_DELTA, 3}, {-WHEEL_DELTA / 2, 3},    {-WHEEL_DELTA / 2, 6},
        {WHEEL_DELTA, 3},  {-5 * WHEEL_DELTA, last}, {10 * WHEEL_DELTA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        // The distance is a signed 16-bit value in the high word, so a negative delta has to pass
        // through WORD.
        ui::PostMouse(m_list, WM_MOUSEWHEEL, inside, MAKEWPARAM(0, static_cast<WORD>(c.delta)));
        Pump();
        EXPECT_EQ(Top(), c.expected);
    }
}

TEST_F(ListViewScrollTest, WheelOverAListThatFitsMovesNothing) {
    Fill(2);
    ui::PostMouse(m_list, WM_MOUSEWHEEL, POINT{50, 40}, MAKEWPARAM(0, static_cast<WORD>(-120)));
    Pump();
    EXPECT_EQ(Top(), 0);
    EXPECT_FALSE(BarShown());
}

TEST_F(ListViewScrollTest, KeyboardMovesKeepTheFocusedRowInView) {
    Fill(20);
    const int perPage = PerPage();
    SetFocus(m_list);
    // Row 0 is selected and focused by hand, so that the first key has a known row to move from.
    LVITEMA first{};
    first.state = kSelFocus;
    first.stateMask = kSelFocus;
    SendMessageA(m_list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
    // Each key starts where the one before it ended. VK_NEXT moves a page less one row: with 4
    // rows a page, focus goes from 2 to 5 and the top to 2, just enough to show row 5 last. VK_UP
    // then moves to 18, already in view, so the top stays.
    struct Case {
        int key;
        int focused;
        int top;
    } cases[] = {
        {VK_DOWN, 1, 0},
        {VK_DOWN, 2, 0},
        {VK_NEXT, 2 + perPage - 1, 2 + perPage - 1 - perPage + 1},
        {VK_END, 19, 20 - perPage},
        {VK_UP, 18, 20 - perPage},
        {VK_HOME, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ui::PressKey(m_list, c.key);
        Pump();
        EXPECT_EQ(SendMessageA(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED),
                  c.focused);
        EXPECT_EQ(Top(), c.top);
    }
}

TEST_F(ListViewScrollTest, ThumbIsAsLongAsThePageAndStandsWhereTheTopRowPutsIt) {
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    const int track = Client().bottom - 2 * arrow;
    // Every row count here has to exceed the page. The expected place divides by rows less a page,
    // and with nothing to scroll that would be 0.
    struct Case {
        int rows;
        int top;
        int length;
    } cases[] = {
        // Half the rows fit: half the track.
        {2 * PerPage(), 0, track / 2},
        {2 * PerPage(), PerPage(), track / 2},
        // Many rows: never shorter than half an arrow.
        {200, 0, arrow / 2},
        {200, 100, arrow / 2},
        {200, 200 - PerPage(), arrow / 2},
    };
    for (const Case& c : cases) {
        // The leading :: is needed because plain `testing` would name the enclosing
        // quillon::controls::testing.
        SCOPED_TRACE(::testing::Message() << c.rows << " rows from " << c.top);
        SendMessageA(m_list, LVM_DELETEALLITEMS, 0, 0);
        Fill(c.rows);
        ScrollTo(c.top);
        const int last = c.rows - PerPage();
        // The thumb's free travel is shared out by the top row: top 0 puts it against the up
        // arrow, and the last page puts its lower edge exactly against the down arrow.
        const int thumbTop = arrow + (track - c.length) * c.top / last;
        EXPECT_EQ(ThumbBottom(), thumbTop + c.length);
    }
}

TEST_F(ListViewScrollTest, AChangedRowIsDrawnAgainOnlyWhereItIsShown) {
    Fill(20);
    const int perPage = PerPage();
    ScrollTo(5);
    Pump();
    const int header = HeaderHeight();
    const LONG right = Client().right;
    const LONG bottom = Client().bottom;
    // The cases for the row at 5 + perPage expect a strip of it at the bottom, so the client
    // height must not be a whole number of rows.
    ASSERT_LT(header + perPage * kRowHeight, bottom) << "a row is partly shown at the bottom";

    struct Case {
        int row;
        bool redrawn;
        RECT band; // the list's update rectangle afterwards
    } cases[] = {
        {2, false, {}},                                       // scrolled away above
        {4, true, {0, header - kRowHeight, right, header}},   // just above: under the header
        {5, true, {0, header, right, header + kRowHeight}},   // the top row
        {5 + perPage, true, {0, header + perPage * kRowHeight, right, bottom}}, // partly shown
        {6 + perPage, false, {}},                             // just below the view
        {19, false, {}},                                      // the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Empties the update region, so that what GetUpdateRect reports below comes from this one
        // text change.
        ValidateRect(m_list, nullptr);
        LVITEMA item{};
        item.iSubItem = 1;
        item.pszText = const_cast<char*>("12");
        ASSERT_TRUE(SendMessageA(m_list, LVM_SETITEMTEXTA, static_cast<WPARAM>(c.row),
                                 reinterpret_cast<LPARAM>(&item)));
        RECT update{};
        EXPECT_EQ(GetUpdateRect(m_list, &update, FALSE) != FALSE, c.redrawn);
        if (c.redrawn) {
            EXPECT_EQ(update.left, c.band.left);
            // An update rectangle is clipped to the client area. The band of row 4 may begin above
            // 0 if the header is lower than a row, and the partly shown row's band would reach
            // past the bottom.
            EXPECT_EQ(update.top, std::max<LONG>(0, c.band.top));
            EXPECT_EQ(update.right, c.band.right);
            EXPECT_EQ(update.bottom, std::min(bottom, c.band.bottom));
        }
    }
}

TEST_F(ListViewScrollTest, OwnerDrawingFollowsTheScrollPosition) {
    Fill(20);
    const int perPage = PerPage();
    ScrollTo(5);
    // Painting done before this would leave rows in the map that the new top no longer shows.
    m_drawnTops.clear();

    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);

    // The rows from the top one, the last of them partly shown, each at its place under the
    // header.
    std::map<int, LONG> expected;
    // The <= takes in the partly shown row after the whole ones. Row 5 is expected right under the
    // header and row 6 at 12 pixels below that.
    for (int i = 5; i <= 5 + perPage; ++i) {
        expected[i] = HeaderHeight() + (i - 5) * kRowHeight;
    }
    EXPECT_EQ(m_drawnTops, expected);

    LVHITTESTINFO hit{};
    // One row and 2 pixels below the header is inside the second row drawn, which is 5 + 1 = 6.
    hit.pt = POINT{20, HeaderHeight() + kRowHeight + 2};
    EXPECT_EQ(SendMessageA(m_list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 6)
        << "a click lands on the row drawn there";
}

} // namespace
} // namespace quillon::controls::testing

namespace quillon::controls::testing {
namespace {

// The same list with columns wider than it: the bar below the rows.
class ListViewAcrossTest : public ListViewScrollTest {
protected:
    bool AcrossShown() { return (GetWindowLongA(m_list, GWL_STYLE) & WS_HSCROLL) != 0; }
    HWND Header() { return reinterpret_cast<HWND>(SendMessageA(m_list, LVM_GETHEADER, 0, 0)); }
    void SetWidth(int column, int cx) {
        SendMessageA(m_list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(cx, 0));
    }
    // Where the header's left edge stands in the list's client area.
    LONG HeaderLeft() {
        // The header is a child window that is itself moved when the list scrolls, so a list
        // scrolled by 30 gives -30 here.
        RECT rc{};
        GetWindowRect(Header(), &rc);
        POINT origin{0, 0};
        ClientToScreen(m_list, &origin);
        return rc.left - origin.x;
    }
    // Row 0's bounds start where the columns start, so a left edge of -30 means scrolled by 30.
    // The row has to exist for the answer to mean anything. LVIR_BOUNDS goes in through rc.left,
    // which the call overwrites with the result.
    LONG ScrolledBy() {
        RECT rc{};
        rc.top = 0;
        rc.left = LVIR_BOUNDS;
        SendMessageA(m_list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
        return -rc.left;
    }
    // A point on the bar below the rows, `x` from its left end, in client coordinates.
    POINT Below(int x) { return POINT{x, Client().bottom + GetSystemMetrics(SM_CYHSCROLL) / 2}; }
    // Takes client coordinates but reads through the window DC, so points right of or below the
    // client area reach the bars and the corner between them.
    COLORREF WindowPixel(int clientX, int clientY) {
        Pump();
        UpdateWindow(m_parent.Window());
        HDC dc = GetWindowDC(m_list);
        RECT window{};
        GetWindowRect(m_list, &window);
        POINT origin{0, 0};
        ClientToScreen(m_list, &origin);
        const COLORREF colour =
            GetPixel(dc, origin.x - window.left + clientX, origin.y - window.top + clientY);
        ReleaseDC(m_list, dc);
        return colour;
    }
    void KeepPicture(const char* name) {
        // Without the environment variable nothing is written, and the test results do not depend
        // on it.
        if (const char* dir = std::getenv("QUILLON_TEST_PICTURES")) {
            Pump();
            UpdateWindow(m_parent.Window());
            quillon::ui::WriteWindowPng(m_parent.Window(), (std::string(dir) + "/" + name).c_str());
        }
    }
};

TEST_F(ListViewAcrossTest, BarStandsOnlyWhileTheColumnsAreWiderThanTheList) {
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // Measured while no bar stands, so it is the page at full height.
    const int perPage = PerPage();
    // The widths sit on either side of each limit: 300 + 133 = 433 fits and 434 does not; beside
    // the rows' bar 417 fits and 418 does not. With a full page, the bar below costs height, which
    // calls for the rows' bar as well, so the two cannot be decided separately.
    struct Case {
        int rows;
        int second; // the second column's width, after the first's 300
        bool across;
        bool down;
    } cases[] = {
        {2, 100, false, false},
        {2, 133, false, false}, // exactly as wide as the list
        {2, 134, true, false},
        {perPage + 1, 117, false, true}, // as wide as what the rows' bar leaves
        {perPage + 1, 118, true, true},
        // The bar below takes a row's room: the rows that fitted no longer do.
        {perPage, 134, true, true},
        {perPage, 133, false, false},
        {0, 400, true, false},
        {2, 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, " << c.second);
        while (Count() > c.rows) {
            SendMessageA(m_list, LVM_DELETEITEM, static_cast<WPARAM>(Count() - 1), 0);
        }
        if (Count() < c.rows) {
            Fill(c.rows - Count());
        }
        // Set after the row count is right, so the checks see the bars for both values together.
        SetWidth(1, c.second);
        EXPECT_EQ(AcrossShown(), c.across);
        EXPECT_EQ(BarShown(), c.down);
        EXPECT_EQ(Client().right, 433 - (c.down ? bar : 0));
        EXPECT_EQ(Client().bottom, 72 - (c.across ? barHeight : 0));
        RECT window{};
        GetWindowRect(m_list, &window);
        EXPECT_EQ(window.right - window.left, 437) << "the bars are inside the control";
        EXPECT_EQ(window.bottom - window.top, 76);
    }
    EXPECT_EQ(ScrolledBy(), 0);
    EXPECT_TRUE(m_parent.Log().empty()) << "the parent hears no scrolling";
}

TEST_F(ListViewAcrossTest, RequestsScrollHeaderAndRowsTogetherWithinTheColumns) {
    Fill(2);
    SetWidth(1, 300);
    ASSERT_TRUE(AcrossShown());
    const int last = 600 - Client().right;
    // 600 pixels of columns in a client area 433 wide leave 167 hidden, the furthest the list can
    // scroll.
    ASSERT_EQ(last, 167);
    // Each case starts from the previous offset. A line is 8 pixels. A page is wider than the 167
    // hidden, so it goes straight to the end. From 167, -50 gives 117, 1000 more stops at 167,
    // -1000 stops at 0, and 30 leaves the offset the hit tests below rely on.
    struct Case {
        const char* what;
        UINT message;
        WORD code;
        int amount; // LVM_SCROLL's dx, or the thumb's position
        int expected;
    } cases[] = {
        {"line right", WM_HSCROLL, SB_LINERIGHT, 0, 8},
        {"line left", WM_HSCROLL, SB_LINELEFT, 0, 0},
        {"line left at the start", WM_HSCROLL, SB_LINELEFT, 0, 0},
        {"page right", WM_HSCROLL, SB_PAGERIGHT, 0, last},
        {"page left", WM_HSCROLL, SB_PAGELEFT, 0, 0},
        {"thumb", WM_HSCROLL, SB_THUMBTRACK, 100, 100},
        {"left end", WM_HSCROLL, SB_LEFT, 0, 0},
        {"right end", WM_HSCROLL, SB_RIGHT, 0, last},
        {"scrolled back", LVM_SCROLL, 0, -50, last - 50},
        {"scrolled past the end", LVM_SCROLL, 0, 1000, last},
        {"scrolled past the start", LVM_SCROLL, 0, -1000, 0},
        {"scrolled on", LVM_SCROLL, 0, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.message == WM_HSCROLL) {
            SendMessageA(m_list, WM_HSCROLL, MAKEWPARAM(c.code, static_cast<WORD>(c.amount)), 0);
        } else {
            EXPECT_TRUE(SendMessageA(m_list, LVM_SCROLL, static_cast<WPARAM>(c.amount), 0));
        }
        EXPECT_EQ(ScrolledBy(), c.expected);
        EXPECT_EQ(HeaderLeft(), -c.expected) << "the header moves with the rows";
        // Emptied so that the lefts compared come from the repaint at this offset and not from an
        // earlier one.
        m_drawnLefts.clear();
        InvalidateRect(m_list, nullptr, TRUE);
        UpdateWindow(m_list);
        EXPECT_EQ(m_drawnLefts, (std::map<int, LONG>{{0, -c.expected}, {1, -c.expected}}))
            << "owner-drawn rows are handed their rectangles scrolled";
    }
    // The rows' hit tests follow: the second column now begins 30 pixels further left.
    struct Hit {
        int x;
        int subItem;
    } hits[] = {{300 - 30 - 1, 0}, {300 - 30, 1}, {Client().right - 1, 1}};
    // The second column starts at 300 - 30 = 270, so x 269 still belongs to column 0. The point is
    // one row and 2 pixels below the header, hence row 1.
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.x);
        LVHITTESTINFO info{};
        info.pt = POINT{h.x, HeaderHeight() + kRowHeight + 2};
        EXPECT_EQ(SendMessageA(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info)), 1);
        EXPECT_EQ(info.iSubItem, h.subItem);
    }
    // Narrowed so that less is hidden, the list scrolls back no further than needed.
    SetWidth(1, 150);
    // The columns are now 450 wide, so with 433 visible the offset of 30 shrinks to 17. At 400
    // they fit and it returns to 0.
    EXPECT_EQ(ScrolledBy(), 450 - Client().right);
    SetWidth(1, 100);
    EXPECT_FALSE(AcrossShown());
    EXPECT_EQ(ScrolledBy(), 0);
    EXPECT_EQ(HeaderLeft(), 0);
}

TEST_F(ListViewAcrossTest, ThePressesOnTheBarScrollTheColumns) {
    Fill(3);
    SetWidth(1, 300);
    const int last = 600 - Client().right;
    const int width = Client().right;
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    // `from` is the offset before the click. A line left takes 20 to 12, and the page steps go to
    // the ends because a page is longer than what is hidden.
    struct Case {
        const char* what;
        int from;
        int x;
        WORD request;
        int expected;
    } cases[] = {
        {"right arrow", 0, width - arrow / 2, SB_LINERIGHT, 8},
        {"left arrow", 20, arrow / 2, SB_LINELEFT, 12},
        {"track right of the thumb", 0, width - arrow - 2, SB_PAGERIGHT, last},
        {"track left of the thumb", last, arrow + 2, SB_PAGELEFT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // LVM_SCROLL takes a distance, so the present offset is subtracted to land on `from`; a
        // negative distance survives the cast to WPARAM.
        SendMessageA(m_list, LVM_SCROLL, static_cast<WPARAM>(c.from - ScrolledBy()), 0);
        ASSERT_EQ(ScrolledBy(), c.from);
        Requests().clear();

        ui::Click(m_list, Below(c.x));
        Pump();

        EXPECT_TRUE(SequenceIs(Requests(), {ScrollAcross(c.request), ScrollAcross(SB_ENDSCROLL)}));
        EXPECT_EQ(ScrolledBy(), c.expected);
        EXPECT_EQ(GetCapture(), nullptr);
    }

    // The thumb dragged past the right end stops at the last column's right edge.
    Requests().clear();
    ui::Drag(m_list, Below(arrow + 3), Below(width + 40), 4);
    Pump();
    ASSERT_GE(Requests().size(), 3u);
    const std::vector<Heard> ending(Requests().end() - 2, Requests().end());
    EXPECT_TRUE(
        SequenceIs(ending, {ScrollAcross(SB_THUMBPOSITION, last), ScrollAcross(SB_ENDSCROLL)}));
    EXPECT_EQ(ScrolledBy(), last);
    EXPECT_EQ(HeaderLeft(), -last);
    RECT lastColumn{};
    // LVM_GETSUBITEMRECT reads the column number from top and the kind of rectangle from left,
    // then overwrites both.
    lastColumn.top = 1;
    lastColumn.left = LVIR_BOUNDS;
    SendMessageA(m_list, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&lastColumn));
    EXPECT_EQ(lastColumn.right, Client().right) << "the last column is reached whole";
    EXPECT_TRUE(OnlyOf(m_parent.Log(), WM_HSCROLL).empty()) << "the bar tells only the list";
}

TEST_F(ListViewAcrossTest, WideningAColumnByItsDividerBringsTheBar) {
    Fill(3);
    ASSERT_FALSE(AcrossShown());
    const int y = HeaderHeight() / 2;
    // The divider after the first column, pulled 200 pixels right.
    ui::Drag(Header(), POINT{300, y}, POINT{500, y}, 4);
    Pump();
    EXPECT_EQ(SendMessageA(m_list, LVM_GETCOLUMNWIDTH, 0, 0), 500);
    ASSERT_TRUE(AcrossShown());
    KeepPicture("list-widened.png");

    // SB_BOTTOM has the same value as SB_RIGHT, so on the horizontal bar it asks for the right
    // end.
    SendMessageA(m_list, WM_HSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    EXPECT_EQ(ScrolledBy(), 600 - Client().right);
    EXPECT_EQ(HeaderLeft(), -(600 - Client().right));
    KeepPicture("list-widened-scrolled.png");
}

TEST_F(ListViewAcrossTest, BothBarsShareTheCorner) {
    Fill(20);
    SetWidth(1, 300);
    ASSERT_TRUE(AcrossShown());
    ASSERT_TRUE(BarShown());
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const LONG right = Client().right;
    const LONG bottom = Client().bottom;
    ASSERT_EQ(right, 433 - bar);
    ASSERT_EQ(bottom, 72 - barHeight);
    // Each bar ends at the other: the down arrow's lower edge and the right arrow's right edge
    // are dark, the square between them the face colour.
    EXPECT_EQ(WindowPixel(right + bar / 2, bottom - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(WindowPixel(right - 1, bottom + barHeight / 2), GetSysColor(COLOR_3DDKSHADOW));
    // The middle of the square and the pixel nearest the client area are both sampled, so a bar
    // that ran on into the corner would be noticed.
    EXPECT_EQ(WindowPixel(right + bar / 2, bottom + barHeight / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(WindowPixel(right + 1, bottom + 1), GetSysColor(COLOR_BTNFACE));
    KeepPicture("list-both-bars.png");

    // The rows' bar still scrolls rows, the columns' bar columns.
    ui::Click(m_list, POINT{right + bar / 2, bottom - 4});
    ui::Click(m_list, Below(right - 4));
    Pump();
    EXPECT_EQ(Top(), 1);
    EXPECT_EQ(ScrolledBy(), 8);
}

} // namespace
} // namespace quillon::controls::testing
