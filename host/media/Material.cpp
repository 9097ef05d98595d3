/*
 * Reads a material from JSON and makes copies of one. Load starts from a default material and
 * overwrites only what the file names, so an empty object gives a white material without a
 * texture. Bad input throws, and no half-read material reaches the caller.
 */
#include "host/media/Material.h"

#include <optional>
#include <stdexcept>

#include "host/scenefile/Json.h"

namespace Vintrel::Host {

std::unique_ptr<Material> Material::Copy() const {
    // Fields are copied one by one, so a field added to Material has to be added here too. The
    // copy refers to the same sprite as the original.
    auto m = std::make_unique<Material>();
    m->color = color;
    m->texturePath = texturePath;
    m->mainTexture = mainTexture;
    m->mainTextureOffset = mainTextureOffset;
    m->SetAssetPath(assetPath());
    return m;
}

std::unique_ptr<Material> Material::Load(const std::string& path, std::string_view bytes) {
    std::string error;
    const std::optional<Json> parsed = ParseJson(bytes, error);
    if (!parsed)
        throw std::runtime_error(path + ": " + error);
    const Json& json = *parsed;
    if (!json.is_object())
        throw std::runtime_error(path + ": expected a JSON object, got " + Quote(json));
    auto m = std::make_unique<Material>();
    m->SetAssetPath(path);
    for (const auto& [key, value] : json.items()) {
        if (key == "color") {
            const std::optional<Color> c = ColorFromJson(value);
            if (!c)
                throw std::runtime_error(path + ": \"color\" must be " + kColorForms + ", got " +
                                         Quote(value));
            m->color = *c;
        } else if (key == "texture") {
            // The renderer decodes PNG only, so any other file would be drawn as plain colour.
            if (!value.is_string() || !value.get_ref<const std::string&>().ends_with(".png"))
                throw std::runtime_error(path +
                                         ": \"texture\" must be the path of a sprite (.png), got " +
                                         Quote(value));
            // Only the path is kept here; mainTexture stays unset. The ending test is
            // case-sensitive, so "belt.PNG" is refused.
            m->texturePath = value.get<std::string>();
        } else {
            // Refusing unknown keys makes a misspelt one an error instead of a silently default
            // value.
            throw std::runtime_error(path + ": unknown key \"" + key +
                                     "\" (a material has \"color\" and \"texture\")");
        }
    }
    return m;
}

}  // namespace Vintrel::Host
