#pragma once
// The player's records in the preference store: name, leaderboard rank, score and currency,
// with the in-memory score and currency of this scene and a notification when the currency
// changes.

#include <cstdint>
#include <string>

#include "core/Notification.h"
#include "host/Description.h"

namespace Vintrel::Utilities::PlayerPrefs {

class PlayerPrefsManager : public Host::ComponentOf<PlayerPrefsManager> {
public:
    std::string playerNamePref = "player_name";
    std::string playerRankPref = "player_rank";
    std::string playerScorePref = "player_score";
    std::string playerCurrencyPref = "player_currency";
    std::string defaultPlayerName = "you";

    std::string GetName();
    // Stores defaultRank first when no rank is stored; then returns the stored rank.
    std::int32_t GetRank(std::int32_t defaultRank);
    std::int32_t GetCurrentScore() const { return currentScore; }
    std::int32_t GetSavedScore();
    std::int32_t GetCurrentCurrency() const { return currentCurrency; }
    std::int32_t GetSavedCurrency();
    void SetRank(std::int32_t newRank);
    std::int32_t AddScore(std::int32_t score);
    // Adds (negative amounts spend), saturating at the 32-bit limits; listeners hear the new
    // total; returns it as it stands after the listeners ran. Stored by SaveCurrency.
    std::int32_t SetCurrency(std::int32_t currency);
    void SaveScore();
    void SaveCurrency();

    Notification<std::int32_t> onCurrencyUpdated;

    static void Describe(Host::Description<PlayerPrefsManager>& d);

protected:
    void Awake() override;

private:
    std::int32_t currentScore = 0;
    std::int32_t currentCurrency = 0;
};

// Booleans stored as integers (1 for true, 0 for false).
struct PlayerPrefsBool {
    static bool GetBool(Host::World& world, const std::string& key, bool defaultValue);
    static void SetBool(Host::World& world, const std::string& key, bool value);
};

}  // namespace Vintrel::Utilities::PlayerPrefs
