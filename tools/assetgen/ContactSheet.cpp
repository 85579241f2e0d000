/*
 * Gathers scaled-down copies of pictures and lays them out as one labelled grid. place shrinks a
 * picture straight away and keeps just the thumbnail and the original size, so the full picture
 * need not outlive the call. render then walks the cells row by row, and must wait until the
 * placing is done. A cell that was not filled stays blank but keeps its position.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdio>

namespace assetgen {

namespace {

constexpr int kColumns = 8;
constexpr int kThumbW = 240, kThumbH = 190;
constexpr int kCellW = 260, kCellH = 240, kPad = 10;

// A checkerboard of two greys, so white and coloured pictures both show.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    const double sq = 10;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    setColour(cr, Colour::hex(0xC3C9CF));
    cairo_paint(cr);
    setColour(cr, Colour::hex(0xB2B9C0));
    // Odd rows start one square in, which staggers the pattern; the clip trims squares that
    // overhang the edge.
    for (int j = 0; j * sq < h; ++j)
        for (int i = (j % 2); i * sq < w; i += 2) cairo_rectangle(cr, x + i * sq, y + j * sq, sq, sq);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

// All cells exist from the start, so place never resizes the vector and calls with different
// indexes write to different elements.
ContactSheet::ContactSheet(size_t cells) : cells_(cells) {}

void ContactSheet::place(size_t index, const std::string& label, const Canvas& image) {
    // The cap of 1 keeps small pictures at their own size. A 480 x 190 picture gets 0.5 and
    // becomes 240 x 95.
    const double s = std::min({1.0, static_cast<double>(kThumbW) / image.width(), static_cast<double>(kThumbH) / image.height()});
    // A very long picture could round down to nothing: 4800 x 10 scales by 0.05 to a height of 0,
    // raised here to 1.
    const int w = std::max(1, static_cast<int>(image.width() * s)), h = std::max(1, static_cast<int>(image.height() * s));
    Canvas thumb(w, h);
    cairo_t* cr = thumb.cr();
    cairo_scale(cr, s, s);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cells_[index] = {label, std::move(thumb), image.width(), image.height()};
}

Canvas ContactSheet::render() const {
    // Rounds up, so 9 cells take 2 rows.
    const int rows = static_cast<int>((cells_.size() + kColumns - 1) / kColumns);
    Canvas sheet(kColumns * kCellW, rows * kCellH);
    cairo_t* cr = sheet.cr();
    setColour(cr, palette::white);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Roboto", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    for (size_t i = 0; i < cells_.size(); ++i) {
        const Cell& cell = cells_[i];
        if (!cell.thumbnail) continue;
        const double x = static_cast<double>(i % kColumns) * kCellW + kPad, y = static_cast<double>(i / kColumns) * kCellH + kPad;
        const Canvas& t = *cell.thumbnail;
        const double tx = x + (kThumbW - t.width()) / 2.0, ty = y + (kThumbH - t.height()) / 2.0;
        checker(cr, tx, ty, t.width(), t.height());
        cairo_set_source_surface(cr, t.surface(), tx, ty);
        cairo_paint(cr);
        char size[32];
        std::snprintf(size, sizeof size, "%d x %d", cell.width, cell.height);
        setColour(cr, palette::text);
        cairo_move_to(cr, x, y + kThumbH + 16);
        cairo_show_text(cr, cell.label.c_str());
        setColour(cr, palette::grey);
        cairo_move_to(cr, x, y + kThumbH + 32);
        cairo_show_text(cr, size);
    }
    return sheet;
}

}  // namespace assetgen
