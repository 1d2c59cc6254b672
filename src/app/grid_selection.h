#pragma once

namespace gridora::app {

// A rectangular cell range of a grid view, bounds inclusive; all -1 is "no selection".
struct GridSelection {
    int left = -1;
    int top = -1;
    int right = -1;
    int bottom = -1;

    bool isEmpty() const { return left < 0 || top < 0; }
    bool operator==(const GridSelection&) const = default;
};

} // namespace gridora::app
