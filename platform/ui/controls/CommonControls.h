/*
 * Defines the vocabulary that callers and the common controls share, in the Win32 manner. A caller
 * sends an LVM_, HDM_ or UDM_ message, often with a record, and the control reports back through a
 * notification record that begins with an NMHDR. Item and column records are sparse: the bits in
 * their mask member say which of the other members count. Image lists are separate objects reached
 * by handle: they are created, filled, attached with LVM_SETIMAGELIST and then referred to by
 * index through iImage. The numbers are compiled into both sender and receiver, so changing one
 * means rebuilding both sides.
 */
#pragma once
// The common controls: list view, header, up-down and image lists, with the message numbers,
// notification codes, styles and records their callers use. The standard controls (button,
// static, edit, combo box) take their numbers from platform/ui/user/User.h.

#include "platform/base/Types.h"

QUILLON_DECLARE_HANDLE(HIMAGELIST);

// Owner-drawing kinds of the common controls (the standard ones are with the user layer).
inline constexpr UINT ODT_HEADER = 100;
inline constexpr UINT ODT_TAB = 101;
inline constexpr UINT ODT_LISTVIEW = 102;

// Window class names.
inline constexpr const char* WC_LISTVIEWA = "SysListView32";
inline constexpr const char* WC_HEADERA = "SysHeader32";
inline constexpr const char* UPDOWN_CLASSA = "msctls_updown32";
// The unsuffixed names are macros for the A forms, so text passed through them is char text. Being
// macros, they replace the token in whatever follows this header, whatever its namespace or scope.
#define WC_LISTVIEW WC_LISTVIEWA
#define WC_HEADER WC_HEADERA
#define UPDOWN_CLASS UPDOWN_CLASSA

// ---------------------------------------------------------------------------------------------
// Notification header and the generic notification codes.

