// Rectangle arithmetic.

#include <algorithm>

#include "platform/ui/gdi/Gdi.h"

BOOL CopyRect(LPRECT dest, const RECT* source) {
    if (dest == nullptr || source == nullptr) {
        return FALSE;
    }
    *dest = *source;
    return TRUE;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (rect == nullptr) {
        return FALSE;
    }
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

// Negative amounts shrink the rectangle and can turn it inside out: {0, 0, 10, 10} by -6 gives {6,
// 6, 4, 4}, which IsRectEmpty counts as empty.
BOOL InflateRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr) {
        return FALSE;
    }
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy) {
    if (rect == nullptr) {
        return FALSE;
    }
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

// The right and bottom sides lie outside, so x = 10 is not in a rectangle running from 0 to 10. A
// null rectangle contains nothing.
BOOL PtInRect(const RECT* rect, POINT point) {
    return rect != nullptr && point.x >= rect->left && point.x < rect->right &&
           point.y >= rect->top && point.y < rect->bottom;
}

BOOL IsRectEmpty(const RECT* rect) {
    return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top;
}

// Compares the four sides as they stand, so two empty rectangles with different coordinates are
// not equal.
BOOL EqualRect(const RECT* a, const RECT* b) {
    return a != nullptr && b != nullptr && a->left == b->left && a->top == b->top &&
           a->right == b->right && a->bottom == b->bottom;
}

BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (dest == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    // Worked out in a local first, so dest may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (dest == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    const bool aEmpty = IsRectEmpty(a);
    const bool bEmpty = IsRectEmpty(b);
    if (aEmpty && bEmpty) {
        SetRectEmpty(dest);
        return FALSE;
    }
    // An empty rectangle is left out of the union; otherwise its coordinates would stretch the
    // bounds towards a place that holds no area.
    if (aEmpty || bEmpty) {
        *dest = aEmpty ? *b : *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

// The difference is a rectangle only when b covers a whole side of a; otherwise a is kept.
BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b) {
    if (dest == nullptr || a == nullptr || b == nullptr) {
        return FALSE;
    }
    RECT r = *a;
    RECT overlap;
    if (IntersectRect(&overlap, a, b)) {
        // With a = {0, 0, 10, 10} and b = {0, 0, 10, 4} the overlap spans the full width at the
        // top, so the top moves to 4 and {0, 4, 10, 10} is left. A band through the middle touches
        // neither end and changes nothing.
        if (overlap.left == a->left && overlap.right == a->right) {
            if (overlap.top == a->top) {
                r.top = overlap.bottom;
            } else if (overlap.bottom == a->bottom) {
                r.bottom = overlap.top;
            }
        } else if (overlap.top == a->top && overlap.bottom == a->bottom) {
            if (overlap.left == a->left) {
                r.left = overlap.right;
            } else if (overlap.right == a->right) {
                r.right = overlap.left;
            }
        }
    }
    // When b covers all of a, the first branch moves the top down to the bottom, and the empty
    // result is reported here as FALSE.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}
