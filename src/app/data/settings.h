#pragma once
// The user's choices and account in the `settings` table. The fallback is what a
// reader takes when the row is missing or not of its form.
#include "app/data/namedValue.h"

namespace app::settings {

inline constexpr TextValue language{Table::settings, "language", "ENG"};
inline constexpr FlagValue notificationEnabled{Table::settings, "notificationEnabled", true};
// Hours from a training to the reminder of the next one.
inline constexpr IntValue notificationDelay{Table::settings, "notificationDelay", 48, 1, 72};
inline constexpr FlagValue AutoMode{Table::settings, "AutoMode", false};
// Created as "false" by the settings screen; until then the training counts by the sensor.
inline constexpr FlagValue SensorMode{Table::settings, "SensorMode", true};
inline constexpr FlagValue vibro{Table::settings, "vibro", true};
inline constexpr FlagValue warm_up{Table::settings, "warm_up", true};
inline constexpr FlagValue is_stretch{Table::settings, "is_stretch", true};
inline constexpr FlagValue warmAuto{Table::settings, "warmAuto", false};
// Day of the year (UTC) of the next training; 0 for none.
inline constexpr IntValue nextTrainingDay{Table::settings, "nextTrainingDay", 0, 0, 366};
// Hour of the day (UTC) of the next training.
inline constexpr IntValue nextTrainingHour{Table::settings, "nextTrainingHour", 0, 0, 23};
// Present once the first-launch guide has been shown.
inline constexpr FlagValue firstView{Table::settings, "firstView", true};
// The answer to the game-services question; missing until it is first answered.
inline constexpr FlagValue gameserv{Table::settings, "gameserv", false};
// Login of the backup account (the player id, under its historical name).
inline constexpr TextValue Email{Table::settings, "Email"};
inline constexpr TextValue userName{Table::settings, "userName"};
// Left by an earlier installation only; moved into the credential storage when found.
inline constexpr TextValue Password{Table::settings, "Password"};
inline constexpr FlagValue RememberMe{Table::settings, "RememberMe", false};

}  // namespace app::settings
