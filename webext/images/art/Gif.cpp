/*
 * Writes an indexed picture as a GIF holding one LZW-compressed image, and reads such files back.
 * EncodeGif puts out the header, colour table and optional transparency, then packs its codes
 * through CodeWriter; DecodeGif walks the bytes with Reader, gathers the sub-blocks and rebuilds
 * the pixels. Both sides must widen their codes at the same moments, since the current width is
 * not stored in the file. Bad input makes the writer throw, while the reader returns nothing and
 * gives a reason.
 */
#include "webext/images/art/Gif.h"

#include <stdexcept>
#include <unordered_map>

namespace quillon::art {

namespace {

void PutWord(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Collects variable-width codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
public:
    // Writes into the caller's string by reference, so nothing else may be appended to it until
    // Finish has run.
    explicit CodeWriter(std::string& out) : m_out(out) {}
    void Put(int code, int width) {
        // At most 7 bits are left over from before, so a 12-bit code fits. Codes 4, 1 and 5 at
        // width 3 combine to 332: byte 0x4C goes out and one bit stays.
        m_bits |= static_cast<std::uint32_t>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            Byte(static_cast<char>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }
    // Pads the last byte with zero bits, writes the partial block, then the zero length that ends
    // the image data.
    void Finish() {
        if (m_count > 0)
            Byte(static_cast<char>(m_bits & 0xFF));
        Flush();
        m_out += '\0';
    }

private:
    void Byte(char b) {
        m_block += b;
        if (m_block.size() == 255)
            Flush();
    }
    void Flush() {
        // An empty block would write length 0, which readers take as the end of the data.
        if (m_block.empty())
            return;
        m_out += static_cast<char>(m_block.size());
        m_out += m_block;
        m_block.clear();
    }
    std::string& m_out;
    std::string m_block;
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

int TableBits(std::size_t colours) {
    int bits = 1;
    while ((std::size_t{1} << bits) < colours)
        ++bits;
    return bits;
}

} // namespace

std::string EncodeGif(const IndexedImage& image, bool gif87a) {
    if (image.palette.empty() || image.palette.size() > 256 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw std::invalid_argument("EncodeGif: bad image");
    if (gif87a && image.transparent >= 0)
        throw std::invalid_argument("EncodeGif: GIF87a has no transparency");
    int tableBits = TableBits(image.palette.size());
    std::string out = gif87a ? "GIF87a" : "GIF89a";
    PutWord(out, image.width);
    PutWord(out, image.height);
    // Global colour table present, 8 bits of colour resolution, its size.
    out += static_cast<char>(0x80 | 0x70 | (tableBits - 1));
    out += '\0'; // background colour index
    out += '\0'; // no aspect ratio
    // The table's size is a power of two, so unused places are filled with black: 5 colours make 8
    // entries.
    for (std::size_t i = 0; i < (std::size_t{1} << tableBits); ++i) {
        std::uint32_t rgb = i < image.palette.size() ? image.palette[i] : 0;
        out += static_cast<char>((rgb >> 16) & 0xFF);
        out += static_cast<char>((rgb >> 8) & 0xFF);
        out += static_cast<char>(rgb & 0xFF);
    }
    // Must come before the image it applies to. The length 4 counts the flag byte, two delay bytes
    // and the colour index; the zero closes the extension.
    if (image.transparent >= 0) {
        out += "\x21\xF9\x04";
        out += '\x01'; // transparent colour given
        PutWord(out, 0);
        out += static_cast<char>(image.transparent);
        out += '\0';
    }
    out += ',';
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, image.width);
    PutWord(out, image.height);
    out += '\0'; // no local table, not interlaced

    // LZW with the minimum code size GIF allows for this palette (at least 2).
    int minBits = tableBits < 2 ? 2 : tableBits;
    out += static_cast<char>(minBits);
    const int clear = 1 << minBits;
    const int end = clear + 1;
    CodeWriter writer(out);
    std::unordered_map<std::uint32_t, int> table; // (prefix code << 8 | byte) -> code
    int next = end + 1;
    int width = minBits + 1;
    writer.Put(clear, width);
    int prefix = -1;
    // prefix is the code of the longest run matched so far. When that run plus the next pixel is
    // unknown, prefix is written and the longer run gets the next free code. Three pixels of
    // colour 0 at minBits 2 give 4 (clear), 0, 6, 5 (end).
    for (std::uint8_t pixel : image.pixels) {
        if (prefix < 0) {
            prefix = pixel;
            continue;
        }
        std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | pixel;
        auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        writer.Put(prefix, width);
        if (next < 4096) {
            table.emplace(key, next);
            // The decoder widens its codes once the code it is about to make needs more bits.
            if (next == (1 << width) && width < 12)
                ++width;
            ++next;
        } else {
            // All 4096 codes are taken, so both sides start over. The pixel just read has not been
            // written yet and becomes the new prefix.
            writer.Put(clear, width);
            table.clear();
            next = end + 1;
            width = minBits + 1;
        }
        prefix = pixel;
    }
    if (prefix >= 0) {
        writer.Put(prefix, width);
        // The decoder makes an entry for this last code too, and may widen before the end code.
        if (next == (1 << width) && width < 12)
            ++width;
    }
    writer.Put(end, width);
    writer.Finish();
    out += ';';
    return out;
}

namespace {

class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}
    // The read methods do no check of their own, so callers first ask for the bytes they are about
    // to take.
    bool Has(std::size_t n) const { return m_pos + n <= m_bytes.size(); }
    int Byte() { return static_cast<unsigned char>(m_bytes[m_pos++]); }
    int Word() {
        // Read in a separate step since C++ leaves the order of two calls within one such
        // expression open, and the low byte comes first.
        int low = Byte();
        return low | Byte() << 8;
    }
    std::string Take(std::size_t n) {
        std::string s = m_bytes.substr(m_pos, n);
        m_pos += n;
        return s;
    }
    bool AtEnd() const { return m_pos == m_bytes.size(); }

private:
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

std::optional<DecodedGif> Fail(std::string* why, const char* reason) {
    if (why)
        *why = reason;
    return std::nullopt;
}

bool ReadSubBlocks(Reader& in, std::string* data) {
    for (;;) {
        if (!in.Has(1))
            return false;
        int size = in.Byte();
        if (size == 0)
            return true;
        if (!in.Has(size))
            return false;
        std::string block = in.Take(size);
        if (data)
            *data += block;
    }
}

std::vector<std::uint32_t> ReadTable(Reader& in, int entries) {
    std::vector<std::uint32_t> table;
    for (int i = 0; i < entries; ++i) {
        std::uint32_t r = in.Byte(), g = in.Byte(), b = in.Byte();
        table.push_back(r << 16 | g << 8 | b);
    }
    return table;
}

} // namespace

// Accepts a single image that fills the screen, is not interlaced and has the trailer as the
// file's last byte. Anything else is refused with a reason in why, which may be null.
std::optional<DecodedGif> DecodeGif(const std::string& bytes, std::string* why) {
    Reader in(bytes);
    if (!in.Has(13))
        return Fail(why, "shorter than a GIF header");
    DecodedGif gif;
    std::string magic = in.Take(6);
    if (magic != "GIF87a" && magic != "GIF89a")
        return Fail(why, "no GIF87a or GIF89a signature");
    gif.version = magic.substr(3);
    IndexedImage& image = gif.image;
    image.width = in.Word();
    image.height = in.Word();
    int flags = in.Byte();
    in.Byte();
    in.Byte();
    if (flags & 0x80) {
        // The low three bits hold the size: 0 means 2 entries, 7 means 256.
        int entries = 2 << (flags & 7);
        if (!in.Has(3 * entries))
            return Fail(why, "global colour table cut short");
        image.palette = ReadTable(in, entries);
    }
    for (;;) {
        if (!in.Has(1))
            return Fail(why, "no image before the end of the file");
        int introducer = in.Byte();
        if (introducer == '!') {
            if (gif.version == "87a")
                return Fail(why, "an extension in a GIF87a file");
            if (!in.Has(1))
                return Fail(why, "extension cut short");
            int label = in.Byte();
            std::string data;
            if (!ReadSubBlocks(in, &data))
                return Fail(why, "extension cut short");
            if (label == 0xF9 && data.size() >= 4 && (data[0] & 1))
                image.transparent = static_cast<unsigned char>(data[3]);
            continue;
        }
        if (introducer != ',')
            return Fail(why, "unexpected block");
        break;
    }
    if (!in.Has(9))
        return Fail(why, "image descriptor cut short");
    int left = in.Word(), top = in.Word(), width = in.Word(), height = in.Word();
    int imageFlags = in.Byte();
    if (left != 0 || top != 0 || width != image.width || height != image.height)
        return Fail(why, "the image does not cover the screen");
    if (imageFlags & 0x40)
        return Fail(why, "interlaced");
    if (imageFlags & 0x80) {
        int entries = 2 << (imageFlags & 7);
        if (!in.Has(3 * entries))
            return Fail(why, "local colour table cut short");
        image.palette = ReadTable(in, entries);
    }
    if (image.palette.empty())
        return Fail(why, "no colour table");
    if (!in.Has(1))
        return Fail(why, "no LZW code size");
    int minBits = in.Byte();
    if (minBits < 2 || minBits > 8)
        return Fail(why, "bad LZW code size");
    std::string data;
    if (!ReadSubBlocks(in, &data))
        return Fail(why, "image data cut short");
    if (!in.Has(1) || in.Byte() != ';' || !in.AtEnd())
        return Fail(why, "no trailer right after the image");

    const int clear = 1 << minBits, end = clear + 1;
    // Each code stands for a run of pixels: suffix is its last pixel and prefix the code for the
    // rest, -1 for a single pixel.
    std::vector<int> prefix(4096), suffix(4096), length(4096);
    for (int i = 0; i < clear; ++i) {
        prefix[i] = -1;
        suffix[i] = i;
        length[i] = 1;
    }
    std::size_t total = static_cast<std::size_t>(image.width) * image.height;
    std::vector<std::uint8_t>& pixels = image.pixels;
    int codeWidth = minBits + 1, next = end + 1, previous = -1;
    std::uint32_t bits = 0;
    int count = 0;
    std::size_t pos = 0;
    bool ended = false;
    while (!ended) {
        while (count < codeWidth) {
            if (pos >= data.size())
                return Fail(why, "image data ends without an end code");
            bits |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[pos++])) << count;
            count += 8;
        }
        int code = static_cast<int>(bits & ((1u << codeWidth) - 1));
        bits >>= codeWidth;
        count -= codeWidth;
        if (code == clear) {
            codeWidth = minBits + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        if (code == end) {
            ended = true;
            continue;
        }
        // A code may be one ahead of the table, as the encoder can use a run right after making
        // it. That needs a previous code to build on.
        if (code > next || (code == next && previous < 0))
            return Fail(why, "LZW code out of range");
        int first;
        std::size_t start = pixels.size();
        // Such a run is the previous one plus its own first pixel: after AB it is ABA. In the
        // sequence 4, 0, 6, 5 code 6 arrives while next is 6 and yields two pixels of colour 0.
        int emit = code == next ? previous : code;
        pixels.resize(start + length[emit] + (code == next ? 1 : 0));
        // The chain leads from the last pixel to the first, so the run is filled in from its end.
        for (int c = emit, i = length[emit] - 1; c >= 0; c = prefix[c], --i)
            pixels[start + i] = static_cast<std::uint8_t>(suffix[c]);
        first = pixels[start];
        if (code == next)
            pixels.back() = static_cast<std::uint8_t>(first);
        // The first code after a clear has nothing to extend and makes no entry. At 4096 the table
        // stops growing, while known codes still decode.
        if (previous >= 0 && next < 4096) {
            prefix[next] = previous;
            suffix[next] = first;
            length[next] = length[previous] + 1;
            ++next;
            if (next == (1 << codeWidth) && codeWidth < 12)
                ++codeWidth;
        }
        previous = code;
        if (pixels.size() > total)
            return Fail(why, "more pixels than the image holds");
    }
    if (pixels.size() != total)
        return Fail(why, "fewer pixels than the image holds");
    for (std::uint8_t p : pixels)
        if (p >= image.palette.size())
            return Fail(why, "a pixel outside the colour table");
    return gif;
}

} // namespace quillon::art
