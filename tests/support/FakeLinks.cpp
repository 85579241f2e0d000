/*
 * Logs every try, then fails and counts down until failuresLeft is zero.
 */
#include "support/FakeLinks.h"

namespace fakes {

bool FakeLinks::open(const std::string& url) {
    opened.push_back(url);
    if (failuresLeft == 0) return true;
    --failuresLeft;
    return false;
}

}  // namespace fakes
