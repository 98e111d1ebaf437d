// Window classes: registration, lookup by name or atom, class data.

#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/user/Internals.h"

namespace {

using namespace quillon::ui::detail;

// Keeps the table of window classes that windows are created from and answers questions about
// them. The table lives in the shared state S(), keyed by folded name, and S().mutex guards it;
// functions ending in Locked expect the caller to hold that mutex. Both public register calls end
// in RegisterLocked, and lookups by name or atom go through FindClassLocked; each first makes sure
// the dialog class is present. A window points at its class record, so a change made through one
// window is seen through the others of that class.
constexpr DWORD kErrorClassDoesNotExist = 1411;
constexpr DWORD kErrorClassHasWindows = 1412;
// The dialog class has a fixed atom, where other classes take the next free number. 0x8002 is
// 32770 in decimal, the number in the name "#32770".
constexpr ATOM kDialogAtom = 0x8002;

// Expects S().mutex to be held. Each failure sets the last error and returns 0 before the table is
// touched, so a refused class leaves nothing behind.
ATOM RegisterLocked(const WNDCLASSEXA& wc) {
    EnsureSystemClassesLocked();
    // A negative extra size would turn into a huge size_t when the class bytes are allocated
    // below. A name that is really a small integer is an atom, not a pointer, and must not be read
    // as a string.
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr || wc.cbClsExtra < 0 ||
        wc.cbWndExtra < 0 || IS_INTRESOURCE(wc.lpszClassName)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string key = FoldName(wc.lpszClassName);
    if (key.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& classes = S().classes;
    // Duplicates are judged by the folded key, so two spellings that fold alike count as one
    // class.
    if (classes.count(key) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    cls->clsExtra = wc.cbClsExtra;
    cls->wndExtra = wc.cbWndExtra;
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->iconSmall = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    if (wc.lpszMenuName != nullptr) {
        // The menu may be an integer id carried in the pointer, which must not be dereferenced. It
        // goes to menuId, and a real string goes to menuName.
        if (IS_INTRESOURCE(wc.lpszMenuName)) {
            cls->menuId = reinterpret_cast<ULONG_PTR>(wc.lpszMenuName);
        } else {
            cls->menuName = wc.lpszMenuName;
        }
    }
    // The class bytes start at zero, so reading them before any write gives 0.
    cls->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    // The counter only moves forward, so unregistering a class does not hand its atom to the next
    // one.
    cls->atom = key == "#32770" ? kDialogAtom : S().nextAtom++;
    classes[key] = cls;
    return cls->atom;
}

// Fills in all but cbSize, which stays as the caller set it. The name and menu strings are
// pointers into the record, not copies, so they last no longer than the record does.
void FillClassInfo(const WindowClass& cls, WNDCLASSEXA& out) {
    out.style = cls.style;
    out.lpfnWndProc = cls.proc;
    out.cbClsExtra = cls.clsExtra;
    out.cbWndExtra = cls.wndExtra;
    out.hInstance = cls.instance;
    out.hIcon = cls.icon;
    out.hIconSm = cls.iconSmall;
    out.hCursor = cls.cursor;
    out.hbrBackground = cls.background;
    // An integer id wins over a string. With neither, the caller gets null, not an empty string.
    out.lpszMenuName = cls.menuId != 0 ? reinterpret_cast<LPCSTR>(cls.menuId)
                                       : (cls.menuName.empty() ? nullptr : cls.menuName.c_str());
    out.lpszClassName = cls.name.c_str();
}

} // namespace

namespace quillon::ui::detail {

// Expects S().mutex to be held. Returns null for a null or unknown name without setting the last
// error, which is left to the caller.
std::shared_ptr<WindowClass> FindClassLocked(LPCSTR name) {
    EnsureSystemClassesLocked();
    if (name == nullptr) {
        return nullptr;
    }
    auto& classes = S().classes;
    if (IS_INTRESOURCE(name)) {
        auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        // The map is keyed by name, so finding an atom means walking the whole table.
        for (auto& [key, cls] : classes) {
            if (cls->atom == atom) {
                return cls;
            }
        }
        return nullptr;
    }
    auto it = classes.find(FoldName(name));
    return it == classes.end() ? nullptr : it->second;
}

void EnsureSystemClassesLocked() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before registering, because RegisterLocked calls back into this function; set
    // afterwards, the two would call each other without end.
    done = true;
    WNDCLASSEXA dialog{};
    dialog.cbSize = sizeof(dialog);
    dialog.style = CS_DBLCLKS | CS_SAVEBITS;
    dialog.lpfnWndProc = DefDlgProcA;
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.lpszClassName = DIALOG_CLASS_NAME;
    RegisterLocked(dialog);
}

} // namespace quillon::ui::detail

// Widens the older structure to the extended one so that both kinds share one path. The older one
// has no small icon, so hIconSm stays null from the zero initialisation.
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(ex);
    ex.style = windowClass->style;
    ex.lpfnWndProc = windowClass->lpfnWndProc;
    ex.cbClsExtra = windowClass->cbClsExtra;
    ex.cbWndExtra = windowClass->cbWndExtra;
    ex.hInstance = windowClass->hInstance;
    ex.hIcon = windowClass->hIcon;
    ex.hCursor = windowClass->hCursor;
    ex.hbrBackground = windowClass->hbrBackground;
    ex.lpszMenuName = windowClass->lpszMenuName;
    ex.lpszClassName = windowClass->lpszClassName;
    std::lock_guard lock(S().mutex);
    return RegisterLocked(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* windowClass) {
    // The size must match exactly, since it tells that the caller's structure has the layout read
    // here.
    if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(S().mutex);
    return RegisterLocked(*windowClass);
}

// The instance is ignored, as the table is not divided by module. The class may be given by name
// or by atom.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    std::lock_guard lock(S().mutex);
    auto cls = FindClassLocked(className);
    if (!cls) {
        SetLastError(kErrorClassDoesNotExist);
        return FALSE;
    }
    // A class stays registered while a window still points at its record; the test compares the
    // records themselves, not their names.
    for (auto& [value, w] : S().windows) {
        if (w->cls == cls) {
            SetLastError(kErrorClassHasWindows);
            return FALSE;
        }
    }
    // The key is rebuilt from the stored name because className may be an atom.
    S().classes.erase(FoldName(cls->name.c_str()));
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, LPWNDCLASSEXA windowClass) {
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(S().mutex);
    auto cls = FindClassLocked(className);
    if (!cls) {
        SetLastError(kErrorClassDoesNotExist);
        return FALSE;
    }
    FillClassInfo(*cls, *windowClass);
    return TRUE;
}

