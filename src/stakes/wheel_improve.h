#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "stakes/wheel_generate.h"

namespace zentrix {

// The local pass after the greedy start, at a bounded cost: tickets made redundant go, a ticket
// goes whenever one swap of a number in another ticket takes over what it alone covered, and
// short focused searches try one ticket fewer. `stop` is polled now and then and ends the pass
// with the system as it stands (always whole).
std::vector<uint32_t> ImproveWheel(const TWheelGoal& goal, std::vector<uint32_t> tickets,
                                   uint64_t seed, const std::function<bool()>& stop);

}  // namespace zentrix
