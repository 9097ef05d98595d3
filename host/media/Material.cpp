#include "host/media/Material.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Vintrel::Host {

std::unique_ptr<Material> Material::Copy() const {
    auto m = std::make_unique<Material>();
    m->color = color;
    m->texturePath = texturePath;
    m->mainTexture = mainTexture;
    m->mainTextureOffset = mainTextureOffset;
    m->SetAssetPath(assetPath());
    return m;
}

std::unique_ptr<Material> Material::Load(const std::string& path, std::string_view bytes) {
    const auto json = nlohmann::json::parse(bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        throw std::runtime_error(path + ": not a JSON object");
    auto m = std::make_unique<Material>();
    m->SetAssetPath(path);
    for (const auto& [key, value] : json.items()) {
        if (key == "color") {
            if (!value.is_array() || value.size() < 3 || value.size() > 4)
                throw std::runtime_error(path + ": \"color\" must be [r, g, b] or [r, g, b, a]");
            float c[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!value[i].is_number())
                    throw std::runtime_error(path +
                                             ": \"color\" holds a value that is not a number");
                c[i] = value[i].get<float>();
            }
            m->color = {c[0], c[1], c[2], c[3]};
        } else if (key == "texture") {
            if (!value.is_string())
                throw std::runtime_error(path + ": \"texture\" must be a path string");
            m->texturePath = value.get<std::string>();
        } else {
            throw std::runtime_error(path + ": unknown key \"" + key +
                                     "\" (a material has \"color\" and \"texture\")");
        }
    }
    return m;
}

}  // namespace Vintrel::Host
