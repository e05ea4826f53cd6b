#pragma once
// The record the statistics computer hands to its panel: the measure's state and two figures in whole
// minutes (work per media minute, work left); a negative figure means there is no figure.
#include <cstdint>

class StatisticValues {
public:
    enum State : std::int32_t { UNSTARTED = 0, COLLECTING = 1, RUNNING = 2, PAUSED = 3 };

    StatisticValues(std::int32_t state, std::int32_t workPerMedia, std::int32_t eta)
        : state_(state), workPerMedia_(workPerMedia), eta_(eta)
    {
    }
    std::int32_t state() const { return state_; }
    std::int32_t workPerMedia() const { return workPerMedia_; }
    std::int32_t eta() const { return eta_; }

private:
    std::int32_t state_;
    std::int32_t workPerMedia_;
    std::int32_t eta_;
};
