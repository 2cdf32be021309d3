#ifndef MODEL_PROJECTION_H
#define MODEL_PROJECTION_H

#include <utility>

// Projections of a pair, for std::transform over tables and parameter lists.
template <typename A, typename B>
const A& projectFirst(const std::pair<A, B>& p) {
  return p.first;
}

template <typename A, typename B>
const B& projectSecond(const std::pair<A, B>& p) {
  return p.second;
}

#endif