struct NMHDR {
    // A handler looks at hwndFrom or idFrom and at code first, and only then casts the NMHDR
    // pointer to the larger record that the code implies. The cast works because the larger
    // records hold their NMHDR as first member.
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

// Notification codes count downwards from zero in unsigned arithmetic, which wraps by definition:
// NM_CLICK is 0U - 2, or 0xFFFFFFFE. Compare them as UINT; in a signed int the same code reads as
// -2.
inline constexpr UINT NM_FIRST = 0U;
inline constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1;
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RETURN = NM_FIRST - 4;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;
inline constexpr UINT NM_RDBLCLK = NM_FIRST - 6;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;

// ---------------------------------------------------------------------------------------------
// List view.

inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
// The view kind is a two-bit number, not a set of flags: LVS_LIST (3) has the bits of both
// LVS_REPORT and LVS_SMALLICON, and LVS_ICON has none. Test it as (style & LVS_TYPEMASK) ==
// LVS_REPORT, and clear the mask before setting another kind.
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
// Decides who owns attached image lists. Under the Win32 contract a list view without this style
// destroys its lists along with itself, so a list used by several controls needs the style and an
// owner that calls ImageList_Destroy.
inline constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
inline constexpr DWORD LVS_NOLABELWRAP = 0x0080;
inline constexpr DWORD LVS_AUTOARRANGE = 0x0100;
inline constexpr DWORD LVS_EDITLABELS = 0x0200;
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
inline constexpr DWORD LVS_ALIGNLEFT = 0x0800;
// With this style the items' data stays with the owner: the list view is told a count through
// LVM_SETITEMCOUNT and asks for content through LVN_GETDISPINFO.
inline constexpr DWORD LVS_OWNERDATA = 0x1000;
inline constexpr DWORD LVS_NOSCROLL = 0x2000;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;

// These go through LVM_SETEXTENDEDLISTVIEWSTYLE, not into the window's creation styles. Their
// values overlap both the LVS_ bits and the WS_EX_ bits, for example 0x0004 is also LVS_SINGLESEL,
// so the two sets must not be mixed.
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_SUBITEMIMAGES = 0x0002;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x0004;
inline constexpr DWORD LVS_EX_TRACKSELECT = 0x0008;
inline constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x0010;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x0040;
inline constexpr DWORD LVS_EX_TWOCLICKACTIVATE = 0x0080;
inline constexpr DWORD LVS_EX_INFOTIP = 0x0400;
inline constexpr DWORD LVS_EX_LABELTIP = 0x4000;

// The offsets are the fixed Win32 message numbers, gaps included, so a new message takes its own
// number and the others must not be renumbered to close a gap. The highest here is 0x1043, below
// the header's range at 0x1200.
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
inline constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEMA = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEMA = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEMA = LVM_FIRST + 7;
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
inline constexpr UINT LVM_FINDITEMA = LVM_FIRST + 13;
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
inline constexpr UINT LVM_GETSTRINGWIDTHA = LVM_FIRST + 17;
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
inline constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
inline constexpr UINT LVM_GETCOLUMNA = LVM_FIRST + 25;
inline constexpr UINT LVM_SETCOLUMNA = LVM_FIRST + 26;
inline constexpr UINT LVM_INSERTCOLUMNA = LVM_FIRST + 27;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_GETVIEWRECT = LVM_FIRST + 34;
inline constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
inline constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
inline constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
inline constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_GETORIGIN = LVM_FIRST + 41;
inline constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
inline constexpr UINT LVM_GETITEMTEXTA = LVM_FIRST + 45;
inline constexpr UINT LVM_SETITEMTEXTA = LVM_FIRST + 46;
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
// The comparison function sees lParam values and not indices, so items need an lParam that
// identifies their data before sorting. Item indices held by the caller no longer match after the
// sort.
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
inline constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
inline constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
inline constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
#define LVM_GETITEM LVM_GETITEMA
#define LVM_SETITEM LVM_SETITEMA
#define LVM_INSERTITEM LVM_INSERTITEMA
#define LVM_FINDITEM LVM_FINDITEMA
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHA
#define LVM_GETCOLUMN LVM_GETCOLUMNA
#define LVM_SETCOLUMN LVM_SETCOLUMNA
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNA
#define LVM_GETITEMTEXT LVM_GETITEMTEXTA
#define LVM_SETITEMTEXT LVM_SETITEMTEXTA

// Wraps to 0xFFFFFF9C, which is -100 as a signed value. Each control's block starts at its own
// distance below zero, so LVN_COLUMNCLICK (-108) cannot be taken for a generic NM_ code or a
// header code.
inline constexpr UINT LVN_FIRST = 0U - 100U;
// Sent before a change, when a nonzero result from the parent refuses it; LVN_ITEMCHANGED follows
// once the change is made.
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
inline constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
inline constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
inline constexpr UINT LVN_GETDISPINFOA = LVN_FIRST - 50;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
#define LVN_GETDISPINFO LVN_GETDISPINFOA

inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
// Works together with stateMask: only state bits also set in stateMask are changed. With state
// 0x0002 and stateMask 0x0003 an item becomes selected and loses the focus, while its other state
// bits stay.
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIF_INDENT = 0x0010;

inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
// Bits 8-11 and 12-15 hold small numbers rather than flags. Mask and shift to read them: state
// 0x2003 is focused and selected with state image (0x2003 & 0xF000) >> 12 = 2.
inline constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;

// A state image index sits in bits 12-15 of an item's state; 0 means none.
inline constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i) {
    // The index must be 0 to 15: 2 gives 0x2000, but 16 gives 0x10000, which lies outside
    // LVIS_STATEIMAGEMASK and is lost when masked. As 0 means none, index 1 stands for the first
    // image in the state list.
    return i << 12;
}
inline constexpr UINT INDEXTOOVERLAYMASK(UINT i) {
    // Also limited to 0 to 15: 3 gives 0x0300, while 16 gives 0x1000 and would spill into the
    // state image bits.
    return i << 8;
}

// Stands in iImage for an index to be asked for through LVN_GETDISPINFO; valid image indices start
// at 0, so -1 is free for this.
inline constexpr INT I_IMAGECALLBACK = -1;
// A marker address, to be compared and never read or written as text. It is const and not
// constexpr because a reinterpret_cast is not allowed in a constant expression.
inline const LPSTR LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(static_cast<LONG_PTR>(-1));

inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr UINT LVCF_IMAGE = 0x0010;
inline constexpr UINT LVCF_ORDER = 0x0020;

inline constexpr INT LVCFMT_LEFT = 0x0000;
inline constexpr INT LVCFMT_RIGHT = 0x0001;
inline constexpr INT LVCFMT_CENTER = 0x0002;
// Alignment is a two-bit number with left as 0, so left cannot be tested with a plain AND; compare
// fmt & LVCFMT_JUSTIFYMASK with LVCFMT_LEFT. The three values equal the header's HDF_ ones.
inline constexpr INT LVCFMT_JUSTIFYMASK = 0x0003;

