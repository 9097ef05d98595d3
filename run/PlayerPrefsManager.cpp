/*
 * Keeps the player's records in the preference store, with score and currency also held in memory.
 * Awake loads those two, AddScore and SetCurrency change only the memory copies, and SaveScore and
 * SaveCurrency write them back. Until a save, GetSavedScore and GetSavedCurrency still return the
 * old values. Name and rank go straight to the store.
 */
#include "run/PlayerPrefsManager.h"

#include "core/Mathf.h"
#include "host/Preferences.h"

namespace Vintrel::Utilities::PlayerPrefs {

void PlayerPrefsManager::Awake() {
    auto& store = Host::PreferencesOf(world());
    // Later additions build on these values and a save overwrites the stored ones, so both must be
    // loaded before either happens.
    currentScore = store.GetInt(playerScorePref, 0);
    currentCurrency = store.GetInt(playerCurrencyPref, 0);
}

std::string PlayerPrefsManager::GetName() {
    return Host::PreferencesOf(world()).GetString(playerNamePref, defaultPlayerName);
}

std::int32_t PlayerPrefsManager::GetRank(std::int32_t defaultRank) {
    auto& store = Host::PreferencesOf(world());
    // The first default given is kept: after GetRank(50) with no rank stored, GetRank(80) still
    // returns 50.
    if (!store.HasKey(playerRankPref))
        store.SetInt(playerRankPref, defaultRank);
    return store.GetInt(playerRankPref, defaultRank);
}

std::int32_t PlayerPrefsManager::GetSavedScore() {
    return Host::PreferencesOf(world()).GetInt(playerScorePref, 0);
}

std::int32_t PlayerPrefsManager::GetSavedCurrency() {
    return Host::PreferencesOf(world()).GetInt(playerCurrencyPref, 0);
}

void PlayerPrefsManager::SetRank(std::int32_t newRank) {
    Host::PreferencesOf(world()).SetInt(playerRankPref, newRank);
}

std::int32_t PlayerPrefsManager::AddScore(std::int32_t score) {
    currentScore = Mathf::SaturatingAdd(currentScore, score);
    return currentScore;
}

std::int32_t PlayerPrefsManager::SetCurrency(std::int32_t currency) {
    // The argument is a change, not a new total: 100 held and -30 passed gives 70.
    currentCurrency = Mathf::SaturatingAdd(currentCurrency, currency);
    onCurrencyUpdated.Raise(currentCurrency);
    return currentCurrency;
}

void PlayerPrefsManager::SaveScore() {
    Host::PreferencesOf(world()).SetInt(playerScorePref, currentScore);
}

void PlayerPrefsManager::SaveCurrency() {
    Host::PreferencesOf(world()).SetInt(playerCurrencyPref, currentCurrency);
}

void PlayerPrefsManager::Describe(Host::Description<PlayerPrefsManager>& d) {
    d.Field("playerNamePref", &PlayerPrefsManager::playerNamePref);
    d.Field("playerRankPref", &PlayerPrefsManager::playerRankPref);
    d.Field("playerScorePref", &PlayerPrefsManager::playerScorePref);
    d.Field("playerCurrencyPref", &PlayerPrefsManager::playerCurrencyPref);
    d.Heading("Settings");
    d.Field("defaultPlayerName", &PlayerPrefsManager::defaultPlayerName);
    d.Method("SaveScore", &PlayerPrefsManager::SaveScore);
    d.Method("SaveCurrency", &PlayerPrefsManager::SaveCurrency);
}

bool PlayerPrefsBool::GetBool(Host::World& world, const std::string& key, bool defaultValue) {
    auto& store = Host::PreferencesOf(world);
    if (!store.HasKey(key))
        return defaultValue;
    // Any stored integer other than 0 reads as true; the default applies only when the key is
    // absent, so a stored false is kept.
    return store.GetInt(key, 0) != 0;
}

void PlayerPrefsBool::SetBool(Host::World& world, const std::string& key, bool value) {
    Host::PreferencesOf(world).SetInt(key, value ? 1 : 0);
}

}  // namespace Vintrel::Utilities::PlayerPrefs
