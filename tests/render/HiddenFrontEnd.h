#pragma once
// The front end as the render tests open it: a hidden window without vsync or multisampling,
// so frames come as fast as the test steps them and pixels are the same on every run.

#include <filesystem>

#include "render/FrontEnd.h"

namespace Vintrel::Testing {

inline Render::FrontEndOptions HiddenFrontEndOptions(int width, int height,
                                                     const std::filesystem::path& contentRoot) {
    Render::FrontEndOptions o;
    o.width = width;
    o.height = height;
    o.visible = false;
    o.vsync = false;
    o.samples = 0;
    o.contentRoot = contentRoot;
    return o;
}

}  // namespace Vintrel::Testing
