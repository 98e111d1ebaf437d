/*
 * Compiles text descriptions of string tables, dialogs, menus and version blocks into resource
 * bytes. ReadLines turns a file into Line objects; each compile function takes a line's tokens in
 * order, collects the values in plain structs, and calls End so that leftover tokens are an error.
 * Writing starts once the whole file has been read, and the order of the Writer calls is the
 * binary format, so it must stay in step with ParseDialogTemplate, ParseMenuTemplate and
 * VerQueryValueA. String tables take two steps: CompileStrings builds the map that StringBlocks
 * then packs.
 */
#include "platform/resources/compiler/Sources.h"

#include <cctype>
#include <vector>

#include "platform/resources/ResourceFormat.h"
#include "platform/resources/compiler/Lexer.h"
#include "platform/resources/compiler/StyleNames.h"

namespace quillon::rc {

namespace {

// Appends little-endian fields with no padding between them: Dword(0x12345678) adds the bytes 78
// 56 34 12.
class Writer {
public:
    void Bytes(const char* data, std::size_t size) { m_out.append(data, size); }
    // Keeps the low 16 bits and drops the rest, so a count has to be range-checked before it gets
    // here.
    void Word(std::uint32_t v) {
        m_out += static_cast<char>(v & 0xFF);
        m_out += static_cast<char>((v >> 8) & 0xFF);
    }
    void Dword(std::uint32_t v) {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    // The 16-bit length comes first and leaves out the optional zero: "ab" with terminated set
    // becomes 02 00 61 62 00.
    void String(const std::string& s, const Where& where, bool terminated = false) {
        if (s.size() > 0xFFFF)
            Fail(where, "text longer than 65535 bytes");
        Word(static_cast<std::uint32_t>(s.size()));
        m_out += s;
        if (terminated)
            m_out += '\0';
    }
    // Gives a reference, not a copy, so CompileVersion can fill in the total size in place.
    std::string& Out() { return m_out; }

private:
    std::string m_out;
};

// Walks the tokens of one line with checks that name the line on failure.
class Line {
public:
    Line(std::vector<Token> tokens, Where where) : m_tokens(std::move(tokens)), m_where(where) {}

    bool AtEnd() const { return m_pos >= m_tokens.size(); }
    // Null at the end of the line. The pointer stays good after m_pos moves on, because m_tokens
    // is not changed after construction; Keyword, Text and Number rely on this.
    const Token* Peek() const { return AtEnd() ? nullptr : &m_tokens[m_pos]; }
    const Where& At() const { return m_where; }

