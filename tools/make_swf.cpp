// Writes the sample Flash movie: an uncompressed SWF of 200 x 150 pixels
// with a coloured background, a green square on its second frame, at 12
// frames a second. Not part of the build: run it by hand after changing the
// movie, e.g.
//   cmake --build build --target make_swf && build/tools/make_swf data/samples/flash/banner.swf

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The movie's background, the colour the tests look for.
constexpr std::uint8_t kBackground[3] = {0x1E, 0x5A, 0xC8};
constexpr std::uint8_t kSquare[3] = {0x3C, 0xC8, 0x50};

class BitWriter {
public:
    void bits(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            current_ = static_cast<std::uint8_t>((current_ << 1) | ((value >> i) & 1));
            if (++used_ == 8) flush();
        }
    }
    void signedBits(std::int32_t value, int count) {
        bits(static_cast<std::uint32_t>(value) & ((1u << count) - 1), count);
    }
    // Pads the last byte with zero bits.
    std::vector<std::uint8_t> finish() {
        if (used_ > 0) {
            current_ = static_cast<std::uint8_t>(current_ << (8 - used_));
            flush();
        }
        return bytes_;
    }

private:
    void flush() {
        bytes_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }
    std::vector<std::uint8_t> bytes_;
    std::uint8_t current_ = 0;
    int used_ = 0;
};

void u8(std::vector<std::uint8_t>& out, std::uint8_t v) { out.push_back(v); }
void u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// A rectangle in twips with as many bits per value as the largest needs.
std::vector<std::uint8_t> rect(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
                               std::int32_t yMax, int nBits = 15) {
    BitWriter w;
    w.bits(static_cast<std::uint32_t>(nBits), 5);
    for (std::int32_t v : {xMin, xMax, yMin, yMax}) w.signedBits(v, nBits);
    return w.finish();
}

// A tag with its short or long header.
void tag(std::vector<std::uint8_t>& out, int code, const std::vector<std::uint8_t>& body) {
    if (body.size() < 63) {
        u16(out, static_cast<std::uint16_t>((code << 6) | static_cast<int>(body.size())));
    } else {
        u16(out, static_cast<std::uint16_t>((code << 6) | 0x3F));
        u32(out, static_cast<std::uint32_t>(body.size()));
    }
    append(out, body);
}

// DefineShape (id 1): a filled square of 'side' twips at the origin, drawn
// with straight edges.
std::vector<std::uint8_t> squareShape(std::int32_t side) {
    std::vector<std::uint8_t> body;
    u16(body, 1);  // character id
    append(body, rect(0, side, 0, side));
    u8(body, 1);     // one fill style
    u8(body, 0x00);  // solid
    for (std::uint8_t c : kSquare) u8(body, c);
    u8(body, 0);  // no line styles
    BitWriter w;
    w.bits(1, 4);  // fill index bits
    w.bits(0, 4);  // line index bits
    // Style change: move to (0, 0) and take fill style 1 on the left.
    w.bits(0, 1);        // not an edge
    w.bits(0b00011, 5);  // flags: fill style 0, move to
    w.bits(1, 5);        // move bits
    w.signedBits(0, 1);  // x
    w.signedBits(0, 1);  // y
    w.bits(1, 1);        // fill style 0 = 1
    const int n = 15;    // bits of each straight edge, less 2
    auto line = [&](bool vertical, std::int32_t delta) {
        w.bits(1, 1);  // edge
        w.bits(1, 1);  // straight
        w.bits(static_cast<std::uint32_t>(n - 2), 4);
        w.bits(0, 1);  // not a general line
        w.bits(vertical ? 1 : 0, 1);
        w.signedBits(delta, n);
    };
    line(false, side);
    line(true, side);
    line(false, -side);
    line(true, -side);
    w.bits(0, 6);  // end of shape
    append(body, w.finish());
    return body;
}

// PlaceObject2: character 1 at depth 1, moved by (x, y) twips.
std::vector<std::uint8_t> placeSquare(std::int32_t x, std::int32_t y) {
    std::vector<std::uint8_t> body;
    u8(body, 0x06);  // has a character and a matrix
    u16(body, 1);    // depth
    u16(body, 1);    // character id
    BitWriter w;
    w.bits(0, 1);  // no scale
    w.bits(0, 1);  // no rotation
    w.bits(15, 5);
    w.signedBits(x, 15);
    w.signedBits(y, 15);
    append(body, w.finish());
    return body;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_swf <file.swf>\n");
        return 2;
    }
    const std::int32_t width = 200 * 20, height = 150 * 20;  // twips

    std::vector<std::uint8_t> movie;
    append(movie, rect(0, width, 0, height));
    u16(movie, 12 << 8);                                              // 12.0 frames a second
    u16(movie, 2);                                                    // frames
    tag(movie, 9, {kBackground[0], kBackground[1], kBackground[2]});  // SetBackgroundColor
    tag(movie, 1, {});                                                // ShowFrame
    tag(movie, 2, squareShape(60 * 20));                              // DefineShape
    tag(movie, 26, placeSquare(70 * 20, 45 * 20));                    // PlaceObject2
    tag(movie, 1, {});                                                // ShowFrame
    tag(movie, 0, {});                                                // End

    std::vector<std::uint8_t> file = {'F', 'W', 'S', 6};
    u32(file, static_cast<std::uint32_t>(8 + movie.size()));
    append(file, movie);

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "make_swf: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
