#include "app/utils/historyDate.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace app {

std::string historyDate(int64_t epochSeconds) {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // Month names come from the table, not the C locale, so they stay English.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %02d %04d", months[size_t(local.tm_mon)], local.tm_mday, local.tm_year + 1900);
    return buf;
}

}  // namespace app
