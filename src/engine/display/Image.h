#pragma once
#include <optional>
#include <string>

#include "engine/display/DisplayObject.h"

namespace engine {

// A picture from the asset directory ("images/x.png") drawn into width × height,
// whatever the file's pixel size; optionally tinted (colour multiplied).
class Image : public DisplayObject {
public:
    Image(std::string path, float w, float h) : path(std::move(path)) {
        width = w;
        height = h;
        name = this->path;
    }
    std::string path;
    std::optional<Color> tint;

    void draw(Renderer& renderer, const Affine& world, float alpha) const override;
    void prepare(Renderer& renderer, const Affine& world) const override;
};

}  // namespace engine
