// What the foundation's seams share: a slot holding the reader or call one neighbour installs at start-up, filled
// only by a reader given, and read with the answer before start-up when it is empty.
#pragma once

#include <functional>
#include <utility>

template <class F> void InstallIfGiven(std::function<F>& slot, const std::function<F>& given) {
    if (given)
        slot = given;
}

// Installs every reader of `given` named by the member pointers that is not empty into `installed`.
template <class Readers, class... Slots>
void InstallEachGiven(Readers& installed, const Readers& given, Slots... slots) {
    (InstallIfGiven(installed.*slots, given.*slots), ...);
}

template <class R, class... Args, class... Given>
R ReadOr(const std::function<R(Args...)>& reader, R before, Given&&... args) {
    return reader ? reader(std::forward<Given>(args)...) : before;
}
