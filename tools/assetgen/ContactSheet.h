#pragma once
// One picture of every picture: each image scaled into a labelled cell of a grid, for
// looking over the whole set at once.
#include <optional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace assetgen {

class ContactSheet {
public:
    explicit ContactSheet(size_t cells);
    // Stores a scaled copy of `image` in cell `index`; cells are filled from any thread.
    void place(size_t index, const std::string& label, const Canvas& image);
    Canvas render() const;

private:
    struct Cell {
        std::string label;
        std::optional<Canvas> thumbnail;
        int width = 0, height = 0;  // of the original
    };
    std::vector<Cell> cells_;
};

}  // namespace assetgen
