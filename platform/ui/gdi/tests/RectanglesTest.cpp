/*
 * Checks the rectangle helpers on plain coordinates, mostly through tables of operands with the
 * expected return value and output. Rectangles are half-open: left and top belong to them, right
 * and bottom do not, and a rectangle without width or height counts as empty. Where a result is
 * empty, the helpers answer FALSE and set the output to zeros.
 */
#include <gtest/gtest.h>

#include "platform/ui/gdi/Gdi.h"

namespace {

// Compares the four coordinates, so two empty rectangles at different places are not the same.
bool Same(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

TEST(Rectangles, IntersectKeepsTheOverlapAndEmptiesTheRest) {
    struct Case {
        const char* name;
        RECT a;
        RECT b;
        BOOL result;
        RECT expected;
    } cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}},
        {"touching edges", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},
        {"apart", {0, 0, 10, 10}, {30, 30, 40, 40}, FALSE, {0, 0, 0, 0}},
        {"empty operand", {0, 0, 0, 10}, {0, 0, 10, 10}, FALSE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -1 proves that the output is really zeroed when nothing overlaps, rather
        // than left alone.
        RECT out{-1, -1, -1, -1};
        EXPECT_EQ(c.result, IntersectRect(&out, &c.a, &c.b));
        EXPECT_TRUE(Same(c.expected, out));
    }
}

TEST(Rectangles, UnionIgnoresEmptyRectangles) {
    struct Case {
        const char* name;
        RECT a;
        RECT b;
        BOOL result;
        RECT expected;
    } cases[] = {
        {"two", {0, 0, 10, 10}, {5, 20, 15, 30}, TRUE, {0, 0, 15, 30}},
        {"first empty", {3, 3, 3, 3}, {5, 20, 15, 30}, TRUE, {5, 20, 15, 30}},
        {"both empty", {3, 3, 3, 3}, {7, 7, 2, 2}, FALSE, {0, 0, 0, 0}},
    };
    // An inverted rectangle is empty too: {7, 7, 2, 2} has its right edge left of its left edge,
    // so with {3, 3, 3, 3} there is nothing to unite.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT out{};
        EXPECT_EQ(c.result, UnionRect(&out, &c.a, &c.b));
        EXPECT_TRUE(Same(c.expected, out));
    }
}

TEST(Rectangles, SubtractCutsOnlyWhenASideIsCoveredWhole) {
    struct Case {
        const char* name;
        RECT b;
        BOOL result;
        RECT expected;
    } cases[] = {
        {"top band", {-5, -5, 20, 4}, TRUE, {0, 4, 10, 10}},
        {"right band", {6, -1, 11, 11}, TRUE, {0, 0, 6, 10}},
        {"hole in the middle", {2, 2, 4, 4}, TRUE, {0, 0, 10, 10}},
        {"everything", {-1, -1, 11, 11}, FALSE, {0, 0, 0, 0}},
    };
    const RECT a{0, 0, 10, 10};
    // The result must stay one rectangle. The top band spans the full width 0 to 10 and reaches
    // down to 4, so the rest begins at 4. The hole at 2 to 4 spans neither side, so the whole of a
    // comes back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT out{};
        EXPECT_EQ(c.result, SubtractRect(&out, &a, &c.b));
        EXPECT_TRUE(Same(c.expected, out));
    }
}

TEST(Rectangles, PointInsideExcludesRightAndBottomEdges) {
    struct Case {
        POINT p;
        BOOL inside;
    } cases[] = {
        {{0, 0}, TRUE}, {{9, 9}, TRUE}, {{10, 5}, FALSE}, {{5, 10}, FALSE}, {{-1, 0}, FALSE}};
    const RECT r{0, 0, 10, 10};
    for (const Case& c : cases) {
        // The points (10, 5) and (5, 10) lie on the excluded edges, while (9, 9) is the last one
        // inside.
        SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
        EXPECT_EQ(c.inside, PtInRect(&r, c.p));
    }
}

TEST(Rectangles, MovingAndGrowing) {
    RECT r;
    SetRect(&r, 1, 2, 3, 4);
    OffsetRect(&r, 10, 20);
    EXPECT_TRUE(Same(RECT{11, 22, 13, 24}, r));
    InflateRect(&r, 1, -1);
    // Positive amounts grow and negative ones shrink, on both sides. Horizontally 11 and 13 become
    // 10 and 14; vertically 22 and 24 meet at 23, leaving no height, hence the empty check below.
    EXPECT_TRUE(Same(RECT{10, 23, 14, 23}, r));
    EXPECT_TRUE(IsRectEmpty(&r));
    RECT copy;
    CopyRect(&copy, &r);
    EXPECT_TRUE(Same(r, copy));
    SetRectEmpty(&copy);
    EXPECT_TRUE(Same(RECT{0, 0, 0, 0}, copy));
    EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}

} // namespace
