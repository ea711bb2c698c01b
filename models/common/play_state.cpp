// play_state.cpp: the play flags as the windows see them.
#include "play_state.h"

#include <charconv>
#include <climits>

namespace zarn::modelwin {

SimulationActions ActionsFor(bool running, bool paused) {
    SimulationActions a;
    a.play = a.playN = a.playHidden = !running;
    a.pause = running;
    a.pauseChecked = running && paused;
    return a;
}

// Trims spaces only, not tabs. It drops one leading '+' because std::from_chars does not take one.
// The whole rest must parse, so " +12 " gives 12, while "12a", "+" and out-of-range numbers give
// none.
std::optional<int64_t> BoxNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int32_t> AcceptedYears(int32_t current, int64_t requested) {
    if (requested < 0) return std::nullopt;
    // Worked cases: 0 becomes 100, 5000000000 becomes INT32_MAX, and -1 was already refused above.
    // A result equal to `current` is refused after this mapping, so a requested 0 is ignored when
    // the model already holds 100.
    const int32_t n = requested == 0 ? 100 : requested > INT32_MAX ? INT32_MAX : int32_t(requested);
    if (n == current) return std::nullopt;
    return n;
}

std::optional<int32_t> AcceptedStep(int32_t current, int64_t requested) {
    if (requested <= 0) return std::nullopt;
    const int32_t n = requested > INT32_MAX ? INT32_MAX : int32_t(requested);
    if (n == current) return std::nullopt;
    return n;
}

// The flags are read through references so that changes made by the handlers `pump` runs are seen
// by the loop. `pump` runs once even when nothing is paused. A stop while paused ends the loop and
// returns false.
bool BetweenYears(const bool& running, const bool& paused, const std::function<void()>& pump,
                  const std::function<void()>& idle) {
    if (pump) pump();
    while (running && paused) {
        if (idle) idle();
        if (pump) pump();
    }
    return running;
}

}  // namespace zarn::modelwin
