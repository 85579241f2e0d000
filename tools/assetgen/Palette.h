/*
 * Defines a colour as four doubles, with opaque alpha by default, and the named constants that the
 * drawing code paints with. The constants are built from 0xRRGGBB values at compile time, while
 * shades are derived at the point of use by mixing towards black or white. Each operation returns
 * a new colour and leaves its source as it was.
 */
#pragma once
// The app's colours: one palette for every picture so the screens read as one app.
#include <algorithm>
#include <cstdint>

namespace assetgen {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    // Splits the value into bytes and scales them to 0..1: 0x2EBD6B gives 46, 189 and 107 over
    // 255. Bits above the lowest 24 are ignored; alpha comes separately.
    static constexpr Colour hex(std::uint32_t rgb, double alpha = 1) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
    }
    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Moves towards `other` by t (0 keeps this colour), keeping this colour's alpha.
    Colour mix(Colour other, double t) const {
        // t is not clamped, so a value outside 0..1 runs past either colour and can leave the
        // valid range.
        return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a};
    }
    // Same as multiplying each channel by 1 - t; alpha stays, as mix ignores that of the other
    // colour.
    Colour darker(double t) const { return mix({0, 0, 0, 1}, t); }
    Colour lighter(double t) const { return mix({1, 1, 1, 1}, t); }
};

namespace palette {
inline constexpr Colour background = Colour::hex(0xEEF0F3);
inline constexpr Colour white = Colour::hex(0xFFFFFF);
inline constexpr Colour green = Colour::hex(0x2EBD6B);       // headers, completed things
inline constexpr Colour greenDark = Colour::hex(0x1F9D57);
inline constexpr Colour greenLight = Colour::hex(0x5FD68F);
inline constexpr Colour orange = Colour::hex(0xFF8A1F);      // actions, the current step
inline constexpr Colour orangeDark = Colour::hex(0xEC6A00);
inline constexpr Colour orangeLight = Colour::hex(0xFFAA4D);
inline constexpr Colour redOrange = Colour::hex(0xFF5B3A);   // the result strip
inline constexpr Colour text = Colour::hex(0x37474F);
inline constexpr Colour grey = Colour::hex(0x9AA5AD);
inline constexpr Colour greyLight = Colour::hex(0xD9DEE2);
inline constexpr Colour line = Colour::hex(0xE3E7EA);
inline constexpr Colour shadow = Colour::hex(0x1C2A33);
inline constexpr Colour gold = Colour::hex(0xFFC83D);
inline constexpr Colour goldDark = Colour::hex(0xE09A12);
inline constexpr Colour teal = Colour::hex(0x1FB5B0);
inline constexpr Colour blue = Colour::hex(0x3D8BFF);
inline constexpr Colour violet = Colour::hex(0x8A63E8);
inline constexpr Colour pink = Colour::hex(0xF0568C);
// The athlete.
inline constexpr Colour skin = Colour::hex(0xF4C39E);
inline constexpr Colour hair = Colour::hex(0x4A3528);
// Written out separately although equal to green, as the shoe is to orange, so changing one does
// not change the other.
inline constexpr Colour shirt = Colour::hex(0x2EBD6B);
inline constexpr Colour shorts = Colour::hex(0x34495E);
inline constexpr Colour shoe = Colour::hex(0xFF8A1F);
inline constexpr Colour mat = Colour::hex(0xC9EED8);
}  // namespace palette

}  // namespace assetgen