    std::string Keyword() {
        const Token* t = Peek();
        if (!t || t->kind != Token::Name)
            Fail(m_where, "expected a keyword");
        ++m_pos;
        return t->text;
    }
    // Converts to CP932 at once, so lengths checked later are counts of CP932 bytes.
    std::string Text() {
        const Token* t = Peek();
        if (!t || t->kind != Token::String)
            Fail(m_where, "expected a quoted text");
        ++m_pos;
        return ToCp932(t->text, m_where);
    }
    // Both limits are inclusive and are checked on the 64-bit value, so a caller may narrow the
    // result to a type that holds its range.
    long long Number(long long low, long long high) {
        const Token* t = Peek();
        if (!t || t->kind != Token::Number)
            Fail(m_where, "expected a number");
        if (t->number < low || t->number > high)
            Fail(m_where, "number out of range: " + t->text);
        ++m_pos;
        return t->number;
    }
    short Coordinate() { return static_cast<short>(Number(-32768, 32767)); }
    // Reads one or more styles joined by '|' and ORs them, so 0x10 | 0x3 gives 0x13. After a '|'
    // another style is required, and the first token that is not a '|' is left for the caller.
    std::uint32_t Flags() {
        std::uint32_t value = 0;
        while (true) {
            const Token* t = Peek();
            if (t && t->kind == Token::Number) {
                // Negative numbers wrap to their 32-bit pattern, so -1 sets all 32 bits. Number
                // moves past its token itself, unlike the name branch below.
                value |= static_cast<std::uint32_t>(Number(-2147483648LL, 0xFFFFFFFFLL));
            } else if (t && t->kind == Token::Name) {
                auto style = StyleValue(t->text);
                if (!style)
                    Fail(m_where, "unknown style " + t->text);
                value |= *style;
                ++m_pos;
            } else {
                Fail(m_where, "expected a style");
            }
            if (!Match(Token::Bar))
                return value;
        }
    }
    // Consumes the token only when the kind fits, which lets callers test for optional parts.
    bool Match(Token::Kind kind) {
        const Token* t = Peek();
        if (!t || t->kind != kind)
            return false;
        ++m_pos;
        return true;
    }
    void Comma() {
        if (!Match(Token::Comma))
            Fail(m_where, "expected ','");
    }
    void End() {
        if (!AtEnd())
            Fail(m_where, "unexpected '" + Peek()->text + "'");
    }

private:
    std::vector<Token> m_tokens;
    Where m_where;
    std::size_t m_pos = 0;
};

// The lines of a source file that hold tokens.
std::vector<Line> ReadLines(const std::string& path) {
    Where where{path, 0};
    std::string text = ReadFile(path, where);
    std::vector<Line> lines;
    int number = 0;
    for (const std::string& raw : SplitLines(text)) {
        // Counted before blank and comment lines are dropped, so errors name the true line,
        // starting from 1.
        Where at{path, ++number};
        auto tokens = Tokenize(raw, at);
        if (!tokens.empty())
            lines.emplace_back(std::move(tokens), at);
    }
    return lines;
}

// One CONTROL line. Either text or textId is filled in; a zero textId means that text holds.
struct Control {
    std::uint32_t style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t id = 0, textId = 0;
    std::string className, text;
};

struct MenuNode {
    std::string text;
    std::uint32_t id = 0, flags = 0;
    std::vector<MenuNode> children;
};

// Writes the count, then each item, with a popup's children straight after the popup itself: the
// order in which ReadMenuItems reads them back.
void WriteMenu(Writer& out, const std::vector<MenuNode>& items, const Where& where) {
    out.Word(static_cast<std::uint32_t>(items.size()));
    for (const MenuNode& item : items) {
        out.Dword(item.flags);
        out.Dword(item.id);
        out.String(item.text, where);
        // The same bit as kMenuPopup. The reader expects a child count whenever it is set, so an
        // empty popup still writes a count of 0.
        if (item.flags & 0x0010)
            WriteMenu(out, item.children, where);
    }
}

// Uses up the rest of the line, so it has to be the last read before End. GRAYED|CHECKED gives
// 0x0009, and a comma or bar with no word after it fails in Keyword.
std::uint32_t MenuFlags(Line& line) {
    std::uint32_t flags = 0;
    while (line.Match(Token::Comma) || line.Match(Token::Bar) || !line.AtEnd()) {
        std::string word = line.Keyword();
        if (word == "GRAYED")
            flags |= 0x0001;
        else if (word == "CHECKED")
            flags |= 0x0008;
        else
            Fail(line.At(), "unknown menu flag " + word);
    }
    return flags;
}

} // namespace

std::map<std::uint16_t, std::string> CompileStrings(const std::string& path) {
    std::map<std::uint16_t, std::string> strings;
    for (Line& line : ReadLines(path)) {
        auto id = static_cast<std::uint16_t>(line.Number(0, 0xFFFF));
        std::string text = line.Text();
        line.End();
        // StringBlocks writes an unused slot as a zero-length string, so an empty text could not
        // be told from a missing one.
        if (text.empty())
            Fail(line.At(), "empty string " + std::to_string(id));
        // Checked here while the line is known; StringBlocks passes Writer an empty Where, so an
        // error raised there would name no file.
        if (text.size() > 0xFFFF)
            Fail(line.At(), "text longer than 65535 bytes");
        if (!strings.emplace(id, text).second)
            Fail(line.At(), "duplicate string " + std::to_string(id));
    }
    return strings;
}

std::map<std::uint16_t, std::string>
StringBlocks(const std::map<std::uint16_t, std::string>& strings) {
    std::map<std::uint16_t, std::vector<std::string>> slots;
    for (const auto& [id, text] : strings) {
        // Sixteen consecutive ids share a block, and blocks are numbered from 1: id 33 goes to
        // block 3, slot 1.
        auto& block = slots[static_cast<std::uint16_t>(id / 16 + 1)];
        // Makes the 16 slots on the first visit and changes nothing after that. Slots without a
        // string stay empty and are still written, since a string is found by its position.
        block.resize(16);
        block[id % 16] = text;
    }
    std::map<std::uint16_t, std::string> blocks;
    for (const auto& [number, texts] : slots) {
        Writer out;
        for (const std::string& text : texts)
            out.String(text, Where{});
        blocks[number] = out.Out();
    }
    return blocks;
}

// Statements may come in any order and a repeated one replaces the earlier value, except CONTROL,
// which adds a control in file order. The size is the one thing that must be given.
std::string CompileDialog(const std::string& path) {
    std::uint32_t style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::uint16_t pointSize = 0;
    std::string menu, className, title, face;
    std::vector<Control> controls;
    bool sized = false;
    for (Line& line : ReadLines(path)) {
        std::string word = line.Keyword();
        if (word == "DIALOG") {
            // The comma operator runs these reads from left to right, which is what ties each
            // number to its field.
            x = line.Coordinate(), line.Comma(), y = line.Coordinate(), line.Comma();
            cx = line.Coordinate(), line.Comma(), cy = line.Coordinate();
            sized = true;
        } else if (word == "STYLE") {
            style = line.Flags();
        } else if (word == "EXSTYLE") {
            exStyle = line.Flags();
        } else if (word == "CAPTION") {
            title = line.Text();
        } else if (word == "MENU") {
            menu = line.Text();
        } else if (word == "CLASS") {
            className = line.Text();
        } else if (word == "FONT") {
            // Starts at 1, so that a zero pointSize can mean that there was no FONT line.
            pointSize = static_cast<std::uint16_t>(line.Number(1, 0xFFFF));
            line.Comma();
            face = line.Text();
        } else if (word == "CONTROL") {
            Control c;
            const Token* first = line.Peek();
            // A number in place of the quoted text is a resource number. Zero is refused because a
            // zero textId means that the text is used.
            if (first && first->kind == Token::Number)
                c.textId = static_cast<std::uint16_t>(line.Number(1, 0xFFFF));
            else
                c.text = line.Text();
            line.Comma();
            // -1 is accepted and stored as 0xFFFF.
            c.id = static_cast<std::uint16_t>(line.Number(-1, 0xFFFF));
            line.Comma();
            c.className = line.Text();
            line.Comma();
            c.style = line.Flags();
            line.Comma();
            c.x = line.Coordinate(), line.Comma(), c.y = line.Coordinate(), line.Comma();
            c.cx = line.Coordinate(), line.Comma(), c.cy = line.Coordinate();
            // The extended style is optional; without the extra comma it stays 0.
            if (line.Match(Token::Comma))
                c.exStyle = line.Flags();
            if (c.className.empty())
                Fail(line.At(), "control without a class");
            controls.push_back(std::move(c));
        } else {
            Fail(line.At(), "unknown dialog statement " + word);
        }
        line.End();
    }
    if (!sized)
        Fail(Where{path, 1}, "no DIALOG line with the dialog's size");
    if (controls.size() > 0xFFFF)
        Fail(Where{path, 1}, "too many controls");
    // Set after the loop, so a STYLE line that follows the FONT line cannot wipe the bit out.
    if (pointSize)
        style |= 0x0040; // a font line means DS_SETFONT, as templates carry it
    Where where{path, 0};
    Writer out;
    out.Bytes(res::kDialogMagic, 4);
    out.Dword(style);
    out.Dword(exStyle);
    // Negative coordinates keep their 16-bit pattern: -5 is written as 0xFFFB and reads back as a
    // short.
    for (short v : {x, y, cx, cy})
        out.Word(static_cast<std::uint16_t>(v));
    out.String(menu, where);
    out.String(className, where);
    out.String(title, where);
    // Size and face are written even without a FONT line, as 0 and an empty string, because the
    // reader expects every field.
    out.Word(pointSize);
    out.String(face, where);
    out.Word(static_cast<std::uint32_t>(controls.size()));
    for (const Control& c : controls) {
        out.Dword(c.style);
        out.Dword(c.exStyle);
        for (short v : {c.x, c.y, c.cx, c.cy})
            out.Word(static_cast<std::uint16_t>(v));
        out.Word(c.id);
        out.String(c.className, where);
        out.Word(c.textId);
        out.String(c.text, where);
    }
    return out.Out();
}

std::string CompileMenu(const std::string& path) {
    std::vector<MenuNode> top;
    // The lists now being filled, outermost first. Items are added only to the last one, so no
    // list grows while a pointer into one of its items is still open; adding to an outer list
    // could move its items and leave the inner pointers dangling.
    std::vector<std::vector<MenuNode>*> open{&top};
    Where last{path, 0};
    for (Line& line : ReadLines(path)) {
        last = line.At();
        std::string word = line.Keyword();
        if (word == "POPUP") {
            // open.size() is the depth at which ReadMenuItems will read this popup's children:
            // with just the top list open, they are at depth 1. The limit is therefore the
            // reader's own.
            if (open.size() > static_cast<std::size_t>(res::kMaxMenuDepth))
                Fail(line.At(), "menus nested too deep");
            MenuNode node;
            node.text = line.Text();
            node.flags = 0x0010 | MenuFlags(line);
            open.back()->push_back(std::move(node));
            // Taken after the push, since the node has been moved into the list and the local one
            // is no longer the real one.
            open.push_back(&open.back()->back().children);
        } else if (word == "MENUITEM") {
            MenuNode node;
            const Token* t = line.Peek();
            // Only the bare word makes a separator; a quoted "SEPARATOR" is an ordinary item text.
            // Separators keep id 0 and an empty text.
            if (t && t->kind == Token::Name && t->text == "SEPARATOR") {
                line.Keyword();
                node.flags = 0x0800;
            } else {
                node.text = line.Text();
                line.Comma();
                node.id = static_cast<std::uint32_t>(line.Number(0, 0xFFFF));
                node.flags = MenuFlags(line);
            }
            open.back()->push_back(std::move(node));
        } else if (word == "END") {
            // The top list has no END of its own and must stay open, so open is never empty.
            if (open.size() == 1)
                Fail(line.At(), "END without POPUP");
            open.pop_back();
        } else {
            Fail(line.At(), "unknown menu statement " + word);
        }
        line.End();
        // The count is stored in 16 bits. After a POPUP line this looks at the new, empty list;
        // the list that holds the popup is checked again at the matching END.
        if (open.back()->size() > 0xFFFF)
            Fail(line.At(), "too many menu items");
    }
    if (open.size() != 1)
        Fail(last, "POPUP without END");
    Writer out;
    out.Bytes(res::kMenuMagic, 4);
    WriteMenu(out, top, Where{path, 0});
    return out.Out();
}

std::string CompileVersion(const std::string& path) {
    // Follows the field order of VS_FIXEDFILEINFO, since VerQueryValueA hands these bytes out as
    // that struct. Fields that no statement sets stay 0, as the last two do.
    std::uint32_t fixed[13] = {0xFEEF04BD, 0x00010000};
    struct Table {
        std::string language;
        std::vector<std::pair<std::string, std::string>> values;
    };
    std::vector<Table> tables;
    bool inBlock = false;
    Where last{path, 0};
    auto version = [](Line& line, std::uint32_t& ms, std::uint32_t& ls) {
        std::uint32_t part[4];
        for (int i = 0; i < 4; ++i) {
            if (i)
                line.Comma();
            part[i] = static_cast<std::uint32_t>(line.Number(0, 0xFFFF));
        }
        // Two 16-bit parts to a field, the more significant one on top: 1, 2, 3, 4 gives ms
        // 0x00010002 and ls 0x00030004.
        ms = (part[0] << 16) | part[1];
        ls = (part[2] << 16) | part[3];
    };
    for (Line& line : ReadLines(path)) {
        last = line.At();
        std::string word = line.Keyword();
        if (word == "FILEVERSION") {
            version(line, fixed[2], fixed[3]);
        } else if (word == "PRODUCTVERSION") {
            version(line, fixed[4], fixed[5]);
        } else if (word == "FILEFLAGSMASK" || word == "FILEFLAGS" || word == "FILEOS" ||
                   word == "FILETYPE" || word == "FILESUBTYPE") {
            int index = word == "FILEFLAGSMASK" ? 6
                        : word == "FILEFLAGS"   ? 7
                        : word == "FILEOS"      ? 8
                        : word == "FILETYPE"    ? 9
                                                : 10;
            fixed[index] = static_cast<std::uint32_t>(line.Number(0, 0xFFFFFFFFLL));
        } else if (word == "BLOCK") {
            if (inBlock)
                Fail(line.At(), "BLOCK inside a BLOCK");
            std::string language = line.Text();
            // Exactly eight hex digits, so the stoul call below can neither fail nor go past 32
            // bits.
            bool hex = language.size() == 8;
            for (char c : language)
                hex = hex && std::isxdigit(static_cast<unsigned char>(c));
            if (!hex)
                Fail(line.At(), "a BLOCK is named by 8 hex digits, language then code page");
            tables.push_back(Table{language, {}});
            inBlock = true;
        } else if (word == "VALUE") {
            if (!inBlock)
                Fail(line.At(), "VALUE outside a BLOCK");
            std::string key = line.Text();
            line.Comma();
            std::string value = line.Text();
            // While inBlock is set, the last table is the open one. Repeated keys are all kept,
            // and VerQueryValueA returns the first match.
            tables.back().values.emplace_back(key, value);
        } else if (word == "END") {
            if (!inBlock)
                Fail(line.At(), "END without BLOCK");
            inBlock = false;
        } else {
            Fail(line.At(), "unknown version statement " + word);
        }
        line.End();
    }
    if (inBlock)
        Fail(last, "BLOCK without END");
    Where where{path, 0};
    Writer out;
    out.Dword(0); // total size, filled in below
    out.Bytes(res::kVersionMagic, 4);
    for (std::uint32_t v : fixed)
        out.Dword(v);
    out.Word(static_cast<std::uint32_t>(tables.size()));
    for (const Table& table : tables) {
        // Terminated, because VerQueryValueA gives out pointers to the values inside the block and
        // callers read them as C strings.
        out.String(table.language, where, true);
        out.Word(static_cast<std::uint32_t>(table.values.size()));
        for (const auto& [key, value] : table.values) {
            out.String(key, where, true);
            out.String(value, where, true);
        }
    }
    // One translation pair for each BLOCK, in the same order as the tables.
    out.Word(static_cast<std::uint32_t>(tables.size()));
    for (const Table& table : tables) {
        std::uint32_t code = static_cast<std::uint32_t>(std::stoul(table.language, nullptr, 16));
        // Swaps the halves so that the language word comes first in memory: "041104B0" becomes
        // 0x04B00411, written as 11 04 B0 04.
        out.Dword((code >> 16) | ((code & 0xFFFF) << 16));
    }
    std::string& bytes = out.Out();
    std::uint32_t total = static_cast<std::uint32_t>(bytes.size());
    // The total includes these four bytes, and VerQueryValueA uses it as the limit for its reads.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((total >> (8 * i)) & 0xFF);
    return bytes;
}

} // namespace quillon::rc
