/*
 * Spells each part type as the component registry does, so a new enum value needs its name here
 * and in Register_track.
 */
#include "track/CollectiblePartType.h"

const char* CollectiblePartTypeName(CollectiblePartType type) {
    switch (type) {
        case CollectiblePartType::IceCream:
            return "IceCream";
        case CollectiblePartType::Custard:
            return "Custard";
        case CollectiblePartType::Toppings:
            return "Toppings";
        case CollectiblePartType::Cherry:
            return "Cherry";
        case CollectiblePartType::Spoon:
            return "Spoon";
    }
    return "";
}
