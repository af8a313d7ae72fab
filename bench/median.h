#pragma once
// The figure a bench prints for several runs: their median, steadier than the mean on a shared
// machine.
#include <algorithm>
#include <vector>

namespace ledcard::bench {

// -1 for no runs.
inline double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace ledcard::bench