// The search begins after the index given and -1 starts it at the top, so a walk over the
// selection passes -1 with LVNI_SELECTED, then each result in turn, until -1 comes back.
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_CUT = 0x0004;
inline constexpr UINT LVNI_DROPHILITED = 0x0008;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;
inline constexpr UINT LVNI_TOLEFT = 0x0400;
inline constexpr UINT LVNI_TORIGHT = 0x0800;

inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// The union is 0x000E. It shows that a hit is on some part of the item when ANDed with flags,
// while a single part needs its own bit.
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// Has the same value as LVHT_ONITEMSTATEICON and so also matches LVHT_ONITEM. Flags alone cannot
// tell the two apart; check iItem as well, which is -1 when no item was hit.
inline constexpr UINT LVHT_ABOVE = 0x0008;
inline constexpr UINT LVHT_BELOW = 0x0010;
inline constexpr UINT LVHT_TORIGHT = 0x0020;
inline constexpr UINT LVHT_TOLEFT = 0x0040;

// LVM_GETITEMRECT reads one of these from the left member of the RECT that it then fills. Set left
// again before every call, since the previous result has overwritten it.
inline constexpr INT LVIR_BOUNDS = 0;
inline constexpr INT LVIR_ICON = 1;
inline constexpr INT LVIR_LABEL = 2;
inline constexpr INT LVIR_SELECTBOUNDS = 3;

// Negative values sit where a pixel width would go, which is why they can share the width argument
// of LVM_SETCOLUMNWIDTH.
inline constexpr INT LVSCW_AUTOSIZE = -1;
inline constexpr INT LVSCW_AUTOSIZE_USEHEADER = -2;

inline constexpr INT LVSIL_NORMAL = 0;
inline constexpr INT LVSIL_SMALL = 1;
inline constexpr INT LVSIL_STATE = 2;

inline constexpr UINT LVFI_PARAM = 0x0001;
inline constexpr UINT LVFI_STRING = 0x0002;
inline constexpr UINT LVFI_PARTIAL = 0x0008;
inline constexpr UINT LVFI_WRAP = 0x0020;

