/*
 * Looks up controls in the fixed layout table by name and places the four series check boxes in
 * the row under the chart. SpreadCheckBoxes tries its placements in order and returns the first
 * that fits: evenly spread boxes at the layout width, then boxes at their needed widths spread or
 * packed minGap apart, then widths capped so that the packed row fits the room.
 */
#include "window/MainWindowLayout.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace MainWindowLayout {

const Control &ControlNamed(const char *name)
{
    for (const Control &control : kControls)
        if (std::strcmp(control.name, name) == 0)
            return control;
    // Any name that is not in kControls throws std::logic_error. There is no empty result.
    throw std::logic_error(std::string("no such control in the window layout: ") + name);
}

std::array<BoxSpan, 4> SpreadCheckBoxes(const SeriesBoxRow &row)
{
    std::array<BoxSpan, 4> spans{};
    const auto lineUp = [&spans](int left, const std::array<int, 4> &widths, int gap) {
        for (std::size_t i = 0; i < spans.size(); ++i) {
            spans[i] = {left, widths[i]};
            left += widths[i] + gap;
        }
        return spans;
    };

    // Example: chartWidth 483 and boxWidth 120 give (483 - 480) / 5 = 0.6, which truncates to 0.
    // The boxes then touch edge to edge, starting at chartLeft.
    const int gap = int((row.chartWidth - 4.0 * row.boxWidth) / 5.0);
    if (gap >= 0)
        return lineUp(row.chartLeft + gap, {row.boxWidth, row.boxWidth, row.boxWidth, row.boxWidth}, gap);

    const int needed = std::accumulate(row.needed.begin(), row.needed.end(), 0);
    const int neededGap = int((row.chartWidth - double(needed)) / 5.0);
    if (neededGap >= row.minGap)
        return lineUp(row.chartLeft + neededGap, row.needed, neededGap);

    // The packed row is the four needed widths plus three minGap gaps. It is first tried
    // right-aligned, so that it ends minGap short of the chart's right edge.
    const int run = needed + 3 * row.minGap;
    const int endUnderChart = row.chartLeft + row.chartWidth - row.minGap;
    if (endUnderChart - run >= row.roomLeft)
        return lineUp(endUnderChart - run, row.needed, row.minGap);
    if (row.roomLeft + run <= row.roomRight)
        return lineUp(row.roomLeft, row.needed, row.minGap);

    // The widest boxes give up pixels first, down to one width, so that the narrower texts
    // stay whole as long as they can.
    const int room = std::max(0, row.roomRight - row.roomLeft - 3 * row.minGap);
    const auto widthsUpTo = [&row](int cap) {
        std::array<int, 4> widths{};
        for (std::size_t i = 0; i < widths.size(); ++i)
            widths[i] = std::min(row.needed[i], cap);
        return widths;
    };
    const auto total = [](const std::array<int, 4> &widths) {
        return std::accumulate(widths.begin(), widths.end(), 0);
    };
    // The cap starts at an even share of the room and rises while one more pixel still fits.
    // Example: with room 300 and needed {60, 120, 130, 90}, the cap climbs to 80 (60 + 3 * 80 =
    // 300) and stops because 81 would total 303.
    int cap = room / 4;
    while (total(widthsUpTo(cap + 1)) <= room)
        ++cap;
    return lineUp(row.roomLeft, widthsUpTo(cap), row.minGap);
}

} // namespace MainWindowLayout
