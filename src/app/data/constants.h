#pragma once
#include <array>
#include <string>
#include <string_view>

#include "app/config.h"
#include "app/data/data.h"

namespace app {

// Fixed values every screen may read: program names and description keys, the
// app's number at the backup server, achievement ids and the store link.
class Constants {
public:
    static constexpr int APP_ID = 2;

    // Range labels of the programs, by program number - 1.
    static constexpr std::array<std::string_view, programCount> namesProgramsPro{
        "< 5",   "6-10",  "11-15", "16-20", "21-25", "26-30", "31-35", "36-40", "41-45", "46-50",
        "51-55", "56-60", "61-65", "66-70", "71-75", "76-80", "81-85", "86-90", "91-95", "96-100",
    };
    // String keys of the programs' one-line descriptions, by program number - 1.
    static constexpr std::array<std::string_view, programCount> dataListPro{
        "pushLess5",  "push6_10",   "push11_15",  "push16_20",  "push21_25",  "push26_30",  "push31_35",
        "push36_40",  "push41_45",  "push46_50",  "push51_55",  "push56_60",  "push61_65",  "push66_70",
        "push71_75",  "push76_80",  "push81_85",  "push86_90",  "push91_95",  "push96_100",
    };

    explicit Constants(const Config& config);

    // Achievement id by index 1..36; empty text outside.
    const std::string& achievement(int index) const;
    const std::string& rateLink() const { return rateLink_; }
    // Range label and description key of program 1..20; empty text outside.
    static std::string_view programName(int program);
    static std::string_view descriptionKey(int program);

private:
    std::array<std::string, Config::achievementCount> ach_;
    std::string rateLink_;
};

}  // namespace app