struct LVITEMA {
    // Holds LVIF_ bits for the members that follow. iItem and iSubItem have no bit of their own,
    // because they address the cell: iSubItem 0 is the item itself and 1 upwards are its further
    // columns.
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    // Size of the pszText buffer in characters, terminator included, when text is being fetched;
    // it does not matter when text is being set.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
using LPLVITEMA = LVITEMA*;
using LVITEM = LVITEMA;
using LV_ITEM = LVITEMA;

struct LVCOLUMNA {
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
    int iImage;
    // The column's place from left to right, which may differ from its index once columns are
    // rearranged. Item text still goes by iSubItem, not by this place.
    int iOrder;
};
using LPLVCOLUMNA = LVCOLUMNA*;
using LVCOLUMN = LVCOLUMNA;
using LV_COLUMN = LVCOLUMNA;

struct LVFINDINFOA {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};
using LVFINDINFO = LVFINDINFOA;

struct LVHITTESTINFO {
    // The caller fills in pt, in client coordinates, and the control fills in the rest. iSubItem
    // is meaningful after LVM_SUBITEMHITTEST.
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
using LPLVHITTESTINFO = LVHITTESTINFO*;

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    // Old and new state come together so a handler can find what changed. With uOldState 0x0001
    // and uNewState 0x0003, uNewState & ~uOldState gives 0x0002: the item has just been selected.
    // Check uChanged for LVIF_STATE first.
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using LPNMLISTVIEW = NMLISTVIEW*;
using NM_LISTVIEW = NMLISTVIEW;

// Repeats the members of NMLISTVIEW in the same order and adds the key flags at the end, so the
// two must be kept in step.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
using LPNMITEMACTIVATE = NMITEMACTIVATE*;

struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

struct NMLVDISPINFOA {
    NMHDR hdr;
    // Carries the question and the answer: item.mask says what is wanted for iItem and iSubItem,
    // and the handler writes those members before it returns.
    LVITEMA item;
};

// LVM_SORTITEMS compares two items' lParam values; the third argument is the caller's own.
using PFNLVCOMPARE = int(CALLBACK*)(LPARAM, LPARAM, LPARAM);

// ---------------------------------------------------------------------------------------------
// Header.

inline constexpr DWORD HDS_HORZ = 0x0000;
inline constexpr DWORD HDS_BUTTONS = 0x0002;

inline constexpr UINT HDM_FIRST = 0x1200;
inline constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
inline constexpr UINT HDM_INSERTITEMA = HDM_FIRST + 1;
inline constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
inline constexpr UINT HDM_GETITEMA = HDM_FIRST + 3;
inline constexpr UINT HDM_SETITEMA = HDM_FIRST + 4;
inline constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;
inline constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
inline constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
#define HDM_INSERTITEM HDM_INSERTITEMA
#define HDM_GETITEM HDM_GETITEMA
#define HDM_SETITEM HDM_SETITEMA

// Wraps to 0xFFFFFED4, or -300. A header inside a list view notifies its own parent, the list
// view, with these codes, while the list view's parent learns of a column click through
// LVN_COLUMNCLICK.
inline constexpr UINT HDN_FIRST = 0U - 300U;
inline constexpr UINT HDN_ITEMCHANGINGA = HDN_FIRST - 0;
inline constexpr UINT HDN_ITEMCHANGEDA = HDN_FIRST - 1;
inline constexpr UINT HDN_ITEMCLICKA = HDN_FIRST - 2;
inline constexpr UINT HDN_ITEMDBLCLICKA = HDN_FIRST - 3;
inline constexpr UINT HDN_DIVIDERDBLCLICKA = HDN_FIRST - 5;
inline constexpr UINT HDN_BEGINTRACKA = HDN_FIRST - 6;
inline constexpr UINT HDN_ENDTRACKA = HDN_FIRST - 7;
inline constexpr UINT HDN_TRACKA = HDN_FIRST - 8;
#define HDN_ITEMCHANGING HDN_ITEMCHANGINGA
#define HDN_ITEMCHANGED HDN_ITEMCHANGEDA
#define HDN_ITEMCLICK HDN_ITEMCLICKA

inline constexpr UINT HDI_WIDTH = 0x0001;
// One bit serves both names because HDITEMA has a single cxy member for the item's extent.
inline constexpr UINT HDI_HEIGHT = HDI_WIDTH;
inline constexpr UINT HDI_TEXT = 0x0002;
inline constexpr UINT HDI_FORMAT = 0x0004;
inline constexpr UINT HDI_LPARAM = 0x0008;
inline constexpr UINT HDI_ORDER = 0x0080;

inline constexpr int HDF_LEFT = 0x0000;
inline constexpr int HDF_RIGHT = 0x0001;
inline constexpr int HDF_CENTER = 0x0002;
inline constexpr int HDF_JUSTIFYMASK = 0x0003;
inline constexpr int HDF_STRING = 0x4000;

inline constexpr UINT HHT_NOWHERE = 0x0001;
inline constexpr UINT HHT_ONHEADER = 0x0002;
inline constexpr UINT HHT_ONDIVIDER = 0x0004;

struct HDITEMA {
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using LPHDITEMA = HDITEMA*;
using HDITEM = HDITEMA;

struct NMHEADERA {
    NMHDR hdr;
    int iItem;
    int iButton;
    // Points to a separate record, unlike the item embedded in NMLVDISPINFOA. Its mask tells which
    // members carry data; copy what must outlast the notification.
    HDITEMA* pitem;
};
using NMHEADER = NMHEADERA;

struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};

// ---------------------------------------------------------------------------------------------
// Up-down.

inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
// Picks as buddy the window just before this one in the z-order, so the edit field has to be
// created before the up-down.
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

inline constexpr int UD_MAXVAL = 0x7FFF;
// The limits are symmetric, -32767 to 32767, and fit the signed 16-bit halves in which
// UDM_SETRANGE packs both ends. Wider ranges need UDM_SETRANGE32.
inline constexpr int UD_MINVAL = -UD_MAXVAL;

// Counted from WM_USER (0x0400), where numbers belong to the window class that receives them. The
// same value may mean something else to another class, so send these to an up-down window only.
inline constexpr UINT UDM_SETRANGE = 0x0400 + 101;
inline constexpr UINT UDM_GETRANGE = 0x0400 + 102;
inline constexpr UINT UDM_SETPOS = 0x0400 + 103;
inline constexpr UINT UDM_GETPOS = 0x0400 + 104;
inline constexpr UINT UDM_SETBUDDY = 0x0400 + 105;
inline constexpr UINT UDM_GETBUDDY = 0x0400 + 106;
inline constexpr UINT UDM_SETBASE = 0x0400 + 109;
inline constexpr UINT UDM_GETBASE = 0x0400 + 110;
inline constexpr UINT UDM_SETRANGE32 = 0x0400 + 111;
inline constexpr UINT UDM_GETRANGE32 = 0x0400 + 112;

inline constexpr UINT UDN_FIRST = 0U - 721U;
// Sent before the position moves, so the handler can still alter iDelta or return nonzero to
// refuse the step.
inline constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

struct NMUPDOWN {
    NMHDR hdr;
    // The position before the step. With iPos 5 and iDelta 1 the control is about to move to 6.
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;
using NM_UPDOWN = NMUPDOWN;

// ---------------------------------------------------------------------------------------------
// Image lists.

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
// The colour kinds share bits 1-7 as one number, the bit depth where a depth is named: ILC_COLOR24
// is 0x18, which is also ILC_COLOR8 | ILC_COLOR16. Choose one, compare it after masking with 0xFE,
// and OR in ILC_MASK (bit 0) separately.
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_BLEND25 = 0x0002;
inline constexpr UINT ILD_BLEND50 = 0x0004;
inline constexpr UINT ILD_MASK = 0x0010;
inline constexpr UINT ILD_IMAGE = 0x0020;
inline constexpr UINT ILD_FOCUS = ILD_BLEND25;
inline constexpr UINT ILD_SELECTED = ILD_BLEND50;
inline constexpr UINT ILD_BLEND = ILD_BLEND50;

// Both markers have a nonzero top byte, which an RGB colour leaves at zero, so no real colour
// equals them. White is 0x00FFFFFF and differs from CLR_NONE.
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// cInitial and cGrow concern room for images, not their number: a new list is empty until images
// are added. The caller owns the handle and releases it with ImageList_Destroy unless a control
// has taken it over.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
// Adds as many images as the bitmap holds side by side; returns the index of the first, or -1.
int ImageList_Add(HIMAGELIST himl, HBITMAP image, HBITMAP mask);
// Takes a colour in place of a mask bitmap: pixels of maskColor become the transparent ones. The
// list should have been created with ILC_MASK for this to show when drawn.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP image, COLORREF maskColor);
int ImageList_AddIcon(HIMAGELIST himl, HICON icon);
// Images after i move down by one, so after removing 2 the former image 3 is found at 2. Any
// iImage values stored in items must be adjusted to match.
BOOL ImageList_Remove(HIMAGELIST himl, int i);
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdc, int x, int y, UINT style);
int ImageList_GetImageCount(HIMAGELIST himl);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);

// ---------------------------------------------------------------------------------------------
// Initialisation. The classes are registered when the library loads; these remain the calls
// callers make and always succeed.

inline constexpr DWORD ICC_LISTVIEW_CLASSES = 0x00000001;
inline constexpr DWORD ICC_TREEVIEW_CLASSES = 0x00000002;
inline constexpr DWORD ICC_BAR_CLASSES = 0x00000004;
inline constexpr DWORD ICC_TAB_CLASSES = 0x00000008;
inline constexpr DWORD ICC_UPDOWN_CLASS = 0x00000010;
inline constexpr DWORD ICC_PROGRESS_CLASS = 0x00000020;
inline constexpr DWORD ICC_HOTKEY_CLASS = 0x00000040;
inline constexpr DWORD ICC_ANIMATE_CLASS = 0x00000080;
// The union of the eight bits before it, 0x01 to 0x80; the classes from ICC_DATE_CLASSES on are
// not included.
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
inline constexpr DWORD ICC_DATE_CLASSES = 0x00000100;
inline constexpr DWORD ICC_USEREX_CLASSES = 0x00000200;
inline constexpr DWORD ICC_COOL_CLASSES = 0x00000400;
inline constexpr DWORD ICC_INTERNET_CLASSES = 0x00000800;
inline constexpr DWORD ICC_PAGESCROLLER_CLASS = 0x00001000;
inline constexpr DWORD ICC_NATIVEFNTCTL_CLASS = 0x00002000;
inline constexpr DWORD ICC_STANDARD_CLASSES = 0x00004000;
inline constexpr DWORD ICC_LINK_CLASS = 0x00008000;

struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
using LPINITCOMMONCONTROLSEX = INITCOMMONCONTROLSEX*;

void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
