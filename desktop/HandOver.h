// A second launch gives its locations to the player that runs already, through that player's
// MPRIS service: each location through OpenUri (appended in order, the first played), or Raise
// when there are none.
#pragma once

#include <string>
#include <vector>

// True when the running player took every request.
bool handOver(const std::vector<std::string>& locations);
