#pragma once
#include <array>
#include <string_view>

#include "app/AppScene.h"
#include "app/data/settings.h"

namespace engine {
class Text;
}

namespace app {

class Batch;

// The settings screen: reminders, their interval and the five training modes.
// Changes are working values until `apply` stores them all; back discards them.
class NotificationsScene : public AppScene {
public:
    static constexpr std::string_view name = "scenes.notifications";

    // One on/off setting: its label key, its stored value and the default this screen inserts.
    struct Toggle {
        std::string_view label;
        FlagValue value;
        bool inserted;
    };
    static constexpr Toggle reminders{"switchOnNotification", settings::notificationEnabled, true};
    static constexpr std::array<Toggle, 5> modes{{{"auto_training_mode", settings::AutoMode, false},
                                                  {"sensor_mode", settings::SensorMode, false},
                                                  {"vibro_mode", settings::vibro, true},
                                                  {"warm_up_mode", settings::warm_up, true},
                                                  {"stretch_up_mode", settings::is_stretch, true}}};

    using AppScene::AppScene;
    void create(const nlohmann::json& params) override;

private:
    void readSettings();
    bool readOrAdd(const Toggle& toggle, bool& known, Batch& missing);
    float addSwitchRow(engine::Group& parent, float top, const Toggle& toggle, bool& value, bool& known);
    float addIntervalRow(engine::Group& parent, float top);
    void apply();

    bool remindersOn_ = true;
    int64_t interval_ = 48;
    std::array<bool, modes.size()> modeOn_{};
    // Read from the store or set here: the reminder switch, the interval, then the modes.
    std::array<bool, 2 + modes.size()> known_{};
    engine::Text* hoursLabel_ = nullptr;
};

}  // namespace app