// Takes no lock itself, since GetClassInfoExA does. The small icon is dropped, as WNDCLASSA has no
// field for it.
BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA windowClass) {
    if (windowClass == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(ex);
    if (!GetClassInfoExA(instance, className, &ex)) {
        return FALSE;
    }
    windowClass->style = ex.style;
    windowClass->lpfnWndProc = ex.lpfnWndProc;
    windowClass->cbClsExtra = ex.cbClsExtra;
    windowClass->cbWndExtra = ex.cbWndExtra;
    windowClass->hInstance = ex.hInstance;
    windowClass->hIcon = ex.hIcon;
    windowClass->hCursor = ex.hCursor;
    windowClass->hbrBackground = ex.hbrBackground;
    windowClass->lpszMenuName = ex.lpszMenuName;
    windowClass->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND window, LPSTR className, int maxCount) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (className == nullptr || maxCount <= 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // This is the name as it was registered, not its folded key.
    return static_cast<int>(CopyTerminated(className, static_cast<size_t>(maxCount), w->cls->name));
}

// Negative indexes name a field of the class, and the rest are byte offsets into the class's extra
// bytes. 0 can be a real value as well as a failure.
ULONG_PTR GetClassLongPtrA(HWND window, int index) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WindowClass& cls = *w->cls;
    switch (index) {
    case GCL_MENUNAME:
        // Without a menu this gives a pointer to an empty string, where FillClassInfo gives null.
        return cls.menuId != 0 ? cls.menuId : reinterpret_cast<ULONG_PTR>(cls.menuName.c_str());
    case GCL_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(cls.background);
    case GCL_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(cls.cursor);
    case GCL_HICON:
        return reinterpret_cast<ULONG_PTR>(cls.icon);
    case GCL_HICONSM:
        return reinterpret_cast<ULONG_PTR>(cls.iconSmall);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(cls.wndExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(cls.clsExtra);
    case GCL_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(cls.proc);
    case GCL_STYLE:
        return cls.style;
    case GCW_ATOM:
        return cls.atom;
    default:
        break;
    }
    // The whole value must fit: with 16 extra bytes and 8-byte pointers, index 8 passes and index
    // 9 fails. The sign is tested first because the cast would turn a negative index into a huge
    // one. The copy uses memcpy as the offset need not be aligned.
    if (index >= 0 && static_cast<size_t>(index) + sizeof(ULONG_PTR) <= cls.extra.size()) {
        ULONG_PTR value;
        std::memcpy(&value, cls.extra.data() + index, sizeof(value));
        return value;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// Offsets read four bytes here, so a class with only four extra bytes can be read at index 0.
// Negative indexes go to the pointer-sized version, which takes the lock itself, and the result is
// cut to 32 bits.
DWORD GetClassLongA(HWND window, int index) {
    if (index >= 0) {
        std::lock_guard lock(S().mutex);
        Window* w = FindLocked(window);
        if (w == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (static_cast<size_t>(index) + sizeof(DWORD) > w->cls->extra.size()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        DWORD value;
        std::memcpy(&value, w->cls->extra.data() + index, sizeof(value));
        return value;
    }
    return static_cast<DWORD>(GetClassLongPtrA(window, index));
}

// Swaps in a new value and returns the old one. The menu, the atom and the two extra sizes have no
// case here, so their negative indexes fall through to ERROR_INVALID_PARAMETER.
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
    std::lock_guard lock(S().mutex);
    Window* w = FindLocked(window);
    if (w == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    WindowClass& cls = *w->cls;
    ULONG_PTR old = 0;
    switch (index) {
    case GCL_HBRBACKGROUND:
        old = reinterpret_cast<ULONG_PTR>(cls.background);
        cls.background = reinterpret_cast<HBRUSH>(value);
        return old;
    case GCL_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(cls.cursor);
        cls.cursor = reinterpret_cast<HCURSOR>(value);
        return old;
    case GCL_HICON:
        old = reinterpret_cast<ULONG_PTR>(cls.icon);
        cls.icon = reinterpret_cast<HICON>(value);
        return old;
    case GCL_HICONSM:
        old = reinterpret_cast<ULONG_PTR>(cls.iconSmall);
        cls.iconSmall = reinterpret_cast<HICON>(value);
        return old;
    case GCL_STYLE:
        old = cls.style;
        cls.style = static_cast<UINT>(value);
        return old;
    case GCL_WNDPROC:
        old = reinterpret_cast<ULONG_PTR>(cls.proc);
        cls.proc = reinterpret_cast<WNDPROC>(value);
        return old;
    default:
        break;
    }
    if (index >= 0 && static_cast<size_t>(index) + sizeof(ULONG_PTR) <= cls.extra.size()) {
        // The old bytes must be read before the new ones overwrite them.
        std::memcpy(&old, cls.extra.data() + index, sizeof(old));
        std::memcpy(cls.extra.data() + index, &value, sizeof(value));
        return old;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}
